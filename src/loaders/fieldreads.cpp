/*
 * Turns driver field values into the loaders' types and raises the loaders' errors. The query
 * wrappers turn a failed run into QueryFailed. The date readers accept a date value, an ISO text,
 * or a text in the company's day/month order. The amount, number, quantity and sale-date readers
 * pass bad values to Unreadable, which raises DataProblem naming the owner, the column and the raw
 * text. NULL reads as zero, or as an invalid date.
 */
#include "loaders/fieldreads.h"

#include "shell/errors.h"
#include "shell/leadingnumber.h"

#include <cmath>
#include <limits>

namespace qm {

std::unique_ptr<RecordSet> RunRequiredQuery(QueryRunner& runner, const QString& sql) {
    auto rs = runner.RunQuery(sql);
    // A null recordset is the runner's sign of failure, and the SQL is put in the message.
    if (!rs)
        throw QueryFailed(QStringLiteral("The company file could not be read: ") + sql);
    return rs;
}

void RunRequiredQueryInPieces(QueryRunner& runner, const QString& sql,
                              const std::function<void(RecordSet&)>& piece) {
    if (!runner.RunQueryInPieces(sql, piece))
        throw QueryFailed(QStringLiteral("The company file could not be read: ") + sql);
}

QString SqlQuoted(const QString& text) {
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return quoted;
}

QString EffectiveDateOrder(const QString& dateOrder) {
    // Only the exact text "MDY" is kept; "mdy", "YMD" or an empty text all give "DMY".
    return dateOrder == QStringLiteral("MDY") ? dateOrder : QStringLiteral("DMY");
}

namespace {

QDate IsoDate(const QString& text) {
    // Positions 4 and 7 must be dashes, so "2026-02-12T00:00" reads by its first ten characters,
    // while "12/02/2026" gives an invalid date here.
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

QString OrderFormat(const QString& dateOrder) {
    return EffectiveDateOrder(dateOrder) == QStringLiteral("MDY") ? QStringLiteral("MM/dd/yyyy")
                                                                  : QStringLiteral("dd/MM/yyyy");
}

int TwoDigits(const QString& text, int from) {
    bool ok = false;
    // A part that does not read as a number gives -1, which the callers treat as unreadable.
    const int value = text.mid(from, 2).toInt(&ok);
    return ok ? value : -1;
}

}  // namespace

QString DateFieldText(const RecordSet& rs, const QString& column, const QString& dateOrder) {
    const FieldValue& value = rs.field(column);
    if (value.kind() == FieldValue::Kind::Text) {
        // Only text values are rewritten: "2026-02-12" with "DMY" gives "12/02/2026". Other kinds
        // and non-ISO text fall back to rs.text.
        const QDate iso = IsoDate(value.toText());
        if (iso.isValid())
            return iso.toString(OrderFormat(dateOrder));
    }
    return rs.text(column);
}

QDate DateFieldValue(const RecordSet& rs, const QString& column, const QString& dateOrder) {
    const FieldValue& value = rs.field(column);
    if (value.kind() == FieldValue::Kind::Date)
        return value.toDate();
    if (value.kind() != FieldValue::Kind::Text)
        return {};
    const QString text = value.toText().trimmed();
    const QDate iso = IsoDate(text);
    if (iso.isValid())
        return iso;
    // After the ISO check, only 8- or 10-character texts remain. The separators are never checked;
    // only the two-digit fields at 0, 3 and 6 are read.
    if (text.size() != 8 && text.size() != 10)
        return {};
    const bool mdy = EffectiveDateOrder(dateOrder) == QStringLiteral("MDY");
    // With MDY the month comes first: "02/12/2026" gives month 2 and day 12.
    const int day = TwoDigits(text, mdy ? 3 : 0);
    const int month = TwoDigits(text, mdy ? 0 : 3);
    int year = -1;
    if (text.size() == 10) {
        bool ok = false;
        year = text.mid(6, 4).toInt(&ok);
        if (!ok)
            year = -1;
    } else {
        year = TwoDigits(text, 6);
        if (year >= 0)
            year += year > 80 ? 1900 : 2000;
    }
    if (day < 0 || month < 0 || year < 0)
        return {};
    // QDate gives an invalid date for impossible days such as 31/02, which callers can test.
    return QDate(year, month, day);
}

double LeadingNumberField(const RecordSet& rs, const QString& column) {
    const FieldValue& value = rs.field(column);
    switch (value.kind()) {
        case FieldValue::Kind::Integer:
        case FieldValue::Kind::Double:
        case FieldValue::Kind::Money:
            return value.toDouble();
        case FieldValue::Kind::Text:
            return ReadLeadingNumber(value.toText());
        default:
            // Null and Date values read as 0 here rather than failing; QuantityField rejects a
            // Date itself.
            return 0.0;
    }
}

QString SaleOwner(const QString& invoiceNumber, const QString& invoiceDate) {
    return QStringLiteral("sale ") + invoiceNumber + QStringLiteral(" of ") + invoiceDate;
}

namespace {

[[noreturn]] void Unreadable(const QString& owner, const QString& column, const QString& what,
                             const FieldValue& value) {
    throw DataProblem(QStringLiteral("The %1 in the company file has a value in %2 that cannot "
                                     "be read as %3: \"%4\"")
                          .arg(owner, column, what, value.toText()));
}

}  // namespace

Money MoneyField(const RecordSet& rs, const QString& column, const QString& owner) {
    const FieldValue& value = rs.field(column);
    std::optional<Money> money;
    switch (value.kind()) {
        case FieldValue::Kind::Null:
            return Money();
        case FieldValue::Kind::Money:
            return value.toMoney();
        case FieldValue::Kind::Integer:
            // The bounds max/Scale and min/Scale keep a multiplication by Money::Scale inside
            // qint64. A larger integer leaves `money` empty, so it raises DataProblem.
            if (const qint64 units = value.toInteger();
                units <= std::numeric_limits<qint64>::max() / Money::Scale &&
                units >= std::numeric_limits<qint64>::min() / Money::Scale)
                money = Money::fromUnits(units);
            break;
        case FieldValue::Kind::Double:
            money = Money::tryFromDouble(value.toDouble());
            break;
        case FieldValue::Kind::Text:
            money = Money::parse(value.toText());
            break;
        case FieldValue::Kind::Date:
            // A date never reads as an amount, so `money` stays empty and Unreadable is called.
            break;
    }
    if (!money)
        Unreadable(owner, column, QStringLiteral("an amount"), value);
    return *money;
}

double NumberField(const RecordSet& rs, const QString& column, const QString& owner) {
    const FieldValue& value = rs.field(column);
    double number = 0.0;
    bool ok = true;
    switch (value.kind()) {
        case FieldValue::Kind::Null:
            return 0.0;
        case FieldValue::Kind::Text:
            // The text is trimmed first, so " 12.5 " reads as 12.5; any other text sets `ok`
            // false.
            number = value.toText().trimmed().toDouble(&ok);
            break;
        case FieldValue::Kind::Date:
            ok = false;
            break;
        default:
            number = value.toDouble();
            break;
    }
    // NaN, infinity and anything beyond ±1e15 all raise; for example, 2e15 is rejected.
    if (!ok || !std::isfinite(number) || std::fabs(number) > 1.0e15)
        Unreadable(owner, column, QStringLiteral("a number"), value);
    return number;
}

double QuantityField(const RecordSet& rs, const QString& column, const QString& owner) {
    const FieldValue& value = rs.field(column);
    // This check comes before LeadingNumberField, which would otherwise read a Date as 0 without
    // complaint.
    if (value.kind() == FieldValue::Kind::Date)
        Unreadable(owner, column, QStringLiteral("a quantity"), value);
    const double quantity = LeadingNumberField(rs, column);
    if (!std::isfinite(quantity) || std::fabs(quantity) > MaxLineQuantity)
        Unreadable(owner, column, QStringLiteral("a quantity"), value);
    return quantity;
}

QDate SaleDateField(const RecordSet& rs, const QString& column, const QString& dateOrder,
                    const QString& owner) {
    const FieldValue& value = rs.field(column);
    // NULL and blank text mean a sale without a date, not an error. Only a non-blank value that
    // DateFieldValue cannot read raises DataProblem.
    if (value.isNull() ||
        (value.kind() == FieldValue::Kind::Text && value.toText().trimmed().isEmpty()))
        return {};
    const QDate date = DateFieldValue(rs, column, dateOrder);
    if (!date.isValid())
        Unreadable(owner, column, QStringLiteral("a date"), value);
    return date;
}

QString WithoutLeadingZeros(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u'0') ++i;
    return text.mid(i);
}

QString WithoutTrailingBlanks(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ') --n;
    return text.left(n);
}

}  // namespace qm
