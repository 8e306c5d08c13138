// The safe file writer when the program is killed in the middle of a save, and the removal
// of the temporaries an interrupted save of the invoice document can leave.
#include "platform/safefile.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

using namespace qm::platform;

namespace {

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives the file a last-written time `seconds` in the past.
void Age(const QString& path, int seconds) {
    const timeval now = {::time(nullptr) - seconds, 0};
    const timeval times[2] = {now, now};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

}  // namespace

// A program killed halfway through a save (here a child process sent SIGKILL with the file
// written in part) leaves the earlier file as it was and no file of its own beside it.
TEST(SafeFile, AKilledSaveLeavesNothingBehind) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("INV_TEST_20260320T100000.XML"));
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier file" : "a new file");
        if (earlier)
            ASSERT_TRUE(WriteFileSafely(path, "the earlier document\r\n"));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SafeFile file(path);
            if (file.open(nullptr))
                file.write(QByteArray(1 << 20, 'x'));
            ::raise(SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  earlier ? QStringList{QFileInfo(path).fileName()} : QStringList{});
        if (earlier) {
            EXPECT_EQ(Read(path), QByteArray("the earlier document\r\n"));
        }
    }
}

// Where the system cannot make a nameless temporary file, the save file's temporary is named
// after the document with six letters or digits added; a save killed then leaves it. Such a
// leftover of an invoice document older than ten minutes goes at the next document's save
// into the folder; a file of the user's, or a save going on now, is kept.
TEST(SafeFile, StaleInvoiceDocumentTemporariesGoAtTheNextSave) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList stale = {QStringLiteral("INV_TEST_20260101T090000.XML.aB3dE9"),
                               QStringLiteral("INV_LIVE_20251231T235959.XML.Zz0Yy1")};
    const QStringList kept = {QStringLiteral("INV_TEST_20260320T095900.XML.qW3eR4"),  // new
                              QStringLiteral("INV_TEST_20260101T090000.XML"),
                              QStringLiteral("INV_TEST_20260101T090000.XML.backup1"),
                              QStringLiteral("INV_TEST_notes.XML.backup"),
                              QStringLiteral("statement.pdf.aB3dE9")};
    for (const QString& name : stale + kept) {
        ASSERT_TRUE(WriteFileSafely(dir.filePath(name), "x"));
        if (!name.startsWith(QLatin1String("INV_TEST_20260320")))
            Age(dir.filePath(name), 3600);
    }
    RemoveStaleSaveTemporaries(
        dir.path(), QRegularExpression(QStringLiteral("INV_(?:TEST|LIVE)_\\d{8}T\\d{6}\\.XML")));
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
}
