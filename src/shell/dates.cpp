/*
 * Reads, checks and rewrites date texts whose day and month order comes from the date-order
 * argument, with MonthFirst choosing the order everywhere and FullYear windowing two-digit years.
 * IsValidDate and DateToYYMMDD cut the fields at fixed positions, so they rely on the two-digit
 * day and month that NormaliseDate and CompleteDate produce. NormaliseDate splits on "/" instead
 * and reports bad characters through the Ui message box.
 */
#include "shell/dates.h"

#include "platform/ui.h"
#include "shell/leadingnumber.h"

#include <QDate>
#include <QStringList>

namespace qm {

namespace {

bool MonthFirst(QStringView dateOrder) {
    return dateOrder == u"MDY";
}

// Two-digit years: above 80 is the 1900s, the rest the 2000s.
int FullYear(int twoDigitYear) {
    // For example 81 gives 1981, while 80 gives 2080 and 00 gives 2000.
    return twoDigitYear > 80 ? 1900 + twoDigitYear : 2000 + twoDigitYear;
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool AllDigits(QStringView text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

}  // namespace

bool IsValidDate(QStringView date, QStringView dateOrder) {
    // Positions 0..1 and 3..4 hold the first two parts whatever the separators are. The year's
    // last two digits sit at 8..9 in a ten-character date and at 6..7 otherwise; a part past the
    // end reads as 0.
    const double first = ReadLeadingNumber(date.mid(0, 2));
    const double second = ReadLeadingNumber(date.mid(3, 2));
    const double year = ReadLeadingNumber(date.size() == 10 ? date.mid(8, 2) : date.mid(6, 2));
    const double day = MonthFirst(dateOrder) ? second : first;
    const double month = MonthFirst(dateOrder) ? first : second;

    // An unreadable part reads as 0, so it fails here as a month or a day.
    if (!(month >= 1 && month <= 12) || !(day >= 1))
        return false;
    int lastDay = 31;
    switch (int(month)) {
        case 4:
        case 6:
        case 9:
        case 11:
            lastDay = 30;
            break;
        case 2:
            // For example "29/02/00" in DMY gives year 0, which becomes 2000, a leap year, so day
            // 29 is allowed.
            lastDay = IsLeapYear(FullYear(int(year))) ? 29 : 28;
            break;
        default:
            break;
    }
    return day <= lastDay;
}

void NormaliseDate(QString& date, bool& error, QStringView dateOrder, platform::Ui& ui) {
    error = false;
    // Separators are unified before the character check, so "05-03-2024" passes as "05/03/2024".
    for (QChar& c : date) {
        if (c == u'-' || c == u'.')
            c = u'/';
    }
    for (const QChar c : std::as_const(date)) {
        if (c != u'/' && !(c >= u'0' && c <= u'9'))
            error = true;
    }

    const bool monthFirst = MonthFirst(dateOrder);
    if (error) {
        // The error text replaces the date itself, so the caller's variable holds the message
        // afterwards.
        date = QStringLiteral("Error in Date\r\n\r\nThe format should be ") +
               (monthFirst ? QStringLiteral("mm/dd/yyyy") : QStringLiteral("dd/mm/yyyy")) +
               QStringLiteral("\r\n");
        ui.message(date,
                   monthFirst ? QStringLiteral("Problem in Date format")
                              : QStringLiteral("Problem in Date"),
                   platform::Icon::Information);
        return;
    }

    // Day, month and year as numbers between "/"; one- or two-digit days and months, years of
    // one or two digits (windowed as in IsValidDate) or of four digits.
    const QStringList parts = date.split(u'/');
    // Each early return from here on leaves the text with "/" separators but otherwise as typed,
    // with error still clear.
    if (parts.size() != 3)
        return;
    const QString& dayText = monthFirst ? parts[1] : parts[0];
    const QString& monthText = monthFirst ? parts[0] : parts[1];
    const QString& yearText = parts[2];
    if (!AllDigits(dayText) || !AllDigits(monthText) || !AllDigits(yearText))
        return;
    if (dayText.size() > 2 || monthText.size() > 2)
        return;
    int year = yearText.toInt();
    // For example "5/3/24" in DMY gives 2024-03-05, written as "05/03/2024". A three-digit year,
    // or one longer than four digits, is left unchanged.
    if (yearText.size() <= 2)
        year = FullYear(year);
    else if (yearText.size() != 4)
        return;
    const QDate parsed(year, monthText.toInt(), dayText.toInt());
    // QDate refuses impossible days such as 31/04, so that text is left as typed.
    if (!parsed.isValid() || year < 1)
        return;

    date = parsed.toString(monthFirst ? u"MM/dd/yyyy" : u"dd/MM/yyyy");
}

QString CompleteDate(QStringView typed, platform::Ui& ui) {
    if (typed.isEmpty())
        return {};
    QString text = typed.toString();
    text.replace(u'.', u'/');
    QString result;
    // Only texts with exactly two "/" are padded. Longer parts are kept as typed, and an empty
    // part, as in "5//24", stays empty.
    if (text.count(u'/') == 2) {
        QStringList parts = text.split(u'/');
        for (QString& part : parts) {
            if (part.size() == 1)
                part.prepend(u'0');
        }
        result = parts.join(u'/');
    }
    if (result.isEmpty())
        ui.message(QStringLiteral("The date is not valid"), QStringLiteral("Bad Date"),
                   platform::Icon::Critical);
    return result;
}

QString DateToYYMMDD(QStringView date, QStringView dateOrder) {
    qsizetype start = 0;
    while (start < date.size() && date[start] == u' ') ++start;
    const QStringView text = date.mid(start);
    QStringView year;
    if (text.size() == 8)
        year = text.mid(6, 2);
    else if (text.size() == 10)
        year = text.mid(8, 2);
    else
        return QStringLiteral("      ");
    const QStringView first = text.mid(0, 2);
    const QStringView second = text.mid(3, 2);
    // For example "05/03/24" in DMY gives "24" + "03" + "05" = "240305".
    QString key;
    key.append(year);
    key.append(MonthFirst(dateOrder) ? first : second);
    key.append(MonthFirst(dateOrder) ? second : first);
    return key;
}

}  // namespace qm
