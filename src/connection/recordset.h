#pragma once

#include "shell/money.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qm {

// One value of a fetched row, in its column's type.
class FieldValue {
public:
    enum class Kind { Null, Text, Integer, Double, Money, Date };

    FieldValue() = default;
    static FieldValue text(QString value);
    static FieldValue integer(qint64 value);
    static FieldValue real(double value);
    static FieldValue money(Money value);
    static FieldValue date(QDate value);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }

    // Conversions never fail: NULL and unreadable values give "" / 0 / an invalid date.
    // A date reads as text in the company's date order: "dd/mm/yyyy" for "DMY",
    // "mm/dd/yyyy" for "MDY".
    QString toText(const QString& dateOrder = QStringLiteral("DMY")) const;
    qint64 toInteger() const;  // doubles and money round half away from zero
    double toDouble() const;
    Money toMoney() const;     // text is parsed exactly; doubles round to 4 places
    QDate toDate() const;      // text in "yyyy-mm-dd" form is read too

private:
    Kind m_kind = Kind::Null;
    QString m_text;
    qint64 m_integer = 0;
    double m_real = 0.0;
    Money m_money;
    QDate m_date;
};

// The complete, read-only result of a query. It is positioned on its first row when it has
// one; fields are read by column name (letter case ignored, as the driver does).
class RecordSet {
public:
    RecordSet() = default;
    RecordSet(QStringList columns, std::vector<std::vector<FieldValue>> rows,
              QString dateOrder = QStringLiteral("DMY"));

    int rowCount() const { return int(m_rows.size()); }
    bool eof() const { return m_current >= m_rows.size(); }
    void moveNext();
    void moveFirst() { m_current = 0; }
    const QStringList& columns() const { return m_columns; }
    bool hasColumn(const QString& column) const;

    // The current row's value. Throws RunError when the column does not exist or there is
    // no current row (the caller's SQL and column names must agree).
    const FieldValue& field(const QString& column) const;

    QString text(const QString& column) const { return field(column).toText(m_dateOrder); }
    qint64 integer(const QString& column) const { return field(column).toInteger(); }
    double real(const QString& column) const { return field(column).toDouble(); }
    Money money(const QString& column) const { return field(column).toMoney(); }
    QDate date(const QString& column) const { return field(column).toDate(); }
    bool isNull(const QString& column) const { return field(column).isNull(); }

private:
    QStringList m_columns;
    QHash<QString, int> m_index;  // upper-cased column name -> position
    std::vector<std::vector<FieldValue>> m_rows;
    size_t m_current = 0;
    QString m_dateOrder = QStringLiteral("DMY");
};

// Runs SQL against the company file. The connection implements it; tests use a fake.
class QueryRunner {
public:
    virtual ~QueryRunner() = default;
    // The complete result, or nullptr after a failure (the user has been told why).
    virtual std::unique_ptr<RecordSet> RunQuery(const QString& sql) = 0;
};

}  // namespace qm
