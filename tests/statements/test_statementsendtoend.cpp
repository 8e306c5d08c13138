// "quillmere run statements" on a generated sample company file, through the SQLite ODBC
// driver: a printed statement in a PDF file read back with pdftotext, and a statement workbook
// read back with openpyxl.
#include "fakes/sampledatafolder.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

class StatementsEndToEnd : public qm::testing::SampleDataFolderTest {
protected:
    using Result = qm::testing::Result;

    void SetUp() override {
        SampleDataFolderTest::SetUp();
        setKey(QStringLiteral("StatementOutput"), QStringLiteral("Printer"));
    }

    // A statement run; the printer choice on a machine without printers first says so.
    Result runStatements(const QString& before, const QString& printer, const QString& after) {
        const QStringList run = {QStringLiteral("run"), QStringLiteral("statements")};
        Result r = command(run, before + printer + after);
        if (r.status == 2 && r.transcript.contains(QLatin1String("Sorry, no printers available")))
            r = command(run, before + QStringLiteral("Message: OK\n") + printer + after);
        return r;
    }

    static QString program(const QString& name, const QStringList& args) {
        QProcess process;
        process.start(name, args);
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    const QString choices = QStringLiteral(
        "Preferences: OK\n"
        "DateRangeMth: Year ending March 2026; March; March\n"
        "Filter2: Kauri Fresh Markets\n"
        "FilterTickBoxes: All\n");
};

}  // namespace

TEST_F(StatementsEndToEnd, PrintedStatementInAPdfFile) {
    const QString pdf = dir.filePath(QStringLiteral("kauri.pdf"));
    const Result r =
        runStatements(choices, QStringLiteral("SelectPrinter: PDF ") + pdf + u'\n', QString());
    ASSERT_EQ(r.status, 0) << r.errors.toStdString() << r.transcript.toStdString();
    ASSERT_TRUE(QFile::exists(pdf)) << r.transcript.toStdString();
    EXPECT_TRUE(r.transcript.contains(QLatin1String("\"event\":\"file\",\"kind\":\"PDF\"")));

    const QString text =
        program(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QLatin1String("Kowhai Valley Foods Ltd")));
    EXPECT_TRUE(text.contains(QLatin1String("STATEMENT")));
    EXPECT_TRUE(text.contains(QLatin1String("01/03/2026 to 31/03/2026")));
    EXPECT_TRUE(text.contains(QLatin1String("Page 1")));
    // Every customer offered and ticked has its block.
    const QJsonObject ticks =
        QJsonDocument::fromJson(r.transcript.split(u'\n')[3].toUtf8()).object();
    const QJsonArray customers = ticks.value(QStringLiteral("items")).toArray();
    ASSERT_FALSE(customers.isEmpty());
    for (const auto& customer : customers) {
        const QString simplified = text.simplified();
        EXPECT_TRUE(
            simplified.contains(QStringLiteral("Customer: ") + customer.toString().simplified()))
            << customer.toString().toStdString();
    }
}

TEST_F(StatementsEndToEnd, StatementWorkbook) {
    setKey(QStringLiteral("StatementOutput"), QStringLiteral("Excel"));
    setKey(QStringLiteral("PrintCardName"), QStringLiteral("True"));
    const QString workbook = dir.filePath(QStringLiteral("kauri.xlsx"));
    const Result r =
        command({QStringLiteral("run"), QStringLiteral("statements")},
                choices + QStringLiteral("Message \"Output File\": OK\nSave: ") + workbook +
                    QStringLiteral("\nMessage \"Excel File Created\": OK\n"));
    ASSERT_EQ(r.status, 0) << r.errors.toStdString() << r.transcript.toStdString();
    const QString saved = dir.filePath(QStringLiteral("kauri.XLSX"));
    ASSERT_TRUE(QFile::exists(saved)) << r.transcript.toStdString();

    const QString script = QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
rows = [[c.value for c in r[:3]] for r in ws.iter_rows(min_row=1, max_row=ws.max_row)]
heading = next(i for i, r in enumerate(rows, 1) if r[:3] == ['Date', 'Inv No', 'Total Amount'])
lines = [r for r in rows[heading:] if r[0] is not None]
last = heading + len(lines)
total = ws.cell(row=last + 2, column=3)
print(json.dumps({
  'merged': sorted(str(m) for m in ws.merged_cells.ranges),
  'company': rows[0][0],
  'companyBold': ws['A1'].font.b,
  'heading': heading,
  'headingBorder': ws.cell(row=heading, column=3).border.bottom.style,
  'lines': lines,
  'dateFormat': ws.cell(row=heading + 1, column=1).number_format,
  'amountFormat': ws.cell(row=heading + 1, column=3).number_format,
  'emptyRowBorder': ws.cell(row=last + 1, column=3).border.bottom.style,
  'emptyRowValue': ws.cell(row=last + 1, column=3).value,
  'total': total.value,
  'totalFormat': total.number_format,
  'totalBorder': total.border.bottom.style,
  'widths': [ws.column_dimensions[c].width for c in 'ABC'],
}))
)");
    const QJsonObject book = QJsonDocument::fromJson(program(QStringLiteral("/usr/bin/python3"),
                                                             {QStringLiteral("-c"), script, saved})
                                                         .toUtf8())
                                 .object();
    ASSERT_FALSE(book.isEmpty());
    EXPECT_EQ(book.value(QStringLiteral("company")).toString(),
              QStringLiteral("Kowhai Valley Foods Ltd"));
    EXPECT_TRUE(book.value(QStringLiteral("companyBold")).toBool());
    EXPECT_TRUE(book.value(QStringLiteral("merged")).toArray().contains(QStringLiteral("A1:G1")));
    EXPECT_EQ(book.value(QStringLiteral("headingBorder")).toString(), QStringLiteral("thin"));
    const QJsonArray lines = book.value(QStringLiteral("lines")).toArray();
    ASSERT_GT(lines.size(), 3);
    double sum = 0;
    for (const auto& line : lines) {
        const QJsonArray cells = line.toArray();
        EXPECT_TRUE(QDate::fromString(cells[0].toString(), QStringLiteral("dd/MM/yyyy")).isValid())
            << cells[0].toString().toStdString();
        EXPECT_EQ(cells[1].toString().size(), 8);  // invoice numbers keep their zeros
        sum += cells[2].toDouble();
    }
    EXPECT_EQ(book.value(QStringLiteral("dateFormat")).toString(), QStringLiteral("@"));
    EXPECT_EQ(book.value(QStringLiteral("amountFormat")).toString(),
              QStringLiteral("#,###,###.##"));
    EXPECT_EQ(book.value(QStringLiteral("emptyRowBorder")).toString(), QStringLiteral("thin"));
    EXPECT_TRUE(book.value(QStringLiteral("emptyRowValue")).isNull());
    EXPECT_NEAR(book.value(QStringLiteral("total")).toDouble(), sum, 0.005);
    EXPECT_EQ(book.value(QStringLiteral("totalFormat")).toString(),
              QStringLiteral("$#,###,###.##"));
    EXPECT_EQ(book.value(QStringLiteral("totalBorder")).toString(), QStringLiteral("double"));
}
