/*
 * Shows the connection settings window over a DataSourceDialog. Every button copies the edited
 * fields into the model, runs the model's action and then shows the model's fields again, so the
 * model's changes appear in the window.
 */
#include "desktop/datasourcewindow.h"

#include "ui_datasourcewindow.h"

#include <QMessageBox>

namespace qm::desktop {

namespace {

// A function-local static holds the one handler shared by every window of this class;
// setHelpHandler replaces it.
DataSourceWindow::HelpHandler& Help() {
    static DataSourceWindow::HelpHandler handler;
    return handler;
}

}  // namespace

void DataSourceWindow::setHelpHandler(HelpHandler handler) {
    Help() = std::move(handler);
}

DataSourceWindow::DataSourceWindow(DataSourceDialog& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_ui(std::make_unique<Ui::DataSource>()) {
    m_ui->setupUi(this);
    setWindowTitle(m_model.title());
    // Only the ODBC connection is offered.
    m_ui->OptClassic->setChecked(true);
    m_ui->OptCloud->hide();
    m_ui->OptLocal->hide();
    m_ui->cboDrivers->addItems(m_model.drivers());

    // The constructor connects the buttons and then shows the model's fields. Fields are read
    // before browsing so the model sees typed edits, and shown again after so the browse result
    // appears.
    connect(m_ui->CmdBrsData, &QPushButton::clicked, this, [this] {
        readFields();
        m_model.browseDataFile();
        showFields();
    });
    connect(m_ui->CmdBrsProduct, &QPushButton::clicked, this, [this] {
        readFields();
        m_model.browseProduct();
        showFields();
    });
    connect(m_ui->CmdTest, &QPushButton::clicked, this, &DataSourceWindow::pressTest);
    connect(m_ui->Command2, &QPushButton::clicked, this, &DataSourceWindow::showHelp);
    connect(m_ui->Exit, &QPushButton::clicked, this, &DataSourceWindow::pressClose);
    showFields();
}

DataSourceWindow::~DataSourceWindow() = default;

void DataSourceWindow::showFields() {
    m_ui->txtUID->setText(m_model.userId);
    m_ui->txtPWD->setText(m_model.password);
    m_ui->txtProduct->setText(m_model.product);
    m_ui->txtDatabase->setText(m_model.dataFile);
    m_ui->cboDrivers->setCurrentIndex(m_model.driverIndex());
    m_ui->LblName->setText(m_model.companyNameLabel());
    m_ui->LblFile->setText(m_model.fileNameLabel());
    m_ui->CmdTest->setEnabled(m_model.testEnabled());
    const bool details = m_model.detailsEnabled();
    m_ui->txtProduct->setEnabled(details);
    m_ui->CmdBrsProduct->setEnabled(details);
    m_ui->cboDrivers->setEnabled(details);
}

void DataSourceWindow::readFields() {
    m_model.userId = m_ui->txtUID->text();
    m_model.password = m_ui->txtPWD->text();
    m_model.product = m_ui->txtProduct->text();
    m_model.dataFile = m_ui->txtDatabase->text();
    // Index -1 means no driver is selected, and the model's driver is left as it was.
    if (m_ui->cboDrivers->currentIndex() >= 0)
        m_model.selectDriver(m_ui->cboDrivers->currentText());
}

// Runs the model's connection test on the current fields, then refreshes the window with the
// model's state.
void DataSourceWindow::pressTest() {
    readFields();
    m_model.testConnection();
    showFields();
    // The user declined the company file's date format: the program ends.
    if (m_model.endProgramRequested())
        accept();
}

void DataSourceWindow::pressClose() {
    readFields();
    // The window closes only when the model's close succeeds; otherwise it stays open showing the
    // model's current fields.
    if (m_model.close())
        accept();
    else
        showFields();
}

void DataSourceWindow::showHelp() {
    if (Help()) {
        Help()(HelpContext, this);
        return;
    }
    QMessageBox::information(this, m_model.title(),
                             QStringLiteral("No help pages are installed for this window."));
}

// Escape and the close box come here, so the model is cancelled before the window closes.
void DataSourceWindow::reject() {
    m_model.cancel();
    QDialog::reject();
}

}  // namespace qm::desktop
