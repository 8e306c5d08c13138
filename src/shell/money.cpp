#include "shell/money.h"

#include <cmath>
#include <limits>

namespace qm {

void Money::ThrowOverflow(Money a, std::optional<Money> b, char16_t op) {
    ThrowOverflow(a.toString(4), b, op);
}

void Money::ThrowOverflow(const QString& a, std::optional<Money> b, char16_t op) {
    QString what;
    if (op == u'*')
        what = a + QStringLiteral(" units");
    else if (op == u'~')
        what = a + QStringLiteral(" rounded");
    else if (!b)
        what = QStringLiteral("-(") + a + u')';
    else
        what = a + u' ' + QChar(op) + u' ' + b->toString(4);
    throw MoneyOverflow(QStringLiteral("The amount %1 is too large to be calculated").arg(what));
}

Money Money::fromDouble(double value) {
    if (const auto money = tryFromDouble(value))
        return *money;
    throw MoneyOverflow(QStringLiteral("The amount %1 is too large to be calculated")
                            .arg(QString::number(value, 'g', 17)));
}

std::optional<Money> Money::tryFromDouble(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e14)
        return std::nullopt;
    if (value == 0.0)
        return Money();
    // The double is exactly mantissa * 2^-shift (below 9e14 < 2^50 the shift is always
    // positive), so the scaled value mantissa * 10^4 / 2^shift is rounded once, half to even,
    // in integers: the same as rounding the exact decimal expansion of the double.
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1)
    const auto mantissa = quint64(std::ldexp(fraction, 53));          // exact, below 2^53
    const int shift = 53 - exponent;
    const unsigned __int128 scaled = (unsigned __int128)mantissa * quint64(Scale);  // < 2^67
    // Beyond 120 places the scaled value is below 2^-53: far under a half.
    if (shift > 120)
        return Money();
    const unsigned __int128 one = 1;
    quint64 rounded = quint64(scaled >> shift);
    const unsigned __int128 rest = scaled & ((one << shift) - 1);
    const unsigned __int128 half = one << (shift - 1);
    if (rest > half || (rest == half && (rounded & 1) != 0))
        ++rounded;
    // Below 9e14 the scaled value is below 9e18, inside qint64.
    return Money(value < 0 ? -qint64(rounded) : qint64(rounded));
}

std::optional<Money> Money::parse(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
    while (i < n && text[i] == u' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // value = mantissa * 10^(exponent - fractionCount)
    QByteArray mantissa;
    qsizetype fractionCount = 0;
    bool seenDigit = false, seenPoint = false;
    for (; i < n; ++i) {
        if (isDigit(i)) {
            seenDigit = true;
            mantissa.append(char(text[i].unicode()));
            if (seenPoint)
                ++fractionCount;
        } else if (text[i] == u'.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    qsizetype exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == u'-' || text[i] == u'+')) {
            expNegative = text[i] == u'-';
            ++i;
        }
        if (!isDigit(i))
            return std::nullopt;
        for (; isDigit(i); ++i) {
            exponent = exponent * 10 + (text[i].unicode() - u'0');
            if (exponent > 400)
                return std::nullopt;
        }
        if (expNegative)
            exponent = -exponent;
    }
    while (i < n && text[i] == u' ') ++i;
    if (i != n)
        return std::nullopt;

    qsizetype lead = 0;
    while (lead < mantissa.size() && mantissa[lead] == '0') ++lead;
    mantissa.remove(0, lead);
    if (mantissa.isEmpty())
        return Money();

    // The scaled value (times 10^4) keeps the first `kept` digits; the rest only round.
    const qsizetype kept = mantissa.size() + exponent - fractionCount + 4;
    if (kept > 19)
        return std::nullopt;
    __int128 value = 0;
    for (qsizetype k = 0; k < kept; ++k)
        value = value * 10 + (k < mantissa.size() ? mantissa[k] - '0' : 0);
    if (kept >= 0 && kept < mantissa.size()) {
        const int next = mantissa[kept] - '0';
        bool sticky = false;
        for (qsizetype k = kept + 1; k < mantissa.size(); ++k)
            sticky = sticky || mantissa[k] != '0';
        if (next > 5 || (next == 5 && (sticky || value % 2 != 0)))
            ++value;
    }
    // The range is one wider below zero: the lowest amount reads back from its own text.
    const __int128 signedValue = negative ? -value : value;
    if (signedValue > __int128(std::numeric_limits<qint64>::max()) ||
        signedValue < __int128(std::numeric_limits<qint64>::min()))
        return std::nullopt;
    return Money(static_cast<qint64>(signedValue));
}

Money Money::roundedToPlaces(int places) const {
    places = qBound(0, places, 4);
    qint64 unit = 1;
    for (int k = places; k < 4; ++k) unit *= 10;
    if (unit == 1)
        return *this;
    // In 128 bits: the magnitude of the lowest value and a half-up near the highest both fit.
    const __int128 magnitude = m_raw < 0 ? -__int128(m_raw) : __int128(m_raw);
    const __int128 rounded = (magnitude + unit / 2) / unit * unit;
    const __int128 value = m_raw < 0 ? -rounded : rounded;
    if (value > std::numeric_limits<qint64>::max() || value < std::numeric_limits<qint64>::min())
        ThrowOverflow(*this, {}, u'~');
    return Money(qint64(value));
}

int Money::toChars(char* out, int places) const {
    places = qBound(0, places, 4);
    const Money r = roundedToPlaces(places);
    quint64 magnitude = r.m_raw < 0 ? 0 - quint64(r.m_raw) : quint64(r.m_raw);
    // Digits from the last place backwards: the four places of the scale, then the units.
    char digits[24];
    int count = 0;
    for (int place = 0; place < 4 || magnitude > 0 || count < 5; ++place) {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    }
    int length = 0;
    if (r.m_raw < 0)
        out[length++] = '-';
    for (int k = count - 1; k >= 4; --k) out[length++] = digits[k];
    if (places > 0) {
        out[length++] = '.';
        for (int k = 3; k > 3 - places; --k) out[length++] = digits[k];
    }
    return length;
}

QString Money::toString(int places) const {
    char text[MaxChars];
    return QString::fromLatin1(text, toChars(text, places));
}

}  // namespace qm
