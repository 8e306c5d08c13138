/*
 * Checks the date-range dialog's logic without a window. It is built from a PeriodInput (first
 * month of the financial year, current financial year, date order), a FakeUi and a fixed clock.
 * Tests act as a user: they set field texts, leave a field to have it normalised or corrected
 * through the input box, and press OK. Scripted runs go through applyAnswer instead. A successful
 * OK fills the result with the period and with the start and end of the financial year holding the
 * to-date. FakeUi records each box shown and answers input boxes from a queue.
 */
#include "fakes/fakeui.h"
#include "statements/daterangedialog.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using platform::DialogOutcome;

// "Today" for every test: 13 December 2026.
platform::FixedClock TestClock() {
    // A fixed clock makes "today" and "this month" the same on every run.
    return platform::FixedClock(QDateTime(QDate(2026, 12, 13), QTime(10, 30)));
}

// StatementDateOnly keeps its default, so most tests see the plain period dialog.
PeriodInput Input(int firstMonth, int currentYear, const char* order = "DMY") {
    PeriodInput input;
    input.FirstMonth = firstMonth;
    input.CurrentFinancialYear = currentYear;
    input.DateOrder = QString::fromLatin1(order);
    return input;
}

struct PeriodCase {
    const char* name;
    const char* order;
    int firstMonth;
    int currentYear;
    const char* from;
    const char* to;
    const char* yearStart;
    const char* yearEnd;
};

class DateRangePeriods : public ::testing::TestWithParam<PeriodCase> {};

// Each field is left before the next is filled, as a user moving through the dialog, so
// normalising happens before OK.
TEST_P(DateRangePeriods, FindsTheFinancialYearOfTheToDate) {
    const PeriodCase& c = GetParam();
    testing::FakeUi ui;
    const auto clock = TestClock();
    DateRangeDialog dialog(Input(c.firstMonth, c.currentYear, c.order), ui, clock);
    dialog.setFromDate(QString::fromLatin1(c.from));
    dialog.leaveFromDate();
    dialog.setToDate(QString::fromLatin1(c.to));
    dialog.leaveToDate();

    ASSERT_TRUE(dialog.ok());
    const PeriodResult& r = dialog.result();
    EXPECT_TRUE(r.OK);
    EXPECT_EQ(r.PeriodFrom, QString::fromLatin1(c.from));
    EXPECT_EQ(r.PeriodTo, QString::fromLatin1(c.to));
    EXPECT_EQ(r.FinancialYearStart, QString::fromLatin1(c.yearStart));
    EXPECT_EQ(r.FinancialYearEnd, QString::fromLatin1(c.yearEnd));
    EXPECT_TRUE(ui.shown.empty());
}

// The financial year chosen is the one holding the to-date. With first month 4, 15/02/2025 falls
// in the year ending 31/03/2025, and 30/04/2025 in the year ending 31/03/2026. First month 3 ends
// the year on February's last day, the 29th in 2024. MDY gives the same dates in month-first
// order.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateRangePeriods,
    ::testing::Values(PeriodCase{"AprilYear", "DMY", 4, 2025, "01/02/2025", "15/02/2025",
                                 "01/04/2024", "31/03/2025"},
                      PeriodCase{"ToDateInTheYearEndMonth", "DMY", 4, 2025, "01/03/2025",
                                 "31/03/2025", "01/04/2024", "31/03/2025"},
                      PeriodCase{"ToDateAfterTheYearEnd", "DMY", 4, 2025, "01/04/2025",
                                 "30/04/2025", "01/04/2025", "31/03/2026"},
                      PeriodCase{"CalendarYear", "DMY", 1, 2025, "01/06/2025", "15/06/2025",
                                 "01/01/2025", "31/12/2025"},
                      PeriodCase{"JulyYear", "DMY", 7, 2025, "01/07/2025", "15/07/2025",
                                 "01/07/2025", "30/06/2026"},
                      PeriodCase{"YearEndingInALeapFebruary", "DMY", 3, 2024, "01/01/2024",
                                 "10/01/2024", "01/03/2023", "29/02/2024"},
                      PeriodCase{"YearEndingInAPlainFebruary", "DMY", 3, 2025, "01/01/2025",
                                 "10/01/2025", "01/03/2024", "28/02/2025"},
                      PeriodCase{"MonthFirstOrder", "MDY", 4, 2025, "02/01/2025", "02/15/2025",
                                 "04/01/2024", "03/31/2025"},
                      PeriodCase{"OldestCandidateYear", "DMY", 4, 2025, "01/01/2020", "31/01/2020",
                                 "01/04/2019", "31/03/2020"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DateRangeDialog, ToDateBeyondTheTenCandidateYearsKeepsTheDialogOpen) {
    testing::FakeUi ui;
    const auto clock = TestClock();
    // Candidate year-ends run from March 2020 to March 2029.
    DateRangeDialog dialog(Input(4, 2025), ui, clock);
    dialog.setFromDate(QStringLiteral("01/04/2029"));
    dialog.setToDate(QStringLiteral("30/04/2029"));
    EXPECT_FALSE(dialog.ok());
    EXPECT_FALSE(dialog.result().OK);
    // The fields are never left here; ok() normalises them itself.
    dialog.setFromDate(QStringLiteral("01/03/2029"));
    dialog.setToDate(QStringLiteral("31/03/2029"));
    EXPECT_TRUE(dialog.ok());
}

// A to-date of one or two digits is a day in the from-date's month and year, written back in the
// dialog's date order.
TEST(DateRangeDialog, AOneOrTwoDigitToDateIsADayOfTheFromMonth) {
    struct Case {
        const char* order;
        const char* from;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"DMY", "01/06/2025", "7", "07/06/2025"},  {"DMY", "01/06/2025", "15", "15/06/2025"},
        {"DMY", "01/06/2025", "07", "07/06/2025"}, {"MDY", "06/01/2025", "7", "06/07/2025"},
        {"MDY", "06/01/2025", "30", "06/30/2025"},
    };
    const auto clock = TestClock();
    for (const Case& c : cases) {
        testing::FakeUi ui;
        DateRangeDialog dialog(Input(4, 2025, c.order), ui, clock);
        dialog.setFromDate(QString::fromLatin1(c.from));
        dialog.leaveFromDate();
        dialog.setToDate(QString::fromLatin1(c.typed));
        dialog.leaveToDate();
        EXPECT_EQ(dialog.toDate(), QString::fromLatin1(c.expected)) << c.order << " " << c.typed;
        EXPECT_TRUE(ui.shown.empty());
    }
}

// "31" in June makes 31/06/2025, which is not a date, so the input box opens with that text and
// the queued answer replaces it.
TEST(DateRangeDialog, ADayThatTheFromMonthHasNotIsAskedAgain) {
    testing::FakeUi ui;
    const auto clock = TestClock();
    DateRangeDialog dialog(Input(4, 2025), ui, clock);
    dialog.setFromDate(QStringLiteral("01/06/2025"));
    dialog.setToDate(QStringLiteral("31"));
    ui.inputs.push_back(QStringLiteral("30/06/2025"));
    dialog.leaveToDate();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].input.defaultText, QStringLiteral("31/06/2025"));
    EXPECT_EQ(dialog.toDate(), QStringLiteral("30/06/2025"));
}

// Leaving an empty to-date fills in today, 13 December 2026, written in the dialog's order.
TEST(DateRangeDialog, AnEmptyToDateIsToday) {
    const auto clock = TestClock();
    for (const char* order : {"DMY", "MDY"}) {
        testing::FakeUi ui;
        DateRangeDialog dialog(Input(4, 2026, order), ui, clock);
        dialog.setToDate(QString());
        dialog.leaveToDate();
        EXPECT_EQ(dialog.toDate(),
                  QString::fromLatin1(QByteArray(order) == "MDY" ? "12/13/2026" : "13/12/2026"));
    }
}

// The dialog opens on the first of the clock's month and today. The financial year ends 31/03/2027
// because 13/12/2026 lies in the year from April 2026.
TEST(DateRangeDialog, OpensOnTheFirstOfThisMonthAndOkTakesToday) {
    testing::FakeUi ui;
    const auto clock = TestClock();
    DateRangeDialog dialog(Input(4, 2027), ui, clock);
    EXPECT_EQ(dialog.fromDate(), QStringLiteral("01/12/2026"));
    EXPECT_EQ(dialog.toDate(), QStringLiteral("13/12/2026"));
    // OK on an emptied to-date takes today, without leaving the field first.
    dialog.setToDate(QString());
    ASSERT_TRUE(dialog.ok());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(dialog.toDate(), QStringLiteral("13/12/2026"));
    EXPECT_EQ(dialog.result().PeriodFrom, QStringLiteral("01/12/2026"));
    EXPECT_EQ(dialog.result().PeriodTo, QStringLiteral("13/12/2026"));
    EXPECT_EQ(dialog.result().FinancialYearEnd, QStringLiteral("31/03/2027"));
    // Answered "OK" in a scripted run: the same.
    DateRangeDialog scripted(Input(4, 2027), ui, clock);
    // applyAnswer with "OK" accepts the fields as they stand; the error text pointer may be null.
    EXPECT_EQ(scripted.applyAnswer(QStringLiteral("OK"), nullptr),
              platform::DialogOutcome::Accepted);
    EXPECT_EQ(scripted.result().PeriodFrom, QStringLiteral("01/12/2026"));
    EXPECT_EQ(scripted.result().PeriodTo, QStringLiteral("13/12/2026"));
}

// "/", "." and "-" all separate the parts. A two-digit year is read as 20xx, and day and month are
// padded to two digits.
TEST(DateRangeDialog, ValidDatesAreShownNormalised) {
    struct Case {
        const char* order;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"DMY", "5/3/25", "05/03/2025"},     {"DMY", "5.3.2025", "05/03/2025"},
        {"DMY", "05-03-2025", "05/03/2025"}, {"DMY", "29/2/24", "29/02/2024"},
        {"MDY", "3/5/2025", "03/05/2025"},   {"MDY", "12/31/25", "12/31/2025"},
    };
    const auto clock = TestClock();
    for (const Case& c : cases) {
        testing::FakeUi ui;
        DateRangeDialog dialog(Input(4, 2025, c.order), ui, clock);
        dialog.setFromDate(QString::fromLatin1(c.typed));
        dialog.leaveFromDate();
        EXPECT_EQ(dialog.fromDate(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_TRUE(ui.shown.empty()) << c.typed;
    }
}

TEST(DateRangeDialog, InvalidDatesAreAskedForAgain) {
    struct Case {
        const char* order;
        const char* typed;
    };
    // Rejected are a day past the month's end, 29 February in a plain year, month 13 in either
    // order, a missing year, a word, day 00 and a fourth part.
    const Case cases[] = {{"DMY", "31/04/2025"}, {"DMY", "29/02/2025"},  {"DMY", "12/31/2025"},
                          {"MDY", "31/12/2025"}, {"DMY", "1/2"},         {"DMY", "tomorrow"},
                          {"DMY", "00/01/2025"}, {"DMY", "01/06/2025/3"}};
    const auto clock = TestClock();
    for (const Case& c : cases) {
        testing::FakeUi ui;
        DateRangeDialog dialog(Input(4, 2025, c.order), ui, clock);
        dialog.setFromDate(QString::fromLatin1(c.typed));
        ui.inputs.push_back(QStringLiteral("1/5/2025"));
        dialog.leaveFromDate();
        // Only the input box: no other message.
        ASSERT_EQ(ui.shown.size(), 1u) << c.typed;
        EXPECT_EQ(ui.shown[0].kind, QStringLiteral("input"));
        EXPECT_EQ(ui.shown[0].input.prompt, QStringLiteral("Please enter the correct date"));
        EXPECT_EQ(ui.shown[0].input.title, QStringLiteral("Date error"));
        EXPECT_EQ(ui.shown[0].input.defaultText, QString::fromLatin1(c.typed));
        // The answer "1/5/2025" is normalised like a typed date, giving 01/05/2025 in day-first
        // order.
        EXPECT_EQ(dialog.fromDate(), QStringLiteral("01/05/2025")) << c.typed;
    }
}

TEST(DateRangeDialog, AnInvalidAnswerOrACancelledInputBoxKeepsTheDialogOpen) {
    const auto clock = TestClock();
    {
        testing::FakeUi ui;
        DateRangeDialog dialog(Input(4, 2025), ui, clock);
        dialog.setFromDate(QStringLiteral("32/01/2025"));
        ui.inputs.push_back(QStringLiteral("33/01/2025"));
        // An invalid answer from the input box is kept as given without asking again, and OK then
        // fails.
        dialog.leaveFromDate();
        EXPECT_EQ(dialog.fromDate(), QStringLiteral("33/01/2025"));
        dialog.setToDate(QStringLiteral("31/01/2025"));
        EXPECT_FALSE(dialog.ok());
        EXPECT_FALSE(dialog.result().OK);
    }
    {
        testing::FakeUi ui;
        DateRangeDialog dialog(Input(4, 2025), ui, clock);
        dialog.setFromDate(QStringLiteral("32/01/2025"));
        // A cancelled input box, shown as no answer in the queue, empties the field.
        ui.inputs.push_back(std::nullopt);
        dialog.leaveFromDate();
        EXPECT_EQ(dialog.fromDate(), QString());
        dialog.setToDate(QStringLiteral("31/01/2025"));
        EXPECT_FALSE(dialog.ok());
    }
}

// Neither field is left, yet OK normalises both without showing anything.
TEST(DateRangeDialog, OkNormalisesAFieldThatWasNotLeft) {
    testing::FakeUi ui;
    const auto clock = TestClock();
    DateRangeDialog dialog(Input(4, 2025), ui, clock);
    dialog.setFromDate(QStringLiteral("1/1/25"));
    dialog.setToDate(QStringLiteral("31.1.2025"));
    ASSERT_TRUE(dialog.ok());
    EXPECT_EQ(dialog.result().PeriodFrom, QStringLiteral("01/01/2025"));
    EXPECT_EQ(dialog.result().PeriodTo, QStringLiteral("31/01/2025"));
    EXPECT_TRUE(ui.shown.empty());
}

// On OK a date with letters gets a "Problem in Date format" message, not the input box, and the
// text stays as typed.
TEST(DateRangeDialog, OkWithLettersInADateSaysTheFormatAndStaysOpen) {
    testing::FakeUi ui;
    const auto clock = TestClock();
    DateRangeDialog dialog(Input(4, 2025, "MDY"), ui, clock);
    dialog.setFromDate(QStringLiteral("01/01/2025"));
    dialog.setToDate(QStringLiteral("Jan 31"));
    EXPECT_FALSE(dialog.ok());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Problem in Date format"));
    EXPECT_EQ(dialog.toDate(), QStringLiteral("Jan 31"));
}

// A to-date equal to the from-date is accepted; only one before it keeps the dialog open.
TEST(DateRangeDialog, AToDateBeforeTheFromDateKeepsTheDialogOpen) {
    testing::FakeUi ui;
    const auto clock = TestClock();
    DateRangeDialog dialog(Input(4, 2025), ui, clock);
    dialog.setFromDate(QStringLiteral("15/02/2025"));
    dialog.setToDate(QStringLiteral("14/02/2025"));
    EXPECT_FALSE(dialog.ok());
    EXPECT_FALSE(dialog.result().OK);
    dialog.setToDate(QStringLiteral("15/02/2025"));
    EXPECT_TRUE(dialog.ok());
}

// In this mode the from-date opens as 01/01/2001, and leaving an empty to-date does not fill in
// today. The year start still follows the to-date: 28/02/2025 falls in the year from 01/04/2024.
TEST(DateRangeDialog, StatementDateOnlyTakesTheFromDateAsTypedAndNoToday) {
    testing::FakeUi ui;
    const auto clock = TestClock();
    PeriodInput input = Input(4, 2025);
    input.StatementDateOnly = true;
    DateRangeDialog dialog(input, ui, clock);
    EXPECT_EQ(dialog.fromDate(), QStringLiteral("01/01/2001"));

    dialog.leaveToDate();
    EXPECT_EQ(dialog.toDate(), QString());
    EXPECT_FALSE(dialog.ok());

    dialog.setToDate(QStringLiteral("28/02/2025"));
    ASSERT_TRUE(dialog.ok());
    EXPECT_EQ(dialog.result().PeriodFrom, QStringLiteral("01/01/2001"));
    EXPECT_EQ(dialog.result().PeriodTo, QStringLiteral("28/02/2025"));
    EXPECT_EQ(dialog.result().FinancialYearStart, QStringLiteral("01/04/2024"));
}

// A scripted answer is two dates separated by blanks, and the to-date may be a day alone. To
// before from gives StillOpen. One date alone, or "Cancel", gives Rejected, and the first also
// fills the error text.
TEST(DateRangeDialog, ScriptedAnswers) {
    const auto clock = TestClock();
    {
        testing::FakeUi ui;
        DateRangeDialog dialog(Input(4, 2027), ui, clock);
        EXPECT_EQ(dialog.applyAnswer(QStringLiteral("01/11/2026 30/11/2026"), nullptr),
                  DialogOutcome::Accepted);
        EXPECT_EQ(dialog.result().PeriodFrom, QStringLiteral("01/11/2026"));
        EXPECT_EQ(dialog.result().PeriodTo, QStringLiteral("30/11/2026"));
        // The to-date 30/11/2026 lies in the year from April 2026, not in the current financial
        // year 2027 given in the input.
        EXPECT_EQ(dialog.result().FinancialYearStart, QStringLiteral("01/04/2026"));
    }
    {
        // A day only, completed from the from-date; a bad from-date goes to the input box.
        testing::FakeUi ui;
        DateRangeDialog dialog(Input(4, 2027), ui, clock);
        ui.inputs.push_back(QStringLiteral("01/11/2026"));
        // 31/11/2026 is not a date, so the queued answer 01/11/2026 replaces it. The day "9" then
        // completes to 09/11/2026, and the double blank between the parts is accepted.
        EXPECT_EQ(dialog.applyAnswer(QStringLiteral("31/11/2026  9"), nullptr),
                  DialogOutcome::Accepted);
        EXPECT_EQ(dialog.result().PeriodTo, QStringLiteral("09/11/2026"));
    }
    {
        testing::FakeUi ui;
        DateRangeDialog dialog(Input(4, 2027), ui, clock);
        EXPECT_EQ(dialog.applyAnswer(QStringLiteral("30/11/2026 01/11/2026"), nullptr),
                  DialogOutcome::StillOpen);
        EXPECT_FALSE(dialog.result().OK);
    }
    {
        testing::FakeUi ui;
        DateRangeDialog dialog(Input(4, 2027), ui, clock);
        QString error;
        EXPECT_EQ(dialog.applyAnswer(QStringLiteral("30/11/2026"), &error),
                  DialogOutcome::Rejected);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Cancel"), nullptr), DialogOutcome::Rejected);
        EXPECT_FALSE(dialog.result().OK);
    }
}

}  // namespace
}  // namespace qm
