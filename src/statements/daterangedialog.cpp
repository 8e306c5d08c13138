#include "statements/daterangedialog.h"

#include "shell/dates.h"

#include <QRegularExpression>

namespace qm {

namespace {

bool OnlyDateCharacters(const QString& text) {
    for (const QChar c : text) {
        if (!(c.isDigit() && c.unicode() < 128) && c != u'/' && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

// A normalised date: two-digit day and month, four-digit year, "/" between them.
bool IsNormalisedForm(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d\\d\\d$"));
    return form.match(text).hasMatch();
}

}  // namespace

DateRangeDialog::DateRangeDialog(PeriodInput input, platform::Ui& ui, const platform::Clock& clock)
    : m_input(std::move(input)), m_ui(ui), m_clock(clock) {
    if (m_input.FirstMonth < 1 || m_input.FirstMonth > 12)
        m_input.FirstMonth = 4;
    const QDate today = m_clock.now().date();
    // The statement-date-only run starts every period on 1 January 2001; otherwise the period
    // starts on the first of this month and an empty to-date means today.
    if (!m_input.InitialFrom.isEmpty())
        m_from = m_input.InitialFrom;
    else if (m_input.StatementDateOnly)
        m_from = DateText(1, 1, 2001, m_input.DateOrder);
    else
        m_from = DateText(1, today.month(), today.year(), m_input.DateOrder);
    // Both fields start filled, so OK alone takes the first of this month to today. The
    // statement date of a statement-date-only run is typed on purpose.
    m_to = m_input.InitialTo.isEmpty() && !m_input.StatementDateOnly
               ? DateText(today.day(), today.month(), today.year(), m_input.DateOrder)
               : m_input.InitialTo;
}

std::optional<QString> DateRangeDialog::normalised(const QString& text) const {
    if (text.isEmpty() || !OnlyDateCharacters(text))
        return std::nullopt;
    QString date = text;
    bool error = false;
    NormaliseDate(date, error, m_input.DateOrder, m_ui);
    if (error || !IsNormalisedForm(date) || !IsValidDate(date, m_input.DateOrder))
        return std::nullopt;
    return date;
}

void DateRangeDialog::validate(QString& field) {
    if (field.isEmpty())
        return;
    if (const auto date = normalised(field)) {
        field = *date;
        return;
    }
    const std::optional<QString> answer = m_ui.askInput(platform::InputRequest{
        QStringLiteral("Please enter the correct date"), QStringLiteral("Date error"), field});
    // A cancelled input box gives an empty answer.
    field = answer.value_or(QString());
    if (const auto date = normalised(field))
        field = *date;
}

void DateRangeDialog::leaveFromDate() {
    validate(m_from);
}

void DateRangeDialog::leaveToDate() {
    if (m_to.isEmpty() && !m_input.StatementDateOnly) {
        const QDate today = m_clock.now().date();
        m_to = DateText(today.day(), today.month(), today.year(), m_input.DateOrder);
    } else if (m_to.size() == 1 || m_to.size() == 2) {
        // A day of the from-date's month: "7" after 01/06/2025 is 07/06/2025.
        const QString day = m_to.size() == 1 ? QLatin1Char('0') + m_to : m_to;
        if (m_input.DateOrder == QLatin1String("MDY"))
            m_to = m_from.left(3) + day + m_from.mid(5);
        else
            m_to = day + m_from.mid(2);
    }
    validate(m_to);
}

bool DateRangeDialog::ok() {
    m_result = PeriodResult{};
    // "(Click OK to select today's date)": an emptied to-date is today.
    if (m_to.trimmed().isEmpty() && !m_input.StatementDateOnly)
        leaveToDate();
    // Normalising shows the "Problem in Date" message for a field holding other characters
    // than digits and separators.
    const auto checked = [this](QString& date) {
        if (date.isEmpty())
            return false;
        bool error = false;
        NormaliseDate(date, error, m_input.DateOrder, m_ui);
        return !error && IsNormalisedForm(date) && IsValidDate(date, m_input.DateOrder);
    };
    QString from = m_from;
    if (from.isEmpty())
        return false;
    if (!m_input.StatementDateOnly && !checked(from))
        return false;
    QString to = m_to;
    if (!checked(to))
        return false;

    const QString fromKey = DateToYYMMDD(from, m_input.DateOrder);
    const QString toKey = DateToYYMMDD(to, m_input.DateOrder);
    if (toKey < fromKey)
        return false;

    // The financial year of the to-date: the first year-end, from five years before the
    // current financial year on, that is not before the to-date's month.
    const int yearEnd = YearEndMonth(m_input.FirstMonth);
    const QString toMonthKey = toKey.left(4);
    int endYear = 0;
    for (int i = 0; i < 10; ++i) {
        const int year = m_input.CurrentFinancialYear - 5 + i;
        const QString candidate = QStringLiteral("%1%2")
                                      .arg(((year % 100) + 100) % 100, 2, 10, QLatin1Char('0'))
                                      .arg(yearEnd, 2, 10, QLatin1Char('0'));
        if (candidate >= toMonthKey) {
            endYear = candidate.left(2).toInt() + 2000;
            break;
        }
    }
    if (endYear == 0)
        return false;

    m_from = from;
    m_to = to;
    m_result.PeriodFrom = from;
    m_result.PeriodTo = to;
    SetFinancialYear(m_input, endYear, m_result);
    m_result.OK = true;
    return true;
}

void DateRangeDialog::cancel() {
    m_result.OK = false;
}

platform::DialogOutcome DateRangeDialog::applyAnswer(const QString& answer, QString* error) {
    const QString text = answer.trimmed();
    if (text.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0) {
        cancel();
        return platform::DialogOutcome::Rejected;
    }
    if (text.compare(QLatin1String("OK"), Qt::CaseInsensitive) != 0) {
        const QStringList dates = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (dates.size() != 2) {
            if (error)
                *error = QStringLiteral(
                    "DateRange needs two dates, the from-date and the to-date, or OK or Cancel");
            return platform::DialogOutcome::Rejected;
        }
        m_from = dates[0];
        leaveFromDate();
        m_to = dates[1];
        leaveToDate();
    }
    return ok() ? platform::DialogOutcome::Accepted : platform::DialogOutcome::StillOpen;
}

}  // namespace qm
