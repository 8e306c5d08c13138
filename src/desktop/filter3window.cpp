/*
 * Mirrors Filter3Dialog's printer, excel and xml flags in three check boxes and writes each toggle
 * straight into the model's fields. OK accepts only when ok() returns true; every rejection calls
 * cancel() before closing.
 */
#include "desktop/filter3window.h"

#include "ui_filter3window.h"

namespace qm::desktop {

Filter3Window::Filter3Window(Filter3Dialog& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_ui(std::make_unique<Ui::Filter3>()) {
    m_ui->setupUi(this);
    setWindowTitle(m_model.title());
    m_ui->ChkPrinter->setChecked(m_model.printer);
    m_ui->ChkExcel->setChecked(m_model.excel);
    m_ui->ChkXML->setChecked(m_model.xml);

    // Connected after the boxes are set from the model, so the initial setChecked calls write
    // nothing back.
    connect(m_ui->ChkPrinter, &QCheckBox::toggled, this, [this](bool on) { m_model.printer = on; });
    connect(m_ui->ChkExcel, &QCheckBox::toggled, this, [this](bool on) { m_model.excel = on; });
    connect(m_ui->ChkXML, &QCheckBox::toggled, this, [this](bool on) { m_model.xml = on; });
    connect(m_ui->CmdOK, &QPushButton::clicked, this, &Filter3Window::pressOk);
    connect(m_ui->CmdCancel, &QPushButton::clicked, this, &Filter3Window::reject);
}

Filter3Window::~Filter3Window() = default;

void Filter3Window::pressOk() {
    if (m_model.ok())
        accept();
}

void Filter3Window::reject() {
    m_model.cancel();
    QDialog::reject();
}

}  // namespace qm::desktop
