/*
 * Models the month-based period dialog: the user picks one of four financial years and a
 * from-month and to-month, each by position within the financial year. monthAt turns positions
 * into calendar months, and calendarYearOf finds each month's calendar year by walking back from
 * the year's last month. ok turns the choice into the first day of the from-month and the last day
 * of the to-month. applyAnswer sets the same three indexes from text matched against the offered
 * entries, then calls ok.
 */
#include "statements/daterangemthdialog.h"

#include "shell/dates.h"

namespace qm {

DateRangeMthDialog::DateRangeMthDialog(PeriodInput input, platform::Ui& ui,
                                       const platform::Clock& clock)
    : m_input(std::move(input)), m_ui(ui) {
    if (m_input.FirstMonth < 1 || m_input.FirstMonth > 12)
        m_input.FirstMonth = 4;
    // Opens on the current financial year, from its first month to this month.
    m_toMonth = (clock.now().date().month() - m_input.FirstMonth + 12) % 12;
}

QStringList DateRangeMthDialog::yearEntries() const {
    const QString lastMonth = m_input.LongMonthName[YearEndMonth(m_input.FirstMonth)];
    QStringList entries;
    for (int position = 0; position < 4; ++position) {
        // Entries run newest first, from the year after the current financial year: with
        // CurrentFinancialYear 2025 the years are 2026, 2025, 2024, 2023. financialYearNumber maps
        // an index back to its year the same way.
        const int year = m_input.CurrentFinancialYear + 1 - position;
        entries << QStringLiteral("Year ending %1 %2").arg(lastMonth).arg(year);
    }
    return entries;
}

QStringList DateRangeMthDialog::monthEntries() const {
    QStringList entries;
    for (int position = 0; position < 12; ++position)
        entries << m_input.LongMonthName[monthAt(position)];
    return entries;
}

QStringList DateRangeMthDialog::items() const {
    return yearEntries() + monthEntries();
}

void DateRangeMthDialog::setYearIndex(int index) {
    // An index out of range is ignored and the previous choice stays.
    if (index >= 0 && index < 4)
        m_year = index;
}

void DateRangeMthDialog::setFromIndex(int index) {
    // In a statement-date-only run the from-month stays fixed, and ok uses position 0.
    if (m_input.StatementDateOnly)
        return;
    if (index >= 0 && index < 12)
        m_fromMonth = index;
}

void DateRangeMthDialog::setToIndex(int index) {
    if (index >= 0 && index < 12)
        m_toMonth = index;
}

int DateRangeMthDialog::financialYearNumber() const {
    return m_input.CurrentFinancialYear + 1 - m_year;
}

int DateRangeMthDialog::monthAt(int position) const {
    int month = m_input.FirstMonth + position;
    // With FirstMonth 4, position 10 gives 14, which wraps to 2.
    if (month > 12)
        month -= 12;
    return month;
}

int DateRangeMthDialog::calendarYearOf(int month) const {
    // Walk back from the financial year's last month to the month asked for.
    int current = YearEndMonth(m_input.FirstMonth);
    int year = financialYearNumber();
    // Each step back past January moves to December of the previous year. With a year-end month of
    // 3 in financial year 2025, month 4 is reached after crossing into 2024. The loop ends only
    // for a month from 1 to 12, which monthAt supplies.
    while (current != month) {
        --current;
        if (current == 0) {
            current = 12;
            --year;
        }
    }
    return year;
}

bool DateRangeMthDialog::ok() {
    m_result = PeriodResult{};
    const int fromPosition = m_input.StatementDateOnly ? 0 : m_fromMonth;
    // Order is checked by position, not calendar month, so January after April is in order in a
    // year starting in April. SkipMonthOrder skips the check.
    if (!m_input.SkipMonthOrder && m_toMonth < fromPosition)
        return false;

    const int fromMonth = monthAt(fromPosition);
    const int toMonth = monthAt(m_toMonth);
    const int fromYear = calendarYearOf(fromMonth);
    const int toYear = calendarYearOf(toMonth);

    QString from = DateText(1, fromMonth, fromYear, m_input.DateOrder);
    QString to =
        DateText(DaysInMonthOfYear(m_input, toMonth, toYear), toMonth, toYear, m_input.DateOrder);
    bool error = false;
    NormaliseDate(from, error, m_input.DateOrder, m_ui);
    NormaliseDate(to, error, m_input.DateOrder, m_ui);

    m_result.PeriodFrom = from;
    m_result.PeriodTo = to;
    SetFinancialYear(m_input, financialYearNumber(), m_result);
    m_result.OK = true;
    return true;
}

void DateRangeMthDialog::cancel() {
    m_result.OK = false;
}

platform::DialogOutcome DateRangeMthDialog::applyAnswer(const QString& answer, QString* error) {
    const QString text = answer.trimmed();
    if (text.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0) {
        cancel();
        return platform::DialogOutcome::Rejected;
    }
    if (text.compare(QLatin1String("OK"), Qt::CaseInsensitive) != 0) {
        QStringList parts = text.split(QLatin1Char(';'));
        for (QString& part : parts) part = part.trimmed();
        const auto fail = [&](const QString& why) {
            if (error)
                *error = why;
            return platform::DialogOutcome::Rejected;
        };
        if (parts.size() != 3)
            return fail(QStringLiteral(
                "DateRangeMth needs \"<financial year>; <from-month>; <to-month>\", OK or Cancel"));
        // Matching is exact and case-sensitive against the entries as offered, so the text must
        // read as listed.
        const int year = yearEntries().indexOf(parts[0]);
        if (year < 0)
            return fail(QStringLiteral("\"%1\" is not one of the financial years offered: %2")
                            .arg(parts[0], yearEntries().join(QStringLiteral(", "))));
        const int from = monthEntries().indexOf(parts[1]);
        const int to = monthEntries().indexOf(parts[2]);
        if (from < 0 || to < 0)
            return fail(QStringLiteral("\"%1\" is not a month name: %2")
                            .arg(from < 0 ? parts[1] : parts[2],
                                 monthEntries().join(QStringLiteral(", "))));
        // This is rejected here rather than left to setFromIndex, which would ignore it without a
        // message.
        if (m_input.StatementDateOnly && from != 0)
            return fail(QStringLiteral("the from-month is fixed at %1 for statements by date")
                            .arg(monthEntries().constFirst()));
        setYearIndex(year);
        setFromIndex(from);
        setToIndex(to);
    }
    return ok() ? platform::DialogOutcome::Accepted : platform::DialogOutcome::StillOpen;
}

}  // namespace qm
