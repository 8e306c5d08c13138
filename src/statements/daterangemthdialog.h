#pragma once

#include "platform/clock.h"
#include "platform/ui.h"
#include "statements/period.h"

namespace qm {

// The month-based period dialog "DateRangeMth": a financial year out of four and a from- and
// to-month of that year. The period runs from the first of the from-month to the last day of
// the to-month; a to-month before the from-month keeps the dialog open unless the run allows it.
class DateRangeMthDialog final : public platform::DialogModel {
public:
    DateRangeMthDialog(PeriodInput input, platform::Ui& ui, const platform::Clock& clock);

    QString windowName() const override { return QStringLiteral("DateRangeMth"); }
    QString title() const override { return QStringLiteral("Date Range"); }
    // The four financial years, then the twelve months of the month lists.
    QStringList items() const override;
    // "<year entry>; <from-month>; <to-month>" (entries as listed, e.g.
    // "Year ending March 2027; April; November") chooses them and presses OK; "OK" presses OK
    // on the choices shown; "Cancel" cancels.
    platform::DialogOutcome applyAnswer(const QString& answer, QString* error) override;
    void cancel() override;

    // The label above the lists once the dialog is open.
    QString promptText() const { return QStringLiteral("Select the dates you require"); }
    // "Year ending <month> <year>" for the next, the current and the two previous years.
    QStringList yearEntries() const;
    // The long month names starting with the first month of the financial year.
    QStringList monthEntries() const;

    int yearIndex() const { return m_year; }
    void setYearIndex(int index);
    int fromIndex() const { return m_fromMonth; }
    void setFromIndex(int index);
    int toIndex() const { return m_toMonth; }
    void setToIndex(int index);
    // In statement-date-only mode the from-month is always the first month of the year.
    bool fromMonthFixed() const { return m_input.StatementDateOnly; }

    // "&OK": true when the period is valid and the dialog closes; false keeps it open.
    bool ok();
    const PeriodResult& result() const { return m_result; }

private:
    int financialYearNumber() const;
    int monthAt(int position) const;
    int calendarYearOf(int month) const;

    PeriodInput m_input;
    platform::Ui& m_ui;
    int m_year = 1;
    int m_fromMonth = 0;
    int m_toMonth = 0;
    PeriodResult m_result;
};

}  // namespace qm
