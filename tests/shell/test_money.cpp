#include "shell/money.h"

#include "shell/commalocale.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>

using qm::Money;

struct ParseCase {
    const char* text;
    std::optional<qint64> raw;
};

class MoneyParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MoneyParse, ReadsDecimalTextExactly) {
    const auto& c = GetParam();
    const auto parsed = Money::parse(QString::fromLatin1(c.text));
    ASSERT_EQ(parsed.has_value(), c.raw.has_value()) << c.text;
    if (c.raw) {
        EXPECT_EQ(parsed->raw(), *c.raw) << c.text;
    }
}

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
    EXPECT_EQ((max - cent + cent).raw(), INT64_MAX);
    EXPECT_EQ((min + cent - cent).raw(), INT64_MIN);
    EXPECT_EQ((-max).raw(), -INT64_MAX);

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
    EXPECT_FALSE(Money::tryFromDouble(NAN).has_value());
    EXPECT_FALSE(Money::tryFromDouble(9.0e14).has_value());
    EXPECT_EQ(Money::tryFromDouble(-8.9e14)->raw(), -8'900'000'000'000'000'000);
    EXPECT_EQ(min.toString(2), QStringLiteral("-922337203685477.58"));
}
