#pragma once

#include "shell/errors.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <compare>
#include <optional>

namespace qm {

// An amount beyond what Money holds (about ±922 trillion): the arithmetic that would give it
// stops the run instead. description() names the values.
class MoneyOverflow : public RunError {
public:
    using RunError::RunError;
};

// Currency amount with four decimal places, held exactly as a 64-bit integer count of
// ten-thousandths. Never goes through double except where a caller asks for it. Every
// operation is checked: a result that does not fit raises MoneyOverflow, never wraps.
class Money {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(qint64 raw) { return Money(raw); }
    static constexpr Money fromUnits(qint64 units) {
        qint64 raw = 0;
        if (__builtin_mul_overflow(units, Scale, &raw))
            ThrowOverflow(QStringLiteral("%1").arg(units), {}, u'*');
        return Money(raw);
    }

    // Nearest 4-place value to the double; a tie goes to the even neighbour. A value that is
    // not finite or does not fit raises MoneyOverflow.
    static Money fromDouble(double value);
    // The same, or nothing for a value that is not finite or does not fit.
    static std::optional<Money> tryFromDouble(double value);

    // Exact decimal text: optional blanks, optional sign, digits with at most one ".",
    // optional exponent ("1.5E+02"). More than four decimals round half to even.
    // Returns nothing for anything else, or for a value that does not fit.
    static std::optional<Money> parse(QStringView text);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Scale); }

    // Plain decimal text with exactly `places` decimals (0..4), "-" for negatives,
    // rounding half away from zero when places < 4.
    QString toString(int places = 2) const;
    // The same text written into `out` (room for MaxChars characters); returns its length.
    static constexpr int MaxChars = 24;
    int toChars(char* out, int places = 2) const;

    // Rounded to 0..4 places, halves away from zero (exact on the scaled integer).
    Money roundedToPlaces(int places) const;
    // The whole units, halves away from zero: always fits, so never raises.
    constexpr qint64 wholeUnits() const {
        const qint64 units = m_raw / Scale, rest = m_raw % Scale;
        if (rest >= Scale / 2)
            return units + 1;
        if (rest <= -Scale / 2)
            return units - 1;
        return units;
    }

    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }

    constexpr Money operator-() const {
        qint64 raw = 0;
        if (__builtin_sub_overflow(qint64(0), m_raw, &raw))
            ThrowOverflow(*this, {}, u'-');
        return Money(raw);
    }
    constexpr Money& operator+=(Money other) { return *this = *this + other; }
    constexpr Money& operator-=(Money other) { return *this = *this - other; }
    friend constexpr Money operator+(Money a, Money b) {
        qint64 raw = 0;
        if (__builtin_add_overflow(a.m_raw, b.m_raw, &raw))
            ThrowOverflow(a, b, u'+');
        return Money(raw);
    }
    friend constexpr Money operator-(Money a, Money b) {
        qint64 raw = 0;
        if (__builtin_sub_overflow(a.m_raw, b.m_raw, &raw))
            ThrowOverflow(a, b, u'-');
        return Money(raw);
    }
    friend constexpr bool operator==(Money a, Money b) = default;
    friend constexpr auto operator<=>(Money a, Money b) = default;

private:
    constexpr explicit Money(qint64 raw) : m_raw(raw) {}
    // Raises MoneyOverflow for "a op b" (b absent for a one-value operation; "*" scaling
    // whole units, "~" rounding).
    [[noreturn]] static void ThrowOverflow(Money a, std::optional<Money> b, char16_t op);
    [[noreturn]] static void ThrowOverflow(const QString& a, std::optional<Money> b, char16_t op);
    qint64 m_raw = 0;
};

}  // namespace qm
