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
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Fixture for running "run statements" against the sample company folder that the base fixture
// prepares. Its helpers build the answer script: newline-ended lines, each naming a prompt and the
// answer to give it. They also run external readers such as pdftotext and python3 and collect
// their standard output.
class StatementsEndToEnd : public qm::testing::SampleDataFolderTest {
protected:
    using Result = qm::testing::Result;

    // The base SetUp runs before the key is written. Every test therefore starts with
    // StatementOutput set to Printer, and the workbook tests overwrite it with Excel before they
    // run.
    void SetUp() override {
        SampleDataFolderTest::SetUp();
        setKey(QStringLiteral("StatementOutput"), QStringLiteral("Printer"));
    }

    // A statement run; the printer choice on a machine without printers first says so.
    Result runStatements(const QString& before, const QString& printer, const QString& after) {
        // The printer answer and the closing message are joined into one tail after the choices.
        // For example, "SelectPrinter: PDF <dir>/kauri.pdf\n" is followed by "Message \"PDF File
        // Created\": OK\n", so the PDF path is answered before the message that reports it.
        return commandAtPrinter({QStringLiteral("run"), QStringLiteral("statements")}, before,
                                printer + after);
    }

    // A statement run into the workbook `name` (saved under the name as typed, ".xlsx"); its path
    // in *saved.
    Result runToWorkbook(const QString& before, const QString& name, QString* saved) {
        // The script runs in this order: the caller's choices, OK to the "Output File" message,
        // the workbook path at the Save prompt, then OK to "Excel File Created". With name
        // "kauri", the Save answer is dir/kauri.xlsx.
        const Result r = command({QStringLiteral("run"), QStringLiteral("statements")},
                                 before + QStringLiteral("Message \"Output File\": OK\nSave: ") +
                                     dir.filePath(name + QStringLiteral(".xlsx")) +
                                     QStringLiteral("\nMessage \"Excel File Created\": OK\n"));
        *saved = dir.filePath(name + QStringLiteral(".xlsx"));  // as typed
        // *saved is built from the same expression as the Save answer, so it is the path as typed.
        // StatementWorkbook relies on this to check that no ".XLSX" twin was written instead.
        return r;
    }

    // Waits at most 60 seconds. Neither the exit code nor standard error is read, so a missing or
    // failing program shows up only as empty or unparsable output. The callers catch that through
    // pdftotext text checks or an empty JSON object.
    static QString program(const QString& name, const QStringList& args) {
        QProcess process;
        process.start(name, args);
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // Answers shared by the Kauri tests: accept the preferences, pick March in the year ending
    // March 2026 as both months, filter to the Kauri Fresh Markets group and tick every customer
    // offered.
    const QString choices = QStringLiteral(
        "Preferences: OK\n"
        "DateRangeMth: Year ending March 2026; March; March\n"
        "Filter2: Kauri Fresh Markets\n"
        "FilterTickBoxes: All\n");
};

}  // namespace

// Prints the statement to a PDF file. It then checks the transcript's last two events and the text
// pdftotext recovers from the file.
TEST_F(StatementsEndToEnd, PrintedStatementInAPdfFile) {
    const QString pdf = dir.filePath(QStringLiteral("kauri.pdf"));
    const Result r = runStatements(choices, QStringLiteral("SelectPrinter: PDF ") + pdf + u'\n',
                                   QStringLiteral("Message \"PDF File Created\": OK\n"));
    // The transcript is streamed on failure so the prompts answered so far can be seen.
    ASSERT_EQ(r.status, 0) << r.errors.toStdString() << r.transcript.toStdString();
    ASSERT_TRUE(QFile::exists(pdf)) << r.transcript.toStdString();
    // The transcript is read as one JSON object per line. This raw substring match depends on the
    // exact key order and spacing of the file event.
    EXPECT_TRUE(r.transcript.contains(QLatin1String("\"event\":\"file\",\"kind\":\"PDF\"")));
    // The run ends visibly: the file is named, then opened in the desktop's viewer.
    const QStringList events = r.transcript.split(u'\n', Qt::SkipEmptyParts);
    // At least two lines are needed before indexing size() - 2, the "PDF File Created" message,
    // and last(), the open event.
    ASSERT_GE(events.size(), 2);
    const QJsonObject created =
        QJsonDocument::fromJson(events[events.size() - 2].toUtf8()).object();
    EXPECT_EQ(created.value(QStringLiteral("title")).toString(),
              QStringLiteral("PDF File Created"));
    EXPECT_TRUE(
        created.value(QStringLiteral("text")).toString().contains(QStringLiteral("kauri.pdf")));
    const QJsonObject opened = QJsonDocument::fromJson(events.last().toUtf8()).object();
    EXPECT_EQ(opened.value(QStringLiteral("event")).toString(), QStringLiteral("open"));
    EXPECT_EQ(opened.value(QStringLiteral("path")).toString(), pdf);

    // With "-layout" pdftotext keeps the columns in place, and "-" sends the text to standard
    // output, where program() collects it.
    const QString text =
        program(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QLatin1String("Kowhai Valley Foods Ltd")));
    EXPECT_TRUE(text.contains(QLatin1String("STATEMENT")));
    EXPECT_TRUE(text.contains(QLatin1String("01/03/2026 to 31/03/2026")));
    EXPECT_TRUE(text.contains(QLatin1String("Page 1")));
    // Every customer offered and ticked has its block.
    const QJsonObject ticks =
        QJsonDocument::fromJson(r.transcript.split(u'\n')[3].toUtf8()).object();
    // The fourth transcript line (index 3) is taken to be the tick-box event. Its "items" array
    // lists the customers offered, and FilterTickBoxes: All ticked every one of them.
    const QJsonArray customers = ticks.value(QStringLiteral("items")).toArray();
    ASSERT_FALSE(customers.isEmpty());
    for (const auto& customer : customers) {
        // simplified() collapses the runs of spaces that -layout leaves between a label and its
        // value, so "Customer:     Name" matches "Customer: Name". The customer name is simplified
        // the same way.
        const QString simplified = text.simplified();
        EXPECT_TRUE(
            simplified.contains(QStringLiteral("Customer: ") + customer.toString().simplified()))
            << customer.toString().toStdString();
    }
}

// Writes the short workbook layout with card names. It reads the workbook back through openpyxl
// and checks its cells, formats, borders, widths, frozen panes and page setup.
TEST_F(StatementsEndToEnd, StatementWorkbook) {
    setKey(QStringLiteral("StatementOutput"), QStringLiteral("Excel"));
    setKey(QStringLiteral("PrintCardName"), QStringLiteral("True"));
    QString saved;
    const Result r = runToWorkbook(choices, QStringLiteral("kauri"), &saved);
    ASSERT_EQ(r.status, 0) << r.errors.toStdString() << r.transcript.toStdString();
    // The chooser proposes the group and the month; the name typed is kept as typed.
    EXPECT_TRUE(r.transcript.contains(
        QStringLiteral("\"initial\":\"Statements Kauri Fresh Markets 2026-03.XLSX\"")))
        << r.transcript.toStdString();
    // The run must reach the Save prompt directly, without a message telling the user to browse.
    EXPECT_FALSE(r.transcript.contains(QStringLiteral("Browse and click Save")));
    ASSERT_TRUE(QFile::exists(saved)) << r.transcript.toStdString();
    // The chooser proposes an upper-case ".XLSX" name, but the typed lower-case ".xlsx" is what
    // must land on disk.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("kauri.XLSX"))));

    // The script finds the heading row as the 1-based index of the first row whose columns A to C
    // read Date, Inv No, Total Amount. It keeps every later row with a value in A, and assumes
    // those rows are contiguous, so the blank row is last + 1 and the total two rows after the
    // lines. For example, heading 5 with four lines gives lines in rows 6 to 9, a blank row 10 and
    // the total in C11.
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
  'totalBold': total.font.b,
  'totalTop': total.border.top.style,
  'freeze': ws.freeze_panes,
  'sheet': ws.title,
  'paper': str(ws.page_setup.paperSize),
  'fitWidth': 1 if ws.page_setup.fitToWidth is None else ws.page_setup.fitToWidth,  # absent: 1
  'fitHeight': ws.page_setup.fitToHeight,
  'fitToPage': ws.sheet_properties.pageSetUpPr.fitToPage,
  'titles': ws.print_title_rows,
}))
)");
    // python3 receives the script with -c, and the saved path arrives as sys.argv[1]. Its single
    // line of JSON becomes the object checked below.
    const QJsonObject book = QJsonDocument::fromJson(program(QStringLiteral("/usr/bin/python3"),
                                                             {QStringLiteral("-c"), script, saved})
                                                         .toUtf8())
                                 .object();
    // An empty object means the script failed, for instance when openpyxl is missing or no heading
    // row was found, or that its output was not JSON.
    ASSERT_FALSE(book.isEmpty());
    EXPECT_EQ(book.value(QStringLiteral("company")).toString(),
              QStringLiteral("Kowhai Valley Foods Ltd"));
    EXPECT_TRUE(book.value(QStringLiteral("companyBold")).toBool());
    EXPECT_TRUE(book.value(QStringLiteral("merged")).toArray().contains(QStringLiteral("A1:G1")));
    EXPECT_EQ(book.value(QStringLiteral("headingBorder")).toString(), QStringLiteral("thin"));
    const QJsonArray lines = book.value(QStringLiteral("lines")).toArray();
    // More than three lines are required, so the sum and the per-line checks cover more than a
    // trivial statement.
    ASSERT_GT(lines.size(), 3);
    double sum = 0;
    for (const auto& line : lines) {
        const QJsonArray cells = line.toArray();
        // Dates come back from openpyxl as strings because the date cells are formatted as text
        // ("@", checked below), not stored as spreadsheet dates.
        EXPECT_TRUE(QDate::fromString(cells[0].toString(), QStringLiteral("dd/MM/yyyy")).isValid())
            << cells[0].toString().toStdString();
        EXPECT_EQ(cells[1].toString().size(), 8);  // invoice numbers keep their zeros
        // The running sum of column C is compared with the total cell below, to within half a
        // cent.
        sum += cells[2].toDouble();
    }
    // "@" is the text number format. It keeps the dates and the zero-padded invoice numbers
    // exactly as written.
    EXPECT_EQ(book.value(QStringLiteral("dateFormat")).toString(), QStringLiteral("@"));
    EXPECT_EQ(book.value(QStringLiteral("amountFormat")).toString(),
              QStringLiteral("#,##0.00;-#,##0.00"));
    // The blank row after the lines still carries a thin bottom border in column C, but no value.
    EXPECT_EQ(book.value(QStringLiteral("emptyRowBorder")).toString(), QStringLiteral("thin"));
    EXPECT_TRUE(book.value(QStringLiteral("emptyRowValue")).isNull());
    EXPECT_NEAR(book.value(QStringLiteral("total")).toDouble(), sum, 0.005);
    EXPECT_EQ(book.value(QStringLiteral("totalFormat")).toString(),
              QStringLiteral("$#,##0.00;-$#,##0.00"));
    EXPECT_EQ(book.value(QStringLiteral("totalBorder")).toString(), QStringLiteral("double"));
    EXPECT_TRUE(book.value(QStringLiteral("totalBold")).toBool());
    EXPECT_EQ(book.value(QStringLiteral("totalTop")).toString(), QStringLiteral("thin"));

    // The sheet opens with the headings in view, is named after the group and the statement
    // date and prints on A4, one page wide, headings on every page; the columns fit their
    // longest value and are never narrower than the layout's 12.
    const int heading = book.value(QStringLiteral("heading")).toInt();
    // Freezing at the row below the heading keeps every row up to the heading in view. With the
    // heading in row 5 this is "A6".
    EXPECT_EQ(book.value(QStringLiteral("freeze")).toString(),
              QStringLiteral("A%1").arg(heading + 1));
    EXPECT_EQ(book.value(QStringLiteral("sheet")).toString(),
              QStringLiteral("Kauri Fresh Markets 31-03-2026"));
    // openpyxl reports the paper size as the stored page-setup code, which str() turns into "9".
    EXPECT_EQ(book.value(QStringLiteral("paper")).toString(), QStringLiteral("9"));
    EXPECT_EQ(book.value(QStringLiteral("fitWidth")).toInt(), 1);
    // A fit-to-height of 0 lets the sheet run to as many pages as it needs downward while staying
    // one page wide.
    EXPECT_EQ(book.value(QStringLiteral("fitHeight")).toInt(), 0);
    EXPECT_TRUE(book.value(QStringLiteral("fitToPage")).toBool());
    // The heading row repeats on each printed page. Row 5 gives "$5:$5".
    EXPECT_EQ(book.value(QStringLiteral("titles")).toString(),
              QStringLiteral("$%1:$%1").arg(heading));
    for (const auto& width : book.value(QStringLiteral("widths")).toArray())
        EXPECT_GE(width.toDouble(), 12.0);
}

namespace {

// Reads a full statement workbook: the cells with their cached values, and every formula
// checked against the cells it names (sums of ranges and lists, differences, the rounded
// discount) without a spreadsheet program.
const char* const FullStatementReader = R"PY(
import json, re, sys, openpyxl
path = sys.argv[1]
formulas = openpyxl.load_workbook(path).active
ws = openpyxl.load_workbook(path, data_only=True).active
def value(ref):
    v = ws[ref].value
    return v if isinstance(v, (int, float)) else 0
def cells_of(arg):
    if ':' in arg:
        return [c.coordinate for row in ws[arg] for c in row]
    return [arg]
def evaluate(text):
    text = re.sub(r'SUM\(([A-Z0-9:,]+)\)',
                  lambda m: repr(sum(value(c) for a in m.group(1).split(',') for c in cells_of(a))),
                  text)
    while 'SUM(' in text:
        text = re.sub(r'SUM\(([-0-9.e, ]+)\)',
                      lambda m: repr(sum(float(x) for x in m.group(1).split(','))), text)
    text = re.sub(r'\b([A-Z]{1,2}[0-9]+)\b', lambda m: repr(value(m.group(1))), text)
    def excel_round(x, places):
        from decimal import Decimal, ROUND_HALF_UP
        return float(Decimal(repr(x)).quantize(Decimal(1).scaleb(-places), rounding=ROUND_HALF_UP))
    return eval(text, {'ROUND': excel_round})
checked, wrong = 0, []
for row in formulas.iter_rows():
    for c in row:
        if isinstance(c.value, str) and c.value.startswith('='):
            cached = ws[c.coordinate].value
            expect = evaluate(c.value[1:])
            checked += 1
            if cached is None or abs(cached - expect) > 0.0049:
                wrong.append([c.coordinate, c.value, cached, expect])
rows = []
for row in ws.iter_rows():
    rows.append([
        (c.value.strftime('%d/%m/%Y') if hasattr(c.value, 'strftime') else c.value)
        for c in row])
def find(text, column=None):
    for r in ws.iter_rows():
        for c in r:
            if c.value == text and (column is None or c.column == column):
                return c
heading = find('Inv No')
description = find('Description').column
balance_column = next(c.column for c in ws[heading.row] if c.value == 'Balance')
balance_label = find('Balance', description) or find('Total Balance', description)
balance = ws.cell(row=balance_label.row, column=balance_column)
first_line = next(r for r in ws.iter_rows(min_row=heading.row + 1)
                  if hasattr(r[0].value, 'strftime'))
print(json.dumps({
  'rows': rows, 'checked': checked, 'wrong': wrong,
  'balanceLabel': balance_label.value, 'balance': balance.value,
  'balanceFormula': formulas.cell(row=balance.row, column=balance_column).value,
  'balanceFormat': balance.number_format, 'balanceBold': balance.font.b,
  'balanceTop': balance.border.top.style,
  'heading': heading.row, 'freeze': ws.freeze_panes, 'sheet': ws.title,
  'dateFormat': first_line[0].number_format,
  'amountFormat': first_line[balance_column - 1].number_format,
  'titles': ws.print_title_rows, 'paper': str(ws.page_setup.paperSize),
}))
)PY";

// The figure of the printed statement's line that holds `label` and an amount only.
QString PrintedFigure(const QString& text, const QString& label) {
    // The whole simplified line must be the escaped label, one space, then an amount with comma
    // groups, two decimals and an optional " Cr". For example, "Total Balance      1,234.50 Cr"
    // simplifies to "Total Balance 1,234.50 Cr" and yields "1,234.50 Cr".
    const QRegularExpression line(
        QStringLiteral("^%1 ([0-9,]+\\.[0-9][0-9]( Cr)?)$").arg(QRegularExpression::escape(label)));
    for (const QString& row : text.split(u'\n')) {
        // The first matching line wins, so a label printed once per page would return the first
        // page's figure.
        const QRegularExpressionMatch match = line.match(row.simplified());
        if (match.hasMatch())
            return match.captured(1);
    }
    // An empty string means no line matched. The caller asserts against that and prints the text.
    return QString();
}

// One group to run and the label that group's printed statement puts on its balance line.
struct FullStatementCase {
    const char* group;
    const char* balanceLabel;  // the printed statement's balance line
};

// Parameterised over FullStatementCase while reusing the base fixture's helpers and its Printer
// default.
class FullStatementWorkbook : public StatementsEndToEnd,
                              public ::testing::WithParamInterface<FullStatementCase> {};

}  // namespace

// Runs the same period twice for one group, first to a PDF and then to the full workbook layout.
// The workbook's balance must match the printed one and every formula must agree with the cells it
// names.
TEST_P(FullStatementWorkbook, HasTheWholeStatementAndThePrintedBalance) {
    const FullStatementCase param = GetParam();
    // Turns on the card name, balance forward, group discount, ageing and bottom text. The
    // workbook checks below then have lines of each kind to find.
    setKeys({{"PrintCardName", "True"},
             {"PrintBalForward", "True"},
             {"PrintGroupDisc", "True"},
             {"PrintAgeing", "True"},
             {"PrintText", "True"},
             {"BottomText", "Please pay by the 20th of the month"}});
    // These are the same answers as the fixture's choices, but for the parameter's group.
    const QString period = QStringLiteral(
                               "Preferences: OK\n"
                               "DateRangeMth: Year ending March 2026; March; March\n"
                               "Filter2: %1\n"
                               "FilterTickBoxes: All\n")
                               .arg(QLatin1String(param.group));

    // The printed statement of the run.
    const QString pdf = dir.filePath(QStringLiteral("statement.pdf"));
    const Result printed =
        runStatements(period, QStringLiteral("SelectPrinter: PDF ") + pdf + u'\n',
                      QStringLiteral("Message \"PDF File Created\": OK\n"));
    ASSERT_EQ(printed.status, 0) << printed.errors.toStdString();
    const QString text =
        program(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const QString printedBalance = PrintedFigure(text, QLatin1String(param.balanceLabel));
    // Without the printed figure the comparison with the workbook balance has nothing to check, so
    // the test stops here.
    ASSERT_FALSE(printedBalance.isEmpty()) << text.toStdString();

    // The same run to the full statement workbook, chosen in the per-user store.
    setKey(QStringLiteral("StatementOutput"), QStringLiteral("Excel"));
    {
        // The file is appended to and closed when the scope ends, so the new section is on disk
        // before the workbook run reads the settings.
        QFile user(data + QStringLiteral("/user-settings.ini"));
        ASSERT_TRUE(user.open(QIODevice::Append));
        // The leading newline keeps the section header on its own line even if the existing file
        // does not end in one.
        user.write("\n[Statements]\nWorkbookLayout=Full\n");
    }
    QString saved;
    const Result r = runToWorkbook(period, QStringLiteral("statement"), &saved);
    ASSERT_EQ(r.status, 0) << r.errors.toStdString() << r.transcript.toStdString();
    ASSERT_TRUE(QFile::exists(saved)) << r.transcript.toStdString();
    // The reader loads the workbook twice, once for formulas and once for cached values. It
    // rewrites each formula by turning SUM over ranges and lists into numbers and cell references
    // into their numeric values, counting text or blanks as 0, and evaluates ROUND as half-up. Any
    // cell with no cached value, or one more than 0.0049 off, lands in "wrong".
    const QJsonObject book =
        QJsonDocument::fromJson(
            program(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"), QString::fromLatin1(FullStatementReader), saved})
                .toUtf8())
            .object();
    ASSERT_FALSE(book.isEmpty());

    // Every formula's value is what the cells it names add up to.
    EXPECT_GT(book.value(QStringLiteral("checked")).toInt(), 10);
    // More than ten checked formulas makes sure the full layout really wrote formulas and not just
    // values.
    EXPECT_TRUE(book.value(QStringLiteral("wrong")).toArray().isEmpty())
        << QJsonDocument(book.value(QStringLiteral("wrong")).toArray()).toJson().toStdString();

    // The balance is the printed one, and it is the sum of the shop subtotals (less the
    // discount).
    EXPECT_EQ(book.value(QStringLiteral("balanceLabel")).toString(),
              QLatin1String(param.balanceLabel));
    // The workbook balance is rebuilt in the printed form: two decimals, commas every three digits
    // and " Cr" when negative. For -1234567.5, "1234567.50" gets commas at 4 and then 1, giving
    // "1,234,567.50 Cr".
    const double balance = book.value(QStringLiteral("balance")).toDouble();
    QString shown = QString::number(std::abs(balance), 'f', 2);
    for (qsizetype at = shown.indexOf(u'.') - 3; at > 0; at -= 3) shown.insert(at, u',');
    if (balance < 0)
        shown += QStringLiteral(" Cr");
    EXPECT_EQ(shown, printedBalance);
    EXPECT_EQ(book.value(QStringLiteral("balanceFormat")).toString(),
              QStringLiteral("#,##0.00;-#,##0.00"));
    EXPECT_TRUE(book.value(QStringLiteral("balanceBold")).toBool());
    EXPECT_EQ(book.value(QStringLiteral("balanceTop")).toString(), QStringLiteral("thin"));

    // Only string cells are kept. The reader has already turned dates into dd/mm/yyyy strings,
    // while amounts, which are numbers, are left out.
    QStringList cells;
    for (const auto& row : book.value(QStringLiteral("rows")).toArray())
        for (const auto& cell : row.toArray())
            if (cell.isString())
                cells << cell.toString();
    // Head office, every ticked shop, their brought-forward lines, the ageing months and the
    // bottom text.
    EXPECT_TRUE(cells.contains(QStringLiteral("Head Office")));
    // "As at" is expected as a cell of its own somewhere on the sheet.
    EXPECT_TRUE(cells.contains(QStringLiteral("As at")));
    // As in the PDF test, the fourth transcript line is read as the tick-box event, and each
    // customer it offered must appear as a cell.
    const QJsonObject ticks =
        QJsonDocument::fromJson(r.transcript.split(u'\n')[3].toUtf8()).object();
    const QJsonArray customers = ticks.value(QStringLiteral("items")).toArray();
    ASSERT_FALSE(customers.isEmpty());
    for (const auto& customer : customers)
        EXPECT_TRUE(cells.contains(customer.toString())) << customer.toString().toStdString();
    EXPECT_TRUE(cells.contains(QStringLiteral("Balance brought forward")));
    // The brought-forward line is also checked in the printed text, not only in the workbook.
    EXPECT_TRUE(text.contains(QLatin1String("Balance brought forward")));
    EXPECT_TRUE(cells.contains(QStringLiteral("Store Subtotal")));
    // The ageing columns are expected to be headed by the months back from March: Dec, Jan, Feb
    // and Mar.
    for (const char* month : {"Dec", "Jan", "Feb", "Mar"})
        EXPECT_TRUE(cells.contains(QLatin1String(month))) << month;
    EXPECT_TRUE(cells.contains(QStringLiteral("Please pay by the 20th of the month")));
    // A "Group Discount 3%" cell must appear exactly when the balance label is "Balance", which is
    // the Kauri case, and must be absent for Tui Corner Stores.
    EXPECT_EQ(cells.contains(QStringLiteral("Group Discount 3%")),
              QLatin1String(param.balanceLabel) == QLatin1String("Balance"));

    // Real dates and money formats; headings kept in view and printed on every page.
    EXPECT_EQ(book.value(QStringLiteral("dateFormat")).toString(), QStringLiteral("dd/mm/yyyy"));
    // The full layout stores real dates (dd/mm/yyyy), unlike the short layout's text dates.
    // Amounts use the plain number format in both layouts.
    EXPECT_EQ(book.value(QStringLiteral("amountFormat")).toString(),
              QStringLiteral("#,##0.00;-#,##0.00"));
    const int heading = book.value(QStringLiteral("heading")).toInt();
    EXPECT_EQ(book.value(QStringLiteral("freeze")).toString(),
              QStringLiteral("A%1").arg(heading + 1));
    EXPECT_EQ(book.value(QStringLiteral("titles")).toString(),
              QStringLiteral("$%1:$%1").arg(heading));
    // The sheet is named after the group and the statement date, for example "Tui Corner Stores
    // 31-03-2026".
    EXPECT_EQ(book.value(QStringLiteral("sheet")).toString(),
              QLatin1String(param.group) + QStringLiteral(" 31-03-2026"));
}

INSTANTIATE_TEST_SUITE_P(
    Groups, FullStatementWorkbook,
    ::testing::Values(FullStatementCase{"Kauri Fresh Markets", "Balance"},
                      FullStatementCase{"Tui Corner Stores", "Total Balance"}),
    [](const ::testing::TestParamInfo<FullStatementCase>& info) {
        // Spaces are removed because Google Test parameter names may hold only letters, digits and
        // underscores. This gives "KauriFreshMarkets" and "TuiCornerStores".
        return QString::fromLatin1(info.param.group).remove(u' ').toStdString();
    });

TEST_F(StatementsEndToEnd, DateRangeOkTakesTheFirstOfTheMonthToTodayOfNow) {
    // With DateFromKeys on, the run answers the DateRange prompt with a single OK instead of the
    // month picker that DateRangeMth answers in the other tests.
    setKey(QStringLiteral("DateFromKeys"), QStringLiteral("True"));
    const QString pdf = dir.filePath(QStringLiteral("kauri-to-date.pdf"));
    // --now is 20 March 2026 (the fixture's): OK alone takes 01/03/2026 to 20/03/2026.
    const Result r = runStatements(
        QStringLiteral("Preferences: OK\nDateRange: OK\nFilter2: Kauri Fresh Markets\n"
                       "FilterTickBoxes: All\n"),
        QStringLiteral("SelectPrinter: PDF ") + pdf + u'\n',
        QStringLiteral("Message \"PDF File Created\": OK\n"));
    ASSERT_EQ(r.status, 0) << r.errors.toStdString() << r.transcript.toStdString();
    const QString text =
        program(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The printed period shows that OK starts at the first of the fixture's month and ends on its
    // current day.
    EXPECT_TRUE(text.contains(QLatin1String("01/03/2026 to 20/03/2026"))) << text.toStdString();
}
