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
    enum class Kind : quint8 { Null, Text, Integer, Double, Money, Date };

    FieldValue() = default;
    static FieldValue text(QString value);
    static FieldValue integer(qint64 value);
    static FieldValue real(double value);
    static FieldValue money(Money value);
    static FieldValue date(QDate value);
    // A text value that only looks at `value`: it must outlive this value. A copy or a move
    // of it holds its own text, so only the value a record set hands out refers to its rows.
    static FieldValue textView(QStringView value);

    FieldValue(const FieldValue& other);
    FieldValue(FieldValue&& other) noexcept;
    FieldValue& operator=(const FieldValue& other);
    FieldValue& operator=(FieldValue&& other) noexcept;
    ~FieldValue() = default;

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
    // Whether toText(dateOrder) would give `text`, without making the text of a text value.
    bool textIs(QLatin1StringView text, const QString& dateOrder = QStringLiteral("DMY")) const;
    // Whether this is a text value of exactly `text`.
    bool textIs(QStringView text) const;

private:
    // A value of one kind only is held: text in m_text (or, for a view, at m_view with
    // m_bits characters), any other kind in m_bits (an integer, a double's bits, money's raw
    // units or a date's Julian day).
    qint64 integerValue() const { return m_bits; }
    double realValue() const;
    Money moneyValue() const { return Money::fromRaw(m_bits); }
    QDate dateValue() const { return QDate::fromJulianDay(m_bits); }
    QStringView textValue() const {
        return m_view ? QStringView(m_view, qsizetype(m_bits)) : QStringView(m_text);
    }
    void take(const FieldValue& other);
    friend class RowStore;  // keeps values as their kind and m_bits

    Kind m_kind = Kind::Null;
    qint64 m_bits = 0;
    const char16_t* m_view = nullptr;
    QString m_text;
};

// Rows of values held flat: each row's values one after another, in column order, and every
// text in one buffer, so a result costs a few allocations however many values it holds. The
// buffers keep their room when the store is cleared, for the next rows to reuse.
class RowStore {
public:
    explicit RowStore(int columnCount = 0) : m_columns(columnCount) {}

    int columnCount() const { return m_columns; }
    int rowCount() const {
        return m_columns > 0 ? int(m_cells.size() / size_t(m_columns)) : m_emptyRows;
    }
    // Empties the store for rows of `columnCount` values, keeping its room.
    void clear(int columnCount);

    // Values are added in row order: a row is complete once it has columnCount values.
    void appendNull() { m_cells.push_back(Cell{}); }
    void appendInteger(qint64 value) {
        m_cells.push_back(Cell{FieldValue::Kind::Integer, 0, value});
    }
    void appendReal(double value);
    void appendMoney(Money value) {
        m_cells.push_back(Cell{FieldValue::Kind::Money, 0, value.raw()});
    }
    void appendDate(QDate value);
    void appendText(QStringView value);
    void appendUtf8(const char* value, qsizetype size);
    void append(const FieldValue& value);
    // A whole row (missing values at its end are NULL, extra ones are dropped).
    void appendRow(const std::vector<FieldValue>& row);

    // The value at a row and column, text as a view into the store (see FieldValue::textView).
    FieldValue value(int row, int column) const;

private:
    struct Cell {
        FieldValue::Kind kind = FieldValue::Kind::Null;
        qint32 length = 0;  // a text's characters
        qint64 bits = 0;    // as FieldValue holds it; for text, where it starts in m_text
    };

    int m_columns = 0;
    int m_emptyRows = 0;  // rows of a store without columns
    std::vector<Cell> m_cells;
    std::vector<char16_t> m_text;
};

// The complete, read-only result of a query. It is positioned on its first row when it has
// one; fields are read by column name (letter case ignored, as the driver does).
class RecordSet {
public:
    RecordSet() = default;
    RecordSet(QStringList columns, std::vector<std::vector<FieldValue>> rows,
              QString dateOrder = QStringLiteral("DMY"));

    // The same over rows held flat.
    static RecordSet fromRows(QStringList columns, RowStore rows,
                              QString dateOrder = QStringLiteral("DMY"));

    int rowCount() const { return m_rows.rowCount(); }
    bool eof() const { return m_current >= rowCount(); }
    void moveNext();
    void moveFirst() { m_current = 0; }
    const QStringList& columns() const { return m_columns; }
    const QString& dateOrder() const { return m_dateOrder; }
    bool hasColumn(const QString& column) const;

    // The current row's value; a text value refers to the record set's rows (see
    // FieldValue::textView). Throws RunError when the column does not exist or there is no
    // current row (the caller's SQL and column names must agree).
    FieldValue field(const QString& column) const;

    QString text(const QString& column) const { return field(column).toText(m_dateOrder); }
    qint64 integer(const QString& column) const { return field(column).toInteger(); }
    double real(const QString& column) const { return field(column).toDouble(); }
    Money money(const QString& column) const { return field(column).toMoney(); }
    QDate date(const QString& column) const { return field(column).toDate(); }
    bool isNull(const QString& column) const { return field(column).isNull(); }
    // text(column), sharing the text of `same` when it is that text (a column that holds the
    // same text row after row then makes it once).
    QString text(const QString& column, const QString& same) const;
    // Whether text(column) would give `text`.
    bool textIs(const QString& column, QLatin1StringView text) const {
        return field(column).textIs(text, m_dateOrder);
    }

    // Hands the rows over (for their room to be reused); the record set is then empty.
    RowStore takeRows();

private:
    void indexColumns();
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
    RowStore m_rows;
    int m_current = 0;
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

    // TryQuery with the rows handed over in pieces as RunQueryInPieces hands them. A refusal
    // is only reported while no piece has been handed over, so running the SQL again in
    // another form never hands a row twice; a failure after a first piece is shown as
    // RunQuery shows it. By default the whole result is one piece.
    virtual bool TryQueryInPieces(const QString& sql, bool* refused,
                                  const std::function<void(RecordSet&)>& piece) {
        auto rs = TryQuery(sql, refused);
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
