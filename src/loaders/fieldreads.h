#pragma once

#include "connection/recordset.h"

#include <QDate>
#include <QString>
#include <memory>

namespace qm {

// Small reading rules shared by the loaders.

// Runs a query whose failure ends the load: the connection has already told the user, so
// this raises QueryFailed to the calling run.
std::unique_ptr<RecordSet> RunRequiredQuery(QueryRunner& runner, const QString& sql);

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

// The text without its leading "0" characters ("000123" gives "123", "000" gives "").
QString WithoutLeadingZeros(const QString& text);

// The text without trailing blanks.
QString WithoutTrailingBlanks(const QString& text);

}  // namespace qm
