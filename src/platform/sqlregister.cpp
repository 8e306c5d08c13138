/*
 * Keeps a log of recorded runs in one SQLite table through Qt SQL, each SqlRegister using a
 * connection name of its own. open() must come first: it adds or reuses the connection, opens the
 * file with a busy timeout and creates the table if needed, and record() and entries() report "not
 * open" until it has succeeded. record() inserts one row in a transaction and writes the time and
 * id back into the entry; entries() reads rows newest first. Null strings and negative counts are
 * stored as SQL NULL, and NULL counts read back as -1.
 */
#include "platform/sqlregister.h"

#include <QAtomicInteger>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace qm::platform {

namespace {

// Fixed width, so comparing the text orders by time; a "yyyy-MM-dd" date sorts before every time
// of that day, so "recorded >= date" keeps the whole day.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString DriverReason(const QSqlError& error) {
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

QVariant TextOrNull(const QString& text) {
    // A null QString is stored as NULL, while an empty but non-null one is stored as ''.
    return text.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

}  // namespace

QString SqlRegister::PathIn(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("register.db"));
}

// Adding and at once removing a throwaway connection makes Qt load the SQLite plugin; the counter
// gives each call a fresh name.
void SqlRegister::LoadDriver() {
    static QAtomicInteger<int> counter;
    const QString name =
        QStringLiteral("quillmere-register-driver-%1").arg(counter.fetchAndAddRelaxed(1));
    if (QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        (void)QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    QSqlDatabase::removeDatabase(name);
}

SqlRegister::SqlRegister(QString path, const Clock& clock)
    : m_path(std::move(path)), m_clock(clock) {
    // Gives every instance a distinct connection name, so two registers on the same file never
    // share a connection; a relaxed increment is enough since only uniqueness matters.
    static QAtomicInteger<int> counter;
    m_connection = QStringLiteral("quillmere-register-%1").arg(counter.fetchAndAddRelaxed(1));
}

SqlRegister::~SqlRegister() {
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::removeDatabase(m_connection);
}

// error must not be null. Calling open() again reuses the connection, and the isOpen check leaves
// an open file as it is.
bool SqlRegister::open(QString* error) {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        *error = QStringLiteral("the SQLite driver of Qt SQL is not installed");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
                          ? QSqlDatabase::database(m_connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path);
    // Waits up to ten seconds for another connection's lock instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.isOpen() && !db.open()) {
        *error = QStringLiteral("%1: %2").arg(m_path, DriverReason(db.lastError()));
        return false;
    }
    QSqlQuery query(db);
    // An existing table is left unchanged; its columns are not checked or altered.
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS register ("
                                   "id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                   "recorded TEXT NOT NULL,"
                                   "run TEXT NOT NULL,"
                                   "grp TEXT,"
                                   "period_from TEXT,"
                                   "period_to TEXT,"
                                   "kind TEXT NOT NULL,"
                                   "path TEXT,"
                                   "size INTEGER,"
                                   "sha256 TEXT,"
                                   "balance TEXT,"
                                   "invoice_count INTEGER,"
                                   "invoice_total TEXT,"
                                   "recipients TEXT,"
                                   "subject TEXT,"
                                   "outcome TEXT NOT NULL,"
                                   "reply TEXT)"))) {
        *error = QStringLiteral("%1: %2").arg(m_path, DriverReason(query.lastError()));
        return false;
    }
    return true;
}

bool SqlRegister::record(RegisterRecord& entry, QString* error) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isValid() || !db.isOpen()) {
        *error = QStringLiteral("%1: the register is not open").arg(m_path);
        return false;
    }
    // The time is set before anything can fail, so entry.When changes even when recording fails;
    // Id is set only on success.
    entry.When = m_clock.now();
    if (!db.transaction()) {
        *error = QStringLiteral("%1: %2").arg(m_path, DriverReason(db.lastError()));
        return false;
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "INSERT INTO register (recorded, run, grp, period_from, period_to, kind, path, size, "
        "sha256, balance, invoice_count, invoice_total, recipients, subject, outcome, reply) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(entry.When.toString(kTimeFormat));
    query.addBindValue(entry.Run);
    query.addBindValue(TextOrNull(entry.Group));
    query.addBindValue(TextOrNull(entry.PeriodFrom));
    query.addBindValue(TextOrNull(entry.PeriodTo));
    query.addBindValue(entry.Kind);
    query.addBindValue(TextOrNull(entry.Path));
    // A negative size stands for none and is bound as a typed NULL; InvoiceCount below works the
    // same way.
    query.addBindValue(entry.Size >= 0 ? QVariant(entry.Size)
                                       : QVariant(QMetaType(QMetaType::LongLong)));
    query.addBindValue(TextOrNull(entry.Sha256));
    query.addBindValue(TextOrNull(entry.Balance));
    query.addBindValue(entry.InvoiceCount >= 0 ? QVariant(entry.InvoiceCount)
                                               : QVariant(QMetaType(QMetaType::Int)));
    query.addBindValue(TextOrNull(entry.InvoiceTotal));
    query.addBindValue(TextOrNull(entry.Recipients));
    query.addBindValue(TextOrNull(entry.Subject));
    query.addBindValue(entry.Outcome);
    query.addBindValue(TextOrNull(entry.Reply));
    if (!query.exec()) {
        *error = QStringLiteral("%1: %2").arg(m_path, DriverReason(query.lastError()));
        db.rollback();
        return false;
    }
    // Read before commit, while the query still holds the inserted row's id.
    const qint64 id = query.lastInsertId().toLongLong();
    if (!db.commit()) {
        *error = QStringLiteral("%1: %2").arg(m_path, DriverReason(db.lastError()));
        db.rollback();
        return false;
    }
    entry.Id = id;
    return true;
}

// An invalid date means no filter: every row is returned. error must not be null.
std::optional<std::vector<RegisterRecord>> SqlRegister::entries(const QDate& since,
                                                                QString* error) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isValid() || !db.isOpen()) {
        *error = QStringLiteral("%1: the register is not open").arg(m_path);
        return std::nullopt;
    }
    QSqlQuery query(db);
    QString sql = QStringLiteral(
        "SELECT id, recorded, run, grp, period_from, period_to, kind, path, size, sha256, "
        "balance, invoice_count, invoice_total, recipients, subject, outcome, reply "
        "FROM register");
    if (since.isValid())
        sql += QStringLiteral(" WHERE recorded >= ?");
    // Sorting by id rather than by time keeps insertion order even when two rows share a second.
    sql += QStringLiteral(" ORDER BY id DESC");
    query.prepare(sql);
    if (since.isValid())
        query.addBindValue(since.toString(QStringLiteral("yyyy-MM-dd")));
    if (!query.exec()) {
        *error = QStringLiteral("%1: %2").arg(m_path, DriverReason(query.lastError()));
        return std::nullopt;
    }
    std::vector<RegisterRecord> result;
    while (query.next()) {
        RegisterRecord r;
        r.Id = query.value(0).toLongLong();
        r.When = QDateTime::fromString(query.value(1).toString(), kTimeFormat);
        r.Run = query.value(2).toString();
        r.Group = query.value(3).toString();
        r.PeriodFrom = query.value(4).toString();
        r.PeriodTo = query.value(5).toString();
        r.Kind = query.value(6).toString();
        r.Path = query.value(7).toString();
        // NULL is turned back into -1, matching how record() stores a missing size.
        r.Size = query.value(8).isNull() ? -1 : query.value(8).toLongLong();
        r.Sha256 = query.value(9).toString();
        r.Balance = query.value(10).toString();
        r.InvoiceCount = query.value(11).isNull() ? -1 : query.value(11).toInt();
        r.InvoiceTotal = query.value(12).toString();
        r.Recipients = query.value(13).toString();
        r.Subject = query.value(14).toString();
        r.Outcome = query.value(15).toString();
        r.Reply = query.value(16).toString();
        result.push_back(std::move(r));
    }
    return result;
}

}  // namespace qm::platform
