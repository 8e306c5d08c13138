/*
 * Talks to the ODBC driver manager through its narrow-character calls. UnixOdbcApi owns the
 * environment handle: it lists the installed drivers and data sources, and it opens connections,
 * each wrapped in a UnixOdbcSession. A session runs one statement at a time. It describes the
 * columns, maps them to FieldValue kinds with OdbcColumnKind, and fetches the rows either all in
 * one result or in pieces through a fetcher thread and a bounded queue. Text, money and dates pass
 * through the session's one growing fetch buffer and OdbcFieldFromText. Driver diagnostics are
 * gathered into OdbcFailure records, with a fixed message used when the driver gives none.
 */
#include "connection/odbcapi.h"

#include "shell/money.h"

#include <QDate>
#include <QLocale>

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace qm {

// wideText reinterprets the fetch buffer as char16_t, which holds only if SQLWCHAR is two bytes
// wide.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t),
              "the driver manager's wide characters are UTF-16");

// Empty messages are dropped and the rest are joined with CRLF; a failure with no messages at all
// gets a generic sentence.
QString OdbcFailure::description() const {
    QStringList messages;
    for (const auto& r : records)
        if (!r.message.isEmpty())
            messages << r.message;
    if (messages.isEmpty())
        return QStringLiteral("The ODBC driver reported a failure without a description.");
    return messages.join(QStringLiteral("\r\n"));
}

// Entries have the form "Key=Value"; the key is trimmed and compared without regard to case, so "
// Driver = x.so" matched with "driver" gives "x.so". The first match wins, eq > 0 skips entries
// that start with "=", and an absent key gives an empty string.
QString OdbcDriverInfo::attribute(const QString& key) const {
    for (const QString& entry : attributes) {
        const qsizetype eq = entry.indexOf(u'=');
        if (eq > 0 && entry.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return entry.mid(eq + 1).trimmed();
    }
    return {};
}

FieldValue::Kind OdbcColumnKind(int sqlType, const QString& typeName) {
    // The type name is checked before the SQL type, so a column named "DECIMAL(19,4)" or
    // "CURRENCY" is read as money whatever SQL type the driver reports for it.
    const QString name = typeName.trimmed().toUpper();
    if (name.startsWith(QLatin1String("DECIMAL")) || name.startsWith(QLatin1String("NUMERIC")) ||
        name.startsWith(QLatin1String("MONEY")) || name.startsWith(QLatin1String("CURRENCY")))
        return FieldValue::Kind::Money;
    switch (sqlType) {
        case SQL_DECIMAL:
        case SQL_NUMERIC:
            return FieldValue::Kind::Money;
        // Bits are read as integers 0 and 1.
        case SQL_BIT:
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT:
            return FieldValue::Kind::Integer;
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return FieldValue::Kind::Double;
        case SQL_DATE:
        case SQL_TYPE_DATE:
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIMESTAMP:
            return FieldValue::Kind::Date;
        default:
            return FieldValue::Kind::Text;
    }
}

namespace {

// "yyyy-mm-dd" at the start of `text` read digit by digit; an invalid date for anything else.
QDate IsoDatePrefix(QStringView text) {
    // For "2024-01-31 10:00" the parts are 2024, 1 and 31. A non-digit in any part, or year 0,
    // gives an invalid date, and so does a month or day out of range, since QDate rejects it.
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int part = 0; part < 3; ++part)
        for (int i = starts[part]; i < starts[part] + lengths[part]; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return {};
            parts[part] = parts[part] * 10 + (c - u'0');
        }
    return parts[0] >= 1 ? QDate(parts[0], parts[1], parts[2]) : QDate();
}

}  // namespace

// A value that fails to parse for its kind is kept as text rather than lost or turned to null.
FieldValue OdbcFieldFromText(FieldValue::Kind kind, QStringView text) {
    switch (kind) {
        case FieldValue::Kind::Null:
            return {};
        case FieldValue::Kind::Text:
            return FieldValue::text(text.toString());
        case FieldValue::Kind::Integer: {
            bool ok = false;
            // Blanks around the number are allowed: "  42 " gives 42, while "4.5" stays text.
            const qint64 v = text.trimmed().toLongLong(&ok);
            return ok ? FieldValue::integer(v) : FieldValue::text(text.toString());
        }
        case FieldValue::Kind::Double: {
            bool ok = false;
            const double v = text.trimmed().toDouble(&ok);
            return ok ? FieldValue::real(v) : FieldValue::text(text.toString());
        }
        case FieldValue::Kind::Money: {
            // Any text that Money::parse does not accept stays text.
            const auto v = Money::parse(text);
            return v ? FieldValue::money(*v) : FieldValue::text(text.toString());
        }
        case FieldValue::Kind::Date: {
            // Well-formed dates are read without the general date parser; anything else goes
            // through it.
            const QStringView t = text.trimmed();
            // Text the digit reader rejects gets a second try with QDate::fromString on its first
            // ten characters.
            QDate d = IsoDatePrefix(t);
            if (!d.isValid())
                d = QDate::fromString(t.left(10).toString(), QStringLiteral("yyyy-MM-dd"));
            // Only a date alone or a date followed by a blank or "T" counts as a date;
            // "2024-01-31T08:00" gives the date and drops the time, while "2024-01-315" stays
            // text.
            const bool rest = t.size() == 10 || (t.size() > 10 && (t[10] == u' ' || t[10] == u'T'));
            return d.isValid() && rest ? FieldValue::date(d) : FieldValue::text(text.toString());
        }
    }
    // A kind the switch does not name gives a null value.
    return {};
}

namespace {

// Statements and connection strings go to the driver as UTF-8, and narrow names come back decoded
// as UTF-8.
QByteArray toDriverText(const QString& s) {
    return s.toUtf8();
}
// With length -1 the text is read up to its terminating zero.
QString fromDriverText(const SQLCHAR* s, qsizetype length = -1) {
    return QString::fromUtf8(reinterpret_cast<const char*>(s), length);
}

// Diagnostic records are numbered from 1; reading stops at the first call that does not succeed,
// which after the last record is SQL_NO_DATA, or after 49 records. A null handle gives an empty
// failure.
OdbcFailure diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
    OdbcFailure failure;
    if (handle == SQL_NULL_HANDLE)
        return failure;
    for (SQLSMALLINT i = 1; i < 50; ++i) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLCHAR> message(2048);
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRec(type, handle, i, state, &native, message.data(),
                                     SQLSMALLINT(message.size()), &length);
        // A cut message comes back as SQL_SUCCESS_WITH_INFO with its full length, so the buffer is
        // grown to that length plus the terminator and the record is read again.
        if (rc == SQL_SUCCESS_WITH_INFO && length >= SQLSMALLINT(message.size())) {
            message.resize(size_t(length) + 1);
            rc = SQLGetDiagRec(type, handle, i, state, &native, message.data(),
                               SQLSMALLINT(message.size()), &length);
        }
        if (!SQL_SUCCEEDED(rc))
            break;
        failure.records.append(
            OdbcDiagnostic{fromDriverText(state), qint32(native), fromDriverText(message.data())});
    }
    return failure;
}

// With a null failure pointer nothing is gathered. The fallback message stands in only when the
// driver left no record, so the caller always gets at least one message.
void fail(OdbcFailure* failure, SQLSMALLINT type, SQLHANDLE handle, const QString& fallback) {
    if (!failure)
        return;
    *failure = diagnostics(type, handle);
    if (failure->records.isEmpty())
        failure->records.append(OdbcDiagnostic{QString(), 0, fallback});
}

// Whether the connection's driver hands narrow text (SQL_C_CHAR) over as UTF-8. The SQLite
// driver keeps text as UTF-8 and gives it over unchanged in that form, which spares it a
// conversion per value; any other driver gives narrow text in a code page the program cannot
// know, so it is asked for UTF-16.
bool NarrowTextIsUtf8(SQLHDBC dbc) {
    char name[256] = {};
    SQLSMALLINT length = 0;
    // When the driver name cannot be read, the driver is treated as a non-UTF-8 one and text is
    // fetched as UTF-16.
    if (!SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_DRIVER_NAME, name, SQLSMALLINT(sizeof name), &length)))
        return false;
    // The prefix is compared in lower case, so the driver name is matched without regard to case.
    return QByteArray(name).toLower().startsWith("sqlite3odbc");
}

// Frees its statement on every return path of fetch and on unwinding, closing the cursor first;
// when allocation failed there is nothing to free.
class StatementHandle {
public:
    explicit StatementHandle(SQLHDBC dbc) {
        m_ok = SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_handle));
    }
    ~StatementHandle() {
        if (m_ok) {
            SQLFreeStmt(m_handle, SQL_CLOSE);
            SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
        }
    }
    StatementHandle(const StatementHandle&) = delete;
    StatementHandle& operator=(const StatementHandle&) = delete;
    bool ok() const { return m_ok; }
    SQLHSTMT get() const { return m_handle; }

private:
    SQLHSTMT m_handle = SQL_NULL_HSTMT;
    bool m_ok = false;
};

// Owns its connection handle and disconnects it on destruction. Every statement it runs shares the
// one fetch buffer m_bytes.
class UnixOdbcSession : public OdbcSession {
public:
    // `utf8Text`: the driver hands text over as UTF-8 when asked for narrow text.
    UnixOdbcSession(SQLHDBC dbc, bool utf8Text) : m_dbc(dbc), m_utf8Text(utf8Text) {}
    ~UnixOdbcSession() override {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }

    QString databaseName() override {
        char name[4096] = {};
        SQLSMALLINT length = 0;
        // An empty string comes back when the call fails, when the name is empty, or when it
        // filled the whole buffer and may be cut; the name is decoded as a local file name.
        if (!SQL_SUCCEEDED(
                SQLGetInfo(m_dbc, SQL_DATABASE_NAME, name, SQLSMALLINT(sizeof name), &length)) ||
            length <= 0 || length >= SQLSMALLINT(sizeof name))
            return {};
        return QFile::decodeName(name);
    }

    bool execute(const QString& sql, OdbcResult* result, OdbcFailure* failure) override {
        *result = OdbcResult();
        return fetch(
            sql, 0, [&](OdbcResult& all) { *result = std::move(all); }, failure);
    }

    bool executeInPieces(const QString& sql, int rowsPerPiece,
                         const std::function<void(OdbcResult&)>& piece,
                         OdbcFailure* failure) override {
        // The piece size is raised to at least 1, because 0 would mean all rows in one piece.
        return fetch(sql, std::max(rowsPerPiece, 1), piece, failure);
    }

private:
    // Runs the SQL and fetches every row, handing them over in pieces of `rowsPerPiece` rows
    // (0: all in one piece). At least one piece is handed over when the SQL ran.
    bool fetch(const QString& sql, int rowsPerPiece, const std::function<void(OdbcResult&)>& take,
               OdbcFailure* failure) {
        OdbcResult piece;
        StatementHandle stmt(m_dbc);
        if (!stmt.ok()) {
            fail(failure, SQL_HANDLE_DBC, m_dbc,
                 QStringLiteral("No statement could be made on the connection."));
            return false;
        }
        // Forward-only, read-only.
        SQLSetStmtAttr(stmt.get(), SQL_ATTR_CONCURRENCY, SQLPOINTER(SQL_CONCUR_READ_ONLY), 0);
        const QByteArray text = toDriverText(sql);
        SQLRETURN rc =
            SQLExecDirect(stmt.get(), (SQLCHAR*)text.constData(), SQLINTEGER(text.size()));
        // SQL_NO_DATA from the execution is accepted, as for a statement that matches no rows; the
        // column count read next decides what follows.
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA) {
            fail(failure, SQL_HANDLE_STMT, stmt.get(),
                 QStringLiteral("The query could not be run."));
            return false;
        }
        SQLSMALLINT columnCount = 0;
        if (!SQL_SUCCEEDED(SQLNumResultCols(stmt.get(), &columnCount))) {
            fail(failure, SQL_HANDLE_STMT, stmt.get(),
                 QStringLiteral("The query's columns could not be read."));
            return false;
        }
        QStringList columns;
        std::vector<FieldValue::Kind> kinds;
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columnCount); ++c) {
            SQLCHAR name[512] = {};
            SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            if (!SQL_SUCCEEDED(SQLDescribeCol(stmt.get(), c, name, sizeof name, &nameLength, &type,
                                              &size, &digits, &nullable))) {
                fail(failure, SQL_HANDLE_STMT, stmt.get(),
                     QStringLiteral("The query's columns could not be read."));
                return false;
            }
            SQLCHAR typeName[256] = {};
            SQLSMALLINT typeNameLength = 0;
            // When the type name cannot be read, it is left empty and the kind comes from the SQL
            // type alone.
            if (!SQL_SUCCEEDED(SQLColAttribute(stmt.get(), c, SQL_DESC_TYPE_NAME, typeName,
                                               sizeof typeName, &typeNameLength, nullptr)))
                typeName[0] = 0;
            columns << fromDriverText(name);
            kinds.push_back(OdbcColumnKind(type, fromDriverText(typeName)));
        }
        // A statement without columns still hands over one piece, with column names but no rows,
        // which keeps the promise of at least one piece.
        if (columnCount == 0) {
            piece.columns = columns;
            take(piece);
            return true;
        }
        // With rows 0, fillPiece reads until SQL_NO_DATA, so this path keeps every row in memory
        // before handing them over.
        if (rowsPerPiece == 0) {
            piece.columns = columns;
            piece.rows.clear(int(kinds.size()));
            if (fillPiece(stmt.get(), kinds, 0, piece, failure) == Fill::Failed)
                return false;
            take(piece);
            return true;
        }
        return fetchInPieces(stmt.get(), columns, kinds, rowsPerPiece, take, failure);
    }

    enum class Fill { Full, End, Failed };

    // Fetches rows into `piece` until it holds `rows` rows (0: no limit) or the result ends.
    Fill fillPiece(SQLHSTMT stmt, const std::vector<FieldValue::Kind>& kinds, int rows,
                   OdbcResult& piece, OdbcFailure* failure) {
        const SQLUSMALLINT columnCount = SQLUSMALLINT(kinds.size());
        // Full is returned only when the limit is reached. A result of exactly 500 rows read 500
        // at a time gives Full, and the next call then gives End with no rows.
        for (int filled = 0; rows == 0 || filled < rows; ++filled) {
            const SQLRETURN rc = SQLFetch(stmt);
            if (rc == SQL_NO_DATA)
                return Fill::End;
            if (!SQL_SUCCEEDED(rc)) {
                fail(failure, SQL_HANDLE_STMT, stmt, QStringLiteral("A row could not be fetched."));
                return Fill::Failed;
            }
            for (SQLUSMALLINT c = 1; c <= columnCount; ++c)
                if (!fetchValue(stmt, c, kinds[c - 1], piece.rows, failure))
                    return Fill::Failed;
        }
        return Fill::Full;
    }

    // The fetched pieces that may wait for the caller: enough that a slow piece on either side
    // does not hold the other up.
    static constexpr size_t MaxPiecesAhead = 4;

    // Hands the rows over in pieces while the next pieces are fetched on a thread of its own, so
    // that what the caller does with a piece overlaps the driver's fetching of the next. Until
    // that thread has ended only it touches the statement and the fetch buffer; the caller and
    // it meet only at `queue`. A caller that raises stops the fetching before the error goes on.
    bool fetchInPieces(SQLHSTMT stmt, const QStringList& columns,
                       const std::vector<FieldValue::Kind>& kinds, int rowsPerPiece,
                       const std::function<void(OdbcResult&)>& take, OdbcFailure* failure) {
        struct Queue {
            std::mutex mutex;
            std::condition_variable changed;
            std::deque<OdbcResult> ready;   // fetched pieces the caller has not taken yet
            std::vector<OdbcResult> spare;  // pieces handed back, their room to reuse
            bool finished = false;          // the fetching has ended, whole or failed
            bool stopped = false;           // the caller wants no more pieces
            bool failed = false;
            std::exception_ptr error;  // what the fetching raised
        } queue;
        OdbcFailure fetchFailure;

        const auto fetchAll = [&] {
            try {
                // A final empty piece is dropped only when an earlier piece went out. For 1000
                // rows in pieces of 500, the caller gets two pieces and the third, empty one is
                // skipped, while an empty result still yields one empty piece.
                bool handedOver = false;
                for (;;) {
                    OdbcResult piece;
                    {
                        std::lock_guard<std::mutex> lock(queue.mutex);
                        // A piece the caller has handed back is refilled here, so the storage of
                        // its rows is reused.
                        if (!queue.spare.empty()) {
                            piece = std::move(queue.spare.back());
                            queue.spare.pop_back();
                        }
                    }
                    piece.columns = columns;
                    piece.rows.clear(int(kinds.size()));
                    const Fill fill = fillPiece(stmt, kinds, rowsPerPiece, piece, &fetchFailure);
                    if (fill == Fill::Failed) {
                        std::lock_guard<std::mutex> lock(queue.mutex);
                        queue.failed = true;
                        break;
                    }
                    const bool last = fill == Fill::End;
                    if (!last || !handedOver || piece.rows.rowCount() > 0) {
                        std::unique_lock<std::mutex> lock(queue.mutex);
                        // A full queue holds the fetcher here; a stop request wakes it so that it
                        // leaves without queuing the piece.
                        queue.changed.wait(lock, [&] {
                            return queue.ready.size() < MaxPiecesAhead || queue.stopped;
                        });
                        if (queue.stopped)
                            break;
                        queue.ready.push_back(std::move(piece));
                        handedOver = true;
                        queue.changed.notify_all();
                    }
                    if (last)
                        break;
                }
            } catch (...) {
                std::lock_guard<std::mutex> lock(queue.mutex);
                queue.error = std::current_exception();
            }
            // The finished flag is set on every way out, waking a caller that waits on an empty
            // queue.
            std::lock_guard<std::mutex> lock(queue.mutex);
            queue.finished = true;
            queue.changed.notify_all();
        };
        std::thread fetcher(fetchAll);
        // The fetcher must be joined before the exception unwinds, because the statement handle,
        // the queue and a joinable std::thread are all locals of fetch, and destroying a joinable
        // thread ends the program.
        const auto stopFetching = [&] {
            {
                std::lock_guard<std::mutex> lock(queue.mutex);
                queue.stopped = true;
                queue.changed.notify_all();
            }
            fetcher.join();
        };

        for (;;) {
            OdbcResult piece;
            {
                std::unique_lock<std::mutex> lock(queue.mutex);
                // The caller stops only when the queue is empty and fetching has finished, so
                // every queued piece is delivered, even those fetched before a failure.
                queue.changed.wait(lock, [&] { return !queue.ready.empty() || queue.finished; });
                if (queue.ready.empty())
                    break;
                piece = std::move(queue.ready.front());
                queue.ready.pop_front();
                // Taking a piece makes room in the queue, which wakes a fetcher waiting for room.
                queue.changed.notify_all();
            }
            try {
                take(piece);
            } catch (...) {
                stopFetching();
                throw;
            }
            // The room of the rows handed over, when they were left here, serves a later piece.
            std::lock_guard<std::mutex> lock(queue.mutex);
            // The piece comes back after take, which may have moved its rows out.
            queue.spare.push_back(std::move(piece));
        }
        // Finished is already set here, so the join does not wait long.
        fetcher.join();
        // An exception raised while fetching takes precedence over a driver failure.
        if (queue.error)
            std::rethrow_exception(queue.error);
        if (queue.failed) {
            // fetchFailure is written only by the fetcher, and it is read here after the join.
            if (failure)
                *failure = fetchFailure;
            return false;
        }
        return true;
    }

    // Reads one value and adds it to `rows`. Text, money and dates arrive as text through the
    // session's one fetch buffer, which only grows, so no value costs a fresh buffer.
    bool fetchValue(SQLHSTMT stmt, SQLUSMALLINT column, FieldValue::Kind kind, RowStore& rows,
                    OdbcFailure* failure) {
        SQLLEN indicator = 0;
        // Integers and doubles are fetched straight into binary variables; a NULL indicator
        // appends a null value instead.
        if (kind == FieldValue::Kind::Integer) {
            SQLBIGINT v = 0;
            if (!SQL_SUCCEEDED(SQLGetData(stmt, column, SQL_C_SBIGINT, &v, sizeof v, &indicator)))
                return fetchFailed(stmt, failure);
            if (indicator == SQL_NULL_DATA)
                rows.appendNull();
            else
                rows.appendInteger(qint64(v));
            return true;
        }
        if (kind == FieldValue::Kind::Double) {
            SQLDOUBLE v = 0;
            if (!SQL_SUCCEEDED(SQLGetData(stmt, column, SQL_C_DOUBLE, &v, sizeof v, &indicator)))
                return fetchFailed(stmt, failure);
            if (indicator == SQL_NULL_DATA)
                rows.appendNull();
            else
                rows.appendReal(double(v));
            return true;
        }
        // Money is then read exactly from its text, never through a floating-point value.
        bool isNull = false;
        if (!readText(stmt, column, &isNull, failure))
            return false;
        if (isNull) {
            rows.appendNull();
            return true;
        }
        if (kind == FieldValue::Kind::Text) {
            // UTF-8 bytes go to the row store as they are, without first becoming a QString.
            if (m_utf8Text)
                rows.appendUtf8(m_bytes.data(), m_filled);
            else
                rows.appendText(wideText());
            return true;
        }
        if (m_utf8Text)
            rows.append(OdbcFieldFromText(kind, QString::fromUtf8(m_bytes.data(), m_filled)));
        else
            rows.append(OdbcFieldFromText(kind, wideText()));
        return true;
    }

    // The byte count is halved to give the count of UTF-16 code units.
    QStringView wideText() const {
        return QStringView(reinterpret_cast<const char16_t*>(m_bytes.data()),
                           m_filled / qsizetype(sizeof(SQLWCHAR)));
    }

    // Reads a value as text, UTF-8 or UTF-16 by the driver, into the session's one fetch
    // buffer (m_filled bytes, without the terminator). The buffer starts small, since a
    // driver may clear all of it for every value, and grows for a longer value, which then
    // arrives in parts.
    bool readText(SQLHSTMT stmt, SQLUSMALLINT column, bool* isNull, OdbcFailure* failure) {
        // The driver ends each part it writes with a terminator of one character, one byte in
        // UTF-8 and two in UTF-16.
        const SQLSMALLINT type = m_utf8Text ? SQL_C_CHAR : SQL_C_WCHAR;
        const size_t unit = m_utf8Text ? 1 : sizeof(SQLWCHAR);  // the terminator's size
        if (m_bytes.empty())
            m_bytes.resize(512);
        size_t filled = 0;
        *isNull = false;
        for (;;) {
            const SQLLEN room = SQLLEN(m_bytes.size() - filled);
            SQLLEN indicator = 0;
            const SQLRETURN rc =
                SQLGetData(stmt, column, type, m_bytes.data() + filled, room, &indicator);
            // SQL_NO_DATA after earlier parts means the whole value has been read already.
            if (rc == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(rc))
                return fetchFailed(stmt, failure);
            if (indicator == SQL_NULL_DATA) {
                *isNull = true;
                return true;
            }
            // The indicator gives the bytes still left from this call's start, without the
            // terminator, so a value of exactly room bytes did not fit.
            const bool truncated = indicator == SQL_NO_TOTAL || indicator >= room;
            if (rc == SQL_SUCCESS || !truncated) {
                filled += size_t(indicator);
                break;
            }
            // The part that fitted ends in its terminator; the rest follows on the next call
            // into a buffer big enough for all of it when the driver said how long it is.
            const size_t part = (size_t(room) - unit) / unit * unit;
            // For a UTF-8 value of 1200 bytes, the first call keeps 511 bytes and wants 1201, so
            // the buffer grows from 512 to 1201 and the remaining 689 bytes arrive in the next
            // call. With no length given, the buffer doubles.
            const size_t wanted =
                indicator == SQL_NO_TOTAL ? m_bytes.size() * 2 : filled + size_t(indicator) + unit;
            filled += part;
            if (m_bytes.size() < wanted)
                m_bytes.resize(std::max(wanted, m_bytes.size() * 2));
        }
        // m_filled counts bytes without the terminator, and it holds only until the next value is
        // read.
        m_filled = qsizetype(filled);
        return true;
    }

    static bool fetchFailed(SQLHSTMT stmt, OdbcFailure* failure) {
        fail(failure, SQL_HANDLE_STMT, stmt, QStringLiteral("A value could not be read."));
        return false;
    }

    SQLHDBC m_dbc;
    bool m_utf8Text = false;  // text is fetched as UTF-8 (else as UTF-16)
    std::vector<char> m_bytes;
    qsizetype m_filled = 0;
};

class UnixOdbcApi : public OdbcApi {
public:
    // The ODBC 3 behaviour is set before any connection is made. When the environment cannot be
    // made, every later call gives an empty list or a failure.
    explicit UnixOdbcApi(bool utf8WhereKnown) : m_utf8WhereKnown(utf8WhereKnown) {
        if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env))) {
            SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, SQLPOINTER(SQL_OV_ODBC3), 0);
        } else {
            m_env = SQL_NULL_HENV;
        }
    }
    ~UnixOdbcApi() override {
        if (m_env != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }

    std::vector<OdbcDriverInfo> drivers() override {
        std::vector<OdbcDriverInfo> list;
        if (m_env == SQL_NULL_HENV)
            return list;
        // Entries come with SQL_FETCH_FIRST and then SQL_FETCH_NEXT until a call no longer
        // succeeds, which after the last entry is SQL_NO_DATA.
        SQLUSMALLINT direction = SQL_FETCH_FIRST;
        for (;;) {
            SQLCHAR description[1024] = {};
            std::vector<SQLCHAR> attributes(16384);
            SQLSMALLINT descriptionLength = 0, attributesLength = 0;
            const SQLRETURN rc =
                SQLDrivers(m_env, direction, description, sizeof description, &descriptionLength,
                           attributes.data(), SQLSMALLINT(attributes.size()), &attributesLength);
            if (!SQL_SUCCEEDED(rc))
                break;
            direction = SQL_FETCH_NEXT;
            OdbcDriverInfo info;
            info.description = fromDriverText(description);
            // "Key=Value\0Key=Value\0\0"
            const char* p = reinterpret_cast<const char*>(attributes.data());
            const char* end = p + attributes.size();
            // Reading is bounded by the buffer's end as well as by the empty entry, so an
            // unterminated list cannot run past it.
            while (p < end && *p) {
                const qsizetype n = qsizetype(strnlen(p, size_t(end - p)));
                info.attributes << QString::fromUtf8(p, n);
                p += n + 1;
            }
            list.push_back(std::move(info));
        }
        return list;
    }

    std::vector<OdbcDataSourceInfo> dataSources() override {
        std::vector<OdbcDataSourceInfo> list;
        if (m_env == SQL_NULL_HENV)
            return list;
        SQLUSMALLINT direction = SQL_FETCH_FIRST;
        for (;;) {
            SQLCHAR name[SQL_MAX_DSN_LENGTH + 1] = {};
            SQLCHAR driver[1024] = {};
            SQLSMALLINT nameLength = 0, driverLength = 0;
            const SQLRETURN rc = SQLDataSources(m_env, direction, name, sizeof name, &nameLength,
                                                driver, sizeof driver, &driverLength);
            if (!SQL_SUCCEEDED(rc))
                break;
            direction = SQL_FETCH_NEXT;
            // The entry's value only when it fits whole: a cut one names some other file.
            char database[4096] = {};
            // The path is the "Database" entry of the data source's section in odbc.ini, with an
            // empty default.
            const int length =
                SQLGetPrivateProfileString(reinterpret_cast<const char*>(name), "Database", "",
                                           database, int(sizeof database), "odbc.ini");
            // A value that fills the buffer may be cut: with 4096 bytes of room, a length of 4095
            // is dropped and the path is left empty.
            const QString path = length > 0 && length < int(sizeof database) - 1
                                     ? QFile::decodeName(database)
                                     : QString();
            list.push_back(OdbcDataSourceInfo{fromDriverText(name), fromDriverText(driver), path});
        }
        return list;
    }

    std::unique_ptr<OdbcSession> connect(const QString& connectionString,
                                         OdbcFailure* failure) override {
        if (m_env == SQL_NULL_HENV) {
            if (failure)
                *failure = OdbcFailure{{OdbcDiagnostic{
                    QString(), 0,
                    QStringLiteral("The ODBC driver manager could not be started.")}}};
            return nullptr;
        }
        // The call takes the string's length as a 16-bit number: a longer string would
        // arrive cut short, naming some other connection.
        const QByteArray text = toDriverText(connectionString);
        constexpr qsizetype Longest = std::numeric_limits<SQLSMALLINT>::max();
        if (text.size() > Longest) {
            // The numbers use English grouping, as in "40,000 bytes long; ODBC takes at most
            // 32,767."
            const QLocale english(QLocale::English);
            if (failure)
                *failure = OdbcFailure{{OdbcDiagnostic{
                    QString(), 0,
                    QStringLiteral("The connection string is %1 bytes long; ODBC takes at most "
                                   "%2.")
                        .arg(english.toString(text.size()), english.toString(Longest))}}};
            return nullptr;
        }
        SQLHDBC dbc = SQL_NULL_HDBC;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &dbc))) {
            fail(failure, SQL_HANDLE_ENV, m_env, QStringLiteral("No connection could be made."));
            return nullptr;
        }
        // The program only ever reads; drivers that know the hint may open read-only.
        SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, SQLPOINTER(SQL_MODE_READ_ONLY), 0);
        SQLCHAR out[4096] = {};
        SQLSMALLINT outLength = 0;
        const SQLRETURN rc =
            SQLDriverConnect(dbc, nullptr, (SQLCHAR*)text.constData(), SQLSMALLINT(text.size()),
                             out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc)) {
            fail(failure, SQL_HANDLE_DBC, dbc,
                 QStringLiteral("The connection could not be opened."));
            // On failure the handle is freed here; on success the session takes ownership of it.
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            return nullptr;
        }
        // Narrow UTF-8 text is used only when the caller allows it and the driver is the SQLite
        // one.
        return std::make_unique<UnixOdbcSession>(dbc, m_utf8WhereKnown && NarrowTextIsUtf8(dbc));
    }

private:
    bool m_utf8WhereKnown = true;
    SQLHENV m_env = SQL_NULL_HENV;
};

}  // namespace

// Passing false fetches text as UTF-16 from every driver, including the SQLite one.
std::unique_ptr<OdbcApi> CreateOdbcApi(bool utf8WhereKnown) {
    return std::make_unique<UnixOdbcApi>(utf8WhereKnown);
}

}  // namespace qm
