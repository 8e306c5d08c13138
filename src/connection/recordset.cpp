/*
 * Holds query results as typed values and reads them back by column name. FieldValue holds one
 * value of one kind; its text is either its own or a view of text held elsewhere. RowStore packs a
 * result's cells into one vector and all of its text into one char16_t buffer. RecordSet keeps a
 * current-row index over a RowStore and turns column names into positions through an upper-cased
 * index and a cache keyed by the name's address. A field read goes name → columnPosition →
 * RowStore::value, which returns text as a view into the store; copying or moving that value turns
 * the view into owned text.
 */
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
    // The double's bit pattern is copied into the integer slot; realValue copies it back, so the
    // exact value round-trips.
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
    // Dates are kept as a Julian day number, so dateValue rebuilds the QDate with fromJulianDay.
    v.m_bits = value.toJulianDay();
    return v;
}

FieldValue FieldValue::textView(QStringView value) {
    FieldValue v;
    v.m_kind = Kind::Text;
    v.m_view = value.utf16();
    // For a view, m_bits holds the character count that textValue uses as the view's length.
    v.m_bits = value.size();
    // A non-null m_view is what marks a value as a view in textValue, take and the move
    // assignment, so an empty view with a null pointer would otherwise read as an owned empty
    // text.
    if (!v.m_view)
        v.m_view = u"";  // an empty text is still a text, never NULL
    return v;
}

// Used by copying, and by moving from a view. A view's characters are copied into m_text, and
// m_bits is cleared because it held the view's length, which means nothing for owned text.
void FieldValue::take(const FieldValue& other) {
    m_kind = other.m_kind;
    m_view = nullptr;
    if (other.m_view) {
        m_bits = 0;
        m_text = other.textValue().toString();
    } else {
        m_bits = other.m_bits;
        m_text = other.m_text;
    }
}

FieldValue::FieldValue(const FieldValue& other) {
    take(other);
}

FieldValue::FieldValue(FieldValue&& other) noexcept {
    *this = std::move(other);
}

FieldValue& FieldValue::operator=(const FieldValue& other) {
    if (this != &other)
        take(other);
    return *this;
}

FieldValue& FieldValue::operator=(FieldValue&& other) noexcept {
    if (this == &other)
        return *this;
    if (other.m_view) {
        take(other);  // a view's text is copied, as it may not outlive its record set
        return *this;
    }
    m_kind = other.m_kind;
    m_bits = other.m_bits;
    m_view = nullptr;
    // Only owned text is moved; other kinds need nothing more than their bits.
    m_text = std::move(other.m_text);
    return *this;
}

bool FieldValue::textIs(QStringView text) const {
    return m_kind == Kind::Text && textValue() == text;
}

bool FieldValue::textIs(QLatin1StringView text, const QString& dateOrder) const {
    if (m_kind == Kind::Text)
        return textValue() == text;
    // Non-text kinds are compared through their text form, so an integer 42 matches "42" and a
    // date matches its text in the given date order.
    return toText(dateOrder) == text;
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
            return m_view ? textValue().toString() : m_text;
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
            // A result of "-0" is written as "0".
            return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
        }
        case Kind::Date:
            if (!dateValue().isValid())
                return {};
            // Only "MDY" puts the month first; any other order, including an empty one, gives day
            // first.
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
            // Values that are not finite, or that lie beyond about ±9.2e18 (near the qint64
            // limit), give 0, so the cast below stays in range. std::round rounds halves away from
            // zero, so 2.5 gives 3 and -2.5 gives -3.
            if (!std::isfinite(realValue()) || std::fabs(realValue()) > 9.2e18)
                return 0;
            return qint64(std::round(realValue()));
        case Kind::Money:
            return moneyValue().wholeUnits();
        case Kind::Text: {
            // Text is read with the money parser, and the result is its whole units. Text the
            // parser rejects gives 0.
            const auto parsed = Money::parse(textValue());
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
            // Surrounding blanks are trimmed first; any text that still does not read as a number
            // gives 0.
            const double d = textValue().trimmed().toDouble(&ok);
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
            return Money::parse(textValue()).value_or(Money());
        default:
            return Money();
    }
}

QDate FieldValue::toDate() const {
    if (m_kind == Kind::Date)
        return dateValue();
    if (m_kind == Kind::Text)
        return QDate::fromString(textValue().left(10).toString(), QStringLiteral("yyyy-MM-dd"));
    return {};
}

void RowStore::clear(int columnCount) {
    m_columns = columnCount;
    m_emptyRows = 0;
    // std::vector::clear keeps capacity, so a reused store appends without growing again.
    m_cells.clear();
    m_text.clear();
}

void RowStore::appendReal(double value) {
    Cell cell{FieldValue::Kind::Double, 0, 0};
    std::memcpy(&cell.bits, &value, sizeof value);
    m_cells.push_back(cell);
}

void RowStore::appendDate(QDate value) {
    m_cells.push_back(Cell{FieldValue::Kind::Date, 0, value.toJulianDay()});
}

void RowStore::appendText(QStringView value) {
    // A text cell stores its start offset in m_text in bits and its length in length.
    const size_t start = m_text.size();
    const char16_t* text = value.utf16();
    m_text.insert(m_text.end(), text, text + value.size());
    m_cells.push_back(Cell{FieldValue::Kind::Text, qint32(value.size()), qint64(start)});
}

void RowStore::appendUtf8(const char* value, qsizetype size) {
    // Plain ASCII, the common case, is widened in place; anything else goes through the
    // full decoder.
    const size_t start = m_text.size();
    // The buffer is grown once before the loop, so out stays valid while ASCII bytes are widened
    // one to one.
    m_text.resize(start + size_t(size));
    char16_t* out = m_text.data() + start;
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c >= 0x80) {
            // At the first byte of 0x80 or above, the characters widened so far are dropped and
            // the whole input is decoded as UTF-8. The text is then stored once, through
            // appendText.
            m_text.resize(start);
            appendText(QString::fromUtf8(value, size));
            return;
        }
        out[i] = c;
    }
    m_cells.push_back(Cell{FieldValue::Kind::Text, qint32(size), qint64(start)});
}

void RowStore::append(const FieldValue& value) {
    // Text is always copied into the store's buffer, whether the value owns it or views it. Other
    // kinds keep only their bits.
    if (value.m_kind == FieldValue::Kind::Text)
        appendText(value.textValue());
    else
        m_cells.push_back(Cell{value.m_kind, 0, value.m_bits});
}

void RowStore::appendRow(const std::vector<FieldValue>& row) {
    // A store without columns cannot count rows from its cells, so it only counts how many rows
    // were appended.
    if (m_columns == 0) {
        ++m_emptyRows;
        return;
    }
    for (int c = 0; c < m_columns; ++c) {
        if (size_t(c) < row.size())
            append(row[size_t(c)]);
        else
            appendNull();
    }
}

FieldValue RowStore::value(int row, int column) const {
    const Cell& cell = m_cells[size_t(row) * size_t(m_columns) + size_t(column)];
    // Text is not copied: the returned view points into m_text. Appending more text can reallocate
    // that buffer.
    if (cell.kind == FieldValue::Kind::Text)
        return FieldValue::textView(QStringView(m_text.data() + cell.bits, qsizetype(cell.length)));
    FieldValue value;
    value.m_kind = cell.kind;
    value.m_bits = cell.bits;
    return value;
}

RecordSet::RecordSet(QStringList columns, std::vector<std::vector<FieldValue>> rows,
                     QString dateOrder)
    : m_columns(std::move(columns)),
      m_rows(int(m_columns.size())),
      m_dateOrder(std::move(dateOrder)) {
    for (const auto& row : rows) m_rows.appendRow(row);
    indexColumns();
}

RecordSet RecordSet::fromRows(QStringList columns, RowStore rows, QString dateOrder) {
    RecordSet set;
    set.m_columns = std::move(columns);
    // The store's column count is kept as given. It may be less than the number of names; field
    // returns NULL for positions past it.
    set.m_rows = std::move(rows);
    set.m_dateOrder = std::move(dateOrder);
    set.indexColumns();
    return set;
}

// For names that differ only in letter case, the first position wins, because later duplicates are
// skipped. Called only on a freshly built set, so m_index starts empty.
void RecordSet::indexColumns() {
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString key = m_columns[i].toUpper();
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
}

QString RecordSet::text(const QString& column, const QString& same) const {
    const FieldValue value = field(column);
    // Returning `same` hands back the caller's shared QString instead of building a new one. This
    // happens only for a text value and a non-null `same`.
    if (value.kind() == FieldValue::Kind::Text && !same.isNull() && value.textIs(same))
        return same;
    return value.toText(m_dateOrder);
}

RowStore RecordSet::takeRows() {
    RowStore rows = std::move(m_rows);
    // The set keeps its columns but gets an empty store with the same column count, so rowCount is
    // 0 and eof is true afterwards.
    m_rows = RowStore(int(m_columns.size()));
    m_current = 0;
    return rows;
}

void RecordSet::moveNext() {
    // The index stops at rowCount, so further calls leave eof true.
    if (m_current < rowCount())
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
    // Names not found are remembered too, with position -1, so repeated checks for a missing
    // column also skip the hash.
    const auto it = m_index.constFind(column.toUpper());
    const int position = it == m_index.constEnd() ? -1 : *it;
    constexpr size_t MaxRemembered = 64;
    // Past 64 remembered names, lookups still work but go through the hash every time. A null name
    // is never remembered.
    if (m_resolved.size() < MaxRemembered && !column.isNull())
        m_resolved.push_back(ResolvedName{column, position});
    return position;
}

FieldValue RecordSet::field(const QString& column) const {
    const int position = columnPosition(column);
    // An unknown column is reported before a missing current row, so a wrong name is named even on
    // an empty result.
    if (position < 0)
        throw RunError(QStringLiteral("Item cannot be found in the collection corresponding to "
                                      "the requested name or ordinal. (%1)")
                           .arg(column));
    if (eof())
        throw RunError(
            QStringLiteral("Either BOF or EOF is True, or the current record has "
                           "been deleted. Requested operation requires a current "
                           "record."));
    // Covers a RowStore from fromRows that has fewer columns than names.
    if (position >= m_rows.columnCount())
        return FieldValue();
    return m_rows.value(m_current, position);
}

}  // namespace qm
