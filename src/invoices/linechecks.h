#pragma once

#include "loaders/tables.h"
#include "shell/money.h"
#include "shell/settings.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace qm {

// The unit an invoice run counts in, whatever DefaultUOM holds: items sold by another unit
// are converted to it through their conversion field.
inline QString InvoiceDefaultUnit() {
    return QStringLiteral("KG");
}

// True when the code is exactly 13 characters long and its 13th character is the EAN-13
// check digit of the first twelve (weights 1, 3, 1, 3, ...; a character that is not a digit
// counts as 0).
bool IsValidEan13(QStringView code);

// The item's barcode by BarcodeField: "Nbr" the item number, "Fld1".."Fld3" a custom field;
// any other setting gives an empty text.
QString BarcodeOf(const Settings& settings, const ItemRow& item);

// What the checks over all sale lines found.
struct RowChecks {
    // One line per problem, each ending in CR LF; empty when nothing was found.
    QString ProblemText;
    // Sum of the line amounts (tax-exclusive) per customer, indexed by card position
    // (0..card count).
    std::vector<Money> CustomerTotals;
};

// Price, barcode, order-number and store-ID checks over every row, in that order; each
// problem of an item or customer is listed once, each order-number problem once per row.
// Items without a sell unit are given the run's default unit on the way.
RowChecks CheckRows(const Settings& settings, const SaleLineTable& lines, ItemTable& items,
                    const CardTable& cards);

// Lists every row whose quantity is exactly zero ("No Quantity for invoice <number>" CR LF)
// and sets each row's unit prices before and after its discount (zero for a row without an
// item). Returns the problem lines; empty when every row has a quantity.
QString CheckQuantitiesAndPrices(SaleLineTable& lines);

// The values one sale line puts into the document and the listing.
struct LineValues {
    QString InvoiceDateIso;     // yyyy-mm-dd
    bool IsCredit = false;      // the sale's tax-exclusive total is below zero
    QString OrderNumberDigits;  // the digits of the customer's order number
    QString Barcode;
    QString ItemName;
    QString UomCode;  // "KG" or "Retail Unit"
    double WeightValue = 0.0;
    QString WeightText;
    qint64 WholeQuantity = 0;  // largest whole number not above the quantity
    Money PriceBeforeDiscount;
    Money Price;  // after the discount
    bool HasDiscount = false;
    double DiscountRate = 0.0;  // a fraction: 0.125 for 12.5 %
    Money LinePrice;            // price x quantity, rounded to cents

    // For the listing.
    Money Amount;  // tax-exclusive line amount
    Money Total;   // tax-inclusive line total
    Money Gst;     // Total - Amount
};

// Builds the values of the row at `position` (its prices come from CheckQuantitiesAndPrices).
// Dates are read in the company file's date order ("DMY" or "MDY").
LineValues BuildLineValues(const Settings& settings, const QString& dateOrder,
                           const SaleLineTable& lines, qint32 position, const ItemTable& items);

// A double as plain decimal text with a leading zero before the point ("0.5", "-0.25").
QString DecimalText(double number);

// A fixed-point amount as plain text without trailing zeros ("12", "12.5", "-0.25").
QString CurrencyText(Money value);
// CurrencyText padded by the rule of PadDecimals to `places`, written at `out` (room for
// CurrencyTextRoom characters); returns the end.
constexpr int CurrencyTextRoom = Money::MaxChars + 4;
char* WriteCurrencyText(char* out, Money value, int places);

}  // namespace qm
