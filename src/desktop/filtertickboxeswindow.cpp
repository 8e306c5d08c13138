/*
 * Fills a list from FilterTickBoxesDialog's entries and leaves the ticks to the model. Mouse
 * releases on the list's viewport and Space on the list go to click(); All and None go to
 * tickAll() and tickNone(). After each of these, showTicks() copies every tick and the counter
 * text back into the view. The new-page box writes straight to the model. OK accepts only when
 * ok() returns true; rejection calls cancel() first.
 */
#include "desktop/filtertickboxeswindow.h"

#include "ui_filtertickboxeswindow.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace qm::desktop {

FilterTickBoxesWindow::FilterTickBoxesWindow(FilterTickBoxesDialog& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_ui(std::make_unique<Ui::FilterTickBoxes>()) {
    m_ui->setupUi(this);
    setWindowTitle(m_model.title());
    m_ui->LblHeading->setText(m_model.Heading);
    // The heading is made bold on a copy of its font, which keeps the label's other font settings.
    QFont headingFont = m_ui->LblHeading->font();
    headingFont.setBold(true);
    m_ui->LblHeading->setFont(headingFont);

    // The window toggles the ticks itself (a click anywhere on an entry, Shift-click ranges),
    // so the items are not checkable by the view; they still show their check box.
    for (int row = 0; row < m_model.entryCount(); ++row) {
        auto* item = new QListWidgetItem(m_model.entryText(row), m_ui->LstGroup);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setData(Qt::UserRole, m_model.entryItemData(row));
    }
    // Row 0 becomes current so Space works at once; an empty list has no current row, and the
    // Space handler then does nothing.
    if (m_model.entryCount() > 0)
        m_ui->LstGroup->setCurrentRow(0);
    // Mouse events arrive at the viewport and key events at the list itself, so both are filtered.
    m_ui->LstGroup->viewport()->installEventFilter(this);
    m_ui->LstGroup->installEventFilter(this);

    m_ui->ChkNewPage->setVisible(m_model.newPageVisible());
    m_ui->ChkNewPage->setChecked(m_model.newPageTicked());
    connect(m_ui->ChkNewPage, &QCheckBox::toggled, this,
            [this](bool on) { m_model.setNewPageTicked(on); });
    connect(m_ui->CmdAll, &QPushButton::clicked, this, [this] {
        m_model.tickAll();
        showTicks();
    });
    connect(m_ui->CmdNone, &QPushButton::clicked, this, [this] {
        m_model.tickNone();
        showTicks();
    });
    connect(m_ui->CmdOK, &QPushButton::clicked, this, &FilterTickBoxesWindow::pressOk);
    connect(m_ui->CmdCancel, &QPushButton::clicked, this, &FilterTickBoxesWindow::reject);
    showTicks();
}

FilterTickBoxesWindow::~FilterTickBoxesWindow() = default;

void FilterTickBoxesWindow::showTicks() {
    for (int row = 0; row < m_ui->LstGroup->count(); ++row)
        m_ui->LstGroup->item(row)->setCheckState(m_model.isTicked(row) ? Qt::Checked
                                                                       : Qt::Unchecked);
    m_ui->LblSel->setText(m_model.counterText());
}

bool FilterTickBoxesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ui->LstGroup->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QModelIndex index = m_ui->LstGroup->indexAt(mouse->position().toPoint());
            // A release outside any entry, or with another button, changes nothing.
            if (index.isValid()) {
                m_model.click(index.row(), mouse->modifiers().testFlag(Qt::ShiftModifier));
                showTicks();
            }
        }
    } else if (watched == m_ui->LstGroup && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true consumes Space so the view does not act on it as well; other keys pass
        // on.
        if (key->key() == Qt::Key_Space && m_ui->LstGroup->currentRow() >= 0) {
            m_model.click(m_ui->LstGroup->currentRow(),
                          key->modifiers().testFlag(Qt::ShiftModifier));
            showTicks();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FilterTickBoxesWindow::pressOk() {
    if (m_model.ok())
        accept();
}

void FilterTickBoxesWindow::reject() {
    m_model.cancel();
    QDialog::reject();
}

}  // namespace qm::desktop
