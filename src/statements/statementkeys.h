#pragma once

#include "shell/settings.h"

#include <QString>
#include <QStringView>

namespace qm {

// Sort keys of the statement lines. A key is fixed-width text that sorts the lines of one
// statement by customer, date, invoice and selection order:
//   long  (67): group (20), customer name (30), date key (6), invoice key (6), number (5)
//   short (37): group (20), date key (6), invoice key (6), number (5)
// The number is the statement sale's position, or for a brought-forward line the customer's
// card position; a brought-forward line has the date key "000000", so it sorts before the
// customer's sales.
inline constexpr int StatementLongKeyLength = 67;
inline constexpr int StatementShortKeyLength = 37;
inline constexpr int StatementKeyGroupWidth = 20;
inline constexpr int StatementKeyNameWidth = 30;

// The text cut to `width` characters or padded with blanks on the right to that width.
QString PadField(QStringView text, int width);

// The date key of an invoice date ("dd/mm/yyyy" or "dd/mm/yy", month first for the "MDY" date
// order): "yymmdd", six blanks for a date of any other length. `newestFirst` (formats 2 and 3)
// gives 1000000 minus that number, padded with "0" on the left to six characters, so later
// dates sort first.
QString StatementDateKey(QStringView invoiceDate, QStringView dateOrder, bool newestFirst);

// The invoice key: the invoice number, or with `newestFirst` and a number whose value is above
// 0, 1000000 minus that value; padded with "0" on the left to six characters.
QString StatementInvoiceKey(QStringView invoiceNumber, bool newestFirst);

// A statement sale's key. `longForm` includes the customer name. The sale number ends the key
// in `numberWidth` digits (5, more in a run whose numbers need more; SortKeyNumberWidth).
QString StatementSaleKey(QStringView group, QStringView customerName, const QString& dateKey,
                         const QString& invoiceKey, int saleNumber, bool longForm,
                         int numberWidth = 5);

// A customer's brought-forward key, ending in the card's position.
QString BroughtForwardKey(QStringView group, QStringView customerName, int cardPosition,
                          bool longForm, int numberWidth = 5);

// What the output loop reads back from a key.
struct StatementKeyParts {
    QString Group;                // the first 20 characters without trailing blanks
    int Number = 0;               // the number that ends the key
    bool BroughtForward = false;  // "000000" at the date key position
};

// `keyDatePos` is the 1-based position of the date key: 21 for short keys, 51 for long ones;
// `numberWidth` the width the keys' numbers were written in.
StatementKeyParts ReadStatementKey(QStringView key, int keyDatePos, int numberWidth = 5);

// The group discount a head office's card notes give, as a fraction rounded to three places:
// notes mentioning "GROUP DISCOUNT" (any letter case) carry the rate as the number written just
// before their first "%" ("GROUP DISCOUNT 12.25%" gives 0.123). No number, or a number below 1
// or above 100, gives 0.
double GroupDiscountRate(const QString& notes);

// Printed statements of format 5 use their own columns: date 15, reference 35, description 40,
// amount 65, balance 88; with both order and invoice numbers printed, the order number's column
// follows the invoice number's by 15 and the columns after it move right by 10.
void ApplyFormat5Tabs(Settings& settings);

}  // namespace qm
