/*
 * Checks the month-based period dialog against a clock fixed at 13 December 2026. It covers the
 * year and month lists the dialog offers, the defaults it opens on, the dates it builds for each
 * chosen year and month pair, and how it parses scripted answers. Each test builds a PeriodInput
 * with Input and constructs the dialog over a FakeUi and the fixed clock. It then moves the year,
 * from and to indexes with the setters and reads the result after ok or applyAnswer. The
 * parameterised suite traces the date arithmetic across leap years, calendar years and both date
 * orders.
 */
#include "fakes/fakeui.h"
#include "statements/daterangemthdialog.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using platform::DialogOutcome;

// The clock's month, December, sets the default to-month that the defaults test and the scripted
// OK case check.
platform::FixedClock TestClock() {
    return platform::FixedClock(QDateTime(QDate(2026, 12, 13), QTime(10, 30)));
}

// Builds the dialog input from the financial year's first month (1 to 12), the current financial
// year and the date order, which defaults to day-month-year; other PeriodInput fields keep their
// defaults unless a test sets them.
PeriodInput Input(int firstMonth, int currentYear, const char* order = "DMY") {
    PeriodInput input;
    input.FirstMonth = firstMonth;
    input.CurrentFinancialYear = currentYear;
    input.DateOrder = QString::fromLatin1(order);
    return input;
}

TEST(DateRangeMthDialog, OffersFourYearsAndTheMonthsFromTheFirstMonth) {
    testing::FakeUi ui;
    const auto clock = TestClock();
    DateRangeMthDialog dialog(Input(4, 2026), ui, clock);
    // Year entries run newest first, from the year after the current one down to two years before
    // it. With April as first month, financial year 2026 ends in March 2026, so index 0 ends March
    // 2027.
    EXPECT_EQ(dialog.yearEntries(),
              QStringList({"Year ending March 2027", "Year ending March 2026",
                           "Year ending March 2025", "Year ending March 2024"}));
    // Months are listed in financial order, starting at the first month and wrapping past
    // December.
    EXPECT_EQ(dialog.monthEntries(),
              QStringList({"April", "May", "June", "July", "August", "September", "October",
                           "November", "December", "January", "February", "March"}));
    // items is the flat list a scripted answerer sees: the four years followed by the twelve
    // months.
    EXPECT_EQ(dialog.items(), dialog.yearEntries() + dialog.monthEntries());
    EXPECT_EQ(dialog.promptText(), QStringLiteral("Select the dates you require"));
    // Opens on the current year, from its first month to this month (December).
    EXPECT_EQ(dialog.yearIndex(), 1);
    // toIndex 8 is December counted from April, that is 12 minus 4.
    EXPECT_EQ(dialog.fromIndex(), 0);
    EXPECT_EQ(dialog.toIndex(), 8);

    // With January as first month the year ends in December of the same number, and the list still
    // starts one year ahead.
    DateRangeMthDialog january(Input(1, 2026), ui, clock);
    EXPECT_EQ(january.yearEntries().constFirst(), QStringLiteral("Year ending December 2027"));
    EXPECT_EQ(january.monthEntries().constFirst(), QStringLiteral("January"));
    EXPECT_EQ(january.monthEntries().constLast(), QStringLiteral("December"));
}

// One row of the parameterised suite: the dialog input, the three indexes to select, and the four
// dates expected in the given date order.
struct MonthCase {
    const char* name;
    const char* order;
    int firstMonth;
    int currentYear;
    int yearIndex;
    int from;
    int to;
    const char* periodFrom;
    const char* periodTo;
    const char* yearStart;
    const char* yearEnd;
};

class DateRangeMthPeriods : public ::testing::TestWithParam<MonthCase> {};

// PeriodFrom is the 1st of the from-month and PeriodTo the last day of the to-month, both in the
// selected financial year. A successful ok shows no message, which ui.shown confirms.
TEST_P(DateRangeMthPeriods, BuildsThePeriodAndItsFinancialYear) {
    const MonthCase& c = GetParam();
    testing::FakeUi ui;
    const auto clock = TestClock();
    DateRangeMthDialog dialog(Input(c.firstMonth, c.currentYear, c.order), ui, clock);
    dialog.setYearIndex(c.yearIndex);
    dialog.setFromIndex(c.from);
    dialog.setToIndex(c.to);
    ASSERT_TRUE(dialog.ok());
    const PeriodResult& r = dialog.result();
    EXPECT_TRUE(r.OK);
    EXPECT_EQ(r.PeriodFrom, QString::fromLatin1(c.periodFrom));
    EXPECT_EQ(r.PeriodTo, QString::fromLatin1(c.periodTo));
    EXPECT_EQ(r.FinancialYearStart, QString::fromLatin1(c.yearStart));
    EXPECT_EQ(r.FinancialYearEnd, QString::fromLatin1(c.yearEnd));
    EXPECT_TRUE(ui.shown.empty());
}

// For JulyToMarch, index 1 is the year ending June 2025, so July falls in 2024 and index 8 (March)
// in 2025. FebruaryYearEnd has a year from March 2027 to February 2028, so its last month gets 29
// days. The lambda names each instantiation after its case.
INSTANTIATE_TEST_SUITE_P(Cases, DateRangeMthPeriods,
                         ::testing::Values(
                             // July year 2025, July to March.
                             MonthCase{"JulyToMarch", "DMY", 7, 2025, 1, 0, 8, "01/07/2024",
                                       "31/03/2025", "01/07/2024", "30/06/2025"},
                             MonthCase{"LeapFebruary", "DMY", 7, 2024, 1, 7, 7, "01/02/2024",
                                       "29/02/2024", "01/07/2023", "30/06/2024"},
                             MonthCase{"PlainFebruary", "DMY", 7, 2025, 1, 7, 7, "01/02/2025",
                                       "28/02/2025", "01/07/2024", "30/06/2025"},
                             MonthCase{"NextYear", "DMY", 4, 2026, 0, 0, 7, "01/04/2026",
                                       "30/11/2026", "01/04/2026", "31/03/2027"},
                             MonthCase{"OldestYear", "DMY", 4, 2026, 3, 9, 11, "01/01/2024",
                                       "31/03/2024", "01/04/2023", "31/03/2024"},
                             MonthCase{"CalendarYear", "DMY", 1, 2025, 1, 1, 1, "01/02/2025",
                                       "28/02/2025", "01/01/2025", "31/12/2025"},
                             MonthCase{"CalendarLeapYear", "DMY", 1, 2024, 1, 0, 11, "01/01/2024",
                                       "31/12/2024", "01/01/2024", "31/12/2024"},
                             MonthCase{"FebruaryYearEnd", "DMY", 3, 2028, 1, 11, 11, "01/02/2028",
                                       "29/02/2028", "01/03/2027", "29/02/2028"},
                             MonthCase{"MonthFirstOrder", "MDY", 7, 2025, 1, 0, 8, "07/01/2024",
                                       "03/31/2025", "07/01/2024", "06/30/2025"}),
                         [](const auto& info) { return std::string(info.param.name); });

// In a July-first year, October (index 3) comes after August (index 1), so the to-month precedes
// the from-month; ok refuses and leaves result().OK false.
TEST(DateRangeMthDialog, AToMonthBeforeTheFromMonthKeepsTheDialogOpen) {
    testing::FakeUi ui;
    const auto clock = TestClock();
    DateRangeMthDialog dialog(Input(7, 2025), ui, clock);
    dialog.setFromIndex(3);  // October
    dialog.setToIndex(1);    // August
    EXPECT_FALSE(dialog.ok());
    EXPECT_FALSE(dialog.result().OK);

    // With SkipMonthOrder set, the same selection is accepted and dates are built as chosen,
    // giving a PeriodTo earlier than PeriodFrom.
    PeriodInput skipping = Input(7, 2025);
    skipping.SkipMonthOrder = true;
    DateRangeMthDialog allowed(skipping, ui, clock);
    allowed.setFromIndex(3);
    allowed.setToIndex(1);
    ASSERT_TRUE(allowed.ok());
    EXPECT_EQ(allowed.result().PeriodFrom, QStringLiteral("01/10/2024"));
    EXPECT_EQ(allowed.result().PeriodTo, QStringLiteral("31/08/2024"));
}

TEST(DateRangeMthDialog, StatementDateOnlyFixesTheFromMonth) {
    testing::FakeUi ui;
    const auto clock = TestClock();
    PeriodInput input = Input(4, 2026);
    input.StatementDateOnly = true;
    DateRangeMthDialog dialog(input, ui, clock);
    // With StatementDateOnly the from-month stays at the first month: setFromIndex(5) is ignored
    // and fromIndex stays 0. The default year index 1 is the year ending March 2026, so April
    // gives 01/04/2025 and to-index 2 (June) gives 30/06/2025.
    EXPECT_TRUE(dialog.fromMonthFixed());
    dialog.setFromIndex(5);
    dialog.setToIndex(2);
    EXPECT_EQ(dialog.fromIndex(), 0);
    ASSERT_TRUE(dialog.ok());
    EXPECT_EQ(dialog.result().PeriodFrom, QStringLiteral("01/04/2025"));
    EXPECT_EQ(dialog.result().PeriodTo, QStringLiteral("30/06/2025"));
}

TEST(DateRangeMthDialog, ScriptedAnswers) {
    const auto clock = TestClock();
    {
        testing::FakeUi ui;
        DateRangeMthDialog dialog(Input(4, 2026), ui, clock);
        // An answer is the year entry, the from-month and the to-month separated by semicolons,
        // each matching an offered entry exactly.
        EXPECT_EQ(
            dialog.applyAnswer(QStringLiteral("Year ending March 2027; April; November"), nullptr),
            DialogOutcome::Accepted);
        EXPECT_EQ(dialog.result().PeriodFrom, QStringLiteral("01/04/2026"));
        EXPECT_EQ(dialog.result().PeriodTo, QStringLiteral("30/11/2026"));
        EXPECT_EQ(dialog.result().FinancialYearEnd, QStringLiteral("31/03/2027"));
    }
    {
        testing::FakeUi ui;
        DateRangeMthDialog dialog(Input(4, 2026), ui, clock);
        // A reversed month pair leaves the dialog still open rather than rejecting it, and no
        // result is set.
        EXPECT_EQ(
            dialog.applyAnswer(QStringLiteral("Year ending March 2027; November; April"), nullptr),
            DialogOutcome::StillOpen);
        EXPECT_FALSE(dialog.result().OK);
    }
    // Rejected answers: a year not offered, an abbreviated month, and too few parts; each one must
    // fill the error text.
    for (const char* bad :
         {"Year ending March 2030; April; May", "Year ending March 2027; Apr; May",
          "Year ending March 2027; April", "April"}) {
        testing::FakeUi ui;
        DateRangeMthDialog dialog(Input(4, 2026), ui, clock);
        QString error;
        EXPECT_EQ(dialog.applyAnswer(QString::fromLatin1(bad), &error), DialogOutcome::Rejected)
            << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
        EXPECT_FALSE(dialog.result().OK);
    }
    {
        testing::FakeUi ui;
        DateRangeMthDialog dialog(Input(4, 2026), ui, clock);
        // OK accepts the defaults: year index 1 (ending March 2026) and to-month December, which
        // falls in 2025. A later Cancel on the same dialog clears OK.
        EXPECT_EQ(dialog.applyAnswer(QStringLiteral("OK"), nullptr), DialogOutcome::Accepted);
        EXPECT_EQ(dialog.result().PeriodTo, QStringLiteral("31/12/2025"));
        EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Cancel"), nullptr), DialogOutcome::Rejected);
        EXPECT_FALSE(dialog.result().OK);
    }
}

}  // namespace
}  // namespace qm
