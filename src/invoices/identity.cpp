/*
 * Derives the trading partner's identification codes from company-file data. The EAN prefix comes
 * from a chosen custom field, and the ExchangeID and supplier code from the head office card ID.
 * The GST number is reformatted for New Zealand invoice runs. SplitHeadOfficeID shows its problems
 * through the Ui, while MerchantGSTNumber hands its message back to the caller.
 */
#include "invoices/identity.h"

#include "platform/ui.h"
#include "shell/textutil.h"

namespace qm {

namespace {

const QString LineEnd = QStringLiteral("\r\n");

// The characters of `part` that belong to the numeric set, in order.
QString NumericCharacters(QStringView part) {
    // Each character is tested on its own, so any punctuation the numeric set allows is kept along
    // with the digits.
    QString kept;
    for (const QChar c : part)
        if (IsNumericText(QStringView(&c, 1)))
            kept += c;
    return kept;
}

}  // namespace

bool IsNumericText(QStringView text) {
    // The accepted characters are exactly those IsMoneyText accepts.
    return IsMoneyText(text);
}

QString ReadEanPrefix(const Settings& settings, const CardRow& card) {
    const QString& field = settings.EANPrefixField;
    // Field names are compared case-sensitively, so "fld1" gives an empty prefix.
    if (field.isEmpty() || field == u"Fld1")
        return card.CustomField1;
    if (field == u"Fld2")
        return card.CustomField2;
    if (field == u"Fld3")
        return card.CustomField3;
    return {};
}

bool SplitHeadOfficeID(const QString& cardID, const QString& selectedGroup, platform::Ui& ui,
                       QString* exchangeID, QString* supplierCode) {
    // indexOf finds the first hyphen; a hyphen at index 0 leaves an empty left part, which fails
    // the ExchangeID check below.
    const qsizetype hyphen = cardID.indexOf(u'-');
    if (hyphen < 0) {
        ui.message(QStringLiteral("The CardID for the Head Office should include your ExchangeID "
                                  "and Supplier Code separated by a hyphen") +
                       LineEnd +
                       QStringLiteral("Please set up your ExchangeID and AccountID in the Head "
                                      "Office card"),
                   QStringLiteral("Head Office ExchangeID"));
        return false;
    }
    *exchangeID = NumericCharacters(QStringView(cardID).left(hyphen));
    if (exchangeID->isEmpty()) {
        ui.message(QStringLiteral("No Head Office ExchangeID found for ") + selectedGroup +
                       LineEnd +
                       QStringLiteral("Please set up your Merchant ID in the Head Office card"),
                   QStringLiteral("Head Office Merchant ID"));
        return false;
    }
    *supplierCode = NumericCharacters(QStringView(cardID).mid(hyphen + 1));
    if (supplierCode->isEmpty()) {
        ui.message(QStringLiteral("No Head Office Supplier code found for ") + selectedGroup +
                       LineEnd +
                       QStringLiteral("Please set up your Merchant ID in the Head Office card"),
                   QStringLiteral("Head Office Merchant ID"));
        return false;
    }
    return true;
}

QString MerchantGSTNumber(const QString& reportCode, const CompanyFileInfo& company,
                          QString* errorText) {
    // Cleared first, so an empty text on return means no problem even when the caller reuses the
    // string.
    errorText->clear();
    const QString& g = company.GSTRegistrationNumber;
    const bool invoiceRun = reportCode == u"INV";
    if (g.isEmpty()) {
        if (invoiceRun)
            *errorText = QStringLiteral(
                "No Merchant GST Number found.  In MYOB use Setup / Company Information ");
        return {};
    }
    // Outside New Zealand, or for any code but "INV", the number is returned unchanged and never
    // flagged.
    if (company.DataFileCountry != u"NZ" || !invoiceRun)
        return g;

    // The separators are not checked: whatever stands between the digit groups is dropped.
    QString result;
    // For example, "012-345-678" (11 characters) takes mid(1,2) "12", mid(4,3) "345" and right(3)
    // "678", giving "12 345 678". "12-345-678" (10) takes left(2), mid(3,3) and right(3) for the
    // same result.
    if (g.size() == 11)
        result = g.mid(1, 2) + u' ' + g.mid(4, 3) + u' ' + g.right(3);
    else if (g.size() == 10)
        result = g.left(2) + u' ' + g.mid(3, 3) + u' ' + g.right(3);
    else
        result = g;
    // Lengths 10 and 11 always come out as 10 characters. Any other length is returned unchanged
    // and flagged, for example "123456789".
    if (result.size() != 10)
        *errorText =
            QStringLiteral("Invalid Merchant GST Number.  See Setup / Company Information");
    return result;
}

}  // namespace qm
