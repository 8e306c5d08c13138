/*
 * Formats amounts for printed columns and filters text for XML. FormatMoneyText is a pipeline: it
 * reads the text as a number, rounds it with RoundToPlaces and writes it with PlainDecimalText,
 * then hands one string through the padding, grouping, bracketing and indenting helpers, each of
 * which edits it in place. The Money overload feeds its own text into the same pipeline.
 * XmlSafeText and WriteXmlSafeText share one compile-time table of allowed ASCII characters.
 */
#include "shell/textutil.h"

#include "shell/leadingnumber.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace qm {

// Worked through: "-1234.5" with decimals 0, width 10 and withDollar set becomes "-1234.50", then
// "-1,234.50" with one separator, then "-$1,234.50". That sets negative and brackets it to
// "($1,234.50)". Being wider than 10, it gets only two blanks for the bracket and one for the
// separator.
void FormatMoneyText(QString& value, int& decimals, int& width, int defaultWidth, bool& withDollar,
                     const QString& symbol, bool& negative) {
    if (width == 0)
        width = defaultWidth;
    const int places = decimals == 0 ? 2 : decimals == -1 ? 0 : decimals;

    const double number = RoundToPlaces(ReadLeadingNumber(value), places);
    QString text = PlainDecimalText(number);
    // PlainDecimalText writes no zero before the point, so ".5" and "-.5" get it back here, after
    // the sign when there is one.
    if (text.startsWith(u'.'))
        text.prepend(u'0');
    else if (text.startsWith(u"-."))
        text.insert(1, u'0');

    if (places > 0)
        PadDecimals(text, places);
    const int separators = GroupThousands(text);

    // The "$" goes after a leading minus so that bracketing later puts it inside the brackets.
    if (withDollar) {
        if (text.startsWith(u'-'))
            text.insert(1, u'$');
        else
            text.prepend(u'$');
    }
    if (text.startsWith(u'-'))
        negative = true;
    BracketNegative(text, negative);
    PadToWidth(text, width, separators);
    if (text.size() < width)
        text.prepend(QString(2 * (width - text.size()), u' '));

    // A longer symbol takes the place of exactly as many leading blanks, so the padded width is
    // kept; with too few blanks it is not used and any "$" stays.
    if (symbol.size() == 1) {
        text.replace(u'$', symbol.at(0));
    } else if (symbol.size() > 1) {
        const qsizetype n = symbol.size();
        if (text.size() >= n && QStringView(text).left(n).count(u' ') == n)
            text.replace(0, n, symbol);
    }

    value = text;
    decimals = 0;
    width = 0;
    withDollar = false;
}

QString FormatMoneyText(Money value, int& decimals, int& width, int defaultWidth, bool& withDollar,
                        const QString& symbol, bool& negative) {
    QString text = value.toString(4);
    FormatMoneyText(text, decimals, width, defaultWidth, withDollar, symbol, negative);
    return text;
}

double RoundToPlaces(double number, int places) {
    // Powers of ten up to 10^22 are exact doubles (and what pow gives for them).
    static constexpr double Exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double scale = places >= 0 && places <= 22 ? Exact[places] : std::pow(10.0, places);
    if (scale == 0.0)
        return 0.0;  // rounding to a unit beyond any double
    // The product is rounded to double before the half is added (no fused multiply-add), so
    // amounts round the same on every machine.
    const double scaled = std::fabs(number) * scale;
    // Beyond double range there is nothing to round; keep the number as it is.
    if (!std::isfinite(scaled))
        return number;
    // Half is added to the magnitude before flooring, so -2.5 at 0 places becomes floor(3.0) = 3,
    // then -3.
    const double magnitude = std::floor(scaled + 0.5) / scale;
    const double rounded = number < 0 ? -magnitude : magnitude;
    return rounded == 0.0 ? 0.0 : rounded;  // no "-0" in printed columns
}

QString PlainDecimalText(double number) {
    // NaN and infinities also print as "0", so a column never shows them.
    if (number == 0.0 || !std::isfinite(number))
        return QStringLiteral("0");
    // Fifteen significant digits, as "d.dddddddddddddde[+-]x", independent of the locale.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(number),
                                      std::chars_format::scientific, 14);
    const std::string scientific(buffer, result.ptr);
    const auto e = scientific.find('e');
    // These are the mantissa digits without the point: 0.0125 gives "125" with exponent -2, so
    // integerDigits is -1 and the text becomes ".0125".
    std::string digits = scientific.substr(0, 1) + scientific.substr(2, e - 2);
    const int exponent = std::stoi(scientific.substr(e + 1));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    // `integerDigits` digits stand before the point.
    const int integerDigits = exponent + 1;
    const int count = int(digits.size());
    std::string plain;
    if (integerDigits <= 0)
        plain = "." + std::string(size_t(-integerDigits), '0') + digits;
    else if (integerDigits >= count)
        plain = digits + std::string(size_t(integerDigits - count), '0');
    else
        plain =
            digits.substr(0, size_t(integerDigits)) + "." + digits.substr(size_t(integerDigits));
    if (number < 0)
        plain.insert(plain.begin(), '-');
    return QString::fromLatin1(plain.data(), qsizetype(plain.size()));
}

void PadDecimals(QString& number, int places) {
    const qsizetype point = number.indexOf(u'.');
    if (point < 0) {
        if (places == 1)
            number += QStringLiteral(".0");
        else if (places == 2)
            number += QStringLiteral(".00");
        return;
    }
    // Only a single decimal digit is padded: with places 3, "1.5" becomes "1.500", while "1.25"
    // stays as it is.
    if (number.size() - point - 1 == 1 && places > 1)
        number += QString(places - 1, u'0');
}

int GroupThousands(QString& number) {
    QString text = number;
    // The minus is set aside so it is not counted as a digit: "-1234" has four integer digits and
    // gets one separator.
    const bool minus = text.startsWith(u'-');
    if (minus)
        text.remove(0, 1);
    qsizetype integerEnd = text.indexOf(u'.');
    if (integerEnd < 0)
        integerEnd = text.size();

    int inserted = 0;
    // Commas go in from the right, so each insertion leaves the positions to its left unchanged:
    // "12345678" gets commas at 5 then 2, giving "12,345,678".
    if (integerEnd >= 4 && integerEnd <= 8) {
        for (qsizetype at = integerEnd - 3; at > 0; at -= 3) {
            text.insert(at, u',');
            ++inserted;
        }
    }
    if (minus)
        text.prepend(u'-');
    number = text;
    return inserted;
}

void BracketNegative(QString& text, bool negative) {
    if (!negative)
        return;
    const qsizetype minus = text.indexOf(u'-');
    if (minus < 0)
        return;
    text = text.left(minus) + u'(' + text.mid(minus + 1) + u')';
}

void PadToWidth(QString& text, int width, int separatorCount) {
    qsizetype blanks = text.size() < width ? 2 * (width - text.size()) : 0;
    if (text.contains(u'-'))
        blanks += 1;
    if (text.contains(u'('))
        blanks += 2;
    if (separatorCount > 0)
        blanks += separatorCount;
    text.prepend(QString(blanks, u' '));
}

bool IsMoneyText(QStringView text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!QStringView(u"0123456789()-.,$").contains(c))
            return false;
    }
    return true;
}

int SortKeyNumberWidth(qint64 largest) {
    int digits = 1;
    // A negative largest counts as zero; 123456 needs 6 digits, while 42 still gets the minimum of
    // 5.
    for (qint64 rest = largest < 0 ? 0 : largest; rest >= 10; rest /= 10) ++digits;
    return std::max(5, digits);
}

int CountChar(QStringView text, QChar c) {
    return int(text.count(c));
}

namespace {

// The ASCII characters kept in the XML ("%" only where allowed).
constexpr std::array<bool, 128> XmlSafeTable() {
    std::array<bool, 128> table{};
    for (char16_t u = u'0'; u <= u'9'; ++u) table[u] = true;
    for (char16_t u = u'A'; u <= u'Z'; ++u) table[u] = true;
    for (char16_t u = u'a'; u <= u'z'; ++u) table[u] = true;
    for (const char c : std::string_view(".$:-_= \"")) table[size_t(c)] = true;
    return table;
}

bool IsXmlSafe(char16_t u, bool percentAllowed) {
    static constexpr std::array<bool, 128> Safe = XmlSafeTable();
    return (u < 128 && Safe[u]) || (percentAllowed && u == u'%');
}

}  // namespace

void XmlSafeText(QString& text, bool percentAllowed) {
    QString kept;
    kept.reserve(text.size());
    // std::as_const lets the loop use the const iterators, so reading does not detach a shared
    // QString; the kept characters replace the text at the end.
    for (const QChar c : std::as_const(text))
        if (IsXmlSafe(c.unicode(), percentAllowed))
            kept += c;
    text = kept;
}

char* WriteXmlSafeText(char* out, QStringView text, bool percentAllowed) {
    for (const QChar c : text)
        if (IsXmlSafe(c.unicode(), percentAllowed))
            *out++ = char(c.unicode());
    return out;
}

}  // namespace qm
