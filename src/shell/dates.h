#pragma once

#include <QString>
#include <QStringView>

namespace qm {

namespace platform {
class Ui;
}

// Dates are texts in the machine's date order: "dd/mm/yyyy" when `dateOrder` is "DMY" and
// "mm/dd/yyyy" when it is "MDY" (ShellState::DateOrder). Any order other than "MDY" is read as
// day first.

// Checks day and month of "dd/mm/yy" or "dd/mm/yyyy" (MDY: month first). Each part is read by
// the leading-number rule from its fixed positions; the separators are not checked. The year
// only decides 29 February: a two-digit year above 80 is 19yy, otherwise 20yy (so the year
// digits 00 of 1900 count as the leap year 2000).
bool IsValidDate(QStringView date, QStringView dateOrder);

// Turns a typed date into "dd/mm/yyyy" (MDY: "mm/dd/yyyy"). "-" and "." become "/" first.
// A text with any other character than digits and separators is replaced by the error text,
// which is shown in a message box, and `error` is set. A text that is not a date in the date
// order (wrong number of parts, no such day) keeps its "/" separators and is otherwise left as
// typed; `error` stays clear then, so callers that need a real date check it with IsValidDate.
void NormaliseDate(QString& date, bool& error, QStringView dateOrder, platform::Ui& ui);

// Completes a quickly typed date: "." becomes "/", each one-character part gets a "0" in front
// ("5.3.24" gives "05/03/24"), the parts keep their order. A text without exactly two "/" gives
// an empty result and a "Bad Date" message. An empty text gives an empty result without a
// message (nothing was typed).
QString CompleteDate(QStringView typed, platform::Ui& ui);

// The six-character sort key "yymmdd" of "dd/mm/yy" or "dd/mm/yyyy" (MDY: month first);
// leading blanks are ignored, any other length gives six blanks.
QString DateToYYMMDD(QStringView date, QStringView dateOrder);

}  // namespace qm
