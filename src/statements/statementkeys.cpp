/*
 * Builds the fixed-width sort keys of statement lines and reads their group, number and
 * brought-forward mark back out. It also holds two statement helpers: one reads a group discount
 * rate from card notes, the other sets the tab columns of format 5. The date and invoice keys are
 * built first and passed into StatementSaleKey, and ReadStatementKey takes the same number width
 * that the keys were written with.
 */
#include "statements/statementkeys.h"

#include "shell/dates.h"
#include "shell/leadingnumber.h"
#include "shell/textutil.h"

#include <cmath>

namespace qm {

namespace {

QString ZeroPadded(const QString& text, int width) {
    // Text already at or over the width is kept whole, not cut.
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char('0')) + text;
}

}  // namespace

QString PadField(QStringView text, int width) {
    if (text.size() >= width)
        return text.left(width).toString();
    return text.toString() + QString(width - text.size(), QLatin1Char(' '));
}

QString StatementDateKey(QStringView invoiceDate, QStringView dateOrder, bool newestFirst) {
    const QString key = DateToYYMMDD(invoiceDate, dateOrder);
    if (!newestFirst)
        return key;
    const qint64 value = qint64(ReadLeadingNumber(key));
    // Reverses the order: date key "250315" gives 1000000 - 250315 = 749685, so later dates get
    // smaller keys.
    return ZeroPadded(QString::number(1000000 - value), 6);
}

QString StatementInvoiceKey(QStringView invoiceNumber, bool newestFirst) {
    if (newestFirst) {
        const double value = ReadLeadingNumber(invoiceNumber);
        // An invoice number whose value is not above 0 keeps its own text, left-padded with zeros.
        if (value > 0) {
            const double reversed = 1000000.0 - value;
            // A whole number prints as one; an invoice number too long for that prints in
            // 15 significant digits.
            QString text = std::fabs(reversed) < 9.0e18 && reversed == double(qint64(reversed))
                               ? QString::number(qint64(reversed))
                               : QString::number(reversed, 'g', 15);
            return ZeroPadded(text, 6);
        }
    }
    return ZeroPadded(invoiceNumber.toString(), 6);
}

QString StatementSaleKey(QStringView group, QStringView customerName, const QString& dateKey,
                         const QString& invoiceKey, int saleNumber, bool longForm,
                         int numberWidth) {
    QString key = PadField(group, StatementKeyGroupWidth);
    if (longForm)
        key += PadField(customerName, StatementKeyNameWidth);
    return key + dateKey + invoiceKey + ZeroPadded(QString::number(saleNumber), numberWidth);
}

QString BroughtForwardKey(QStringView group, QStringView customerName, int cardPosition,
                          bool longForm, int numberWidth) {
    // A brought-forward line has no invoice, so six blanks stand in the invoice key's place.
    return StatementSaleKey(group, customerName, QStringLiteral("000000"), QString(6, u' '),
                            cardPosition, longForm, numberWidth);
}

StatementKeyParts ReadStatementKey(QStringView key, int keyDatePos, int numberWidth) {
    StatementKeyParts parts;
    QStringView group = key.left(StatementKeyGroupWidth);
    while (!group.isEmpty() && group.back() == u' ') group.chop(1);
    parts.Group = group.toString();
    parts.Number = int(ReadLeadingNumber(key.right(numberWidth)));
    // keyDatePos is 1-based, hence the - 1.
    parts.BroughtForward = key.mid(keyDatePos - 1, 6) == u"000000";
    return parts;
}

double GroupDiscountRate(const QString& notes) {
    if (!notes.toUpper().contains(QStringLiteral("GROUP DISCOUNT")))
        return 0.0;
    const qsizetype percent = notes.indexOf(QLatin1Char('%'));
    QString digits;
    // Scans backwards from the character before the first "%". Without a "%", percent is -1, the
    // loop does not run, and the rate comes out 0.
    for (qsizetype i = percent - 1; i >= 0; --i) {
        const QChar c = notes[i];
        if (c.isDigit() && c.unicode() < 128) {
            digits.prepend(c);
        } else if (c == u'.') {
            digits.prepend(c);
        } else if (c == u' ' && digits.isEmpty()) {
            continue;
        } else {
            break;
        }
    }
    const double value = ReadLeadingNumber(digits);
    if (value < 1.0 || value > 100.0)
        return 0.0;
    return RoundToPlaces(value / 100.0, 3);
}

void ApplyFormat5Tabs(Settings& settings) {
    settings.DateTab = 15;
    settings.RefTab = 35;
    settings.DescrTab = 40;
    settings.DebitTab = 65;
    settings.BalanceTab = 88;
    // With both numbers printed, the columns become Ref2Tab 50, DescrTab 50, DebitTab 75 and
    // BalanceTab 98.
    if (settings.PrintOrderandInvoice) {
        settings.Ref2Tab = settings.RefTab + 15;
        settings.DescrTab += 10;
        settings.DebitTab += 10;
        settings.BalanceTab += 10;
    }
}

}  // namespace qm
