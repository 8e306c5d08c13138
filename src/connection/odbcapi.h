#pragma once

#include "connection/recordset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace qm {

// One diagnostic record of the driver manager or the driver.
struct OdbcDiagnostic {
    QString sqlState;  // five characters, e.g. "42000"
    qint32 nativeCode = 0;
    QString message;  // as the driver wrote it, e.g. "[SQLite]no such table: ... (1)"
};

// Why a call failed: every diagnostic record, in the driver's order.
struct OdbcFailure {
    QList<OdbcDiagnostic> records;

    // The first record's SQLSTATE, or "" when the driver gave none.
    QString sqlState() const { return records.isEmpty() ? QString() : records.first().sqlState; }
    qint32 nativeCode() const { return records.isEmpty() ? 0 : records.first().nativeCode; }
    // The messages joined with CR LF; a fixed text when the driver said nothing.
    QString description() const;
};

// An installed driver as the driver manager lists it.
struct OdbcDriverInfo {
    QString description;     // the name a connection string gives in "Driver={...}"
    QStringList attributes;  // "Key=Value" entries, e.g. "Driver=/usr/lib/.../libx.so"

    // The value of an attribute (key compared without letter case), or "".
    QString attribute(const QString& key) const;
    // The driver's library: its "Driver" attribute.
    QString library() const { return attribute(QStringLiteral("Driver")); }
};

struct OdbcDataSourceInfo {
    QString name;
    QString driver;      // the driver's description
    QString database{};  // the data source's "Database" entry (for a file database, its path)
};

// A complete query result: column names and every row, values in their column types.
struct OdbcResult {
    QStringList columns;
    RowStore rows;

    // The result with these columns and rows (missing values at a row's end are NULL).
    static OdbcResult of(QStringList columns, const std::vector<std::vector<FieldValue>>& rows) {
        OdbcResult result{std::move(columns), RowStore()};
        result.rows.clear(int(result.columns.size()));
        for (const auto& row : rows) result.rows.appendRow(row);
        return result;
    }
};

// One open connection.
class OdbcSession {
public:
    virtual ~OdbcSession() = default;
    // Runs the SQL and fetches every row. A statement without a result set gives no columns.
    // On failure returns false and fills *failure.
    virtual bool execute(const QString& sql, OdbcResult* result, OdbcFailure* failure) = 0;
    // The database the driver says the connection reads (for a file database, its path), or
    // "" when the driver does not say.
    virtual QString databaseName() { return {}; }
    // As execute, handing the rows over in pieces of at most `rowsPerPiece` rows while they
    // are fetched; at least one piece (it may be empty). By default the result is one piece.
    // The rows the callback leaves in a piece may be cleared and reused for the next one.
    virtual bool executeInPieces(const QString& sql, int rowsPerPiece,
                                 const std::function<void(OdbcResult&)>& piece,
                                 OdbcFailure* failure) {
        Q_UNUSED(rowsPerPiece);
        OdbcResult result;
        if (!execute(sql, &result, failure))
            return false;
        piece(result);
        return true;
    }
};

// The few calls the program makes into the ODBC driver manager. The program uses the real one
// (CreateOdbcApi); tests put a fake driver behind it.
class OdbcApi {
public:
    virtual ~OdbcApi() = default;
    virtual std::vector<OdbcDriverInfo> drivers() = 0;
    virtual std::vector<OdbcDataSourceInfo> dataSources() = 0;
    // Opens a connection with the connection string and empty user and password arguments,
    // never prompting. nullptr and *failure filled when it cannot be opened. The session
    // must not outlive this object.
    virtual std::unique_ptr<OdbcSession> connect(const QString& connectionString,
                                                 OdbcFailure* failure) = 0;
};

// The system's ODBC driver manager (unixODBC here). Falls back to a manager that fails every
// call with a readable reason when no environment handle can be made. Text is fetched as
// UTF-8 from a driver known to hand it over so (the cheaper form), else as UTF-16;
// `utf8WhereKnown` false fetches every text as UTF-16.
std::unique_ptr<OdbcApi> CreateOdbcApi(bool utf8WhereKnown = true);

// The kind of value the program reads from a column, given the SQL type the driver reports
// and the column's declared type name. DECIMAL and NUMERIC (and declared types of that name
// that a driver reports as text) are money.
FieldValue::Kind OdbcColumnKind(int sqlType, const QString& typeName);

// One fetched value, converted from the text the driver gave into the column's kind.
// Dates take the "yyyy-mm-dd" start of the text; text that does not read as its kind is kept
// as text, so nothing is lost.
FieldValue OdbcFieldFromText(FieldValue::Kind kind, QStringView text);

}  // namespace qm
