#pragma once

#include "shell/money.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

namespace qm {

// Formats an amount for a printed column or a worksheet cell. The value arrives as text and
// is read by the leading-number rule (blanks skipped, optional sign, digits and one point),
// rounded, written with thousands separators (4 to 8 integer digits only), optionally a "$",
// brackets instead of a minus sign, and blanks in front so that columns line up in the
// report fonts (a digit is about two blanks wide).
//
//  value       in: the amount as text; out: the formatted text.
//  decimals    0: two places; -1: no decimals; otherwise that many places.
//  width       width in digits to pad to; 0 takes defaultWidth.
//  withDollar  a "$" in front of the digits (inside the brackets).
//  symbol      "": keep "$"; one character: replaces every "$"; longer: replaces as many
//              leading blanks when there are that many, otherwise ignored.
//  negative    set when the amount is negative; never cleared here, and when it comes in set
//              any "-" in the text is turned into brackets.
//
// decimals, width and withDollar are set back to 0/false on return: callers that keep them in
// shared state get the plain defaults for the next amount.
void FormatMoneyText(QString& value, int& decimals, int& width, int defaultWidth, bool& withDollar,
                     const QString& symbol, bool& negative);

// The same for a fixed-point amount: its exact four-decimal text goes through the steps above.
QString FormatMoneyText(Money value, int& decimals, int& width, int defaultWidth, bool& withDollar,
                        const QString& symbol, bool& negative);

// sign(x) * floor(|x| * 10^places + 0.5) / 10^places in double precision, each step rounded
// to double: halves go away from zero, and the stored binary values decide what counts as a
// half (1.005 becomes 1.00; 2.675, stored below the half, becomes 2.68 because 2.675 * 100 comes
// out as exactly 267.5). A zero result is always +0.
double RoundToPlaces(double number, int places);

// Plain decimal text of a double with at most 15 significant digits, "." as the point, "-" for
// negatives, no blank and no leading zero in front of the point (0.5 gives ".5"). Never uses
// exponent form: tiny and huge values are written out with zeros (0.00001 gives ".00001",
// 1e20 gives a 1 and twenty zeros). Zero is "0".
QString PlainDecimalText(double number);

// Appends zeros after the point as amounts are shown: with no "." in the text, places 1 and 2
// append ".0" and ".00" (3 or more append nothing); with exactly one character after the
// first ".", zeros are appended up to `places` decimals; anything else stays as it is.
void PadDecimals(QString& number, int places);

// Inserts "," every three digits from the right of the integer part when it has 4 to 8
// digits; with 9 or more none is inserted. A leading "-" stays in front. Returns how many
// separators were inserted (0, 1 or 2).
int GroupThousands(QString& number);

// When `negative` is set and the text holds a "-", the first "-" is removed and the text is
// wrapped: the part before it, "(", the part after it, ")".
void BracketNegative(QString& text, bool negative);

// Puts two blanks in front for every character the text is short of `width`, then one more
// blank if it holds "-", two more if it holds "(", and one per thousands separator.
void PadToWidth(QString& text, int width, int separatorCount);

// True when the text is not empty and consists of "0123456789()-.,$" only.
bool IsMoneyText(QStringView text);

// The number of positions holding `c`.
int CountChar(QStringView text, QChar c);

// The width of the number field that ends a run's sort keys: five digits, or as many as the
// run's largest number needs, so that every key reads back its own number and keys sort in
// number order.
int SortKeyNumberWidth(qint64 largest);

// Keeps only the characters that may go into the invoice XML unescaped: "." "0"-"9" "A"-"Z"
// "a"-"z" "$" ":" "-" "_" "=" blank and the double quote, plus "%" when `percentAllowed` is set.
// Everything else (including "&", "<", ">", line breaks and non-ASCII letters) is dropped.
void XmlSafeText(QString& text, bool percentAllowed);
// The same characters of `text` written at `out` (each one byte, they are all ASCII; room for
// text.size() characters); returns the end.
char* WriteXmlSafeText(char* out, QStringView text, bool percentAllowed);

}  // namespace qm
