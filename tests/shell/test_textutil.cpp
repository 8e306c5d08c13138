/*
 * Checks the shell's text and number helpers: reading a number at the start of a text, money
 * formatting and the steps it is built from, and a few small character checks. Money formatting
 * reads the amount by the leading-number rule and rounds it on the stored double. It pads the
 * decimals by the places table and groups thousands for four to eight integer digits. It then
 * wraps a negative amount in brackets and pads with blanks for the column width. The caller's
 * decimals, width and dollar flag are reset to their defaults, and the negative flag is only ever
 * set. FindInSortedArray is checked on one-based tables whose entry 0 is outside the searched
 * range, in both sort orders.
 */
#include "shell/commalocale.h"
#include "shell/leadingnumber.h"
#include "shell/sortedsearch.h"
#include "shell/textutil.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <limits>
#include <vector>

// Failure messages show texts as text (with line breaks visible).
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toUtf8().replace("\r", "\\r").replace("\n", "\\n").toStdString() << '"';
}

using namespace qm;

namespace {

// fromUtf8 keeps non-ASCII literals such as "£" and "é" intact in the cases below.
QString Q(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ReadLeadingNumber

TEST(ReadLeadingNumber, ReadsTheNumberAtTheStartAndNeverTurnsAHugeOneIntoZero) {
    // The cases pin the rule. Leading blanks and tabs are skipped, one sign is taken, and reading
    // stops at a second point or a letter. There is no exponent, so "1e5" reads as 1. No digits
    // reads as 0. A 400-digit number overflows to an infinity instead of 0, and a value too small
    // for a double reads as 0.
    const double inf = std::numeric_limits<double>::infinity();
    const QString huge(400, u'9');
    const struct {
        QString text;
        double expected;
    } cases[] = {
        {Q("  -12.5abc"), -12.5},
        {Q("+.5.5"), 0.5},
        {Q("\t7."), 7.0},
        {Q("abc"), 0.0},
        {Q("-"), 0.0},
        {Q("1e5"), 1.0},
        {huge, inf},
        {Q("-") + huge + Q(".5"), -inf},
        {Q("0.") + QString(400, u'0') + Q("1"), 0.0},
    };
    // left(20) keeps the 400-character texts short in failure messages.
    for (const auto& c : cases)
        EXPECT_EQ(ReadLeadingNumber(c.text), c.expected) << c.text.left(20).toStdString();
}

// ---------------------------------------------------------------------------------------------
// FormatMoneyText

struct MoneyTextCase {
    const char* value;
    int decimals;
    int width;
    int defaultWidth;
    bool withDollar;
    const char* symbol;
    // The negative flag's value before the call; negativeOut is the value expected after it.
    bool negativeIn;
    const char* expected;
    bool negativeOut;
};

// Lets gtest print a failing parameter by its inputs instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const MoneyTextCase& c) {
    return os << "value '" << c.value << "' decimals " << c.decimals << " width " << c.width
              << " default " << c.defaultWidth << " dollar " << c.withDollar << " symbol '"
              << c.symbol << "'";
}

class FormatMoney : public ::testing::TestWithParam<MoneyTextCase> {};

// The value text is changed in place. decimals, width and withDollar are passed by reference so
// the reset after each amount can be checked.
TEST_P(FormatMoney, LinesAmountsUpForColumns) {
    const auto& c = GetParam();
    QString value = Q(c.value);
    int decimals = c.decimals, width = c.width;
    bool withDollar = c.withDollar, negative = c.negativeIn;
    FormatMoneyText(value, decimals, width, c.defaultWidth, withDollar, Q(c.symbol), negative);
    EXPECT_EQ(value, Q(c.expected));
    EXPECT_EQ(negative, c.negativeOut);
    // The caller's formatting state is back to the defaults for the next amount.
    EXPECT_EQ(decimals, 0);
    EXPECT_EQ(width, 0);
    EXPECT_FALSE(withDollar);
}

// The blanks in the expected texts follow PadToWidth: two per missing character up to the width,
// plus one per bracket, minus sign and thousands separator. So "-1234567.891" gets four blanks:
// two separators and two brackets. Decimals 0 gives two places, -1 none (-2.5 rounds to "(3)"),
// and -2 rounds to hundreds.
INSTANTIATE_TEST_SUITE_P(
    Amounts, FormatMoney,
    ::testing::Values(
        // one blank makes up for the narrow thousands separator
        MoneyTextCase{"1234.5", 0, 0, 0, false, "", false, " 1,234.50", false},
        MoneyTextCase{"0.5", 0, 0, 0, false, "", false, "0.50", false},
        MoneyTextCase{"-0.5", 0, 0, 0, false, "", false, "  (0.50)", true},
        // Rounding works on doubles: 1.005 is stored below the half and stays below it when
        // multiplied by 100; 2.675 is stored below the half too, but times 100 it comes out as
        // exactly 267.5. 0.125 is stored exactly.
        MoneyTextCase{"2.675", 0, 0, 0, false, "", false, "2.68", false},
        MoneyTextCase{"1.005", 0, 0, 0, false, "", false, "1.00", false},
        MoneyTextCase{"0.125", 0, 0, 0, false, "", false, "0.13", false},
        MoneyTextCase{"-0.125", 0, 0, 0, false, "", false, "  (0.13)", true},
        MoneyTextCase{"-2.5", -1, 0, 0, false, "", false, "  (3)", true},
        // nine integer digits get no separators, eight get two
        MoneyTextCase{"123456789", -1, 0, 0, false, "", false, "123456789", false},
        MoneyTextCase{"12345678", -1, 0, 0, false, "", false, "  12,345,678", false},
        MoneyTextCase{"-1234567.891", 0, 0, 0, false, "", false, "    (1,234,567.89)", true},
        // the dollar sign goes inside the brackets
        MoneyTextCase{"-12", -1, 0, 0, true, "", false, "  ($12)", true},
        MoneyTextCase{"1234.5", 0, 0, 0, true, "", false, " $1,234.50", false},
        // a one-character symbol replaces the dollar sign
        MoneyTextCase{"-12", -1, 0, 0, true, "£", false, "  (£12)", true},
        MoneyTextCase{"7", 0, 0, 0, false, "£", false, "7.00", false},
        // a longer symbol takes the place of leading blanks, when there are enough of them
        MoneyTextCase{"5", 0, 8, 0, false, "NZ$", false, "NZ$     5.00", false},
        MoneyTextCase{"1234.5", 0, 0, 0, false, "NZD", false, " 1,234.50", false},
        MoneyTextCase{"-0.5", 0, 0, 0, false, "NZD", false, "  (0.50)", true},
        // widths: two blanks per missing digit; 0 takes the default, a given width wins
        MoneyTextCase{"5", 0, 0, 6, false, "", false, "    5.00", false},
        MoneyTextCase{"5", 0, 5, 9, false, "", false, "  5.00", false},
        MoneyTextCase{"5", 0, 3, 0, false, "", false, "5.00", false},
        MoneyTextCase{"-5", 0, 8, 0, false, "", false, "      (5.00)", true},
        MoneyTextCase{"1234.5", 0, 10, 0, false, "", false, "     1,234.50", false},
        // other numbers of places follow the decimals table
        MoneyTextCase{"1.2", 3, 0, 0, false, "", false, "1.200", false},
        MoneyTextCase{"1.25", 3, 0, 0, false, "", false, "1.25", false},
        MoneyTextCase{"7", 3, 0, 0, false, "", false, "7", false},
        MoneyTextCase{"0.05", 1, 0, 0, false, "", false, "0.1", false},
        MoneyTextCase{"0.00001", 5, 0, 0, false, "", false, "0.00001", false},
        MoneyTextCase{"1234.5678", -2, 0, 0, false, "", false, " 1,200", false},
        // the text is read by the leading-number rule
        MoneyTextCase{" 42abc", 0, 0, 0, false, "", false, "42.00", false},
        MoneyTextCase{"1,234.50", 0, 0, 0, false, "", false, "1.00", false},
        MoneyTextCase{"", 0, 0, 0, false, "", false, "0.00", false},
        MoneyTextCase{"+3", -1, 0, 0, false, "", false, "3", false},
        // a tiny negative amount that rounds to nothing is a plain zero, not "(0.00)"
        MoneyTextCase{"-0.001", 0, 0, 0, false, "", false, "0.00", false},
        // the negative flag is only ever set: a set flag stays set for a positive amount
        MoneyTextCase{"5", 0, 0, 0, false, "", true, "5.00", true},
        // far beyond the separator range, still plain digits
        MoneyTextCase{"100000000000000000000", 0, 0, 0, false, "", false,
                      "100000000000000000000.00", false}));

// The raw value carries four implied decimal places, as the results show: -123450000 prints as
// 12,345.00, and 10050 is 1.0050. The three blanks are one for the separator and two for the
// brackets.
TEST(FormatMoney, FormatsFixedPointAmountsThroughTheirExactText) {
    int decimals = 0, width = 0;
    bool withDollar = false, negative = false;
    EXPECT_EQ(
        FormatMoneyText(Money::fromRaw(-123450000), decimals, width, 0, withDollar, {}, negative),
        Q("   (12,345.00)"));
    EXPECT_TRUE(negative);

    // The amount is read from its text like any typed amount, so 1.0050 rounds as the double
    // nearest to 1.005 does. The shared state is reset as for the text form.
    decimals = 0;
    width = 7;
    withDollar = true;
    negative = false;
    // Width 7 against "$1.00" of five characters gives 2 × 2 = 4 blanks; the dollar sign counts in
    // the length.
    EXPECT_EQ(FormatMoneyText(Money::fromRaw(10050), decimals, width, 0, withDollar, {}, negative),
              Q("    $1.00"));
    EXPECT_EQ(decimals, 0);
    EXPECT_EQ(width, 0);
    EXPECT_FALSE(withDollar);
    EXPECT_FALSE(negative);

    // The first call reset width to 0, so only the decimals need setting for a whole-unit amount
    // with no places.
    decimals = -1;
    EXPECT_EQ(
        FormatMoneyText(Money::fromUnits(123456789), decimals, width, 0, withDollar, {}, negative),
        Q("123456789"));
}

// The results are taken while a decimal-comma locale is active and compared after it ends; every
// text must still use "." and ",". The first call resets withDollar, so the Money call below
// prints "0.10" with no dollar sign.
TEST(FormatMoney, SameTextWhateverTheUserLocale) {
    QString text = Q("-1234.5"), amount, plain;
    int decimals = 0, width = 0;
    bool withDollar = true, negative = false;
    {
        qm::testing::CommaLocale locale;
        if (!locale.active())
            GTEST_SKIP() << "no locale with a decimal comma is available";
        FormatMoneyText(text, decimals, width, 0, withDollar, {}, negative);
        decimals = 0;
        amount =
            FormatMoneyText(Money::fromDouble(0.1), decimals, width, 0, withDollar, {}, negative);
        plain = PlainDecimalText(-0.5);
    }
    EXPECT_EQ(text, Q("   ($1,234.50)"));
    EXPECT_EQ(amount, Q("0.10"));
    EXPECT_EQ(plain, Q("-.5"));
}

// ---------------------------------------------------------------------------------------------
// Numbers

TEST(RoundToPlaces, HalvesGoAwayFromZeroOnTheStoredValue) {
    // Negative places round to tens, hundreds and so on. -400 places gives 0, and 1e300 at 10
    // places comes back unchanged instead of overflowing. Halves go away from zero on the double
    // as stored, so 1.005 drops to 1.0.
    struct Case {
        double number;
        int places;
        double expected;
    };
    const Case cases[] = {
        {2.675, 2, 2.68},      {-2.675, 2, -2.68}, {1.005, 2, 1.0},     {-1.005, 2, -1.0},
        {0.125, 2, 0.13},      {-0.125, 2, -0.13}, {2.5, 0, 3.0},       {-2.5, 0, -3.0},
        {1234.5678, -2, 1200}, {1250, -2, 1300},   {0.0049, 2, 0.0},    {1.23456, 4, 1.2346},
        {0.0, 2, 0.0},         {1e300, 10, 1e300}, {1234.5, -400, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundToPlaces(c.number, c.places), c.expected)
            << c.number << " to " << c.places << " places";
    }
    // A negative amount that rounds to nothing gives +0.0, not -0.0.
    EXPECT_FALSE(std::signbit(RoundToPlaces(-0.0049, 2)));
}

// Fifteen significant digits with no exponent: 123456789012345678 keeps 123456789012346 and pads
// with zeros. The zero before the point is dropped, and both zeros print as "0".
TEST(PlainDecimalText, FifteenSignificantDigitsWithoutLeadingZeroOrExponent) {
    struct Case {
        double number;
        const char* expected;
    };
    const Case cases[] = {
        {0.5, ".5"},
        {-0.5, "-.5"},
        {1234.5, "1234.5"},
        {2.675, "2.675"},
        {100, "100"},
        {0.1, ".1"},
        {1.0 / 3.0, ".333333333333333"},
        {-2.0 / 3.0, "-.666666666666667"},
        {0.00001, ".00001"},
        {123456789012345678.0, "123456789012346000"},
        {1e20, "100000000000000000000"},
        {0.0, "0"},
        {-0.0, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(PlainDecimalText(c.number), Q(c.expected)) << c.expected;
}

// One and two places pad an integer with zeros; three to five leave it bare. Only a text with
// exactly one digit after the point is padded further. Two or more digits, or a trailing point,
// are left as they are.
TEST(PadDecimals, FollowsThePlacesTable) {
    struct Case {
        const char* text;
        // Index places - 1, so byPlaces[0] is the result for one place.
        const char* byPlaces[5];  // places 1..5
    };
    const Case cases[] = {
        {"12", {"12.0", "12.00", "12", "12", "12"}},
        {"-3", {"-3.0", "-3.00", "-3", "-3", "-3"}},
        {"1.2", {"1.2", "1.20", "1.200", "1.2000", "1.20000"}},
        {"1.25", {"1.25", "1.25", "1.25", "1.25", "1.25"}},
        {"1.", {"1.", "1.", "1.", "1.", "1."}},
        {"1.234", {"1.234", "1.234", "1.234", "1.234", "1.234"}},
    };
    for (const auto& c : cases) {
        for (int places = 1; places <= 5; ++places) {
            QString text = Q(c.text);
            PadDecimals(text, places);
            EXPECT_EQ(text, Q(c.byPlaces[places - 1])) << c.text << " places " << places;
        }
    }
}

// The return value is the number of separators added, which PadToWidth uses for the extra blanks.
// A sign and any decimals are carried over unchanged.
TEST(GroupThousands, GroupsFourToEightIntegerDigitsOnly) {
    struct Case {
        const char* text;
        const char* expected;
        int separators;
    };
    const Case cases[] = {
        {"123", "123", 0},
        {"1234", "1,234", 1},
        {"12345.67", "12,345.67", 1},
        {"123456", "123,456", 1},
        {"1234567", "1,234,567", 2},
        {"12345678.5", "12,345,678.5", 2},
        {"123456789", "123456789", 0},
        {"1234567890.12", "1234567890.12", 0},
        {"-1234.50", "-1,234.50", 1},
        {"-12345678", "-12,345,678", 2},
        {"-123456789.5", "-123456789.5", 0},
        {"0.5", "0.5", 0},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        QString text = Q(c.text);
        EXPECT_EQ(GroupThousands(text), c.separators) << c.text;
        EXPECT_EQ(text, Q(c.expected));
    }
}

// Only when flagged, the first "-" becomes "(" and a ")" is appended, wherever the minus stands. A
// flagged text without a minus is unchanged.
TEST(BracketNegative, WrapsAroundTheFirstMinusOnlyWhenFlagged) {
    struct Case {
        const char* text;
        bool negative;
        const char* expected;
    };
    const Case cases[] = {
        {"-$1,234.50", true, "($1,234.50)"},
        {"-$1,234.50", false, "-$1,234.50"},
        {"12", true, "12"},
        {"$-5", true, "$(5)"},
        {"-1-2", true, "(1-2)"},
    };
    for (const auto& c : cases) {
        QString text = Q(c.text);
        BracketNegative(text, c.negative);
        EXPECT_EQ(text, Q(c.expected)) << c.text;
    }
}

// Trace "(1.00)" at width 7: one missing character gives two blanks, and the two brackets add two
// more, four in all. A width at or below the length adds only the blanks for the narrow signs.
TEST(PadToWidth, AddsTwoBlanksPerDigitAndMakesUpForNarrowSigns) {
    struct Case {
        const char* text;
        int width;
        int separators;
        const char* expected;
    };
    const Case cases[] = {
        {"1.00", 6, 0, "    1.00"},
        {"1.00", 3, 0, "1.00"},
        {"1.00", 0, 0, "1.00"},
        {"(1.00)", 6, 0, "  (1.00)"},
        {"(1.00)", 7, 0, "    (1.00)"},
        {"-1", 2, 0, " -1"},
        {"1,234.50", 10, 1, "     1,234.50"},
        {"1,234,567", 0, 2, "  1,234,567"},
    };
    for (const auto& c : cases) {
        QString text = Q(c.text);
        PadToWidth(text, c.width, c.separators);
        EXPECT_EQ(text, Q(c.expected)) << c.text << " width " << c.width;
    }
}

// Only digits and the signs $ ( ) , . - pass; an empty text, a blank, a letter or "+" fails.
TEST(IsMoneyText, AcceptsDigitsAndMoneySignsOnly) {
    EXPECT_TRUE(IsMoneyText(u"$(1,234.50)"));
    EXPECT_TRUE(IsMoneyText(u"-0.5"));
    EXPECT_FALSE(IsMoneyText(u""));
    EXPECT_FALSE(IsMoneyText(u" 12"));
    EXPECT_FALSE(IsMoneyText(u"12a"));
    EXPECT_FALSE(IsMoneyText(u"+12"));
}

// The width is the digit count of the largest number, never below five, so -1 and 0 both give 5.
TEST(SortKeyNumberWidth, FiveDigitsOrAsManyAsTheLargestNumberNeeds) {
    const std::pair<qint64, int> cases[] = {{-1, 5},      {0, 5},          {7, 5},
                                            {99999, 5},   {100000, 6},     {999999, 6},
                                            {1000000, 7}, {2147483647, 10}};
    for (const auto& [largest, width] : cases)
        EXPECT_EQ(SortKeyNumberWidth(largest), width) << largest;
}

// Matching is exact, so upper case "A" is not counted for 'a'.
TEST(CountChar, CountsExactMatches) {
    EXPECT_EQ(CountChar(u"05/03/2024", u'/'), 2);
    EXPECT_EQ(CountChar(u"", u'x'), 0);
    EXPECT_EQ(CountChar(u"aAa", u'a'), 2);
}

// Letters, digits, blanks and the signs " : - _ = $ . are kept. The other signs shown, the line
// breaks, the tab and the non-ASCII "é" are dropped. "%" is kept only when allowed. Removing "&"
// leaves two blanks side by side.
TEST(XmlSafeText, KeepsOnlyCharactersSafeInTheInvoiceXml) {
    struct Case {
        const char* text;
        bool percentAllowed;
        const char* expected;
    };
    const Case cases[] = {
        {"Tom & Jerry's <Shop>, #1 (NZ)", false, "Tom  Jerrys Shop 1 NZ"},
        {"Version=\"1.50\"", false, "Version=\"1.50\""},
        {"a:b-c_d=e$f.g", false, "a:b-c_d=e$f.g"},
        {"50% off", false, "50 off"},
        {"50% off", true, "50% off"},
        {"Café\r\n\tx/y+z*", false, "Cafxyz"},
        {"", true, ""},
    };
    for (const auto& c : cases) {
        QString text = Q(c.text);
        XmlSafeText(text, c.percentAllowed);
        EXPECT_EQ(text, Q(c.expected)) << c.text;
    }
}

// ---------------------------------------------------------------------------------------------
// FindInSortedArray

TEST(FindInSortedArray, FindsInAscendingAndDescendingOneBasedTables) {
    // Entry 0 of the program's tables is unused.
    const std::vector<QString> ascending{Q("zzz"), Q("A"), Q("C"), Q("E"), Q("G")};
    // The search runs from the given first index to the end of the table and returns the found
    // index. A miss returns the first index minus one, here 0, so entry 0 ("zzz") is never found.
    EXPECT_EQ(FindInSortedArray(ascending, Q("A"), 1), 1);
    EXPECT_EQ(FindInSortedArray(ascending, Q("E"), 1), 3);
    EXPECT_EQ(FindInSortedArray(ascending, Q("G"), 1), 4);
    EXPECT_EQ(FindInSortedArray(ascending, Q("B"), 1), 0);
    EXPECT_EQ(FindInSortedArray(ascending, Q("e"), 1), 0);  // letter case counts
    EXPECT_EQ(FindInSortedArray(ascending, Q("zzz"), 1), 0);
    // The optional fourth argument is the last index searched; "G" at 4 lies beyond last 3.
    EXPECT_EQ(FindInSortedArray(ascending, Q("G"), 1, 3), 0);  // beyond the given last

    // The same call finds entries in a table sorted the other way, with no flag for the order.
    const std::vector<QString> descending{Q(""), Q("G"), Q("E"), Q("C"), Q("A")};
    EXPECT_EQ(FindInSortedArray(descending, Q("C"), 1), 3);
    EXPECT_EQ(FindInSortedArray(descending, Q("A"), 1), 4);
    EXPECT_EQ(FindInSortedArray(descending, Q("G"), 1), 1);
    EXPECT_EQ(FindInSortedArray(descending, Q("Z"), 1), 0);
    EXPECT_EQ(FindInSortedArray(descending, Q("D"), 1), 0);

    const QStringList zeroBased{Q("b"), Q("d"), Q("f")};
    // With first index 0, a miss gives -1.
    EXPECT_EQ(FindInSortedArray(zeroBased, Q("f"), 0), 2);
    EXPECT_EQ(FindInSortedArray(zeroBased, Q("a"), 0), -1);
}

// When the last index is below the first, the range is empty and the result is the first index
// minus one, whatever the value.
TEST(FindInSortedArray, EmptyRangeGivesLowestIndexMinusOne) {
    const std::vector<int> onlyEntryZero{0};
    EXPECT_EQ(FindInSortedArray(onlyEntryZero, 0, 1), 0);
    const std::vector<int> ids{0, 10, 20, 30};
    EXPECT_EQ(FindInSortedArray(ids, 10, 1, 0), 0);
    EXPECT_EQ(FindInSortedArray(ids, 10, 3, 2), 2);
    const std::vector<int> none;
    EXPECT_EQ(FindInSortedArray(none, 5, 0), -1);
    // A last index past the end of the array is held to the array.
    EXPECT_EQ(FindInSortedArray(ids, 30, 1, 100), 3);
    EXPECT_EQ(FindInSortedArray(ids, 40, 1, 100), 0);
}

// Every table size from 1 to 12 is checked in both orders. Each stored value is found at its
// index. A value between two entries, or above or below every entry, gives 0.
TEST(FindInSortedArray, EveryElementOfEveryRangeSizeIsFound) {
    for (int count = 1; count <= 12; ++count) {
        for (const bool descending : {false, true}) {
            std::vector<int> table{-1};  // entry 0 unused
            for (int k = 1; k <= count; ++k) table.push_back(descending ? 100 - 10 * k : 10 * k);
            for (int k = 1; k <= count; ++k) {
                EXPECT_EQ(FindInSortedArray(table, table[k], 1), k)
                    << count << (descending ? " descending" : " ascending") << " entry " << k;
                EXPECT_EQ(FindInSortedArray(table, table[k] + 5, 1), 0);
            }
            EXPECT_EQ(FindInSortedArray(table, descending ? 100 : 0, 1), 0);
        }
    }
}
