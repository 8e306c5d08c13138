#pragma once

#include "loaders/filter2dialog.h"

namespace qm {

struct Settings;

// The group dialog of the invoice run, "FilterGroup" ("Group Selection"): the group list
// `CmdGroups` of Filter2 and the selection basis, "Select Invoices" (`OptInv`) or "Select
// Customers" (`OptCust`). Opening chooses "Select Invoices" when `SelectionBasis` is "I".
// OK stores SelectedGroup and `SelectionBasis` ("I" or "C").
//
// Scripted answer: "<group>; Select Customers" or "<group>; Select Invoices" (either part may
// be left out to keep what is shown), "OK", "Cancel".
class FilterGroupDialog final : public Filter2Dialog {
public:
    explicit FilterGroupDialog(Settings& settings) : m_settings(settings) {}

    QString windowName() const override { return QStringLiteral("FilterGroup"); }
    platform::DialogOutcome applyAnswer(const QString& answer, QString* error) override;

    // Opens the dialog (first group shown, basis from the settings) and returns OK.
    bool run(platform::Ui& ui);
    // The opening step alone: the option chosen from `SelectionBasis`.
    void open();

    bool selectInvoices() const { return m_selectInvoices; }  // OptInv, else OptCust
    void setSelectInvoices(bool invoices) { m_selectInvoices = invoices; }

    bool ok() override;

    static QString InvoicesCaption() { return QStringLiteral("Select Invoices"); }
    static QString CustomersCaption() { return QStringLiteral("Select Customers"); }

private:
    Settings& m_settings;
    bool m_selectInvoices = false;
};

}  // namespace qm
