/*
 * Shows the financial-year and month combo boxes of a DateRangeMthDialog. Each selection change
 * goes straight to the model, and OK closes the window only when the model accepts.
 */
#include "desktop/daterangemthwindow.h"

#include "ui_daterangemthwindow.h"

namespace qm::desktop {

DateRangeMthWindow::DateRangeMthWindow(DateRangeMthDialog& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_ui(std::make_unique<Ui::DateRangeMth>()) {
    m_ui->setupUi(this);
    setWindowTitle(m_model.title());
    m_ui->LblPrompt->setText(m_model.promptText());
    m_ui->CmbFinYear->addItems(m_model.yearEntries());
    m_ui->FromMth->addItems(m_model.monthEntries());
    m_ui->ToMth->addItems(m_model.monthEntries());
    m_ui->CmbFinYear->setCurrentIndex(m_model.yearIndex());
    m_ui->FromMth->setCurrentIndex(m_model.fromIndex());
    m_ui->ToMth->setCurrentIndex(m_model.toIndex());
    // When the model fixes the start month, its combo box only shows it.
    m_ui->FromMth->setEnabled(!m_model.fromMonthFixed());

    // Connected after the initial indexes are set, so filling the window does not call back into
    // the model.
    connect(m_ui->CmbFinYear, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_model.setYearIndex(index); });
    connect(m_ui->FromMth, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_model.setFromIndex(index); });
    connect(m_ui->ToMth, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_model.setToIndex(index); });
    connect(m_ui->CmdOkay, &QPushButton::clicked, this, &DateRangeMthWindow::pressOk);
    connect(m_ui->CmdCancel, &QPushButton::clicked, this, &DateRangeMthWindow::reject);
}

DateRangeMthWindow::~DateRangeMthWindow() = default;

void DateRangeMthWindow::pressOk() {
    // A refused OK keeps the window open.
    if (m_model.ok())
        accept();
}

// Cancel and Escape both cancel the model before the window closes.
void DateRangeMthWindow::reject() {
    m_model.cancel();
    QDialog::reject();
}

}  // namespace qm::desktop
