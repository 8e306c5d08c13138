#pragma once

#include "connection/recordset.h"
#include "shell/money.h"

#include <QDate>
#include <QString>
#include <memory>

namespace qm {

// Small reading rules shared by the loaders.

// Runs a query whose failure ends the load: the connection has already told the user, so
// this raises QueryFailed to the calling run.
std::unique_ptr<RecordSet> RunRequiredQuery(QueryRunner& runner, const QString& sql);
// The same for a read of the rows in pieces (QueryRunner::RunQueryInPieces).
void RunRequiredQueryInPieces(QueryRunner& runner, const QString& sql,
                              const std::function<void(RecordSet&)>& piece);

// Text placed between single quotes in SQL, with any quote in it doubled so that it can
// never end the literal.
QString SqlQuoted(const QString& text);

// "DMY" or "MDY"; anything else counts as "DMY".
QString EffectiveDateOrder(const QString& dateOrder);

// A date column as text in the company's date order ("dd/mm/yyyy" or "mm/dd/yyyy"). A date
// the driver hands over as text in "yyyy-mm-dd" form is rewritten in that order; any other
// text is kept as read; NULL gives an empty text.
QString DateFieldText(const RecordSet& rs, const QString& column, const QString& dateOrder);

// The calendar date of a date column: a date value, a "yyyy-mm-dd" text, or a text in the
// company's date order with a four-digit year (a two-digit year yy means 19yy above 80,
// otherwise 20yy). Anything else gives an invalid date.
QDate DateFieldValue(const RecordSet& rs, const QString& column, const QString& dateOrder);

// A numeric column read the way typed quantities are read: numbers as they are, text by its
// leading number (digits, sign and decimal point up to the first other character).
double LeadingNumberField(const RecordSet& rs, const QString& column);

// The largest quantity a sale line may carry (in either direction): beyond it the document's
// whole quantity and its line price could not hold the value.
constexpr double MaxLineQuantity = 1.0e9;

// How a data problem names a sale: "sale 00001234 of 12/02/2026".
QString SaleOwner(const QString& invoiceNumber, const QString& invoiceDate);

// Does `work` for one sale (a row with InvoiceNumber and InvoiceDate): a MoneyOverflow raised
// inside comes out naming the sale.
template <typename Sale, typename Work>
auto ForSale(const Sale& sale, Work&& work) -> decltype(work()) {
    try {
        return work();
    } catch (const MoneyOverflow& error) {
        if (error.description().contains(QLatin1String(" in the sale ")))
            throw;
        throw MoneyOverflow(error.description() + QStringLiteral(" in the ") +
                            SaleOwner(sale.InvoiceNumber, sale.InvoiceDate));
    }
}

// An amount column: NULL reads as 0. A value that does not read as an amount, or does not
// fit the money type, raises DataProblem naming `owner` and the column.
Money MoneyField(const RecordSet& rs, const QString& column, const QString& owner);

// A numeric column read exactly (a price, a rate, a percentage): NULL reads as 0. Text that
// is not a number, or a value that is not finite or beyond ±10^15, raises DataProblem.
double NumberField(const RecordSet& rs, const QString& column, const QString& owner);

// A quantity column: LeadingNumberField, then a value that is not finite or is beyond
// MaxLineQuantity raises DataProblem naming `owner` and the column.
double QuantityField(const RecordSet& rs, const QString& column, const QString& owner);

// A sale's date: DateFieldValue, with NULL or blank text giving an invalid date (a sale
// without a date);
// any other value that is not a real calendar date raises DataProblem.
QDate SaleDateField(const RecordSet& rs, const QString& column, const QString& dateOrder,
                    const QString& owner);

// The text without its leading "0" characters ("000123" gives "123", "000" gives "").
QString WithoutLeadingZeros(const QString& text);

// The text without trailing blanks.
QString WithoutTrailingBlanks(const QString& text);

}  // namespace qm
