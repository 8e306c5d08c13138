#include "loaders/fieldreads.h"

#include "shell/errors.h"
#include "shell/leadingnumber.h"

namespace qm {

std::unique_ptr<RecordSet> RunRequiredQuery(QueryRunner& runner, const QString& sql) {
    auto rs = runner.RunQuery(sql);
    if (!rs)
        throw QueryFailed(QStringLiteral("The company file could not be read: ") + sql);
    return rs;
}

QString SqlQuoted(const QString& text) {
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return quoted;
}

QString EffectiveDateOrder(const QString& dateOrder) {
    return dateOrder == QStringLiteral("MDY") ? dateOrder : QStringLiteral("DMY");
}

namespace {

QDate IsoDate(const QString& text) {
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
    const int value = text.mid(from, 2).toInt(&ok);
    return ok ? value : -1;
}

}  // namespace

QString DateFieldText(const RecordSet& rs, const QString& column, const QString& dateOrder) {
    const FieldValue& value = rs.field(column);
    if (value.kind() == FieldValue::Kind::Text) {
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
    if (text.size() != 8 && text.size() != 10)
        return {};
    const bool mdy = EffectiveDateOrder(dateOrder) == QStringLiteral("MDY");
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
            return 0.0;
    }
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
