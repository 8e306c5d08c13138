/*
 * Shows a from/to date window over a DateRangeDialog. Typed text goes to the model at once and
 * marks the field pending. The model's leave check for a field runs on Enter, on leaving it for
 * another control, or on OK, and showFields then writes back what the model holds. m_busy stops a
 * check from starting while another is running, and m_closing stops checks once the window is
 * closing.
 */
#include "desktop/daterangewindow.h"

#include "ui_daterangewindow.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace qm::desktop {

DateRangeWindow::DateRangeWindow(DateRangeDialog& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_ui(std::make_unique<Ui::DateRange>()) {
    m_ui->setupUi(this);
    setWindowTitle(m_model.title());
    // Connections are made after the fields are first shown, so filling the window reports no
    // edits.
    m_ui->CmdOkay->setDefault(true);
    showFields();

    m_ui->TxtFromDate->installEventFilter(this);
    m_ui->TxtToDate->installEventFilter(this);
    connect(m_ui->TxtFromDate, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model.setFromDate(text);
        m_fromPending = true;
    });
    connect(m_ui->TxtToDate, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model.setToDate(text);
        m_toPending = true;
    });
    connect(m_ui->CmdOkay, &QPushButton::clicked, this, &DateRangeWindow::pressOk);
    connect(m_ui->CmdCancel, &QPushButton::clicked, this, &DateRangeWindow::reject);
    m_ui->TxtFromDate->setFocus();
}

DateRangeWindow::~DateRangeWindow() = default;

// Text is set only when it differs, which keeps the user's cursor in a field the model left
// unchanged. setText does not emit textEdited, so this does not mark a field pending.
void DateRangeWindow::showFields() {
    if (m_ui->TxtFromDate->text() != m_model.fromDate())
        m_ui->TxtFromDate->setText(m_model.fromDate());
    if (m_ui->TxtToDate->text() != m_model.toDate())
        m_ui->TxtToDate->setText(m_model.toDate());
}

void DateRangeWindow::leaveFrom() {
    // m_busy is held during the model's check, so focus events and OK presses that arrive while it
    // runs do not start another.
    m_busy = true;
    m_model.leaveFromDate();
    m_fromPending = false;
    m_busy = false;
    showFields();
}

void DateRangeWindow::leaveTo() {
    m_busy = true;
    m_model.leaveToDate();
    m_toPending = false;
    m_busy = false;
    showFields();
}

void DateRangeWindow::pressOk() {
    // OK is ignored while a field check is still running.
    if (m_busy)
        return;
    // A field edited but not yet left is checked before the model judges the whole range.
    if (m_fromPending)
        leaveFrom();
    if (m_toPending)
        leaveTo();
    if (m_model.ok()) {
        m_closing = true;
        accept();
        return;
    }
    // A refused OK stays open, showing any values the model changed.
    showFields();
}

void DateRangeWindow::reject() {
    m_closing = true;
    m_model.cancel();
    QDialog::reject();
}

bool DateRangeWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool from = watched == m_ui->TxtFromDate;
    const bool to = watched == m_ui->TxtToDate;
    if (!from && !to)
        return QDialog::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !m_busy) {
            // Enter in the from field checks it and moves to the to field. Enter in the to field
            // checks it and then acts as OK; the cleared pending flag keeps pressOk from checking
            // it again.
            if (from) {
                leaveFrom();
                // Moving on must not check the field a second time.
                m_busy = true;
                // setFocus sends a FocusOut to the from field; m_busy makes the filter below skip
                // it.
                m_ui->TxtToDate->setFocus(Qt::TabFocusReason);
                m_ui->TxtToDate->selectAll();
                m_busy = false;
            } else {
                leaveTo();
                pressOk();
            }
            // Consuming Enter keeps the default OK button from also being pressed.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // The field is checked when the user moves to another control of this window, but not
        // when another window (the input box) takes the focus or the user heads for Cancel.
        const bool checked = reason != Qt::ActiveWindowFocusReason &&
                             reason != Qt::PopupFocusReason && reason != Qt::NoFocusReason;
        // Checking the focus widget lets a move to Cancel skip the check, and m_closing skips
        // checks while the window is closing.
        if (checked && !m_busy && !m_closing && QApplication::focusWidget() != m_ui->CmdCancel) {
            if (from)
                leaveFrom();
            else
                leaveTo();
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qm::desktop
