/*
 * Checks the target path and options, builds a complete SQLite file under a temporary name in the
 * target's folder, then renames it into place. WriteSampleCompany opens the database and passes it
 * to writeContent. writeContent fills a SampleModel, runs the table writers inside one transaction
 * and then counts the rows of each schema table. Failures inside the build arrive as SampleError
 * or std::bad_alloc and become the returned error text; on any failure the temporary file is left
 * for QTemporaryFile to delete.
 */
#include "samplecompany/samplecompany.h"

#include "samplecompany/samplemodel.h"
#include "samplecompany/schema.h"

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <new>

namespace qm {

using sample::SampleDb;
using sample::SampleError;

int SampleSmallShopCount() {
    return sample::HandWrittenShopCount();
}

// Only an exact, case-sensitive "small" or "large", or a number inside the range, is accepted;
// "small" stores 0, which writeContent later turns into the hand-written shop count. On failure
// shopCount keeps its old value, and *error is set only when error is non-null.
bool ParseSampleSize(const QString& text, int& shopCount, QString* error) {
    if (text == QLatin1String("small")) {
        shopCount = 0;
        return true;
    }
    if (text == QLatin1String("large")) {
        shopCount = SampleLargeShopCount;
        return true;
    }
    bool ok = false;
    const int n = text.toInt(&ok);
    // toInt rejects text that is not a whole number, so with SampleMaxShopCount at 100000,
    // "100000" passes while "100001" and "5k" fail.
    if (ok && n >= SampleSmallShopCount() && n <= SampleMaxShopCount) {
        shopCount = n;
        return true;
    }
    if (error)
        *error = QStringLiteral(
                     "size must be small, large or a number of shops from %1 to %2, "
                     "not \"%3\"")
                     .arg(SampleSmallShopCount())
                     .arg(SampleMaxShopCount)
                     .arg(text);
    return false;
}

namespace {

// Fills an open, empty database with the whole sample in one transaction.
void writeContent(SampleDb& db, const SampleCompanyOptions& options, SampleCompanyCounts* counts) {
    sample::SampleModel model;
    model.today = options.today.isValid() ? options.today : QDate::currentDate();
    // Six whole months before the current one, and the current month up to today.
    model.historyStart = QDate(model.today.year(), model.today.month(), 1).addMonths(-6);
    // Zero or a negative count both fall back to the hand-written shops.
    model.shopCount = options.shopCount > 0 ? options.shopCount : sample::HandWrittenShopCount();
    // For example, the 20000 shops of SampleLargeShopCount set this, while 1000 shops or fewer
    // leave it false.
    model.large = model.shopCount > 1000;

    // The file is a fresh temporary that is thrown away on any failure, so it needs no rollback
    // journal to recover it.
    db.exec(QStringLiteral("PRAGMA journal_mode = OFF"));
    db.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    db.exec(QStringLiteral("PRAGMA cache_size = -262144"));  // 256 MiB while building
    db.exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    // Tables, rows and indexes all go into this one transaction; an exception skips COMMIT, and
    // WriteSampleCompany then reports the failure.
    db.exec(QStringLiteral("BEGIN"));
    sample::CreateSampleTables(db);
    sample::WriteCompanyTables(db, model);
    sample::WriteCards(db, model);
    sample::WriteItems(db, model);
    sample::WriteSales(db, model);
    // Indexes come after the rows, so each is built once from the finished tables.
    sample::CreateSampleIndexes(db);
    db.exec(QStringLiteral("COMMIT"));

    if (!counts)
        return;
    counts->clear();
    for (const sample::TableDef& table : sample::SampleSchema()) {
        sqlite3_stmt* statement = nullptr;
        const QByteArray sql = QByteArray("SELECT COUNT(*) FROM ") + table.name;
        // One COUNT(*) per table in SampleSchema order; if the step returns no row, the count
        // stays 0.
        if (sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
            throw SampleError(sqlite3_errmsg(db.handle()));
        qint64 n = 0;
        if (sqlite3_step(statement) == SQLITE_ROW)
            n = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        counts->append({QString::fromLatin1(table.name), n});
    }
}

}  // namespace

bool WriteSampleCompany(const QString& path, const SampleCompanyOptions& options, QString* error,
                        SampleCompanyCounts* counts) {
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no file name given"));
    // Zero asks for the small sample and skips the range check, matching what ParseSampleSize
    // stores for "small".
    if (options.shopCount != 0 &&
        (options.shopCount < SampleSmallShopCount() || options.shopCount > SampleMaxShopCount))
        return fail(QStringLiteral("the number of shops must be from %1 to %2")
                        .arg(SampleSmallShopCount())
                        .arg(SampleMaxShopCount));
    const QFileInfo target(path);
    if (target.isDir())
        return fail(QStringLiteral("%1 is a folder").arg(path));
    // This only gives an early message; without force, the rename at the end refuses an existing
    // target again.
    if (target.exists() && !options.force)
        return fail(QStringLiteral("%1 already exists").arg(path));
    // The temporary file goes in this same folder, so the final rename moves it within one file
    // system.
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        return fail(QStringLiteral("the folder %1 does not exist").arg(folder.path()));

    // Build the file under a temporary name beside the target.
    QTemporaryFile temporary(folder.filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary.open())
        return fail(QStringLiteral("cannot create a file in %1: %2")
                        .arg(folder.path(), temporary.errorString()));
    const QString temporaryPath = temporary.fileName();
    temporary.close();  // removed again when `temporary` goes out of scope, unless renamed

    sqlite3* handle = nullptr;
    QString failure;
    // If the open fails, SQLite may still return a handle that holds the error message; a null
    // handle means it could not allocate one.
    if (sqlite3_open_v2(QFile::encodeName(temporaryPath).constData(), &handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        failure =
            handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory");
    } else {
        try {
            SampleDb db(handle);
            writeContent(db, options, counts);
        } catch (const SampleError& e) {
            failure = QString::fromUtf8(e.what());
        } catch (const std::bad_alloc&) {
            failure = QStringLiteral("out of memory");
        }
    }
    // The handle is closed on success and failure alike; a close error is reported only when no
    // earlier failure is recorded, so the first cause wins.
    if (handle && sqlite3_close(handle) != SQLITE_OK && failure.isEmpty())
        failure = QStringLiteral("cannot close the file");
    if (!failure.isEmpty())
        return fail(QStringLiteral("writing %1 failed: %2").arg(path, failure));

    // Sets read/write for the owner and read for group and others before the file appears under
    // the target name.
    QFile::setPermissions(
        temporaryPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (options.force) {
        // rename() replaces an existing file in one step.
        if (std::rename(QFile::encodeName(temporaryPath).constData(),
                        QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
            return fail(QStringLiteral("cannot move the finished file to %1").arg(path));
    } else if (!QFile::rename(temporaryPath, target.absoluteFilePath())) {
        // Refuses to replace a file that appeared while this one was written.
        return fail(QStringLiteral("cannot move the finished file to %1").arg(path));
    }
    // After a successful rename nothing is left at temporaryPath, so auto-removal is turned off
    // and the destructor does not try to delete it.
    temporary.setAutoRemove(false);
    return true;
}

}  // namespace qm
