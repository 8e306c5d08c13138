#pragma once

namespace qm {
class CompanyInformationDialog;
}
class QWidget;

namespace qm::desktop {

// The "Company Information" window: company name and "Last month of the year".
bool RunCompanyInformationWindow(CompanyInformationDialog& model, QWidget* parent);

}  // namespace qm::desktop
