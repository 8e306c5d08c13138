#pragma once

#include "connection/companyinfo.h"
#include "loaders/tables.h"
#include "shell/settings.h"

#include <QString>
#include <QStringView>

namespace qm {

namespace platform {
class Ui;
}

// The trading partner knows the supplier and the head office by codes kept in the company
// file: an EAN prefix in a custom field of the head office and merchant cards, the ExchangeID
// and supplier code packed into the head office's card ID, and the company's GST number.

// True when the text is not empty and every character is one of "0123456789()-.,$".
bool IsNumericText(QStringView text);

// The card's custom field named by EANPrefixField ("Fld1", "Fld2" or "Fld3"; empty counts as
// "Fld1"), unchanged. Any other setting gives an empty text.
QString ReadEanPrefix(const Settings& settings, const CardRow& card);

// Splits the head office's card ID "ExchangeID-SupplierCode" at its first hyphen; each part
// keeps only its characters that pass IsNumericText, so later hyphens stay in the supplier
// code and blanks vanish ("9 4-12" gives 94 and 12). On failure shows the message naming
// what to set up in the head office card (`selectedGroup` names the group) and returns
// false; the outputs are then unspecified.
bool SplitHeadOfficeID(const QString& cardID, const QString& selectedGroup, platform::Ui& ui,
                       QString* exchangeID, QString* supplierCode);

// The company's GST number for the report code "INV" or "GRST". For a New Zealand company
// file in an invoice run it is rewritten as "12 345 678" from "12-345-678" or
// "012-345-678". *errorText is empty when the number is acceptable, otherwise it holds the
// message to stop the invoice run with (a missing number is only an error in an invoice run).
QString MerchantGSTNumber(const QString& reportCode, const CompanyFileInfo& company,
                          QString* errorText);

}  // namespace qm
