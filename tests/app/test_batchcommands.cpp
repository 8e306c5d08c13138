// "quillmere statements", "quillmere invoices" and "quillmere history" on a generated sample
// company file: the same documents as the runs answered from answers files (the windows'
// runs), one file per group, files that exist kept, and what the register then lists.
#include "app/batchfixture.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

using qm::testing::Result;

// Hex SHA-256 of the bytes, in the same form as the register's "sha256" field, so a file read back
// from disk can be compared with its entry.
QString Sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Adds the windows' statement run and a register lookup to the command-line fixture, so one test
// can put both runs side by side.
class BatchCommands : public qm::testing::BatchCommandTest {
protected:
    // The statement of Kauri Fresh Markets for February 2026 as the windows' run prints it
    // into `pdf`.
    Result windowsStatement(const QString& pdf) {
        // The answers are keyed by dialog name. The month range picks February of the year ending
        // March 2026, which yields the period 01/02/2026 to 28/02/2026 checked below.
        const QString before = QStringLiteral(
            "Preferences: OK\n"
            "DateRangeMth: Year ending March 2026; February; February\n"
            "Filter2: Kauri Fresh Markets\n"
            "FilterTickBoxes: All\n");
        // The printer answer sends the statement to a PDF file at `pdf`. The created-file message
        // that follows must be confirmed, or the run waits on it.
        return windowsStatements(before,
                                 QStringLiteral("SelectPrinter: PDF ") + pdf +
                                     QStringLiteral("\nMessage \"PDF File Created\": OK\n"));
    }

    // Returns the first register entry whose kind and path both match. When none matches it
    // returns an empty object, which callers test with isEmpty before reading fields.
    static QJsonObject entryFor(const QJsonArray& entries, const QString& kind,
                                const QString& path) {
        for (const auto& value : entries) {
            const QJsonObject e = value.toObject();
            if (e.value(QStringLiteral("kind")).toString() == kind &&
                e.value(QStringLiteral("path")).toString() == path)
                return e;
        }
        return {};
    }
};

// One refused command line: the arguments given after the data-folder option, and a piece of text
// that standard error must contain.
struct BadLine {
    QStringList arguments;
    const char* reason;
};

// The command line itself names the case in the test's name.
void PrintTo(const BadLine& line, std::ostream* out) {
    *out << line.arguments.join(u' ').toStdString();
}

// Each BadLine runs as its own case. PrintTo above makes a failure show the command line instead
// of raw bytes.
class BadCommandLines : public ::testing::TestWithParam<BadLine> {};

}  // namespace

// A bad command line is refused before anything starts: status 64, the reason and the usage.
TEST_P(BadCommandLines, AreRefusedWithTheUsageLine) {
    // A fresh empty folder, so a settings file found in it afterwards could only have been written
    // by this run.
    QTemporaryDir folder;
    QProcess process;
    process.start(
        QStringLiteral(QUILLMERE_BINARY),
        QStringList{QStringLiteral("--data-folder"), folder.path()} + GetParam().arguments);
    process.waitForFinished(60000);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    // Status 64 is kept for usage errors. The other tests use 0 for done, 1 for a group stopped
    // and 2 for nothing to do.
    EXPECT_EQ(process.exitCode(), 64) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QString::fromUtf8(GetParam().reason))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QLatin1String("usage: quillmere"))) << errors.toStdString();
    // Nothing was started: no settings file was written into the data folder.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("Quillmere.ini"))));
}

// Each row breaks one rule. An out-of-range month ("2026-13") and a day-first date share one
// message, and giving both --pdf and --xlsx is refused like giving neither.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCommandLines,
    ::testing::Values(
        BadLine{{"statements", "--group", "G", "--pdf", "a.pdf"}, "--period is needed"},
        BadLine{{"statements", "--group", "G", "--period", "2026-13", "--pdf", "a.pdf"},
                "--period takes YYYY-MM"},
        BadLine{{"statements", "--group", "G", "--period", "2026-11", "--pdf"},
                "--pdf needs a value"},
        BadLine{{"statements", "--group", "G", "--period", "1/11/2026", "--pdf", "a.pdf"},
                "--period takes YYYY-MM"},
        BadLine{{"statements", "--group", "G", "--period", "2026-11", "--format", "6", "--pdf",
                 "a.pdf"},
                "--format takes 1 to 5"},
        BadLine{{"statements", "--group", "G", "--all-groups", "--period", "2026-11", "--out", "d"},
                "either --group NAME or --all-groups"},
        BadLine{{"statements", "--period", "2026-11", "--pdf", "a.pdf"},
                "either --group NAME or --all-groups"},
        BadLine{{"statements", "--all-groups", "--period", "2026-11", "--pdf", "a.pdf"},
                "it needs --out DIR"},
        BadLine{{"statements", "--group", "G", "--period", "2026-11"}, "give one of --pdf"},
        BadLine{{"statements", "--group", "G", "--period", "2026-11", "--pdf", "a", "--xlsx", "b"},
                "give one of --pdf"},
        BadLine{{"statements", "--group", "G", "--period", "2026-11", "--printer", "P", "--email"},
                "--email sends the statement's file"},
        BadLine{{"statements", "--group", "G", "--period", "2026-11", "--pdf", "a", "--colour"},
                "unknown option or argument \"--colour\""},
        BadLine{{"invoices", "--group", "G", "--period", "2026-11"}, "--out DIR is needed"},
        BadLine{
            {"invoices", "--group", "G", "--period", "2026-11", "--out", "d", "--listing", "brief"},
            "--listing takes summary or detail"},
        BadLine{{"history", "--since", "2026-02-30"}, "--since takes YYYY-MM-DD"}));

// The same group and period go through the answered windows run and the statements command, and
// the two PDFs must agree in text and in register.
TEST_F(BatchCommands, StatementPdfIsTheSameAsTheWindowsRun) {
    const QString windowsPdf = dir.filePath(QStringLiteral("windows.pdf"));
    const Result windows = windowsStatement(windowsPdf);
    ASSERT_EQ(windows.status, 0) << windows.errors.toStdString()
                                 << windows.transcript.toStdString();

    const QString pdf = dir.filePath(QStringLiteral("kauri.pdf"));
    QString output;
    // Format 4 matches the fixture's StatementFormat key, so both runs lay the statement out the
    // same way.
    const Result r = batch({QStringLiteral("statements"), QStringLiteral("--group"),
                            QStringLiteral("Kauri Fresh Markets"), QStringLiteral("--period"),
                            QStringLiteral("2026-02"), QStringLiteral("--format"),
                            QStringLiteral("4"), QStringLiteral("--pdf"), pdf},
                           &output);
    ASSERT_EQ(r.status, 0) << r.errors.toStdString();
    // On success standard output holds exactly one line, "written: " followed by the path.
    EXPECT_EQ(output, QStringLiteral("written: ") + pdf + u'\n');
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QLatin1String("01/02/2026 to 28/02/2026"))) << text.toStdString();
    // The layout text is compared, not the PDF bytes.
    EXPECT_EQ(text, pdfText(windowsPdf));

    // The register holds both statements with their digests and balances.
    const QJsonArray entries = history();
    // Both runs, windows and command line, record their files in the same register.
    for (const QString& path : {pdf, windowsPdf}) {
        const QJsonObject e = entryFor(entries, QStringLiteral("PDF"), path);
        ASSERT_FALSE(e.isEmpty()) << path.toStdString();
        // Digest and size are taken from the file as it is now. They match because nothing has
        // touched the file since it was written.
        EXPECT_EQ(e.value(QStringLiteral("sha256")).toString(), Sha256(read(path)));
        EXPECT_EQ(e.value(QStringLiteral("size")).toInteger(), read(path).size());
        EXPECT_EQ(e.value(QStringLiteral("outcome")).toString(), QStringLiteral("written"));
        EXPECT_EQ(e.value(QStringLiteral("run")).toString(), QStringLiteral("statements"));
        EXPECT_EQ(e.value(QStringLiteral("group")).toString(),
                  QStringLiteral("Kauri Fresh Markets"));
        EXPECT_EQ(e.value(QStringLiteral("period_to")).toString(), QStringLiteral("28/02/2026"));
        // "matches" means the file's current digest still equals the recorded one. The mail test
        // shows the "changed" value.
        EXPECT_EQ(e.value(QStringLiteral("file")).toString(), QStringLiteral("matches"));
        // The balance printed on the statement.
        const QString balance = e.value(QStringLiteral("balance")).toString();
        ASSERT_FALSE(balance.isEmpty());
        // The balance is stored as a plain number and printed with English grouping, so 1234.5 is
        // searched as "1,234.50" in text whose whitespace has been collapsed.
        EXPECT_TRUE(text.simplified().contains(
            QLocale(QLocale::English).toString(balance.toDouble(), 'f', 2)))
            << balance.toStdString();
    }
    // Newest first.
    EXPECT_EQ(entries.first().toObject().value(QStringLiteral("path")).toString(), pdf);
}

// One group's file already exists before the run. That group must be skipped, the others written,
// and the run's status must report the skip.
TEST_F(BatchCommands, AllGroupsWritesOneFileEachAndGoesOnPastAGroupThatStops) {
    ASSERT_TRUE(QDir().mkpath(out));
    const QString kept = QDir(out).filePath(QStringLiteral("Tui Corner Stores 2026-02.pdf"));
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the statement sent last month");
    }
    const QStringList run = {QStringLiteral("statements"), QStringLiteral("--all-groups"),
                             QStringLiteral("--period"),   QStringLiteral("2026-02"),
                             QStringLiteral("--out"),      out};
    const Result r = batch(run);
    // Status 1 says at least one group stopped. The errors name the kept file and the stopped
    // group.
    EXPECT_EQ(r.status, 1) << r.errors.toStdString();
    EXPECT_TRUE(r.errors.contains(QLatin1String("exists and is kept"))) << r.errors.toStdString();
    EXPECT_TRUE(r.errors.contains(QLatin1String("stopped: Tui Corner Stores")))
        << r.errors.toStdString();
    // The existing file's bytes are untouched.
    EXPECT_EQ(read(kept), QByteArray("the statement sent last month"));
    // The three other groups each get a "<group> 2026-02.pdf" in the output folder, and each file
    // names its own group.
    for (const char* group :
         {"Harbourside Grocers", "Kauri Fresh Markets", "Southern Alps Supermarkets"}) {
        const QString pdf = QDir(out).filePath(QString::fromUtf8(group) + " 2026-02.pdf");
        EXPECT_TRUE(pdfText(pdf).contains(QString::fromUtf8(group))) << group;
    }

    // With --replace the kept file is written over and every group is done.
    const Result again = batch(run + QStringList{QStringLiteral("--replace")});
    EXPECT_EQ(again.status, 0) << again.errors.toStdString();
    EXPECT_TRUE(pdfText(kept).contains(QLatin1String("Tui Corner Stores")));
    // Four files in all: one per group, the replaced one among them, and nothing else.
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 4);
}

TEST_F(BatchCommands, AnExistingWorkbookIsKeptWithoutReplace) {
    // The existing file differs from the --xlsx path only in letter case. The test expects the run
    // to treat them as one file: refused without --replace, written over with it, and registered
    // under this name.
    const QString workbook = dir.filePath(QStringLiteral("kauri.XLSX"));
    {
        QFile file(workbook);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("last month");
    }
    const QStringList run = {QStringLiteral("statements"),
                             QStringLiteral("--group"),
                             QStringLiteral("Kauri Fresh Markets"),
                             QStringLiteral("--period"),
                             QStringLiteral("2026-02"),
                             QStringLiteral("--xlsx"),
                             dir.filePath(QStringLiteral("kauri.xlsx"))};
    const Result r = batch(run);
    EXPECT_EQ(r.status, 1) << r.errors.toStdString();
    EXPECT_EQ(read(workbook), QByteArray("last month"));
    const Result replaced = batch(run + QStringList{QStringLiteral("--replace")});
    EXPECT_EQ(replaced.status, 0) << replaced.errors.toStdString();
    // A workbook file is a ZIP archive, so it starts with "PK"; the old text bytes are gone.
    EXPECT_TRUE(read(workbook).startsWith("PK"));
    const QJsonObject e = entryFor(history(), QStringLiteral("EXCEL"), workbook);
    EXPECT_EQ(e.value(QStringLiteral("sha256")).toString(), Sha256(read(workbook)));
}

TEST_F(BatchCommands, InvoiceDocumentIsTheWindowsRunsByteForByte) {
    const QString windowsFolder = dir.filePath(QStringLiteral("windows"));
    ASSERT_TRUE(QDir().mkpath(windowsFolder));
    // The windows run writes a listing workbook and the XML document into their own folder, saving
    // each to an answered path before it confirms the created-file messages.
    const QString answers = QStringLiteral(
                                "DateRangeMth: Year ending March 2026; February; February\n"
                                "FilterGroup: Kauri Fresh Markets; Select Customers\n"
                                "FilterTickBoxes: All\n"
                                "Filter3: Print to Excel; Print to XML\n"
                                "Message \"Output File\": OK\nSave: ") +
                            QDir(windowsFolder).filePath(QStringLiteral("listing.xlsx")) +
                            QStringLiteral("\nMessage \"Output File\": OK\nSave: ") +
                            QDir(windowsFolder).filePath(QStringLiteral("proposed.XML")) +
                            QStringLiteral(
                                "\nFilterReport: Summary; Excel\n"
                                "Message \"XML File Created\": OK\n"
                                "Message \"Excel File Created\": OK\n");
    const Result windows = command({QStringLiteral("run"), QStringLiteral("invoices")}, answers);
    ASSERT_EQ(windows.status, 0) << windows.errors.toStdString()
                                 << windows.transcript.toStdString();

    // Both runs give the document this same fixed name; the batch run's name comes from the
    // fixture's clock and settings.
    const QString name = QStringLiteral("INV_TEST_20260320T100000.XML");
    QString output;
    const Result r = batch({QStringLiteral("invoices"), QStringLiteral("--group"),
                            QStringLiteral("Kauri Fresh Markets"), QStringLiteral("--period"),
                            QStringLiteral("2026-02"), QStringLiteral("--out"), out,
                            QStringLiteral("--listing"), QStringLiteral("summary")},
                           &output);
    ASSERT_EQ(r.status, 0) << r.errors.toStdString();
    const QByteArray document = read(QDir(out).filePath(name));
    ASSERT_FALSE(document.isEmpty()) << output.toStdString();
    // The document must match the windows run's document byte for byte.
    EXPECT_TRUE(document == read(QDir(windowsFolder).filePath(name)));
    // It must also match the checked-in expected document for this group and month.
    EXPECT_TRUE(document ==
                read(QStringLiteral(QUILLMERE_TEST_DATA "/invoices/data/kauri-fresh-2026-02.XML")));
    // The listing went into a PDF file beside the document.
    const QString listing =
        QDir(out).filePath(QStringLiteral("Kauri Fresh Markets 2026-02 listing.pdf"));
    // With --listing summary the listing becomes a PDF beside the document, and it must show the
    // grand totals.
    EXPECT_TRUE(pdfText(listing).contains(QLatin1String("Grand Totals")));
    EXPECT_TRUE(output.contains(QDir(out).filePath(name)));

    const QJsonObject xml = entryFor(history(), QStringLiteral("XML"), QDir(out).filePath(name));
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_EQ(xml.value(QStringLiteral("run")).toString(), QStringLiteral("invoices"));
    // The recorded invoice count must equal the number of invoice elements, each of which starts a
    // CRLF-ended line in the document.
    EXPECT_EQ(xml.value(QStringLiteral("invoice_count")).toInt(),
              int(document.count("<INVOICE>\r\n")));
    EXPECT_FALSE(xml.value(QStringLiteral("invoice_total")).toString().isEmpty());
    EXPECT_EQ(xml.value(QStringLiteral("sha256")).toString(), Sha256(document));
}

// January 2025 has no invoices for the group, so the run has nothing to do.
TEST_F(BatchCommands, APeriodWithoutInvoicesIsNothingToDo) {
    const Result r = batch({QStringLiteral("invoices"), QStringLiteral("--group"),
                            QStringLiteral("Kauri Fresh Markets"), QStringLiteral("--period"),
                            QStringLiteral("2025-01"), QStringLiteral("--out"), out});
    // Status 2 means nothing to do, which is not a failure, and the output folder stays empty.
    EXPECT_EQ(r.status, 2) << r.errors.toStdString();
    EXPECT_TRUE(r.errors.contains(QLatin1String("No entries found"))) << r.errors.toStdString();
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
}
