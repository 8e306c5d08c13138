#pragma once

#include <QString>
#include <QStringList>

namespace qm {

struct DataState;

namespace platform {
class Clock;
class Ui;
}  // namespace platform

// The texts a run derives once from its period (dates in the date order of DataState).
struct PeriodTexts {
    QString PeriodFromSql;  // "yyyy-mm-dd"
    QString PeriodToSql;
    QString PeriodFromYmd;  // "yyyymmdd"
    QString PeriodToYmd;
    QString FinancialYearStartYmd;  // first day of the month of FinancialYearStart, "yyyymm01"
    QString FinancialYearEndYmd;    // last day of the month of FinancialYearEnd, "yyyymmdd"
    int PeriodFromMonth = 0;        // 1..12
    int PeriodToMonth = 0;
    int MonthCount = 0;  // months in the period, counted across a year end
    QString TodayText;   // "5 March 2025" (DMY) or "March 05 2025" (MDY)
};

// Builds the period texts from the period dialog's four dates. With the `Debug` setting "ON"
// the two query dates are shown in a message box first.
PeriodTexts BuildPeriodTexts(const QString& periodFrom, const QString& periodTo,
                             const QString& financialYearStart, const QString& financialYearEnd,
                             const DataState& state, const platform::Clock& clock,
                             platform::Ui& ui);

// Sorts `count` entries of the list from index `first` in place, comparing texts by character
// code: ascending for direction "" or "A", descending for anything else. Indexes outside the
// list are left alone.
void SortTexts(QStringList& list, int first, int count, const QString& direction = QString());

}  // namespace qm
