/*
 * Tests the date helpers in shell/dates.h against tables of typed dates. IsValidDate is checked in
 * day-first and month-first order, NormaliseDate for how it rewrites input and reports bad
 * characters, CompleteDate for padding, and DateToYYMMDD for sort keys. Each case builds its own
 * FakeUi, so the messages recorded in ui.shown belong to that case alone. PrintTo makes gtest show
 * QString mismatches as quoted text with \r and \n escaped.
 */
#include "shell/dates.h"

#include "fakes/fakeui.h"

#include <gtest/gtest.h>

// Failure messages show texts as text (with line breaks visible).
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toUtf8().replace("\r", "\\r").replace("\n", "\\n").toStdString() << '"';
}

using namespace qm;
using qm::platform::Icon;
using qm::testing::FakeUi;

namespace {

// Turns the UTF-8 literals of the case tables into QString.
QString Q(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

// Each day-first case is also run month first, so one table covers both orders. For leap years,
// only the last two digits of the year count: 00 and 80 are leap years and 81 is not, whatever the
// century.
TEST(IsValidDate, ChecksDayAndMonthInBothOrders) {
    struct Case {
        const char* dmy;  // the same date typed month first is checked in MDY order
        bool valid;
    };
    const Case cases[] = {
        {"29/02/00", true},  // 2000 is a leap year
        {"29/02/2024", true},  {"29/02/2023", false}, {"31/04/2024", false}, {"00/01/2024", false},
        {"15/13/2024", false}, {"30/04/2024", true},  {"31/12/99", true},    {"01/01/2024", true},
        {"32/01/2024", false}, {"31/06/2024", false}, {"30/09/24", true},    {"31/11/24", false},
        {"28/02/2023", true},  {"29/02/96", true},  // 1996
        {"29/02/81", false},                        // 1981
        {"29/02/80", true},                         // 2080
        {"29/02/2100", true},                       // only the year's last two digits are looked at
        {"05/00/2024", false},
    };
    for (const auto& c : cases) {
        const QString dmy = Q(c.dmy);
        // Swap the first two parts for the month-first form.
        const QString mdy = dmy.mid(3, 2) + u'/' + dmy.mid(0, 2) + dmy.mid(5);
        // The mdy built above turns "29/02/2024" into "02/29/2024" (mid(3,2) "02", mid(0,2) "29",
        // mid(5) "/2024"). This only works because every table entry has a two-digit day and
        // month.
        EXPECT_EQ(IsValidDate(dmy, u"DMY"), c.valid) << c.dmy;
        EXPECT_EQ(IsValidDate(mdy, u"MDY"), c.valid) << qPrintable(mdy);
    }
    // The order matters: 13 is not a month.
    EXPECT_TRUE(IsValidDate(u"13/01/2024", u"DMY"));
    EXPECT_FALSE(IsValidDate(u"13/01/2024", u"MDY"));
    EXPECT_FALSE(IsValidDate(u"01/13/2024", u"DMY"));
    EXPECT_TRUE(IsValidDate(u"01/13/2024", u"MDY"));
    // Parts are read by the leading-number rule; separators are not checked.
    EXPECT_TRUE(IsValidDate(u"5/-03-2024", u"DMY"));
    // Empty text and parts with no leading digits are both invalid.
    EXPECT_FALSE(IsValidDate(u"", u"DMY"));
    EXPECT_FALSE(IsValidDate(u"ab/cd/efgh", u"DMY"));
}

// Separators become '/', one-digit parts get a leading zero, and two-digit years grow to four
// digits: 80 gives 2080, while 81 and 96 give 19xx. Text that is not a date in the given order
// only has its separators unified, as "31.04.2024" becoming "31/04/2024" shows. Such text is never
// flagged as an error here.
TEST(NormaliseDate, WritesTwoDigitDayAndMonthAndFourDigitYear) {
    struct Case {
        const char* order;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"DMY", "5-3-2024", "05/03/2024"},
        {"DMY", "5.3.24", "05/03/2024"},
        {"DMY", "29/2/96", "29/02/1996"},
        {"DMY", "1/1/81", "01/01/1981"},
        {"DMY", "1/1/80", "01/01/2080"},
        {"DMY", "31/12/2024", "31/12/2024"},
        {"MDY", "3-5-2024", "03/05/2024"},
        {"MDY", "12/31/24", "12/31/2024"},
        // not a date in the order: separators are unified, the rest stays as typed
        {"DMY", "31.04.2024", "31/04/2024"},
        {"DMY", "29/02/2023", "29/02/2023"},
        {"MDY", "31/12/2024", "31/12/2024"},
        {"DMY", "5/3", "5/3"},
        {"DMY", "5//2024", "5//2024"},
        {"DMY", "5/3/124", "5/3/124"},
        {"DMY", "", ""},
    };
    for (const auto& c : cases) {
        FakeUi ui;
        QString date = Q(c.typed);
        // Starts true, so a call that never cleared the flag would fail the check below.
        bool error = true;
        NormaliseDate(date, error, QString::fromLatin1(c.order), ui);
        EXPECT_EQ(date, Q(c.expected)) << c.order << " " << c.typed;
        EXPECT_FALSE(error) << c.typed;
        EXPECT_TRUE(ui.shown.empty()) << c.typed;
    }
}

// A character other than a digit or a separator, including a trailing space, sets error and shows
// one Ok information message. The message title depends on the order.
TEST(NormaliseDate, ReportsCharactersThatCannotBeInADate) {
    struct Case {
        const char* order;
        const char* typed;
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {"DMY", "5 March 2024", "Error in Date\r\n\r\nThe format should be dd/mm/yyyy\r\n",
         "Problem in Date"},
        {"DMY", "05/03/2024 ", "Error in Date\r\n\r\nThe format should be dd/mm/yyyy\r\n",
         "Problem in Date"},
        {"MDY", "3/5/2024x", "Error in Date\r\n\r\nThe format should be mm/dd/yyyy\r\n",
         "Problem in Date format"},
    };
    for (const auto& c : cases) {
        FakeUi ui;
        QString date = Q(c.typed);
        bool error = false;
        NormaliseDate(date, error, QString::fromLatin1(c.order), ui);
        EXPECT_TRUE(error) << c.typed;
        // The date itself is replaced by the message text.
        EXPECT_EQ(date, Q(c.text));
        const auto messages = ui.messages();
        ASSERT_EQ(messages.size(), 1u) << c.typed;
        EXPECT_EQ(messages[0].text, Q(c.text));
        EXPECT_EQ(messages[0].title, Q(c.title));
        EXPECT_EQ(messages[0].icon, Icon::Information);
        EXPECT_EQ(messages[0].buttons, platform::Buttons::Ok);
    }
}

// One-character parts get a leading zero and separators become '/', but the year keeps its width:
// "1.2.3" gives "01/02/03".
TEST(CompleteDate, PadsOneCharacterParts) {
    struct Case {
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"5.3.24", "05/03/24"}, {"05/03/2024", "05/03/2024"}, {"5/12/2024", "05/12/2024"},
        {"1.2.3", "01/02/03"},  {"12.3.2024", "12/03/2024"},
    };
    for (const auto& c : cases) {
        FakeUi ui;
        EXPECT_EQ(CompleteDate(Q(c.typed), ui), Q(c.expected)) << c.typed;
        EXPECT_TRUE(ui.shown.empty()) << c.typed;
    }
}

// Two parts, four parts or no separator at all give an empty result and one Critical "Bad Date"
// message.
TEST(CompleteDate, RejectsAnythingButThreeParts) {
    for (const char* typed : {"5/3", "5.3", "5/3/24/1", "5324"}) {
        FakeUi ui;
        EXPECT_EQ(CompleteDate(Q(typed), ui), QString()) << typed;
        const auto messages = ui.messages();
        ASSERT_EQ(messages.size(), 1u) << typed;
        EXPECT_EQ(messages[0].text, Q("The date is not valid"));
        EXPECT_EQ(messages[0].title, Q("Bad Date"));
        EXPECT_EQ(messages[0].icon, Icon::Critical);
    }
    // Nothing typed: nothing to complete and nothing to complain about.
    FakeUi ui;
    EXPECT_EQ(CompleteDate(u"", ui), QString());
    EXPECT_TRUE(ui.shown.empty());
}

// The key is two-digit year, month and day, so "05/03/2024" in DMY gives "240305". Leading spaces
// are allowed. A one-digit part or a trailing space gives six spaces instead.
TEST(DateToYYMMDD, BuildsSortKeysInBothOrders) {
    struct Case {
        const char* order;
        const char* date;
        const char* key;
    };
    const Case cases[] = {
        {"DMY", "05/03/2024", "240305"},  {"DMY", "05/03/24", "240305"},
        {"DMY", "  05/03/24", "240305"},  {"MDY", "03/05/2024", "240305"},
        {"MDY", "03/05/24", "240305"},    {"MDY", " 12/31/1999", "991231"},
        {"DMY", "05/3/24", "      "},     {"DMY", "", "      "},
        {"DMY", "05/03/2024 ", "      "}, {"MDY", "3/5/24", "      "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateToYYMMDD(Q(c.date), QString::fromLatin1(c.order)), Q(c.key))
            << c.order << " '" << c.date << "'";
    }
    // Keys of dates in one order sort as the dates do.
    EXPECT_LT(DateToYYMMDD(u"31/12/2023", u"DMY"), DateToYYMMDD(u"01/01/2024", u"DMY"));
    // "12/31/2023" in MDY gives "231231", which sorts before "240101".
    EXPECT_LT(DateToYYMMDD(u"12/31/2023", u"MDY"), DateToYYMMDD(u"01/01/2024", u"MDY"));
}
