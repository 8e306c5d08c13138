// "quillmere run invoices" on a generated sample company file, through the SQLite ODBC driver,
// with the clock fixed: the INVOICES_150 document checked by xmllint and against a reviewed
// copy, the summary listing in a workbook read back with openpyxl, and the detail listing
// printed into a PDF file read back with pdftotext, and the document e-mailed to an SMTP server
// on 127.0.0.1.
#include "fakes/sampledatafolder.h"
#include "fakes/smtpserver.h"
#include "platform/readback.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

namespace {

using qm::testing::SmtpServer;

class InvoicesEndToEnd : public qm::testing::SampleDataFolderTest {
protected:
    using Result = qm::testing::Result;

    // The base fixture's SetUp runs before the keys are set; SendEmail starts False here, and only
    // the e-mail test turns it on through setKey.
    void SetUp() override {
        SampleDataFolderTest::SetUp();
        setKeys({{"XMLRunMode", "Test"}, {"SendEmail", "False"}, {"DateFromKeys", "False"}});
    }

    // Runs an external tool and returns everything it printed, with stderr merged into stdout. The
    // exit code goes into status only on a normal exit; a crash gives -1. Callers start status at
    // -1, so a status that is never written still counts as failure.
    static QString program(const QString& name, const QStringList& args, int* status = nullptr) {
        QProcess process;
        // Merging the channels means a tool's diagnostics, such as xmllint's parse errors, reach
        // the failure message. It also means a Python traceback makes the JSON unreadable, which
        // the empty-object check then catches.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(name, args);
        process.waitForFinished(60000);
        if (status)
            *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // A file that cannot be opened reads as an empty array, so callers assert non-emptiness where
    // an empty read would make a comparison pass or fail for the wrong reason.
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Kauri Fresh Markets, February 2026, every customer.
    const QString choices = QStringLiteral(
        "DateRangeMth: Year ending March 2026; February; February\n"
        "FilterGroup: Kauri Fresh Markets; Select Customers\n"
        "FilterTickBoxes: All\n");
    // The document is expected under this clock-made name and not under the name typed at the Save
    // prompt; several tests look for it here.
    const QString xmlName = QStringLiteral("INV_TEST_20260320T100000.XML");
};

}  // namespace

// The answers are consumed in prompt order. With both Excel and XML chosen, the first Save answers
// the workbook prompt and the second answers the XML prompt.
TEST_F(InvoicesEndToEnd, DocumentAndSummaryWorkbook) {
    const QString workbook = dir.filePath(QStringLiteral("kauri-listing.xlsx"));
    const Result r =
        command({QStringLiteral("run"), QStringLiteral("invoices")},
                choices +
                    QStringLiteral("Filter3: Print to Excel; Print to XML\n"
                                   "Message \"Output File\": OK\nSave: ") +
                    workbook + QStringLiteral("\nMessage \"Output File\": OK\nSave: ") +
                    dir.filePath("proposed.XML") +
                    QStringLiteral("\nFilterReport: Summary; Excel\n"
                                   "Message \"XML File Created\": OK\n"
                                   "Message \"Excel File Created\": OK\n"));
    // The errors and the full transcript are streamed on failure, so a wrong or missing answer
    // shows which prompt went unmatched.
    ASSERT_EQ(r.status, 0) << r.errors.toStdString() << r.transcript.toStdString();

    // The document: named by the clock, accepted by an XML parser, byte for byte as reviewed.
    const QString xml = dir.filePath(xmlName);
    ASSERT_TRUE(QFile::exists(xml)) << r.transcript.toStdString();
    // The name given at the Save prompt must not be used; only the clock-named file may exist.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("proposed.XML"))));
    int lint = -1;
    const QString lintOutput =
        program(QStringLiteral("xmllint"), {QStringLiteral("--noout"), xml}, &lint);
    EXPECT_EQ(lint, 0) << lintOutput.toStdString();
    const QByteArray bytes = read(xml);
    const QByteArray golden =
        read(QStringLiteral(QUILLMERE_TEST_DATA "/invoices/data/kauri-fresh-2026-02.XML"));
    ASSERT_FALSE(golden.isEmpty());
    // The whole file is compared, so encoding, line endings and element order must all match the
    // reviewed copy.
    EXPECT_TRUE(bytes == golden) << "the document differs from the reviewed copy";
    EXPECT_TRUE(r.transcript.contains(QStringLiteral("\"event\":\"file\",\"kind\":\"XML\"")));
    // Only tags followed by CRLF are counted, which holds because the bytes have just matched the
    // reviewed copy.
    const int invoices = int(bytes.count("<INVOICE>\r\n"));
    // At least two invoices are needed so that the row count and the column sums below test more
    // than one row.
    ASSERT_GT(invoices, 1);

    // The summary listing: one row per invoice, the grand totals their sums.
    const QString saved = workbook;  // kept as typed
    ASSERT_TRUE(QFile::exists(saved)) << r.transcript.toStdString();
    // The script finds the first row whose column A is 'Date' (heading is 1-based), so
    // rows[heading:] starts just below it. Invoice rows are those with an Inv No in column B.
    // Columns E to H are summed and rounded to 4 places. dateFormat and amountFormats read the row
    // two below the heading.
    const QString script = QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
rows = [[c.value for c in r[:8]] for r in ws.iter_rows(min_row=1, max_row=ws.max_row)]
heading = next(i for i, r in enumerate(rows, 1) if r[0] == 'Date')
body = rows[heading:]
invoices = [r for r in body if r[1] is not None]
grand = next(r for r in body if r[3] == 'Grand Totals')
count = next(r for r in body if r[3] == 'Total Invoices')
print(json.dumps({
  'title': [r[0] for r in rows[:heading] if r[0]],
  'headings': rows[heading - 1],
  'customers': [r[0] for r in body if isinstance(r[0], str) and r[0].startswith('Customer:')],
  'invoices': len(invoices),
  'sums': [round(sum(float(r[c]) for r in invoices), 4) for c in range(4, 8)],
  'grand': grand[4:8],
  'count': count[4],
  'customerTotals': len([r for r in body if r[3] == 'Customer Totals']),
  'dateFormat': ws.cell(row=heading + 2, column=1).number_format,
  'landscape': ws.page_setup.orientation,
  'amountFormats': sorted(set(ws.cell(row=heading + 2, column=c).number_format for c in range(5, 9))),
  'sheet': ws.title,
  'freeze': ws.freeze_panes,
  'grandBold': next(r for r in ws.iter_rows(min_row=heading) if r[3].value == 'Grand Totals')[7].font.b,
}))
)");
    // The JSON comes from the script's output. If the script fails, its merged traceback does not
    // parse, object() is empty, and the next assert stops the test.
    const QJsonObject book = QJsonDocument::fromJson(program(QStringLiteral("/usr/bin/python3"),
                                                             {QStringLiteral("-c"), script, saved})
                                                         .toUtf8())
                                 .object();
    ASSERT_FALSE(book.isEmpty());
    const QJsonArray title = book.value(QStringLiteral("title")).toArray();
    EXPECT_EQ(title.first().toString(), QStringLiteral("Kowhai Valley Foods Ltd"));
    EXPECT_TRUE(title.contains(QStringLiteral("Electronic Invoices (xml) - Kauri Fresh Markets")));
    EXPECT_TRUE(title.contains(QStringLiteral("01/02/2026 to 28/02/2026")));
    EXPECT_TRUE(title.contains(QStringLiteral("File name:  ") + xmlName));
    // All eight columns A to H are compared in order, so an added, dropped or moved column fails
    // here.
    EXPECT_EQ(book.value(QStringLiteral("headings")).toArray(),
              QJsonArray({"Date", "Inv No", "Order No", "Comment", "Weight", "Sale Amount", "GST",
                          "Total Amount"}));
    // Both the number of invoice rows and the Total Invoices figure must equal the count of
    // INVOICE elements in the document.
    EXPECT_EQ(book.value(QStringLiteral("invoices")).toInt(), invoices);
    EXPECT_EQ(book.value(QStringLiteral("count")).toInt(), invoices);
    const QJsonArray sums = book.value(QStringLiteral("sums")).toArray();
    const QJsonArray grand = book.value(QStringLiteral("grand")).toArray();
    ASSERT_EQ(grand.size(), 4);
    // Tolerance 0.00005 is half a unit in the fourth decimal, matching the round(..., 4) in the
    // script. For example, 1234.56785 rounds to 1234.5679, so a grand total of 1234.5678 still
    // passes.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(grand[i].toDouble(), sums[i].toDouble(), 0.00005) << i;
    const int customers = int(book.value(QStringLiteral("customers")).toArray().size());
    EXPECT_GT(customers, 1);
    // There must be one Customer Totals row for each "Customer:" row.
    EXPECT_EQ(book.value(QStringLiteral("customerTotals")).toInt(), customers);
    // "@" is the spreadsheet text format, so dates are expected as text cells, not as date
    // serials.
    EXPECT_EQ(book.value(QStringLiteral("dateFormat")).toString(), QStringLiteral("@"));
    EXPECT_EQ(book.value(QStringLiteral("landscape")).toString(), QStringLiteral("landscape"));
    // The set of formats across columns E to H must collapse to one entry, so all four amount
    // columns share this format.
    EXPECT_EQ(book.value(QStringLiteral("amountFormats")).toArray(),
              QJsonArray({"#,##0.00;-#,##0.00"}));
    EXPECT_EQ(book.value(QStringLiteral("sheet")).toString(),
              QStringLiteral("Kauri Fresh Markets 28-02-2026"));
    EXPECT_TRUE(book.value(QStringLiteral("grandBold")).toBool());
    EXPECT_FALSE(book.value(QStringLiteral("freeze")).toString().isEmpty());
}

TEST_F(InvoicesEndToEnd, DetailListingPrintedIntoAPdfFile) {
    const QString pdf = dir.filePath(QStringLiteral("kauri-listing.pdf"));
    const QString before = choices + QStringLiteral(
                                         "Filter3: Print to Printer\n"
                                         "FilterReport: Detail; Printer\n");
    // The printer choice and the messages that follow it form the second part of the answers given
    // to commandAtPrinter. The first part holds the period, filter and report choices.
    const QString printer = QStringLiteral("SelectPrinter: PDF ") + pdf +
                            QStringLiteral("\nMessage \"PDF File Created\": OK\n");
    const Result r =
        commandAtPrinter({QStringLiteral("run"), QStringLiteral("invoices")}, before, printer);
    ASSERT_EQ(r.status, 0) << r.errors.toStdString() << r.transcript.toStdString();
    ASSERT_TRUE(QFile::exists(pdf)) << r.transcript.toStdString();
    // No XML output was asked for, so none is written and none announced.
    EXPECT_FALSE(r.transcript.contains(QLatin1String("XML File Created")));

    // -layout keeps each printed line's words on one text line, and "-" sends the text to stdout
    // so program() returns it.
    const QString text =
        program(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QLatin1String("Kowhai Valley Foods Ltd")));
    EXPECT_TRUE(text.contains(QLatin1String("Electronic Invoices (xml) - Kauri Fresh Markets")));
    EXPECT_TRUE(text.contains(QLatin1String("01/02/2026 to 28/02/2026")));
    EXPECT_TRUE(text.contains(QLatin1String("Item Code")));
    EXPECT_TRUE(text.contains(QLatin1String("Item Name")));
    EXPECT_TRUE(text.contains(QLatin1String("Customer:")));
    // More than one Invoice Totals and Customer Totals line is expected, because the sample has
    // several invoices and customers. Grand Totals must appear exactly once.
    EXPECT_GT(text.count(QLatin1String("Invoice Totals")), 1);
    EXPECT_GT(text.count(QLatin1String("Customer Totals")), 1);
    EXPECT_EQ(text.count(QLatin1String("Grand Totals")), 1);
    EXPECT_TRUE(text.contains(QLatin1String("Total Invoices")));
}

// The detail listing of a document, read back word by word: on the page, and one
// "Invoice Totals" line per invoice of the document, adding up to the grand totals.
TEST_F(InvoicesEndToEnd, PrintedListingHasTheTotalsOfEveryInvoiceOfTheDocument) {
    // XML is requested here only so the document can supply the invoice count that the printed
    // totals are checked against.
    const QString pdf = dir.filePath(QStringLiteral("kauri-listing.pdf"));
    const QString before = choices +
                           QStringLiteral(
                               "Filter3: Print to Printer; Print to XML\n"
                               "Message \"Output File\": OK\nSave: ") +
                           dir.filePath(QStringLiteral("proposed.XML")) +
                           QStringLiteral("\nFilterReport: Detail; Printer\n");
    const QString after = QStringLiteral("SelectPrinter: PDF ") + pdf +
                          QStringLiteral(
                              "\nMessage \"PDF File Created\": OK\n"
                              "Message \"XML File Created\": OK\n");
    const Result r =
        commandAtPrinter({QStringLiteral("run"), QStringLiteral("invoices")}, before, after);
    ASSERT_EQ(r.status, 0) << r.errors.toStdString() << r.transcript.toStdString();
    // Here "<INVOICE>" is counted without CRLF. Requiring more than 10 invoices, together with the
    // pages check, makes the listing span pages.
    const int invoices = int(read(dir.filePath(xmlName)).count("<INVOICE>"));
    ASSERT_GT(invoices, 10);

    const qm::testing::PdfText text = qm::testing::ReadPdfWords(pdf);
    ASSERT_GT(text.pages, 1);
    // Words are keyed by page and by their bottom edge rounded to half a point, so words on one
    // printed line share a key. For example, y2 = 700.3 gives lround(1400.6) = 1401. Within a
    // line, words are sorted by left edge, and a second word with the same x1 replaces the first.
    std::map<std::pair<int, long>, std::map<double, QString>> lines;  // words by x
    for (const qm::testing::PdfWord& w : text.words) {
        // The vertical checks let a word's box reach 15% of its height into the 11.5-point margin;
        // a box 10 points tall may reach 1.5 points in. The horizontal checks allow no such slack.
        const double trim = (w.y2 - w.y1) * 0.15;
        EXPECT_GE(w.x1, 11.5) << w.text.toStdString();
        EXPECT_GE(w.y1 + trim, 11.5) << w.text.toStdString();
        EXPECT_LE(w.x2, text.width - 11.5) << w.text.toStdString();
        EXPECT_LE(w.y2 - trim, text.height - 11.5) << w.text.toStdString();
        lines[{w.page, std::lround(w.y2 * 2)}][w.x1] = w.text;
    }
    // Cents of the last amount of a line: "1,234.50", "(12.00)" for a credit.
    auto cents = [](const QString& amount) {
        QString digits = amount;
        digits.remove(QRegularExpression(QStringLiteral("[,().]")));
        return (amount.startsWith(QLatin1Char('(')) ? -1 : 1) * digits.toLongLong();
    };
    int invoiceTotals = 0;
    qint64 sum = 0;
    qint64 grand = -1;
    // Lines are visited in map order (page, then rounded y). Only the last word of a totals line
    // is used, taken as its final amount column.
    for (const auto& [at, byX] : lines) {
        QStringList words;
        for (const auto& [x, word] : byX) words << word;
        const QString line = words.join(u' ');
        if (line.startsWith(QLatin1String("Invoice Totals "))) {
            ++invoiceTotals;
            sum += cents(words.last());
        } else if (line.startsWith(QLatin1String("Grand Totals "))) {
            grand = cents(words.last());
        }
    }
    // The number of Invoice Totals lines must equal the number of INVOICE elements, and their
    // amounts, summed in integer cents, must equal the Grand Totals amount exactly.
    EXPECT_EQ(invoiceTotals, invoices);
    EXPECT_EQ(sum, grand);
}

TEST_F(InvoicesEndToEnd, ConfirmedDocumentIsEmailedToTheHeadOffice) {
    // The test needs a listening server before the keys point the program at its port; ready()
    // guards against a server that failed to start.
    SmtpServer server;
    ASSERT_TRUE(server.ready());
    setKey(QStringLiteral("SendEmail"), QStringLiteral("True"));
    useMailServer(server.port());

    const QString pdf = dir.filePath(QStringLiteral("kauri-listing.pdf"));
    const QString before =
        choices + QStringLiteral("Filter3: Print to XML\nMessage \"Output File\": OK\nSave: ") +
        dir.filePath(QStringLiteral("proposed.XML")) +
        QStringLiteral("\nFilterReport: Summary; Printer\n");
    // Answering Yes to "Email XML file" is what triggers the send; the other two messages are
    // acknowledged after it.
    const QString after = QStringLiteral("SelectPrinter: PDF ") + pdf +
                          QStringLiteral(
                              "\nMessage \"Email XML file\": Yes\n"
                              "Message \"PDF File Created\": OK\n"
                              "Message \"XML File Created\": OK\n");
    const Result r =
        commandAtPrinter({QStringLiteral("run"), QStringLiteral("invoices")}, before, after);
    ASSERT_EQ(r.status, 0) << r.errors.toStdString() << r.transcript.toStdString();

    // What the program handed over, as the transcript tells it.
    QJsonObject handed;
    // Only the last transcript line carrying a mail event is kept. A line that is not valid JSON
    // yields an empty object, which the assert reports.
    for (const QString& line : r.transcript.split(u'\n'))
        if (line.contains(QLatin1String("\"event\":\"mail\"")))
            handed = QJsonDocument::fromJson(line.toUtf8()).object();
    ASSERT_FALSE(handed.isEmpty()) << r.transcript.toStdString();
    const QString to = handed.value(QStringLiteral("to")).toString();
    const QString subject = handed.value(QStringLiteral("subject")).toString();
    EXPECT_TRUE(to.contains(u'@'));
    EXPECT_FALSE(subject.isEmpty());
    // The attachment handed over must be the clock-named document, not the name typed at Save.
    EXPECT_EQ(handed.value(QStringLiteral("attachment")).toString(), dir.filePath(xmlName));

    // What the server received: recipient, subject, body and the document byte for byte.
    const QJsonObject mail = server.message(1);
    ASSERT_FALSE(mail.isEmpty());
    EXPECT_EQ(mail.value(QStringLiteral("mail_from")).toString(),
              QStringLiteral("accounts@kowhai.example"));
    // The only recipient must be the address the transcript reported, so no extra addresses are
    // added.
    EXPECT_EQ(mail.value(QStringLiteral("rcpt_tos")).toArray(), QJsonArray({to}));
    const QJsonObject headers = mail.value(QStringLiteral("headers")).toObject();
    EXPECT_EQ(headers.value(QStringLiteral("Subject")).toString(), subject);
    EXPECT_EQ(mail.value(QStringLiteral("body")).toString().trimmed(),
              QStringLiteral("XML file attached"));
    const QJsonArray attachments = mail.value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject attachment = attachments[0].toObject();
    EXPECT_EQ(attachment.value(QStringLiteral("filename")).toString(), xmlName);
    // The attachment as stored by the server must match the written document byte for byte. The
    // next check also ties it to the reviewed copy, so sending e-mail does not change the
    // document.
    EXPECT_TRUE(read(attachment.value(QStringLiteral("path")).toString()) ==
                read(dir.filePath(xmlName)));
    EXPECT_TRUE(read(dir.filePath(xmlName)) ==
                read(QStringLiteral(QUILLMERE_TEST_DATA "/invoices/data/kauri-fresh-2026-02.XML")));
}

// An output aimed at the company file (directly or through a link of the output's name) is
// refused with a message saying why, and the company file keeps every byte: the listing as a
// PDF, the listing workbook, the XML document and the transcript.
TEST_F(InvoicesEndToEnd, OutputsAimedAtTheCompanyFileAreRefused) {
    // The company file's bytes before any attempt; each refusal below is followed by a check that
    // these bytes are unchanged.
    const QByteArray original = read(company);
    ASSERT_FALSE(original.isEmpty());
    const QStringList run = {QStringLiteral("run"), QStringLiteral("invoices")};
    // The quotes appear as backslash-quote because the transcript escapes them; %1 is filled with
    // the path the output was aimed at.
    const QString refusal =
        QStringLiteral("\\\"%1\\\" is the company file. Choose another file for the output.");

    // The listing printed into a PDF file that is the company file.
    Result r = commandAtPrinter(run,
                                choices + QStringLiteral("Filter3: Print to Printer\n"
                                                         "FilterReport: Detail; Printer\n"),
                                QStringLiteral("SelectPrinter: PDF ") + company + u'\n');
    EXPECT_TRUE(r.transcript.contains(refusal.arg(company))) << r.transcript.toStdString();
    EXPECT_EQ(read(company), original);

    // The listing workbook saved under a name that links to the company file.
    const QString link = dir.filePath(QStringLiteral("listing.XLSX"));
    // QFile::link makes a symbolic link here, so the output name differs from the company file
    // while pointing at it. The refusal must name the link as typed.
    ASSERT_TRUE(QFile::link(company, link));
    r = command(run, choices +
                         QStringLiteral("Filter3: Print to Excel\n"
                                        "Message \"Output File\": OK\nSave: ") +
                         link + u'\n');
    EXPECT_TRUE(r.transcript.contains(refusal.arg(link))) << r.transcript.toStdString();
    // The run must give the refusal, not a "File exists" message, for a name that links to the
    // company file.
    EXPECT_FALSE(r.transcript.contains(QLatin1String("File exists")));
    EXPECT_EQ(read(company), original);

    // The XML document, whose name the clock gives, is a link to the company file.
    const QString xml = dir.filePath(xmlName);
    // The link sits at the name the clock will give the document, so the typed Save name is
    // harmless and only the generated name reaches the company file.
    ASSERT_TRUE(QFile::link(company, xml));
    r = command(run, choices +
                         QStringLiteral("Filter3: Print to XML\n"
                                        "Message \"Output File\": OK\nSave: ") +
                         dir.filePath(QStringLiteral("proposed.XML")) +
                         QStringLiteral("\nFilterReport: Summary; Printer\n"));
    EXPECT_TRUE(r.transcript.contains(refusal.arg(xml))) << r.transcript.toStdString();
    EXPECT_FALSE(r.transcript.contains(QLatin1String("XML File Created")));
    EXPECT_EQ(read(company), original);

    // The transcript: refused before anything is written, with exit status 64.
    const Result refused =
        command({QStringLiteral("--transcript"), company, QStringLiteral("company")});
    EXPECT_EQ(refused.status, 64);
    EXPECT_TRUE(refused.errors.contains(
        QStringLiteral("the transcript \"%1\" would replace").arg(company)));
    EXPECT_EQ(read(company), original);
}

namespace {

// A value of the company file that cannot be read or carried, put into every sale (or line)
// of the run's period, and what the run must say about it.
struct BadValue {
    // Used as the suffix of the instantiated test's name.
    const char* name;
    // SQL run against the company file before the run, to plant the bad value in the period's
    // sales.
    const char* sql;
    const char* lastMonth;  // the period's last month
    // A regular expression, so its backslashes and plus signs are escaped.
    const char* message;    // part of the run's error message
};

// Adds a BadValue parameter to the end-to-end fixture, so each case runs with the same keys and
// the same sample folder.
class InvoicesOnBadValues : public InvoicesEndToEnd,
                            public ::testing::WithParamInterface<BadValue> {};

}  // namespace

// The run stops with a message naming the sale and the field; nothing is read as 0 or cut to
// fit, and no document is written or announced.
TEST_P(InvoicesOnBadValues, StopTheRunNamingTheSale) {
    const BadValue& bad = GetParam();
    // A non-empty return is taken as the error text, which fails the assert and is printed.
    ASSERT_EQ(qm::testing::WriteSqliteFile(company, QString::fromLatin1(bad.sql)), QString());
    const QString answers =
        QStringLiteral(
            "DateRangeMth: Year ending March 2026; February; %1\n"
            "FilterGroup: Kauri Fresh Markets; Select Customers\n"
            "FilterTickBoxes: All\n"
            "Filter3: Print to XML\nMessage \"Output File\": OK\nSave: %2\n"
            "FilterReport: Summary; Printer\n")
            .arg(QLatin1String(bad.lastMonth), dir.filePath(QStringLiteral("proposed.XML")));
    const Result r = command({QStringLiteral("run"), QStringLiteral("invoices")}, answers);
    EXPECT_TRUE(r.transcript.contains(QStringLiteral("An error has occurred - ")))
        << r.transcript.toStdString();
    const QRegularExpression message(QString::fromLatin1(bad.message));
    EXPECT_TRUE(r.transcript.contains(message)) << r.transcript.toStdString();
    EXPECT_FALSE(r.transcript.contains(QLatin1String("XML File Created")));
    // The bad value must not make the sales vanish from the period, so "No entries found" would
    // mean the row was dropped instead of reported.
    EXPECT_FALSE(r.transcript.contains(QLatin1String("No entries found")));
    // No XML file of any name may exist in the folder, neither the typed name nor the clock-made
    // one.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.XML")}, QDir::Files).isEmpty());
}

// In each message, \\" matches a backslash followed by a quote, as the transcript escapes quotes.
// The lambda names each test after the case's name field.
INSTANTIATE_TEST_SUITE_P(
    Values, InvoicesOnBadValues,
    ::testing::Values(
        BadValue{"TextAmount",
                 "UPDATE Sales SET TotalLines = 'twelve' WHERE InvoiceDate >= '2026-02-01'",
                 "February",
                 R"(The sale \d+ of \d\d/02/2026 in the company file has a value in TotalLines )"
                 R"(that cannot be read as an amount: \\"twelve\\")"},
        BadValue{"HugeQuantity",
                 "UPDATE ItemSaleLines SET Quantity = 1e300 WHERE SaleID IN (SELECT SaleID "
                 "FROM Sales WHERE InvoiceDate >= '2026-02-01')",
                 "February",
                 R"(The sale \d+ of \d\d/02/2026 in the company file has a value in Quantity )"
                 R"(that cannot be read as a quantity: \\"1e\+300\\")"},
        BadValue{"InfiniteQuantity",
                 "UPDATE ItemSaleLines SET Quantity = -9e999 WHERE SaleID IN (SELECT SaleID "
                 "FROM Sales WHERE InvoiceDate >= '2026-02-01')",
                 "February",
                 R"(has a value in Quantity that cannot be read as a quantity: \\"-inf\\")"},
        BadValue{"ImpossibleDate",
                 "UPDATE Sales SET InvoiceDate = '2026-02-31' WHERE InvoiceDate >= '2026-02-01' "
                 "AND InvoiceDate < '2026-03-01'",
                 "March",
                 R"(The sale \d+ of 2026-02-31 in the company file has a value in InvoiceDate )"
                 R"(that cannot be read as a date: \\"2026-02-31\\")"},
        BadValue{"AmountBeyondTheRange",
                 "UPDATE ItemSaleLines SET TaxExclusiveTotal = 900000000000000 WHERE SaleID IN "
                 "(SELECT SaleID FROM Sales WHERE InvoiceDate >= '2026-02-01')",
                 "February",
                 R"(The amount 900000000000000\.0000 \+ 900000000000000\.0000 is too large to )"
                 R"(be calculated in the sale \d+ of \d\d/02/2026)"}),
    [](const ::testing::TestParamInfo<BadValue>& info) { return std::string(info.param.name); });
