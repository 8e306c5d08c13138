/*
 * Shows a modal window with the company name and a month combo box, and writes the chosen last
 * month back to the model only when OK is pressed.
 */
#include "desktop/companyinformationwindow.h"

#include "commands/maincommands.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::desktop {

bool RunCompanyInformationWindow(CompanyInformationDialog& model, QWidget* parent) {
    QDialog window(parent);
    window.setObjectName(QStringLiteral("CompanyInformation"));
    window.setWindowTitle(model.title());
    auto* layout = new QVBoxLayout(&window);
    auto* form = new QFormLayout;
    auto* name = new QLabel(model.companyName(), &window);
    name->setObjectName(QStringLiteral("LblCompany"));
    auto* months = new QComboBox(&window);
    months->setObjectName(QStringLiteral("LstLastMonth"));
    months->addItems(model.items());
    // Months run 1 to 12 and list entries 0 to 11, so month 1 selects the first entry.
    months->setCurrentIndex(model.lastMonth() - 1);
    form->addRow(QStringLiteral("Company name"), name);
    form->addRow(QStringLiteral("Last month of the year"), months);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(&window);
    auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("CmdOK"));
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("CmdCancel"));
    layout->addWidget(buttons);
    // The model gets the month and runs ok() before the window closes. Cancel leaves the model
    // untouched.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &window, [&] {
        model.setLastMonth(months->currentIndex() + 1);
        model.ok();
        window.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    window.setMinimumWidth(360);
    // Returns true only when the window was closed through OK.
    return window.exec() == QDialog::Accepted;
}

}  // namespace qm::desktop
