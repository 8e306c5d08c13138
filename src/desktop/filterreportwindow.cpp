/*
 * Presents FilterReportDialog's detail and excel flags as two pairs of radio buttons and writes
 * the flags directly on each toggle. OK accepts only when ok() returns true; rejection calls
 * cancel() before closing.
 */
#include "desktop/filterreportwindow.h"

#include "ui_filterreportwindow.h"

namespace qm::desktop {

FilterReportWindow::FilterReportWindow(FilterReportDialog& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_ui(std::make_unique<Ui::FilterReport>()) {
    m_ui->setupUi(this);
    setWindowTitle(m_model.title());
    (m_model.detail ? m_ui->OptDetail : m_ui->OptSummary)->setChecked(true);
    (m_model.excel ? m_ui->OptExcel : m_ui->OptPrinter)->setChecked(true);

    // One button of each pair is watched; choosing its partner unchecks it, and toggled(false)
    // clears the flag.
    connect(m_ui->OptDetail, &QRadioButton::toggled, this,
            [this](bool on) { m_model.detail = on; });
    connect(m_ui->OptExcel, &QRadioButton::toggled, this, [this](bool on) { m_model.excel = on; });
    connect(m_ui->CmdOK, &QPushButton::clicked, this, &FilterReportWindow::pressOk);
    connect(m_ui->CmdCancel, &QPushButton::clicked, this, &FilterReportWindow::reject);
}

FilterReportWindow::~FilterReportWindow() = default;

void FilterReportWindow::pressOk() {
    if (m_model.ok())
        accept();
}

void FilterReportWindow::reject() {
    m_model.cancel();
    QDialog::reject();
}

}  // namespace qm::desktop
