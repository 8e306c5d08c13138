#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qm::sample {

// A failure while writing the sample file; the writer turns it into the error text.
class SampleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A money amount in ten-thousandths (four decimal places), the form the company file's
// DECIMAL(19,4) columns hold.
struct Amount {
    qint64 units = 0;
    static constexpr Amount cents(qint64 c) { return Amount{c * 100}; }
    constexpr Amount operator+(Amount o) const { return Amount{units + o.units}; }
    constexpr Amount operator-(Amount o) const { return Amount{units - o.units}; }
    constexpr Amount operator-() const { return Amount{-units}; }
    Amount& operator+=(Amount o) {
        units += o.units;
        return *this;
    }
    constexpr bool operator==(const Amount&) const = default;
};

// Rounds to whole cents, halves away from zero.
Amount RoundToCents(Amount value);
// value * percent / 100, rounded to cents.
Amount PercentOf(Amount value, qint64 percentHundredths);
// The GST-exclusive part of a GST-inclusive amount (15 per cent), rounded to cents.
Amount ExclusiveOfGst(Amount inclusive);
// quantity (in hundredths) * price, rounded to cents.
Amount Extend(qint64 quantityHundredths, Amount price);

// One column value of a row being written.
class Value {
public:
    enum class Kind { Default, Null, Integer, Real, Text };
    Value() = default;
    Value(int v) : m_kind(Kind::Integer), m_integer(v) {}
    Value(qint64 v) : m_kind(Kind::Integer), m_integer(v) {}
    Value(double v) : m_kind(Kind::Real), m_real(v) {}
    Value(Amount v) : m_kind(Kind::Real), m_real(double(v.units) / 10000.0) {}
    Value(const char* v) : m_kind(Kind::Text), m_text(v) {}
    Value(const QString& v) : m_kind(Kind::Text), m_text(v.toUtf8()) {}
    Value(QLatin1String v) : m_kind(Kind::Text), m_text(QString(v).toUtf8()) {}
    Value(const QDate& d)
        : m_kind(d.isValid() ? Kind::Text : Kind::Null),
          m_text(d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() : QByteArray()) {
    }
    static Value null() {
        Value v;
        v.m_kind = Kind::Null;
        return v;
    }

    Kind kind() const { return m_kind; }
    qint64 integer() const { return m_integer; }
    double real() const { return m_real; }
    const QByteArray& text() const { return m_text; }

private:
    Kind m_kind = Kind::Default;
    qint64 m_integer = 0;
    double m_real = 0.0;
    QByteArray m_text;
};

// The open sample database: statements run directly, and prepared inserts per table.
class SampleDb {
public:
    explicit SampleDb(sqlite3* db) : m_db(db) {}
    sqlite3* handle() const { return m_db; }
    void exec(const QString& sql);  // throws SampleError

private:
    sqlite3* m_db;
};

// Writes rows into one table of the schema. A row is filled by column name; columns left
// unset get the empty value of their type (empty text, zero, or NULL for dates).
class TableWriter {
public:
    TableWriter(SampleDb& db, const char* table);
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    TableWriter& set(const char* column, const Value& value);
    void insert();  // writes the row and starts a new, empty one; throws SampleError
    qint64 rowsWritten() const { return m_rows; }
    const char* table() const { return m_table; }

private:
    int columnIndex(const char* column) const;

    SampleDb& m_db;
    const char* m_table;
    sqlite3_stmt* m_statement = nullptr;
    std::vector<const char*> m_columns;
    std::vector<const char*> m_types;
    std::vector<Value> m_row;
    qint64 m_rows = 0;
};

}  // namespace qm::sample
