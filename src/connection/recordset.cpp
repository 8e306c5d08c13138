#include "connection/recordset.h"

#include "shell/errors.h"

#include <cmath>
#include <cstring>

namespace qm {

FieldValue FieldValue::text(QString value) {
    FieldValue v;
    v.m_kind = Kind::Text;
    v.m_text = std::move(value);
    return v;
}

FieldValue FieldValue::integer(qint64 value) {
    FieldValue v;
    v.m_kind = Kind::Integer;
    v.m_bits = value;
    return v;
}

FieldValue FieldValue::real(double value) {
    FieldValue v;
    v.m_kind = Kind::Double;
    std::memcpy(&v.m_bits, &value, sizeof value);
    return v;
}

FieldValue FieldValue::money(Money value) {
    FieldValue v;
    v.m_kind = Kind::Money;
    v.m_bits = value.raw();
    return v;
}

FieldValue FieldValue::date(QDate value) {
    FieldValue v;
    v.m_kind = Kind::Date;
    v.m_bits = value.toJulianDay();
    return v;
}

double FieldValue::realValue() const {
    double value = 0.0;
    std::memcpy(&value, &m_bits, sizeof value);
    return value;
}

QString FieldValue::toText(const QString& dateOrder) const {
    switch (m_kind) {
        case Kind::Null:
            return {};
        case Kind::Text:
            return m_text;
        case Kind::Integer:
            return QString::number(integerValue());
        case Kind::Double:
            return QString::number(realValue(), 'g', 15);
        case Kind::Money: {
            // Plain decimal without trailing zeros, as a currency value reads as text.
            QString s = moneyValue().toString(4);
            while (s.endsWith(u'0')) s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
            return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
        }
        case Kind::Date:
            if (!dateValue().isValid())
                return {};
            return dateValue().toString(dateOrder == QStringLiteral("MDY")
                                            ? QStringLiteral("MM/dd/yyyy")
                                            : QStringLiteral("dd/MM/yyyy"));
    }
    return {};
}

qint64 FieldValue::toInteger() const {
    switch (m_kind) {
        case Kind::Integer:
            return integerValue();
        case Kind::Double:
            if (!std::isfinite(realValue()) || std::fabs(realValue()) > 9.2e18)
                return 0;
            return qint64(std::round(realValue()));
        case Kind::Money:
            return moneyValue().wholeUnits();
        case Kind::Text: {
            const auto parsed = Money::parse(m_text);
            return parsed ? parsed->wholeUnits() : 0;
        }
        default:
            return 0;
    }
}

double FieldValue::toDouble() const {
    switch (m_kind) {
        case Kind::Integer:
            return double(integerValue());
        case Kind::Double:
            return realValue();
        case Kind::Money:
            return moneyValue().toDouble();
        case Kind::Text: {
            bool ok = false;
            const double d = m_text.trimmed().toDouble(&ok);
            return ok ? d : 0.0;
        }
        default:
            return 0.0;
    }
}

Money FieldValue::toMoney() const {
    switch (m_kind) {
        case Kind::Integer:
            return Money::fromUnits(integerValue());
        case Kind::Double:
            return Money::fromDouble(realValue());
        case Kind::Money:
            return moneyValue();
        case Kind::Text:
            return Money::parse(m_text).value_or(Money());
        default:
            return Money();
    }
}

QDate FieldValue::toDate() const {
    if (m_kind == Kind::Date)
        return dateValue();
    if (m_kind == Kind::Text)
        return QDate::fromString(m_text.left(10), QStringLiteral("yyyy-MM-dd"));
    return {};
}

RecordSet::RecordSet(QStringList columns, std::vector<std::vector<FieldValue>> rows,
                     QString dateOrder)
    : m_columns(std::move(columns)), m_rows(std::move(rows)), m_dateOrder(std::move(dateOrder)) {
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString key = m_columns[i].toUpper();
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
}

void RecordSet::moveNext() {
    if (m_current < m_rows.size())
        ++m_current;
}

bool RecordSet::hasColumn(const QString& column) const {
    return columnPosition(column) >= 0;
}

// Loaders read the same few names row after row: a name is upper-cased and looked up once per
// result, later reads of the same text find its position by address. Held entries keep their
// text alive, so an address can never be reused by another name while it is remembered.
int RecordSet::columnPosition(const QString& column) const {
    const QChar* data = column.constData();
    const qsizetype size = column.size();
    for (const ResolvedName& entry : m_resolved)
        if (entry.name.constData() == data && entry.name.size() == size)
            return entry.position;
    const auto it = m_index.constFind(column.toUpper());
    const int position = it == m_index.constEnd() ? -1 : *it;
    constexpr size_t MaxRemembered = 64;
    if (m_resolved.size() < MaxRemembered && !column.isNull())
        m_resolved.push_back(ResolvedName{column, position});
    return position;
}

const FieldValue& RecordSet::field(const QString& column) const {
    const int position = columnPosition(column);
    if (position < 0)
        throw RunError(QStringLiteral("Item cannot be found in the collection corresponding to "
                                      "the requested name or ordinal. (%1)")
                           .arg(column));
    if (eof())
        throw RunError(
            QStringLiteral("Either BOF or EOF is True, or the current record has "
                           "been deleted. Requested operation requires a current "
                           "record."));
    const auto& row = m_rows[m_current];
    static const FieldValue null;
    return position < int(row.size()) ? row[size_t(position)] : null;
}

}  // namespace qm
