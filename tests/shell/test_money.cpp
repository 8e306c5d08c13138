#include "shell/money.h"

#include "shell/commalocale.h"

#include <gtest/gtest.h>

using qm::Money;

struct ParseCase {
    const char* text;
    std::optional<qint64> raw;
};

class MoneyParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MoneyParse, ReadsDecimalTextExactly)
{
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
                      ParseCase{"0.1", 1000}, ParseCase{"  42 ", 420000},
                      ParseCase{"+7.", 70000}, ParseCase{".25", 2500},
                      // more than four decimals: half to even on the fifth digit
                      ParseCase{"0.00005", 0}, ParseCase{"0.00015", 2}, ParseCase{"0.000151", 2},
                      ParseCase{"-0.00015", -2}, ParseCase{"1.5E+02", 1500000},
                      ParseCase{"25e-4", 25}, ParseCase{"922337203685477.5807", INT64_MAX},
                      ParseCase{"922337203685477.5808", std::nullopt}, ParseCase{"", std::nullopt},
                      ParseCase{"-", std::nullopt}, ParseCase{"1.2.3", std::nullopt},
                      ParseCase{"12abc", std::nullopt}, ParseCase{"1e", std::nullopt}));

TEST(Money, FromDoubleRoundsOnTheExactBinaryValue)
{
    EXPECT_EQ(Money::fromDouble(0.1).raw(), 1000);
    EXPECT_EQ(Money::fromDouble(-2.675).raw(), -26750);
    // 0.00035 is stored just below the half and 1.00005 just above it.
    EXPECT_EQ(Money::fromDouble(0.00035).raw(), 3);
    EXPECT_EQ(Money::fromDouble(1.00005).raw(), 10001);
    EXPECT_EQ(Money::fromDouble(1.00015).raw(), 10002);
    EXPECT_EQ(Money::fromDouble(123456789.12345678).raw(), 1234567891235);
}

TEST(Money, RoundsToPlacesHalfAwayFromZeroAndFormats)
{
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
TEST(Money, FromDoubleIgnoresTheUserLocale)
{
    qint64 tenth = 0, negative = 0;
    {
        qm::testing::CommaLocale locale;
        if (!locale.active()) GTEST_SKIP() << "no locale with a decimal comma is available";
        tenth = Money::fromDouble(0.1).raw();
        negative = Money::fromDouble(-1234.56785).raw();
    }
    EXPECT_EQ(tenth, 1000);
    EXPECT_EQ(negative, -12345678);
}
