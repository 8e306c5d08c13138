/*
 * Drives the group selection dialog. run selects the first group and calls open, which reads the
 * selection basis from the settings, and then shows the window. ok takes the chosen group and
 * writes the basis back as "I" or "C". applyAnswer checks every step of a scripted answer first
 * and only then sets the group and basis and calls ok.
 */
#include "loaders/filtergroupdialog.h"

#include "loaders/answersteps.h"
#include "shell/settings.h"

#include <optional>

namespace qm {

void FilterGroupDialog::open() {
    // Any basis other than "I", an empty one included, opens on Select Customers.
    m_selectInvoices = m_settings.SelectionBasis == QLatin1String("I");
}

bool FilterGroupDialog::run(platform::Ui& ui) {
    // Index 0 is the first group; -1 marks an empty list.
    m_selected = m_groups.empty() ? -1 : 0;
    open();
    return ui.showDialog(*this) && OK;
}

bool FilterGroupDialog::ok() {
    takeGroup();
    m_settings.SelectionBasis = m_selectInvoices ? QStringLiteral("I") : QStringLiteral("C");
    OK = true;
    return true;
}

platform::DialogOutcome FilterGroupDialog::applyAnswer(const QString& answer, QString* error) {
    const QStringList steps = AnswerSteps(answer);
    if (steps.size() == 1 && IsStep(steps[0], QStringLiteral("Cancel"))) {
        cancel();
        return platform::DialogOutcome::Rejected;
    }
    // Check every step before changing anything, so a refused answer leaves the dialog as is.
    int group = -1;
    std::optional<bool> invoices;
    for (const QString& step : steps) {
        if (IsStep(step, InvoicesCaption()) || IsStep(step, CustomersCaption())) {
            invoices = IsStep(step, InvoicesCaption());
        } else if (IsStep(step, QStringLiteral("OK")) && steps.size() == 1) {
            // Presses OK on what is shown.
        } else if (group < 0 && indexOf(step) >= 0) {
            // Only the first group name is taken. A second one falls to the refusal below, whose
            // message then treats it as a wrong basis.
            group = indexOf(step);
        } else {
            if (error)
                *error = group >= 0 ? QStringLiteral("\"%1\" is neither \"%2\" nor \"%3\"")
                                          .arg(step, InvoicesCaption(), CustomersCaption())
                                    : notListed(step);
            return platform::DialogOutcome::Rejected;
        }
    }
    if (steps.isEmpty()) {
        if (error)
            *error = QStringLiteral("the answer names no group");
        return platform::DialogOutcome::Rejected;
    }
    if (group >= 0)
        select(group);
    if (invoices)
        m_selectInvoices = *invoices;
    // ok here always returns true, so an answer that gets this far closes the dialog.
    return ok() ? platform::DialogOutcome::Accepted : platform::DialogOutcome::StillOpen;
}

}  // namespace qm
