#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <compare>
#include <optional>

namespace qm {

// Currency amount with four decimal places, held exactly as a 64-bit integer count of
// ten-thousandths. Never goes through double except where a caller asks for it.
class Money {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(qint64 raw) { return Money(raw); }
    static constexpr Money fromUnits(qint64 units) { return Money(units * Scale); }

    // Nearest 4-place value to the double; a tie goes to the even neighbour.
    static Money fromDouble(double value);

    // Exact decimal text: optional blanks, optional sign, digits with at most one ".",
    // optional exponent ("1.5E+02"). More than four decimals round half to even.
    // Returns nothing for anything else, or for a value that does not fit.
    static std::optional<Money> parse(QStringView text);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Scale); }

    // Plain decimal text with exactly `places` decimals (0..4), "-" for negatives,
    // rounding half away from zero when places < 4.
    QString toString(int places = 2) const;

    // Rounded to 0..4 places, halves away from zero (exact on the scaled integer).
    Money roundedToPlaces(int places) const;

    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }

    constexpr Money operator-() const { return Money(-m_raw); }
    constexpr Money& operator+=(Money other) { m_raw += other.m_raw; return *this; }
    constexpr Money& operator-=(Money other) { m_raw -= other.m_raw; return *this; }
    friend constexpr Money operator+(Money a, Money b) { return Money(a.m_raw + b.m_raw); }
    friend constexpr Money operator-(Money a, Money b) { return Money(a.m_raw - b.m_raw); }
    friend constexpr bool operator==(Money a, Money b) = default;
    friend constexpr auto operator<=>(Money a, Money b) = default;

private:
    constexpr explicit Money(qint64 raw) : m_raw(raw) {}
    qint64 m_raw = 0;
};

}  // namespace qm
