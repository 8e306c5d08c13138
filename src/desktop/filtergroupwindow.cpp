/*
 * Shows FilterGroupDialog's items in a combo box and its selection basis as two radio buttons.
 * Index changes go to select() and the basis to setSelectInvoices(). OK accepts only when ok()
 * returns true; rejection calls cancel() first.
 */
#include "desktop/filtergroupwindow.h"

#include "ui_filtergroupwindow.h"

namespace qm::desktop {

FilterGroupWindow::FilterGroupWindow(FilterGroupDialog& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_ui(std::make_unique<Ui::FilterGroup>()) {
    m_ui->setupUi(this);
    setWindowTitle(m_model.title());
    m_ui->CmdGroups->addItems(m_model.items());
    m_ui->CmdGroups->setCurrentIndex(m_model.selectedIndex());
    (m_model.selectInvoices() ? m_ui->OptInv : m_ui->OptCust)->setChecked(true);

    connect(m_ui->CmdGroups, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_model.select(index); });
    // Only OptInv is watched; choosing OptCust unchecks OptInv, whose toggled(false) records the
    // customer basis.
    connect(m_ui->OptInv, &QRadioButton::toggled, this,
            [this](bool on) { m_model.setSelectInvoices(on); });
    connect(m_ui->CmdOK, &QPushButton::clicked, this, &FilterGroupWindow::pressOk);
    connect(m_ui->CmdCancel, &QPushButton::clicked, this, &FilterGroupWindow::reject);
}

FilterGroupWindow::~FilterGroupWindow() = default;

void FilterGroupWindow::pressOk() {
    if (m_model.ok())
        accept();
}

void FilterGroupWindow::reject() {
    m_model.cancel();
    QDialog::reject();
}

}  // namespace qm::desktop
