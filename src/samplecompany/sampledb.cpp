/*
 * Provides cent-rounded money arithmetic on Amount and the SQLite plumbing the sample writers use.
 * The money helpers scale an Amount's ten-thousandths, divide with half-away-from-zero rounding to
 * whole cents, and scale back. SampleDb::exec runs plain statements. TableWriter holds one
 * prepared INSERT per schema table: set fills the current row by column name, and insert binds
 * every column, steps the statement and clears the row for the next one.
 */
#include "samplecompany/sampledb.h"

#include "samplecompany/schema.h"

#include <sqlite3.h>
#include <QStringList>
#include <cstring>

namespace qm::sample {

namespace {

qint64 divideRounded(qint64 numerator, qint64 denominator) {
    // Halves away from zero; denominator > 0.
    const qint64 half = denominator / 2;
    // With denominator 100: 250 gives 3, 249 gives 2, and -250 gives -3, because a negative value
    // rounds its magnitude and then takes the sign back.
    return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
}

QString lastError(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

}  // namespace

Amount RoundToCents(Amount value) {
    // 12345 units (1.2345) gives 123 cents, stored back as 12300 units.
    return Amount{divideRounded(value.units, 100) * 100};
}

Amount PercentOf(Amount value, qint64 percentHundredths) {
    // percentHundredths 1500 means 15 per cent: 10.0000 (100000 units) times 1500 over 1000000
    // gives 150 cents, so 1.50.
    return Amount{divideRounded(value.units * percentHundredths, 10000 * 100) * 100};
}

Amount ExclusiveOfGst(Amount inclusive) {
    // Divides by 1.15 in whole cents: 115.00 (1150000 units) times 100 over 11500 gives 10000
    // cents, so 100.00.
    return Amount{divideRounded(inclusive.units * 100, 115 * 100) * 100};
}

Amount Extend(qint64 quantityHundredths, Amount price) {
    // A quantity of 150 hundredths (1.5) at 2.0000 (20000 units) gives 3000000 over 10000, which
    // is 300 cents, so 3.00.
    return Amount{divideRounded(quantityHundredths * price.units, 100 * 100) * 100};
}

void SampleDb::exec(const QString& sql) {
    char* message = nullptr;
    // sqlite3_exec may fill message with an allocated text that sqlite3_free must release; the
    // thrown error carries that text followed by the SQL in brackets.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : lastError(m_db);
        sqlite3_free(message);
        throw SampleError(QStringLiteral("%1 (%2)").arg(text, sql).toStdString());
    }
}

// Column order comes from the schema and fixes both the INSERT's column list and the bind
// positions, so m_row, m_columns and m_types share indexes.
TableWriter::TableWriter(SampleDb& db, const char* table) : m_db(db), m_table(table) {
    const TableDef* def = FindTable(table);
    if (!def)
        throw SampleError(std::string("no table ") + table);
    QStringList names, marks;
    for (const ColumnDef& c : def->columns) {
        m_columns.push_back(c.name);
        m_types.push_back(c.type);
        names << QLatin1String(c.name);
        marks << QStringLiteral("?");
    }
    m_row.resize(m_columns.size());
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(QLatin1String(table), names.join(QStringLiteral(", ")),
                                    marks.join(QStringLiteral(", ")))
                               .toUtf8();
    if (sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &m_statement, nullptr) != SQLITE_OK)
        throw SampleError(lastError(db.handle()).toStdString());
}

TableWriter::~TableWriter() {
    sqlite3_finalize(m_statement);
}

// A linear search with strcmp; a name the schema lacks throws rather than writing to a wrong
// column.
int TableWriter::columnIndex(const char* column) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (std::strcmp(m_columns[i], column) == 0)
            return int(i);
    throw SampleError(std::string("no column ") + m_table + "." + column);
}

TableWriter& TableWriter::set(const char* column, const Value& value) {
    m_row[size_t(columnIndex(column))] = value;
    return *this;
}

void TableWriter::insert() {
    // Reset lets the same statement step again; its old bindings remain, but every position is
    // bound again below.
    sqlite3_reset(m_statement);
    for (size_t i = 0; i < m_row.size(); ++i) {
        const int index = int(i) + 1;
        const Value& v = m_row[i];
        Value::Kind kind = v.kind();
        if (kind == Value::Kind::Default) {
            // Text columns hold an empty text, numbers zero, dates nothing.
            const char* type = m_types[i];
            // A prefix test, so every type from VARCHAR(1) to VARCHAR(255) gets empty text.
            if (std::strncmp(type, "VARCHAR", 7) == 0)
                sqlite3_bind_text(m_statement, index, "", 0, SQLITE_STATIC);
            else if (std::strcmp(type, "DATE") == 0)
                sqlite3_bind_null(m_statement, index);
            else
                sqlite3_bind_int64(m_statement, index, 0);
            continue;
        }
        switch (kind) {
            case Value::Kind::Null:
                sqlite3_bind_null(m_statement, index);
                break;
            case Value::Kind::Integer:
                sqlite3_bind_int64(m_statement, index, v.integer());
                break;
            case Value::Kind::Real:
                sqlite3_bind_double(m_statement, index, v.real());
                break;
            case Value::Kind::Text:
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which the row clearing after the
                // step would otherwise discard.
                sqlite3_bind_text(m_statement, index, v.text().constData(), int(v.text().size()),
                                  SQLITE_TRANSIENT);
                break;
            case Value::Kind::Default:
                break;
        }
    }
    if (sqlite3_step(m_statement) != SQLITE_DONE)
        throw SampleError(QStringLiteral("%1: %2")
                              .arg(QLatin1String(m_table), lastError(m_db.handle()))
                              .toStdString());
    ++m_rows;
    // Every value goes back to Default, so columns not set for the next row take their type's
    // empty value.
    for (Value& v : m_row) v = Value();
}

}  // namespace qm::sample
