/*
 * Turns the period dialog's four date texts into fixed query and comparison texts, plus a printed
 * text for today's date. ReadDate splits each date by the date order in DataState.
 * BuildPeriodTexts then writes the parts as "yyyy-mm-dd" and "yyyymmdd", taking the month's last
 * day from DaysIn for the year end. SortTexts is a separate in-place sort of a slice of a text
 * list.
 */
#include "statements/periodtexts.h"

#include "loaders/datastate.h"
#include "platform/clock.h"
#include "platform/ui.h"

#include <utility>
#include <vector>

namespace qm {

namespace {

struct DateParts {
    int day = 0;
    int month = 0;
    int year = 0;
};

// "dd/mm/yyyy" or "mm/dd/yyyy" read from their fixed positions; a two-digit year is 20yy.
DateParts ReadDate(const QString& date, const QString& dateOrder) {
    DateParts parts;
    const QStringList pieces = date.trimmed().split(QLatin1Char('/'));
    // A text with other than two slashes leaves all parts at 0, which then format as "0000-00-00".
    if (pieces.size() != 3)
        return parts;
    const bool mdy = dateOrder == QLatin1String("MDY");
    parts.day = pieces.at(mdy ? 1 : 0).toInt();
    parts.month = pieces.at(mdy ? 0 : 1).toInt();
    parts.year = pieces.at(2).toInt();
    // Any year of one or two characters is moved into the 2000s: "24" gives 2024 and "5" gives
    // 2005.
    if (pieces.at(2).size() <= 2)
        parts.year += 2000;
    return parts;
}

QString Two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString Four(int n) {
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

QString MonthName(const DataState& state, int month) {
    static const char* const English[] = {"",        "January",  "February", "March",  "April",
                                          "May",     "June",     "July",     "August", "September",
                                          "October", "November", "December"};
    if (month < 1 || month > 12)
        return QString();
    const QString& name = state.LongMonthName[month];
    return name.isEmpty() ? QString::fromLatin1(English[month]) : name;
}

int DaysIn(const DataState& state, int month, int year) {
    // February is answered before the range check, so it ignores the state's table.
    if (month == 2)
        return year % 4 == 0 ? 29 : 28;
    static const int Standard[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    // A month entry of zero or less in the state falls back to the standard table.
    return state.DaysInMonth[month] > 0 ? state.DaysInMonth[month] : Standard[month];
}

}  // namespace

PeriodTexts BuildPeriodTexts(const QString& periodFrom, const QString& periodTo,
                             const QString& financialYearStart, const QString& financialYearEnd,
                             const DataState& state, const platform::Clock& clock,
                             platform::Ui& ui) {
    const QString order = state.DateOrder;
    const DateParts from = ReadDate(periodFrom, order);
    const DateParts to = ReadDate(periodTo, order);
    const DateParts yearStart = ReadDate(financialYearStart, order);
    const DateParts yearEnd = ReadDate(financialYearEnd, order);

    PeriodTexts texts;
    texts.PeriodFromSql = Four(from.year) + u'-' + Two(from.month) + u'-' + Two(from.day);
    texts.PeriodToSql = Four(to.year) + u'-' + Two(to.month) + u'-' + Two(to.day);
    texts.PeriodFromYmd = Four(from.year) + Two(from.month) + Two(from.day);
    texts.PeriodToYmd = Four(to.year) + Two(to.month) + Two(to.day);
    texts.FinancialYearStartYmd =
        Four(yearStart.year) + Two(yearStart.month) + QStringLiteral("01");
    texts.FinancialYearEndYmd =
        Four(yearEnd.year) + Two(yearEnd.month) + Two(DaysIn(state, yearEnd.month, yearEnd.year));
    texts.PeriodFromMonth = from.month;
    texts.PeriodToMonth = to.month;
    // Counts across a year end: from month 4 to month 3 gives 3 - 4 + 13 = 12, and from 1 to 3
    // gives 3 - 1 + 1 = 3.
    texts.MonthCount = to.month - from.month + (to.month < from.month ? 13 : 1);

    const QDate today = clock.now().date();
    // The MDY text pads the day to two digits; the DMY text below writes it unpadded.
    if (order == QLatin1String("MDY")) {
        texts.TodayText =
            MonthName(state, today.month()) + u' ' + Two(today.day()) + u' ' + Four(today.year());
    } else {
        texts.TodayText = QString::number(today.day()) + u' ' + MonthName(state, today.month()) +
                          u' ' + Four(today.year());
    }

    if (state.settings.Debug == QLatin1String("ON")) {
        ui.message(QStringLiteral("sODBCFromDate = ") + texts.PeriodFromSql +
                   QStringLiteral(" sODBCToDate = ") + texts.PeriodToSql + QStringLiteral("\r\n"));
    }
    return texts;
}

void SortTexts(QStringList& list, int first, int count, const QString& direction) {
    if (first < 0 || count < 2)
        return;
    // Clamps the range to the list: first 3, count 10 and 8 entries give last = 7.
    const int last = std::min<qsizetype>(first + count, list.size()) - 1;
    if (last <= first)
        return;
    // Any other direction text sorts descending.
    const bool ascending = direction.isEmpty() || direction == QLatin1String("A");
    auto before = [ascending](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseSensitive);
        return ascending ? c < 0 : c > 0;
    };

    // Quicksort over an explicit stack of ranges; the middle element is the pivot. The larger
    // part waits on the stack so it never holds more than about log2(count) ranges.
    std::vector<std::pair<int, int>> pending{{first, last}};
    while (!pending.empty()) {
        auto [low, high] = pending.back();
        pending.pop_back();
        while (low < high) {
            // The pivot is copied because the swaps below can move the element it came from.
            const QString pivot = list.at(low + (high - low) / 2);
            int i = low;
            int j = high;
            // The scans stop at any element equal to the pivot, and the pivot itself lies in the
            // range, so i and j stay within low..high.
            while (i <= j) {
                while (before(list.at(i), pivot)) ++i;
                while (before(pivot, list.at(j))) --j;
                if (i <= j) {
                    list.swapItemsAt(i, j);
                    ++i;
                    --j;
                }
            }
            // The shorter side is sorted next in this loop and the longer side is pushed. This is
            // what keeps the stack small.
            if (j - low < high - i) {
                if (i < high)
                    pending.emplace_back(i, high);
                high = j;
            } else {
                if (low < j)
                    pending.emplace_back(low, j);
                low = i;
            }
        }
    }
}

}  // namespace qm
