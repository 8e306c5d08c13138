#pragma once

#include "connection/odbcapi.h"

#include <sqlite3.h>
#include <QFile>
#include <QString>
#include <QStringList>

namespace qm::testing {

// Writes a small SQLite company file with the SQL given (statements separated by ";\n").
// Returns an empty text on success, else SQLite's message.
inline QString WriteSqliteFile(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return error;
    }
    char* message = nullptr;
    QString error;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
        error = QString::fromUtf8(message ? message : "failed");
    sqlite3_free(message);
    sqlite3_close(db);
    return error;
}

// The SQLite ODBC driver as the tests name it: the entry the set-up registers, else the
// driver library's own path (which unixODBC accepts as a driver name too).
inline QString SqliteOdbcDriverName() {
    auto odbc = CreateOdbcApi();
    for (const auto& driver : odbc->drivers())
        if (driver.description == QLatin1String("MYOB Sample Company File (SQLite3)"))
            return driver.description;
    const QStringList candidates = {
        QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"),
        QStringLiteral("/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so"),
        QStringLiteral("/usr/lib/odbc/libsqlite3odbc.so"),
        QStringLiteral("/usr/lib64/libsqlite3odbc.so"),
    };
    for (const QString& c : candidates)
        if (QFile::exists(c))
            return c;
    return {};
}

}  // namespace qm::testing
