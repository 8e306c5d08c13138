#pragma once

#include "shell/money.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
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

    // Conversions never fail: NULL and unreadable values give "" / 0 / an invalid date. Only
    // toMoney of an integer or double that money cannot hold (or that is not finite) raises
    // MoneyOverflow.
    // A date reads as text in the company's date order: "dd/mm/yyyy" for "DMY",
    // "mm/dd/yyyy" for "MDY".
    QString toText(const QString& dateOrder = QStringLiteral("DMY")) const;
    qint64 toInteger() const;  // doubles and money round half away from zero
    double toDouble() const;
    Money toMoney() const;  // text is parsed exactly; doubles round to 4 places
    QDate toDate() const;   // text in "yyyy-mm-dd" form is read too

private:
    // A value of one kind only is held: text in m_text, any other kind in m_bits (an integer,
    // a double's bits, money's raw units or a date's Julian day), so a row stays small.
    qint64 integerValue() const { return m_bits; }
    double realValue() const;
    Money moneyValue() const { return Money::fromRaw(m_bits); }
    QDate dateValue() const { return QDate::fromJulianDay(m_bits); }

    Kind m_kind = Kind::Null;
    qint64 m_bits = 0;
    QString m_text;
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
    const QString& dateOrder() const { return m_dateOrder; }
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
    int columnPosition(const QString& column) const;

    // A column name as a caller spelled it and the position it resolved to. The entry holds a
    // reference to the name's text, so the same text at the same address is the same name.
    struct ResolvedName {
        QString name;
        int position;
    };

    QStringList m_columns;
    QHash<QString, int> m_index;  // upper-cased column name -> position
    mutable std::vector<ResolvedName> m_resolved;
    std::vector<std::vector<FieldValue>> m_rows;
    size_t m_current = 0;
    QString m_dateOrder = QStringLiteral("DMY");
};

// How a list of keys is written in a WHERE clause: "col IN (1, 2)", "(col = 1 OR col = 2)", or
// one query per key "col = 1". A driver that refuses one form moves the reading to the next.
enum class KeyListForm { InList, OrList, OneByOne };

// Runs SQL against the company file. The connection implements it; tests use a fake.
class QueryRunner {
public:
    virtual ~QueryRunner() = default;
    // The complete result, or nullptr after a failure (the user has been told why).
    virtual std::unique_ptr<RecordSet> RunQuery(const QString& sql) = 0;

    // Runs SQL written in a form the driver may not speak. A refusal in the driver's syntax
    // error class (SQLSTATE 42xxx, or 37000) is not shown: it gives nullptr with *refused set.
    // Any other failure is shown as RunQuery shows it. By default every form is spoken.
    virtual std::unique_ptr<RecordSet> TryQuery(const QString& sql, bool* refused) {
        *refused = false;
        return RunQuery(sql);
    }

    // Runs SQL and hands its rows over in pieces as they are fetched, each a record set
    // positioned on its first row, so a reader that needs one pass never holds the whole
    // result. At least one piece is handed over (it may be empty). Returns false after a
    // failure, which has been shown as RunQuery shows it; earlier pieces were handed over. By
    // default the whole result is one piece.
    virtual bool RunQueryInPieces(const QString& sql,
                                  const std::function<void(RecordSet&)>& piece) {
        auto rs = RunQuery(sql);
        if (!rs)
            return false;
        piece(*rs);
        return true;
    }

    // Records something about the reading for the run's transcript; shows no window.
    virtual void Note(const QString& text) { Q_UNUSED(text); }

    // The key-list form the driver has not refused so far on this connection.
    KeyListForm keyListForm() const { return m_keyListForm; }
    void setKeyListForm(KeyListForm form) { m_keyListForm = form; }

private:
    KeyListForm m_keyListForm = KeyListForm::InList;
};

}  // namespace qm
