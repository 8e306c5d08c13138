/*
 * Tests qm::Money, an amount whose raw() counts ten-thousandths of a unit: "123.4500" reads as
 * 1234500. The tests cover parsing text, converting from double, formatting to a number of places,
 * rounding, and arithmetic that throws MoneyOverflow at the ends of the qint64 range. fromDouble
 * is checked against parsing the double written out as fixed-point text, and again under a
 * decimal-comma locale set up by CommaLocale.
 */
#include "shell/money.h"

#include "shell/commalocale.h"

#include <gtest/gtest.h>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>

using qm::Money;

// raw is empty when parse must refuse the text.
struct ParseCase {
    const char* text;
    std::optional<qint64> raw;
};

class MoneyParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MoneyParse, ReadsDecimalTextExactly) {
    const auto& c = GetParam();
    const auto parsed = Money::parse(QString::fromLatin1(c.text));
    // The ASSERT stops the test before parsed is dereferenced when an expected value is missing.
    ASSERT_EQ(parsed.has_value(), c.raw.has_value()) << c.text;
    if (c.raw) {
        EXPECT_EQ(parsed->raw(), *c.raw) << c.text;
    }
}

// Traced cases: "0.00015" is an exact half on the fifth digit, so it rounds to the even 2, while
// "0.00005" rounds to 0. "1.5E+02" is 150, which gives 1500000. The largest accepted text is
// INT64_MAX ten-thousandths, and one more is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, MoneyParse,
    ::testing::Values(ParseCase{"123.4500", 1234500}, ParseCase{"-0.5", -5000},
                      ParseCase{"0.1", 1000}, ParseCase{"  42 ", 420000}, ParseCase{"+7.", 70000},
                      ParseCase{".25", 2500},
                      // more than four decimals: half to even on the fifth digit
                      ParseCase{"0.00005", 0}, ParseCase{"0.00015", 2}, ParseCase{"0.000151", 2},
                      ParseCase{"-0.00015", -2}, ParseCase{"1.5E+02", 1500000},
                      ParseCase{"25e-4", 25}, ParseCase{"922337203685477.5807", INT64_MAX},
                      ParseCase{"922337203685477.5808", std::nullopt},
                      // the lowest amount reads back from its own text
                      ParseCase{"-922337203685477.5808", INT64_MIN},
                      ParseCase{"-922337203685477.5809", std::nullopt}, ParseCase{"", std::nullopt},
                      ParseCase{"-", std::nullopt}, ParseCase{"1.2.3", std::nullopt},
                      ParseCase{"12abc", std::nullopt}, ParseCase{"1e", std::nullopt}));

TEST(Money, FromDoubleRoundsOnTheExactBinaryValue) {
    EXPECT_EQ(Money::fromDouble(0.1).raw(), 1000);
    EXPECT_EQ(Money::fromDouble(-2.675).raw(), -26750);
    // 0.00035 is stored just below the half and 1.00005 just above it.
    EXPECT_EQ(Money::fromDouble(0.00035).raw(), 3);
    EXPECT_EQ(Money::fromDouble(1.00005).raw(), 10001);
    EXPECT_EQ(Money::fromDouble(1.00015).raw(), 10002);
    EXPECT_EQ(Money::fromDouble(123456789.12345678).raw(), 1234567891235);
}

// The amount of a double is its exact binary value rounded once to four places, half to
// even: the same as reading the double's full decimal expansion as text.
TEST(Money, FromDoubleAgreesWithReadingTheExactDecimalExpansion) {
    // Writes the value with 60 fixed decimals and parses that text, so the expected raw comes from
    // Money::parse's own rounding.
    auto byText = [](double value) {
        char buffer[128];
        const auto written =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 60);
        return Money::parse(QString::fromLatin1(buffer, written.ptr - buffer));
    };
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.5,
                                  0.00005,
                                  0.00015,
                                  0.00025,
                                  -0.00005,
                                  -0.00015,
                                  1.00005,
                                  2.675,
                                  -2.675,
                                  1e-300,
                                  5e-324,
                                  -5e-324,
                                  0.1,
                                  0.3,
                                  1e14,
                                  8.999999999e14,
                                  -8.999999999e14,
                                  std::nextafter(9.0e14, 0.0),
                                  -std::nextafter(9.0e14, 0.0)};
    // Halves of the last place and their neighbours, at several magnitudes.
    for (const double base : {0.0, 1.0, 1234.0, 98765432.0, 123456789012.0}) {
        for (int k = 0; k < 200; ++k) {
            // Odd multiples of 0.00005 above base: k=0 gives base+0.00005 and k=1 gives
            // base+0.00015. Each is tested together with its neighbouring doubles and its
            // negation.
            const double half = base + (2 * k + 1) / 20000.0;
            values.insert(values.end(),
                          {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300), -half});
        }
    }
    // Spread values from a fixed sequence, from tiny to near the end of the range.
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (int k = 0; k < 3000; ++k) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        // The top 53 bits of the generator state, divided by 2^53, give a value in [0, 1).
        const double unit = double(state >> 11) / double(std::uint64_t(1) << 53);
        // The scale runs from 1e-6 to 1e13 as k%20 goes from 0 to 19, and the sign alternates.
        values.push_back((k % 2 ? -1 : 1) * unit * std::pow(10.0, (k % 20) - 6));
    }
    for (const double value : values) {
        const auto expected = byText(value);
        const auto actual = Money::tryFromDouble(value);
        ASSERT_TRUE(expected && actual) << value;
        EXPECT_EQ(actual->raw(), expected->raw()) << QString::number(value, 'g', 17).toStdString();
    }
}

// toString rounds half away from zero and drops the sign when the result shows as zero. For
// example, -1 at 3 places gives "0.000", while -5 (-0.0005) gives "-0.001". The ends of the range
// print without overflow.
TEST(Money, TextAtTheEndsOfTheRange) {
    const struct {
        qint64 raw;
        int places;
        const char* text;
    } cases[] = {
        {0, 4, "0.0000"},
        {0, 0, "0"},
        {-1, 4, "-0.0001"},
        {-1, 3, "0.000"},
        {-5, 3, "-0.001"},
        {99995, 4, "9.9995"},
        {99995, 3, "10.000"},
        {-99995, 0, "-10"},
        {INT64_MAX, 4, "922337203685477.5807"},
        {INT64_MIN, 4, "-922337203685477.5808"},
        {INT64_MIN + 1000, 1, "-922337203685477.5"},
        {INT64_MAX - 5000, 0, "922337203685477"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::fromRaw(c.raw).toString(c.places), QString::fromLatin1(c.text))
            << c.raw << " " << c.places;
}

// 12345 to 2 places drops the 45 and gives 12300; 12350 gives 12400; -5000 (-0.5) to 0 places
// gives -10000. fromUnits(3) is 30000, and subtracting 5 leaves 29995.
TEST(Money, RoundsToPlacesHalfAwayFromZeroAndFormats) {
    EXPECT_EQ(Money::fromRaw(12345).roundedToPlaces(2).raw(), 12300);
    EXPECT_EQ(Money::fromRaw(12350).roundedToPlaces(2).raw(), 12400);
    EXPECT_EQ(Money::fromRaw(-12350).roundedToPlaces(2).raw(), -12400);
    EXPECT_EQ(Money::fromRaw(-5000).roundedToPlaces(0).raw(), -10000);
    EXPECT_EQ(Money::fromRaw(-5000).toString(2), QStringLiteral("-0.50"));
    EXPECT_EQ(Money::fromRaw(-49).toString(2), QStringLiteral("0.00"));
    EXPECT_EQ(Money::fromRaw(1234567).toString(4), QStringLiteral("123.4567"));
    EXPECT_EQ(Money::fromRaw(1234567).toString(0), QStringLiteral("123"));
    EXPECT_EQ((Money::fromUnits(3) - Money::fromRaw(5)).raw(), 29995);
}

// The program runs with the user's locale (Qt sets it from the environment); amounts must
// not depend on how that locale writes numbers.
TEST(Money, FromDoubleIgnoresTheUserLocale) {
    // The expectations run after the inner block, once CommaLocale has put back the earlier
    // numeric locale.
    qint64 tenth = 0, negative = 0;
    {
        qm::testing::CommaLocale locale;
        if (!locale.active())
            GTEST_SKIP() << "no locale with a decimal comma is available";
        tenth = Money::fromDouble(0.1).raw();
        negative = Money::fromDouble(-1234.56785).raw();
    }
    EXPECT_EQ(tenth, 1000);
    EXPECT_EQ(negative, -12345678);
}

// Every operation near the ends of the range either gives the exact result or stops with
// MoneyOverflow naming the values; none wraps around.
TEST(Money, ArithmeticBeyondTheRangeStopsInsteadOfWrapping) {
    const Money max = Money::fromRaw(INT64_MAX);
    const Money min = Money::fromRaw(INT64_MIN);
    const Money cent = Money::fromRaw(100);
    // Each intermediate stays in range, so the result is exact; only -min cannot be negated.
    EXPECT_EQ((max - cent + cent).raw(), INT64_MAX);
    EXPECT_EQ((min + cent - cent).raw(), INT64_MIN);
    EXPECT_EQ((-max).raw(), -INT64_MAX);

    // Each operation must throw MoneyOverflow whose description shows the operands at four places;
    // returning normally counts as a failure. Traced example: fromUnits(9223372036854775) would
    // need that count times 10000 raw, which is past INT64_MAX. Rounding max to 0 places would
    // carry .5807 up past the top.
    const struct {
        const char* what;
        std::function<Money()> operation;
        const char* message;
    } overflows[] = {
        {"sum", [&] { return max + cent; },
         "The amount 922337203685477.5807 + 0.0100 is too large to be calculated"},
        {"difference", [&] { return min - cent; },
         "The amount -922337203685477.5808 - 0.0100 is too large to be calculated"},
        {"running total",
         [&] {
             Money total = max;
             total += cent;
             return total;
         },
         "The amount 922337203685477.5807 + 0.0100 is too large to be calculated"},
        {"running difference",
         [&] {
             Money total = min;
             total -= cent;
             return total;
         },
         "The amount -922337203685477.5808 - 0.0100 is too large to be calculated"},
        {"negation", [&] { return -min; },
         "The amount -(-922337203685477.5808) is too large to be calculated"},
        {"whole units", [] { return Money::fromUnits(INT64_MAX / 1000); },
         "The amount 9223372036854775 units is too large to be calculated"},
        {"rounding", [&] { return max.roundedToPlaces(0); },
         "The amount 922337203685477.5807 rounded is too large to be calculated"},
        {"huge double", [] { return Money::fromDouble(1e300); },
         "The amount 1.0000000000000001e+300 is too large to be calculated"},
        {"infinity", [] { return Money::fromDouble(-INFINITY); },
         "The amount -inf is too large to be calculated"},
    };
    for (const auto& o : overflows) {
        try {
            o.operation();
            ADD_FAILURE() << o.what << " did not stop";
        } catch (const qm::MoneyOverflow& e) {
            EXPECT_EQ(e.description().toStdString(), o.message) << o.what;
        }
    }
    // tryFromDouble answers out-of-range input with an empty value instead of throwing; -8.9e14 is
    // -8.9e18 raw, which is still within qint64.
    EXPECT_FALSE(Money::tryFromDouble(NAN).has_value());
    EXPECT_FALSE(Money::tryFromDouble(9.0e14).has_value());
    EXPECT_EQ(Money::tryFromDouble(-8.9e14)->raw(), -8'900'000'000'000'000'000);
    // Rounding .5808 to two places needs no carry, so the lowest amount prints at 2 places.
    EXPECT_EQ(min.toString(2), QStringLiteral("-922337203685477.58"));
}
