/*
 * Lists the model's printers and passes each row change to the model at once. OK closes the window
 * only when the model accepts, and every rejection calls the model's cancel first.
 */
#include "desktop/selectprinterwindow.h"

#include "ui_selectprinterwindow.h"

namespace qm::desktop {

SelectPrinterWindow::SelectPrinterWindow(SelectPrinterDialog& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_ui(std::make_unique<Ui::SelectPrinter>()) {
    m_ui->setupUi(this);
    setWindowTitle(m_model.title());
    m_ui->lstPrinters->addItems(m_model.items());
    // The row is set before the signal is connected, so the initial selection is not sent back to
    // select().
    m_ui->lstPrinters->setCurrentRow(m_model.selectedIndex());

    connect(m_ui->lstPrinters, &QListWidget::currentRowChanged, this,
            [this](int row) { m_model.select(row); });
    connect(m_ui->cmdOK, &QPushButton::clicked, this, &SelectPrinterWindow::pressOk);
    connect(m_ui->cmdCancel, &QPushButton::clicked, this, &SelectPrinterWindow::reject);
}

SelectPrinterWindow::~SelectPrinterWindow() = default;

void SelectPrinterWindow::pressOk() {
    if (m_model.ok())
        accept();
}

// Cancel, Escape and the close box all come through reject, so the model is cancelled before the
// dialog closes.
void SelectPrinterWindow::reject() {
    m_model.cancel();
    QDialog::reject();
}

}  // namespace qm::desktop
