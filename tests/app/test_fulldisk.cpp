// The program writing onto a nearly full disk: a small tmpfs filled to an exact number of free
// 4 KiB pages, swept over 30 to 48 pages, about the size of the files written. A run either
// writes its file whole and announces it, or gives the system's reason and announces nothing;
// an earlier file of that name is then as it was, and no temporary file of ours is left.
// Mounting needs root (CI runs as root); elsewhere these tests are reported as skipped.
#include "app/batchfixture.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cerrno>
#include <cstring>
#include <functional>

namespace qm::testing {
namespace {

constexpr qint64 PageSize = 4096;
constexpr int FewestFreePages = 30;
constexpr int MostFreePages = 48;

// Runs a tool; its exit code (-1 when it did not run) and its standard output.
std::pair<int, QString> Tool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, QString()};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

class NearlyFullDisk : public BatchCommandTest {
protected:
    void SetUp() override {
        BatchCommandTest::SetUp();
        if (HasFatalFailure())
            return;
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a small tmpfs needs root: the nearly-full-disk runs did "
                            "not run";
        // Two hundred shops: the statements of all groups, and one group's detailed listing
        // of five months, each come to about forty pages.
        SampleCompanyOptions options;
        options.today = QDate(2026, 3, 20);
        options.shopCount = 200;
        options.force = true;
        QString error;
        ASSERT_TRUE(WriteSampleCompany(company, options, &error)) << error.toStdString();

        disk = dir.filePath(QStringLiteral("disk"));
        ASSERT_TRUE(QDir().mkpath(disk));
        // In a mount namespace of this test's own where the system allows one, so the small
        // file system goes with the process however it ends; the program runs started from
        // here see it too.
        if (::unshare(CLONE_NEWNS) == 0)
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        ASSERT_EQ(::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=2m"), 0)
            << "a tmpfs could not be mounted: " << std::strerror(errno);
        mounted = true;
    }

    void TearDown() override {
        if (mounted)
            ::umount2(QFile::encodeName(disk).constData(), MNT_DETACH);
        BatchCommandTest::TearDown();
    }

    static qint64 FreePages(const QString& path) {
        struct statvfs s {};
        if (::statvfs(QFile::encodeName(path).constData(), &s) != 0)
            return -1;
        return qint64(s.f_bavail) * qint64(s.f_frsize) / PageSize;
    }

    // Empties the disk, puts the files given there, and fills it until exactly `pages` pages
    // are free.
    void prepare(int pages, const QList<std::pair<QString, QByteArray>>& files = {}) {
        for (const QString& name : QDir(disk).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::remove(QDir(disk).filePath(name))) << name.toStdString();
        for (const auto& [name, bytes] : files) {
            QFile file(QDir(disk).filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
        const qint64 before = FreePages(disk);
        ASSERT_GE(before, pages);
        QFile filler(QDir(disk).filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray page(PageSize, '\0');
        for (qint64 i = 0; i < before - pages; ++i) ASSERT_EQ(filler.write(page), PageSize);
        filler.close();
        ASSERT_EQ(FreePages(disk), pages);
    }

    // The files on the disk besides the filler, hidden ones too.
    QStringList filesOnDisk() const {
        QStringList names = QDir(disk).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        names.removeAll(QStringLiteral("filler"));
        return names;
    }

    // A failed save says why in the system's words, never in a library's.
    static void ExpectSystemReason(const QString& shown) {
        EXPECT_TRUE(shown.contains(QLatin1String("No space left on device")))
            << shown.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1String("Unknown error"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1String("Zip"))) << shown.toStdString();
    }

    // A run that announced no file said why, and left the file as it was (an earlier one byte
    // for byte, else none) with nothing beside it.
    void expectKept(const QString& name, const QByteArray& before, const QString& shown) {
        const QString path = QDir(disk).filePath(name);
        ExpectSystemReason(shown);
        EXPECT_EQ(QFile::exists(path), !before.isNull());
        if (!before.isNull()) {
            EXPECT_TRUE(read(path) == before);
        }
        EXPECT_EQ(filesOnDisk(), before.isNull() ? QStringList{} : QStringList{name});
    }

    // A scripted run at every free-space count, an earlier file `name` there every other
    // time. `answers` gives the run's answers (whether a "File exists" question comes); a run
    // whose transcript shows the `created` message must have left a whole file (`whole`
    // checks it), any other run is checked by expectKept. The sweep must cross the file's
    // size: both outcomes happen.
    void sweep(const QString& name, const QByteArray& earlier, const QString& created,
               const std::function<QString(bool withEarlier)>& answers,
               const std::function<void()>& whole) {
        int written = 0;
        int failed = 0;
        for (int pages = FewestFreePages; pages <= MostFreePages; ++pages) {
            SCOPED_TRACE(::testing::Message() << pages << " pages free");
            const bool withEarlier = pages % 2 == 0;
            prepare(pages, withEarlier ? QList<std::pair<QString, QByteArray>>{{name, earlier}}
                                       : QList<std::pair<QString, QByteArray>>{});
            if (HasFatalFailure())
                return;
            const Result r =
                command({QStringLiteral("run"), QStringLiteral("invoices")}, answers(withEarlier));
            if (r.transcript.contains(QStringLiteral("\"title\":\"%1\"").arg(created))) {
                ++written;
                EXPECT_EQ(r.status, 0) << r.transcript.toStdString();
                whole();
                EXPECT_EQ(filesOnDisk(), QStringList{name});
            } else {
                ++failed;
                expectKept(name, withEarlier ? earlier : QByteArray(), r.transcript);
            }
        }
        EXPECT_GT(written, 0);
        EXPECT_GT(failed, 0);
    }

    QString disk;
    bool mounted = false;
};

TEST_F(NearlyFullDisk, InvoiceDocumentIsWholeAndAnnouncedOrNotThere) {
    const QString name = QStringLiteral("INV_TEST_20260320T100000.XML");
    // The document as a run with room writes it, and an earlier document of the same name
    // (January's).
    auto documentOf = [&](const QString& period) {
        const Result r = batch({QStringLiteral("invoices"), QStringLiteral("--group"),
                                QStringLiteral("Kauri Fresh Markets"), QStringLiteral("--period"),
                                period, QStringLiteral("--out"), out, QStringLiteral("--replace")});
        EXPECT_EQ(r.status, 0) << r.errors.toStdString();
        return read(QDir(out).filePath(name));
    };
    const QByteArray document = documentOf(QStringLiteral("2026-02"));
    const QByteArray earlier = documentOf(QStringLiteral("2026-01"));
    ASSERT_FALSE(document.isEmpty());
    ASSERT_FALSE(earlier.isEmpty());
    ASSERT_NE(earlier, document);

    const QString path = QDir(disk).filePath(name);
    auto answers = [&](bool withEarlier) {
        return QStringLiteral(
                   "DateRangeMth: Year ending March 2026; February; February\n"
                   "FilterGroup: Kauri Fresh Markets; Select Customers\n"
                   "FilterTickBoxes: All\n"
                   "Filter3: Print to XML\n"
                   "Message \"Output File\": OK\n"
                   "Save: %1\n%2"
                   "FilterReport: Summary; Printer\n"
                   "Message \"Quillmere\": OK\n"
                   "SelectPrinter: PDF %3\n"
                   "Message \"PDF File Created\": OK\n"
                   "Message \"XML File Created\": OK\n")
            .arg(path, withEarlier ? QStringLiteral("Message \"File exists\": Yes\n") : QString(),
                 dir.filePath(QStringLiteral("listing.pdf")));
    };
    sweep(name, earlier, QStringLiteral("XML File Created"), answers, [&] {
        EXPECT_TRUE(read(path) == document);
        EXPECT_EQ(Tool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}).first, 0);
    });
}

TEST_F(NearlyFullDisk, EachStatementPdfIsWholeAndAnnouncedOrNotThere) {
    const QStringList groups = {
        QStringLiteral("Harbourside Grocers"), QStringLiteral("Kauri Fresh Markets"),
        QStringLiteral("Pohutukawa Fresh"),    QStringLiteral("Southern Alps Supermarkets"),
        QStringLiteral("Totara Fresh"),        QStringLiteral("Tui Corner Stores")};
    // Earlier statements (in another layout) of the two groups written last; the groups before
    // them take up the space, so these are the ones a full disk stops while an earlier file
    // of the name is there.
    const QStringList run = {QStringLiteral("statements"), QStringLiteral("--all-groups"),
                             QStringLiteral("--period"), QStringLiteral("2026-02")};
    ASSERT_EQ(batch(run + QStringList{QStringLiteral("--format"), QStringLiteral("1"),
                                      QStringLiteral("--out"), out})
                  .status,
              0);
    QList<std::pair<QString, QByteArray>> earlier;
    for (const QString& group : groups.mid(4)) {
        const QString name = group + QStringLiteral(" 2026-02.pdf");
        earlier.append({name, read(QDir(out).filePath(name))});
        ASSERT_FALSE(earlier.back().second.isEmpty());
    }

    int written = 0;
    int failed = 0;
    for (int pages = FewestFreePages; pages <= MostFreePages; ++pages) {
        SCOPED_TRACE(::testing::Message() << pages << " pages free");
        prepare(pages, earlier);
        QString output;
        const Result r =
            batch(run + QStringList{QStringLiteral("--format"), QStringLiteral("4"),
                                    QStringLiteral("--out"), disk, QStringLiteral("--replace")},
                  &output);
        QStringList expectedFiles;
        bool stopped = false;
        for (const QString& group : groups) {
            SCOPED_TRACE(group.toStdString());
            const QString name = group + QStringLiteral(" 2026-02.pdf");
            const QString path = QDir(disk).filePath(name);
            QByteArray before;
            for (const auto& [earlierName, bytes] : earlier)
                if (earlierName == name)
                    before = bytes;
            if (output.contains(QStringLiteral("written: ") + path + u'\n')) {
                ++written;
                expectedFiles << name;
                EXPECT_TRUE(pdfText(path).contains(group));
            } else {
                ++failed;
                stopped = true;
                // The group's own line on standard error says why.
                const int at = r.errors.indexOf(QStringLiteral("quillmere: ") + group + u':');
                ASSERT_GE(at, 0) << r.errors.toStdString();
                ExpectSystemReason(r.errors.mid(at).section(u'\n', 0, 0));
                EXPECT_EQ(QFile::exists(path), !before.isEmpty());
                if (!before.isEmpty()) {
                    expectedFiles << name;
                    EXPECT_TRUE(read(path) == before);
                }
            }
        }
        EXPECT_EQ(r.status, stopped ? 1 : 0) << r.errors.toStdString();
        expectedFiles.sort();
        EXPECT_EQ(filesOnDisk(), expectedFiles);
    }
    EXPECT_GT(written, 0);
    EXPECT_GT(failed, 0);
}

TEST_F(NearlyFullDisk, ListingWorkbookIsWholeAndAnnouncedOrNotThere) {
    // Every member of the workbook read back whole (checksums checked), and its worksheet.
    auto worksheet = [](const QString& path) {
        return Tool(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"),
                     QStringLiteral("import sys, zipfile, hashlib\n"
                                    "z = zipfile.ZipFile(sys.argv[1])\n"
                                    "assert z.testzip() is None\n"
                                    "sheet = z.read('xl/worksheets/sheet1.xml')\n"
                                    "print(len(sheet), hashlib.sha256(sheet).hexdigest())"),
                     path});
    };
    auto answers = [](const QString& months, const QString& path, bool replace,
                      const QString& form) {
        return QStringLiteral(
                   "DateRangeMth: Year ending March 2026; %1\n"
                   "FilterGroup: Pohutukawa Fresh; Select Customers\n"
                   "FilterTickBoxes: All\n"
                   "Filter3: Print to Excel\n"
                   "Message \"Output File\": OK\n"
                   "Save: %2\n%3"
                   "FilterReport: %4; Excel\n"
                   "Message \"Excel File Created\": OK\n")
            .arg(months, path,
                 replace ? QStringLiteral("Message \"File exists\": Yes\n") : QString(), form);
    };
    const QString kept = dir.filePath(QStringLiteral("listing.xlsx"));
    ASSERT_EQ(
        command({QStringLiteral("run"), QStringLiteral("invoices")},
                answers(QStringLiteral("October; February"), kept, false, QStringLiteral("Detail")))
            .status,
        0);
    const auto whole = worksheet(kept);
    ASSERT_EQ(whole.first, 0);
    // An earlier workbook of the same name: February's summary.
    ASSERT_EQ(command({QStringLiteral("run"), QStringLiteral("invoices")},
                      answers(QStringLiteral("February; February"), kept, true,
                              QStringLiteral("Summary")))
                  .status,
              0);
    const QByteArray earlier = read(kept);
    ASSERT_FALSE(earlier.isEmpty());

    const QString name = QStringLiteral("listing.xlsx");
    const QString path = QDir(disk).filePath(name);
    sweep(
        name, earlier, QStringLiteral("Excel File Created"),
        [&](bool withEarlier) {
            return answers(QStringLiteral("October; February"), path, withEarlier,
                           QStringLiteral("Detail"));
        },
        [&] { EXPECT_EQ(worksheet(path), whole); });
}

}  // namespace
}  // namespace qm::testing
