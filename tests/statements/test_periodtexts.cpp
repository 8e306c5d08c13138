/*
 * Tests two helpers: BuildPeriodTexts and SortTexts. BuildPeriodTexts reads the statement period
 * and the financial year dates in the company's date order. It turns them into SQL-form and
 * YYYYMMDD texts, month numbers, a month count and a text for today's date, and in debug mode it
 * shows the query dates. SortTexts sorts a range of a 1-based or 0-based string list by character
 * code, ascending or descending. The BuildPeriodTexts tests share a DataState built by State, the
 * fixed clock and a FakeUi whose recorded messages show what reached the user.
 */
#include "statements/periodtexts.h"

#include "fakes/fakeui.h"
#include "loaders/datastate.h"
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <QRandomGenerator>
#include <algorithm>

using qm::BuildPeriodTexts;
using qm::SortTexts;

namespace {

// Entry 0 of DaysInMonth is a filler, so month numbers 1 to 12 index the table directly.
qm::DataState State(const QString& order) {
    qm::DataState state;
    state.DateOrder = order;
    state.DaysInMonth = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return state;
}

// A fixed clock keeps TodayText stable: 5 March 2025 prints as "5 March 2025" day first and as
// "March 05 2025" month first.
const qm::platform::FixedClock Clock(QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9)));

}  // namespace

// Without debug set, no message is shown.
TEST(BuildPeriodTexts, DayFirstPeriodAcrossAYearEnd) {
    qm::DataState state = State(QStringLiteral("DMY"));
    qm::testing::FakeUi ui;
    const auto t = BuildPeriodTexts(QStringLiteral("01/07/2024"), QStringLiteral("31/03/2025"),
                                    QStringLiteral("01/04/2024"), QStringLiteral("31/03/2025"),
                                    state, Clock, ui);
    EXPECT_EQ(t.PeriodFromSql, QStringLiteral("2024-07-01"));
    EXPECT_EQ(t.PeriodToSql, QStringLiteral("2025-03-31"));
    EXPECT_EQ(t.PeriodFromYmd, QStringLiteral("20240701"));
    EXPECT_EQ(t.PeriodToYmd, QStringLiteral("20250331"));
    EXPECT_EQ(t.FinancialYearStartYmd, QStringLiteral("20240401"));
    EXPECT_EQ(t.FinancialYearEndYmd, QStringLiteral("20250331"));
    EXPECT_EQ(t.PeriodFromMonth, 7);
    EXPECT_EQ(t.PeriodToMonth, 3);
    // Nine months, counted across the year end: July to December is six, and January to March adds
    // three.
    EXPECT_EQ(t.MonthCount, 9);
    EXPECT_EQ(t.TodayText, QStringLiteral("5 March 2025"));
    EXPECT_TRUE(ui.shown.empty());
}

// Under "MDY", "02/01/2024" reads as 1 February 2024, so the period 1 to 15 February lies inside
// one month and MonthCount is 1.
TEST(BuildPeriodTexts, MonthFirstDatesAndLeapFebruaryYearEnd) {
    qm::DataState state = State(QStringLiteral("MDY"));
    qm::testing::FakeUi ui;
    const auto t = BuildPeriodTexts(QStringLiteral("02/01/2024"), QStringLiteral("02/15/2024"),
                                    QStringLiteral("03/01/2023"), QStringLiteral("02/01/2024"),
                                    state, Clock, ui);
    EXPECT_EQ(t.PeriodFromSql, QStringLiteral("2024-02-01"));
    EXPECT_EQ(t.PeriodToSql, QStringLiteral("2024-02-15"));
    EXPECT_EQ(t.FinancialYearStartYmd, QStringLiteral("20230301"));
    // The year end typed as 1 February 2024 comes back as the month's last day, 29 for leap 2024,
    // even though this state's February holds 28.
    EXPECT_EQ(t.FinancialYearEndYmd, QStringLiteral("20240229"));
    EXPECT_EQ(t.MonthCount, 1);
    EXPECT_EQ(t.TodayText, QStringLiteral("March 05 2025"));
}

// With Debug exactly "ON", one message shows both period ends in SQL form, joined as one line
// ending in CR LF.
TEST(BuildPeriodTexts, DebugShowsTheQueryDates) {
    qm::DataState state = State(QStringLiteral("DMY"));
    state.settings.Debug = QStringLiteral("ON");
    qm::testing::FakeUi ui;
    BuildPeriodTexts(QStringLiteral("01/01/2001"), QStringLiteral("28/02/2025"),
                     QStringLiteral("01/04/2024"), QStringLiteral("31/03/2025"), state, Clock, ui);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text,
              QStringLiteral("sODBCFromDate = 2001-01-01 sODBCToDate = 2025-02-28\r\n"));
}

// By character code, upper case comes before lower case ("B" and "Z" before "a"), a blank comes
// before a letter ("a b" before "ab"), and "é" comes after all ASCII. Duplicates stay. An empty
// direction and "A" both sort ascending, and "D" gives the exact reverse.
TEST(SortTexts, AscendingAndDescendingByCharacterCode) {
    struct Case {
        QString direction;
        QStringList expected;
    };
    const QStringList input{QStringLiteral("b"),  QStringLiteral("B"), QStringLiteral("a b"),
                            QStringLiteral("ab"), QStringLiteral("é"), QStringLiteral("Z"),
                            QStringLiteral("a"),  QStringLiteral("ab")};
    const QStringList ascending{QStringLiteral("B"),   QStringLiteral("Z"),  QStringLiteral("a"),
                                QStringLiteral("a b"), QStringLiteral("ab"), QStringLiteral("ab"),
                                QStringLiteral("b"),   QStringLiteral("é")};
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    for (const Case& c : {Case{QString(), ascending}, Case{QStringLiteral("A"), ascending},
                          Case{QStringLiteral("D"), descending}}) {
        QStringList list = input;
        SortTexts(list, 0, int(list.size()), c.direction);
        EXPECT_EQ(list, c.expected) << c.direction.toStdString();
    }
}

TEST(SortTexts, SortsOnlyTheGivenRange) {
    // Entry 0 stays empty as in the program's 1-based lists.
    QStringList list{QString(), QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b"),
                     QStringLiteral("0")};
    // Start 1 with count 3 sorts entries 1 to 3 only. "0" at entry 4 stays last, though it would
    // sort first.
    SortTexts(list, 1, 3);
    EXPECT_EQ(list, (QStringList{QString(), QStringLiteral("a"), QStringLiteral("b"),
                                 QStringLiteral("c"), QStringLiteral("0")}));
    // From entry 2 to the end, the entries b, c and 0 become 0, b and c, since "0" sorts before
    // letters.
    SortTexts(list, 2, 100);  // a count past the end stops at the end
    EXPECT_EQ(list, (QStringList{QString(), QStringLiteral("a"), QStringLiteral("0"),
                                 QStringLiteral("b"), QStringLiteral("c")}));
}

// The fixed seed makes every round repeat. Every third round draws numbers below 5, so the keys
// have only fifteen distinct values and many ties. Rounds 1 and 5 and so on start sorted, and
// rounds 2 and 6 and so on start reversed, so the expected order is QString's own ascending order.
TEST(SortTexts, AgreesWithAReferenceSortOnManyKeys) {
    // Sort keys with many repeats, already sorted runs and reversed runs.
    QRandomGenerator random(42);
    for (int round = 0; round < 20; ++round) {
        QStringList list;
        // bounded(3000) yields 0 to 2999, so each list holds 1 to 3000 keys.
        const int n = 1 + int(random.bounded(3000));
        for (int i = 0; i < n; ++i)
            list << QStringLiteral("%1%2")
                        .arg(random.bounded(round % 3 == 0 ? 5 : 100000), 6, 10, QLatin1Char('0'))
                        .arg(QChar(u'A' + random.bounded(3)));
        if (round % 4 == 1)
            std::sort(list.begin(), list.end());
        if (round % 4 == 2)
            std::sort(list.begin(), list.end(), std::greater<>());
        QStringList expected = list;
        std::sort(expected.begin(), expected.end());
        SortTexts(list, 0, int(list.size()));
        ASSERT_EQ(list, expected) << "round " << round;
    }
}
