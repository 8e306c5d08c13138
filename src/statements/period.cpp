/*
 * Builds the inputs of the period dialogs from the program-wide state and turns months and years
 * into date texts. FromState starts from the struct's defaults and replaces a month entry or the
 * date order only where the state holds a positive day count or a non-empty text. SetFinancialYear
 * relies on DateText for the date order and on DaysInMonthOfYear for the last day of the year.
 */
#include "statements/period.h"

#include "loaders/datastate.h"

namespace qm {

PeriodInput PeriodInput::FromState(const DataState& state, bool statementDateOnly,
                                   bool skipMonthOrder) {
    PeriodInput input;
    input.FirstMonth = state.settings.FirstMonth;
    input.CurrentFinancialYear = state.company.CurrentFinancialYear;
    if (!state.DateOrder.isEmpty())
        input.DateOrder = state.DateOrder;
    for (int month = 1; month <= 12; ++month) {
        if (state.DaysInMonth[month] > 0)
            input.DaysInMonth[month] = state.DaysInMonth[month];
        if (!state.LongMonthName[month].isEmpty())
            input.LongMonthName[month] = state.LongMonthName[month];
    }
    input.StatementDateOnly = statementDateOnly;
    input.SkipMonthOrder = skipMonthOrder;
    return input;
}

QString DateText(int day, int month, int year, QStringView dateOrder) {
    const QString dd = QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
    const QString mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    const QString yyyy = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    if (dateOrder == u"MDY")
        return mm + u'/' + dd + u'/' + yyyy;
    return dd + u'/' + mm + u'/' + yyyy;
}

int YearEndMonth(int firstMonth) {
    return firstMonth <= 1 ? 12 : firstMonth - 1;
}

int DaysInMonthOfYear(const PeriodInput& input, int month, int year) {
    if (month == 2)
        return year % 4 == 0 ? 29 : 28;
    return input.DaysInMonth[month];
}

void SetFinancialYear(const PeriodInput& input, int endYear, PeriodResult& result) {
    const int first = input.FirstMonth;
    // With FirstMonth 4 and endYear 2025, the year starts 01/04/2024; with FirstMonth 1 it starts
    // 01/01/2025, because the whole year lies in one calendar year.
    const int startYear = first == 1 ? endYear : endYear - 1;
    result.FinancialYearStart = DateText(1, first, startYear, input.DateOrder);
    // Wraps past December: FirstMonth 4 gives 15, then 3, so the year ends 31/03/2025.
    int lastMonth = first + 11;
    if (lastMonth > 12)
        lastMonth -= 12;
    result.FinancialYearEnd =
        DateText(DaysInMonthOfYear(input, lastMonth, endYear), lastMonth, endYear, input.DateOrder);
}

}  // namespace qm
