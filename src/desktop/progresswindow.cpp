/*
 * Drives one shared progress window made of a Qt progress bar, a count label and a Cancel button.
 * Runs call setCaption, setMaximum and setValue, each of which rewrites the "x of y" label, and
 * poll cancelRequested between records. m_shown records whether the window is up, so it is centred
 * only on the first show after a close. Cancel only raises a flag, which clearCancel lowers again.
 */
#include "desktop/progresswindow.h"

#include "ui_progresswindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QPushButton>
#include <QScreen>

namespace qm::desktop {

ProgressWindow::ProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(std::make_unique<Ui::Progress>()) {
    m_ui->setupUi(this);
    setWindowModality(Qt::NonModal);
    // The button disables itself so the request is made once. It stays disabled until the run
    // calls clearCancel.
    connect(m_ui->CmdCancel, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        m_ui->CmdCancel->setEnabled(false);
        m_ui->CmdCancel->setText(QStringLiteral("Stopping..."));
    });
    showCount();
}

void ProgressWindow::clearCancel() {
    m_cancelled = false;
    m_ui->CmdCancel->setEnabled(true);
    m_ui->CmdCancel->setText(QStringLiteral("&Cancel"));
}

void ProgressWindow::showCount() {
    // Uses the default locale, so large counts appear with that locale's digit grouping.
    const QLocale locale;
    m_ui->LblCount->setText(
        QStringLiteral("%1 of %2")
            .arg(locale.toString(m_ui->PBar->value()), locale.toString(m_ui->PBar->maximum())));
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::centre() {
    // A window not yet placed may have no screen, so the primary screen is used instead. With no
    // screen at all, the window stays where it is.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    adjustSize();
    const QRect area = screen->geometry();
    // frameGeometry includes the title bar only after the window has been shown; until then it can
    // be smaller than the client size, hence expandedTo.
    const QSize size = frameGeometry().size().expandedTo(this->size());
    move(area.left() + (area.width() - size.width()) / 2,
         area.top() + (area.height() - size.height()) / 2);
}

void ProgressWindow::show() {
    if (!m_shown)
        centre();
    QWidget::show();
    raise();
    m_shown = true;
    // Lets the window paint before the run's work holds up the event loop.
    QCoreApplication::processEvents();
}

void ProgressWindow::close() {
    hide();
    m_shown = false;
}

void ProgressWindow::setCaption(const QString& caption) {
    setWindowTitle(caption);
    m_ui->LblCaption->setText(caption);
}

void ProgressWindow::setMaximum(int maximum) {
    m_ui->PBar->setMinimum(0);
    // A negative maximum is clamped to 0, and the minimum is pinned at 0 so the count always
    // starts from zero.
    m_ui->PBar->setMaximum(std::max(maximum, 0));
    showCount();
}

void ProgressWindow::setValue(int value) {
    // The bar ignores values past its maximum; a count that grew past it stretches the bar.
    if (value > m_ui->PBar->maximum())
        m_ui->PBar->setMaximum(value);
    // A negative value shows as 0. With a maximum of 100, setValue(120) raises the maximum to 120
    // and the label reads "120 of 120".
    m_ui->PBar->setValue(std::max(value, 0));
    showCount();
}

void ProgressWindow::processEvents() {
    QCoreApplication::processEvents();
}

int ProgressWindow::maximum() const {
    return m_ui->PBar->maximum();
}

int ProgressWindow::value() const {
    return m_ui->PBar->value();
}

QString ProgressWindow::caption() const {
    return windowTitle();
}

// close() hides the window instead of closing it, and hiding does not pass through closeEvent.
void ProgressWindow::closeEvent(QCloseEvent* event) {
    // Only the run that showed the window closes it.
    event->ignore();
}

}  // namespace qm::desktop
