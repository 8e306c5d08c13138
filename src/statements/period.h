#pragma once

#include <QString>
#include <QStringView>
#include <array>

namespace qm {

struct DataState;

// What the period dialogs need to know about the company and the run.
struct PeriodInput {
    int FirstMonth = 4;            // first month of the financial year, 1..12
    int CurrentFinancialYear = 0;  // calendar year in which the current financial year ends
    QString DateOrder = QStringLiteral("DMY");
    std::array<int, 13> DaysInMonth{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::array<QString, 13> LongMonthName{QString(),
                                          QStringLiteral("January"),
                                          QStringLiteral("February"),
                                          QStringLiteral("March"),
                                          QStringLiteral("April"),
                                          QStringLiteral("May"),
                                          QStringLiteral("June"),
                                          QStringLiteral("July"),
                                          QStringLiteral("August"),
                                          QStringLiteral("September"),
                                          QStringLiteral("October"),
                                          QStringLiteral("November"),
                                          QStringLiteral("December")};
    bool StatementDateOnly = false;  // the run's copy of `StatementDateOnly`
    bool SkipMonthOrder = false;     // the run accepts a to-month before the from-month
    // Pre-filled fields of the typed-date dialog; empty: the dialog's own choice.
    QString InitialFrom;
    QString InitialTo;

    // The company's values from the program-wide state (settings, company file information,
    // month tables, date order) and the run's two flags.
    static PeriodInput FromState(const DataState& state, bool statementDateOnly,
                                 bool skipMonthOrder);
};

// The five results of a period dialog. Dates are texts in the date order.
struct PeriodResult {
    bool OK = false;
    QString PeriodFrom;
    QString PeriodTo;
    QString FinancialYearStart;
    QString FinancialYearEnd;
};

// "dd/mm/yyyy", or "mm/dd/yyyy" when the date order is "MDY".
QString DateText(int day, int month, int year, QStringView dateOrder);

// The last month of a financial year that starts with `firstMonth` (December for January).
int YearEndMonth(int firstMonth);

// Days in a month of a year: the company's table, February getting 29 days in every year
// divisible by 4.
int DaysInMonthOfYear(const PeriodInput& input, int month, int year);

// Sets FinancialYearStart and FinancialYearEnd for the financial year ending in `endYear`.
void SetFinancialYear(const PeriodInput& input, int endYear, PeriodResult& result);

}  // namespace qm
