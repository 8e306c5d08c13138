/*
 * Checks that cells, styles, merges and sheet setup written by XlsxWorkbook read back the same
 * through an independent reader. Each test fills a workbook through its setters and saves it into
 * a temporary folder. ReadWorkbook then runs the embedded Python script, which loads the file with
 * openpyxl and prints JSON, and CellOf picks one cell out of that JSON by its coordinate. Other
 * tests check how save replaces or keeps an existing file, including when prepare begins the save
 * ahead of time, and that a failed write leaves no stray file. The last two tests drive the output
 * engine's statement calls from StartExcel to SaveExcel and check the layout and the messages they
 * produce.
 */
#include "platform/qtoutputdevices.h"
#include "platform/readback.h"
#include "platform/xlsxworkbook.h"
#include "statements/outputengine.h"

#include "fakes/fakeprinters.h"
#include "fakes/fakeui.h"
#include "loaders/datastate.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using qm::platform::BorderStyle;
using qm::platform::HAlign;
using qm::platform::SaveFailure;
using qm::platform::XlsxWorkbook;
using qm::testing::RunTool;

namespace {

// Reads every cell of the first worksheet back with openpyxl: value, type, number format,
// font, fill, alignment and borders, the merged ranges and the column widths.
const char* const ReadBack = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
cells = {}
for row in ws.iter_rows():
    for c in row:
        b = c.border
        if c.value is None and not (b.bottom.style or b.top.style) and c.number_format == 'General':
            continue
        colour = c.font.color.rgb if c.font.color is not None and isinstance(c.font.color.rgb, str) else None
        cells[c.coordinate] = {
            'value': c.value, 'type': c.data_type, 'format': c.number_format,
            'bold': bool(c.font.b), 'size': c.font.sz, 'font': c.font.name, 'colour': colour,
            'align': c.alignment.horizontal, 'bottom': b.bottom.style, 'top': b.top.style,
            'fill': c.fill.fgColor.rgb if c.fill.fill_type == 'solid' else None}
widths = {k: v.width for k, v in ws.column_dimensions.items() if v.width}
values = openpyxl.load_workbook(sys.argv[1], data_only=True).worksheets[0]
cached = {c.coordinate: c.value for row in values.iter_rows() for c in row
          if isinstance(c.value, (int, float))}
print(json.dumps({'cells': cells, 'merged': sorted(str(r) for r in ws.merged_cells.ranges),
                  'widths': widths, 'landscape': ws.page_setup.orientation,
                  'selection': ws.sheet_view.selection[0].activeCell,
                  'cached': cached, 'sheet': ws.title, 'freeze': ws.freeze_panes,
                  'paper': str(ws.page_setup.paperSize), 'fitWidth': 1 if ws.page_setup.fitToWidth is None else ws.page_setup.fitToWidth,  # absent: 1
                  'fitHeight': ws.page_setup.fitToHeight,
                  'fitToPage': bool(ws.sheet_properties.pageSetUpPr and ws.sheet_properties.pageSetUpPr.fitToPage),
                  'titles': ws.print_title_rows}, default=str))
)PY";

// Runs python3 with the script inline, passing the workbook path as sys.argv[1], and parses
// whatever it prints. If the tool fails, the output is not JSON, so the result is an empty object
// and later lookups find nothing rather than crashing.
QJsonObject ReadWorkbook(const QString& path) {
    bool ok = false;
    const QString out = RunTool(QStringLiteral("/usr/bin/python3"),
                                {QStringLiteral("-c"), QString::fromLatin1(ReadBack), path}, &ok);
    // The tool's output goes with the failure, so a Python traceback shows in the test log.
    EXPECT_TRUE(ok) << out.toStdString();
    return QJsonDocument::fromJson(out.toUtf8()).object();
}

// The script leaves out cells that have no value, no top or bottom border and the General format.
// Asking for such a cell gives an empty object whose fields are undefined, so comparisons against
// it fail instead of crashing.
QJsonObject CellOf(const QJsonObject& book, const char* coordinate) {
    return book.value(QStringLiteral("cells"))
        .toObject()
        .value(QLatin1String(coordinate))
        .toObject();
}

// Gives an empty array when the file cannot be opened, so a file that was deleted fails any
// comparison with nonempty earlier contents.
QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(XlsxWorkbook, CellsMergesFontsFormatsAndBordersReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    XlsxWorkbook book;
    book.setText(1, 1, QStringLiteral("Quillmere Foods Ltd"));
    book.setBold(1, 1, true);
    book.setFontSize(1, 1, 12);
    // The colour is given as 0xRRGGBB; openpyxl reports it as ARGB with an opaque alpha in front,
    // hence FF0000FF below.
    book.setFontColour(1, 1, 0x0000FF);
    // The arguments are row, first column and last column: row 1 from column 1 to column 7 reads
    // back as the range A1:G1.
    book.merge(1, 1, 7);
    book.setAlignment(1, 1, HAlign::Centre);
    // Kept text is stored as a string with the text format "@", so a date-like value stays text
    // and "00001234" keeps its leading zeros instead of becoming the number 1234.
    book.setTextKept(3, 1, QStringLiteral("05/03/2025"));
    book.setTextKept(3, 2, QStringLiteral("00001234"));
    book.setNumber(3, 3, 1234.5);
    book.setNumberFormat(3, 3, QStringLiteral("#,###,###.##"));
    book.setFontName(3, 4, QStringLiteral("Arial"));
    book.setText(3, 4, QStringLiteral("Café ✓"));
    book.setFillColour(3, 4, 0xFFFF00);
    book.setBottomBorder(4, 3, BorderStyle::Thin);  // blank, with a border only
    // A negative value below one checks that the sign and the leading zero survive under a
    // currency format.
    book.setNumber(5, 3, -0.05);
    book.setNumberFormat(5, 3, QStringLiteral("$#,###,###.##"));
    book.setBottomBorder(5, 3, BorderStyle::Double);
    // Explicit black, 0x000000, must still read back as FF000000, which shows a zero colour is
    // written rather than treated as "no colour".
    book.setFontColour(6, 1, 0x000000);
    book.setText(6, 1, QStringLiteral("black"));
    // Widths are compared further down with a tolerance of 0.8 characters, so the test holds
    // whether the writer stores the requested width exactly or slightly adjusted.
    book.setColumnWidth(1, 12);
    book.setColumnWidth(3, 30);
    book.setLandscape(true);
    // The arguments are row then column: row 7, column 2 is the active cell B7.
    book.select(7, 2);
    const auto result = book.save(path);
    // On failure the writer's own description is printed with the assertion.
    ASSERT_TRUE(result.ok()) << result.description.toStdString();

    const QJsonObject read = ReadWorkbook(path);
    // The script sorts the merged ranges, so the comparison does not depend on the order in which
    // merges were written.
    EXPECT_EQ(read.value(QStringLiteral("merged")).toArray(), QJsonArray{QStringLiteral("A1:G1")});
    const QJsonObject a1 = CellOf(read, "A1");
    EXPECT_EQ(a1.value(QStringLiteral("value")).toString(), QStringLiteral("Quillmere Foods Ltd"));
    EXPECT_TRUE(a1.value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(a1.value(QStringLiteral("size")).toDouble(), 12.0);
    EXPECT_EQ(a1.value(QStringLiteral("colour")).toString(), QStringLiteral("FF0000FF"));
    // HAlign::Centre appears as openpyxl's spelling "center".
    EXPECT_EQ(a1.value(QStringLiteral("align")).toString(), QStringLiteral("center"));

    // Both kept-text cells must be string type "s" with the text format, not numbers or dates that
    // a spreadsheet might convert on load.
    for (const char* text : {"A3", "B3"}) {
        const QJsonObject c = CellOf(read, text);
        EXPECT_EQ(c.value(QStringLiteral("type")).toString(), QStringLiteral("s")) << text;
        EXPECT_EQ(c.value(QStringLiteral("format")).toString(), QStringLiteral("@")) << text;
    }
    EXPECT_EQ(CellOf(read, "A3").value(QStringLiteral("value")).toString(),
              QStringLiteral("05/03/2025"));
    EXPECT_EQ(CellOf(read, "B3").value(QStringLiteral("value")).toString(),
              QStringLiteral("00001234"));
    const QJsonObject c3 = CellOf(read, "C3");
    EXPECT_EQ(c3.value(QStringLiteral("type")).toString(), QStringLiteral("n"));
    EXPECT_EQ(c3.value(QStringLiteral("value")).toDouble(), 1234.5);
    EXPECT_EQ(c3.value(QStringLiteral("format")).toString(), QStringLiteral("#,###,###.##"));
    const QJsonObject d3 = CellOf(read, "D3");
    EXPECT_EQ(d3.value(QStringLiteral("value")).toString(), QStringLiteral("Café ✓"));
    EXPECT_EQ(d3.value(QStringLiteral("font")).toString(), QStringLiteral("Arial"));
    EXPECT_EQ(d3.value(QStringLiteral("fill")).toString(), QStringLiteral("FFFFFF00"));
    const QJsonObject c4 = CellOf(read, "C4");
    // C4 appears in the JSON only because it has a border; its value is JSON null because the cell
    // holds nothing.
    EXPECT_TRUE(c4.value(QStringLiteral("value")).isNull());
    EXPECT_EQ(c4.value(QStringLiteral("bottom")).toString(), QStringLiteral("thin"));
    const QJsonObject c5 = CellOf(read, "C5");
    EXPECT_EQ(c5.value(QStringLiteral("value")).toDouble(), -0.05);
    EXPECT_EQ(c5.value(QStringLiteral("format")).toString(), QStringLiteral("$#,###,###.##"));
    EXPECT_EQ(c5.value(QStringLiteral("bottom")).toString(), QStringLiteral("double"));
    EXPECT_EQ(CellOf(read, "A6").value(QStringLiteral("colour")).toString(),
              QStringLiteral("FF000000"));
    const QJsonObject widths = read.value(QStringLiteral("widths")).toObject();
    EXPECT_NEAR(widths.value(QStringLiteral("A")).toDouble(), 12.0, 0.8);
    EXPECT_NEAR(widths.value(QStringLiteral("C")).toDouble(), 30.0, 0.8);
    EXPECT_EQ(read.value(QStringLiteral("landscape")).toString(), QStringLiteral("landscape"));
    EXPECT_EQ(read.value(QStringLiteral("selection")).toString(), QStringLiteral("B7"));
    // Only the workbook is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("book.xlsx")});
}

// The earlier bytes are not a workbook at all, so openpyxl reading the new cell proves the whole
// file was replaced rather than appended to or patched.
TEST(XlsxWorkbook, ReplacesAnExistingFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older workbook");
    }
    XlsxWorkbook book;
    book.setText(1, 1, QStringLiteral("new"));
    ASSERT_TRUE(book.save(path).ok());
    EXPECT_EQ(CellOf(ReadWorkbook(path), "A1").value(QStringLiteral("value")).toString(),
              QStringLiteral("new"));
}

// The first path lies inside a folder that does not exist; the second is the temporary folder
// itself, so a directory stands where the file would go. The same book is saved to both, so one
// refused save must not stop the next attempt.
TEST(XlsxWorkbook, FolderThatCannotBeWrittenIsARefusal) {
    QTemporaryDir dir;
    XlsxWorkbook book;
    book.setText(1, 1, QStringLiteral("x"));
    for (const QString& path : {dir.filePath(QStringLiteral("missing/book.xlsx")), dir.path()}) {
        const auto result = book.save(path);
        EXPECT_EQ(result.failure, SaveFailure::Refused) << path.toStdString();
        EXPECT_FALSE(result.description.isEmpty());
    }
}

// A write that stops short (here the file size limit) leaves the existing file as it was and
// no temporary file behind, whether it was written at the save or begun ahead of it.
TEST(XlsxWorkbook, FailedWriteLeavesTheExistingFileUntouched) {
    // Each pass gets a fresh folder and file. The pass with ahead set calls prepare under the
    // lowered limit, so a failure while the early write is running is covered as well.
    for (const bool ahead : {false, true}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        // The earlier file is written before the limit is lowered, so it is larger than the limit
        // and can only remain intact if the save never touches it.
        const QByteArray previous(5000, 'p');
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(previous);
        }
        XlsxWorkbook book;
        // 400 rows of text make the workbook far larger than the 2048-byte limit, so the write
        // always stops partway through.
        for (int row = 1; row <= 400; ++row)
            book.setText(row, 1,
                         QStringLiteral("A line of the listing that takes room %1").arg(row));

        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // Only the soft limit is lowered, which lets setrlimit restore the saved values afterwards
        // without extra privilege.
        small.rlim_cur = 2048;
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
        // test process, so save can report the failure.
        signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        if (ahead)
            book.prepare(path);
        const auto result = book.save(path);
        // The limit and the signal are restored right after the save and before any check, so
        // later writes in this or other tests are not capped.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, SIG_DFL);

        EXPECT_FALSE(result.ok()) << ahead;
        EXPECT_EQ(result.description, QStringLiteral("File too large"));  // the system's reason
        EXPECT_EQ(Contents(path), previous);
        // Hidden files are listed too, so a dot-named temporary file left behind by either kind of
        // save would show here.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("book.xlsx")});
    }
}

// A save begun ahead puts nothing in place until the save: the file there stays as it was, a
// workbook dropped before its save or saved elsewhere leaves no file of its own behind, and the
// save gives the same workbook as one written at the save.
TEST(XlsxWorkbook, SaveBegunAheadTakesThePlaceOfNothingBeforeTheSave) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    const QString other = dir.filePath(QStringLiteral("other.xlsx"));
    const QByteArray previous("an older workbook");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(previous);
    }
    // Every workbook in this test gets the same content, so the prepared-ahead save and the plain
    // save can be compared whole.
    const auto fill = [](XlsxWorkbook& book) {
        book.setText(1, 1, QStringLiteral("new"));
        book.setNumber(2, 2, 12.5);
        book.select(2, 2);
    };
    // Lists hidden files as well, so a dot-named temporary file would be caught.
    const auto files = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };
    {
        // This workbook is prepared and then destroyed at the end of the block without being
        // saved.
        XlsxWorkbook dropped;
        fill(dropped);
        dropped.prepare(path);
        // preparedFor holds only for the exact path given to prepare.
        EXPECT_TRUE(dropped.preparedFor(path));
        EXPECT_FALSE(dropped.preparedFor(other));
        EXPECT_EQ(Contents(path), previous);
    }
    // After the unsaved workbook is gone, the original file is unchanged and nothing it began is
    // left in the folder.
    EXPECT_EQ(Contents(path), previous);
    EXPECT_EQ(files(), QStringList{QStringLiteral("book.xlsx")});

    XlsxWorkbook elsewhere;
    fill(elsewhere);
    // Prepared for one path but saved to another: the prepared path keeps its old contents, and
    // other.xlsx is a full workbook written at the save.
    elsewhere.prepare(path);
    ASSERT_TRUE(elsewhere.save(other).ok());
    EXPECT_EQ(Contents(path), previous);
    EXPECT_EQ(files(), (QStringList{QStringLiteral("book.xlsx"), QStringLiteral("other.xlsx")}));

    XlsxWorkbook ahead;
    fill(ahead);
    ahead.prepare(path);
    EXPECT_EQ(Contents(path), previous);
    ASSERT_TRUE(ahead.save(path).ok());
    // A successful save uses up the preparation, so the workbook no longer reports itself as
    // prepared for that path.
    EXPECT_FALSE(ahead.preparedFor(path));
    // The whole read-back, including cells, formats and sheet settings, must match between the
    // save begun ahead and the one written at the save.
    EXPECT_EQ(ReadWorkbook(path), ReadWorkbook(other));
    EXPECT_EQ(CellOf(ReadWorkbook(path), "A1").value(QStringLiteral("value")).toString(),
              QStringLiteral("new"));
    EXPECT_EQ(files(), (QStringList{QStringLiteral("book.xlsx"), QStringLiteral("other.xlsx")}));
}

TEST(XlsxWorkbook, FormulasDatesAndSheetSetUpReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    XlsxWorkbook book;
    // Slashes and colons are not allowed in sheet names; the read-back name shows each replaced by
    // "-" while the spaces stay.
    book.setSheetName(QStringLiteral("Kauri/Fresh: 31/03/2026"));
    book.setText(1, 1, QStringLiteral("Date"));
    // A date reads back as a datetime at midnight, and the number format is kept exactly as given.
    book.setDate(2, 1, QDate(2026, 3, 5), QStringLiteral("dd/mm/yyyy"));
    book.setDate(3, 1, QDate(2026, 3, 12), QStringLiteral("mm/dd/yyyy"));
    book.setNumber(2, 2, 1000);
    book.setNumber(3, 2, -0.005);
    // The last argument is the cached result stored with the formula. The script's data_only load
    // reads it back, and it equals 1000 + (-0.005) = 999.995, so a reader that does not
    // recalculate still shows the right total.
    book.setFormula(4, 2, QStringLiteral("SUM(B2:B3)"), 999.995);
    book.setNumberFormat(4, 2, QStringLiteral("#,##0.00;-#,##0.00"));
    // openpyxl reports Letter paper as paper size code 1.
    book.setPaper(qm::platform::PaperSize::Letter);
    // Fitting to width gives fitWidth 1 (the script reports 1 when the attribute is absent),
    // fitHeight 0 so the height is left free, and the sheet's fit-to-page flag set.
    book.setFitToPageWidth(true);
    // Repeating row 1 through row 1 reads back as the print titles "$1:$1".
    book.setRepeatedRows(1, 1);
    // Freezing the rows above row 2 puts the freeze pane at A2.
    book.freezeRowsAbove(2);
    ASSERT_TRUE(book.save(path).ok());

    const QJsonObject read = ReadWorkbook(path);
    EXPECT_EQ(read.value(QStringLiteral("sheet")).toString(),
              QStringLiteral("Kauri-Fresh- 31-03-2026"));
    const QJsonObject a2 = CellOf(read, "A2");
    EXPECT_EQ(a2.value(QStringLiteral("value")).toString(), QStringLiteral("2026-03-05 00:00:00"));
    EXPECT_EQ(a2.value(QStringLiteral("format")).toString(), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(CellOf(read, "A3").value(QStringLiteral("value")).toString(),
              QStringLiteral("2026-03-12 00:00:00"));
    const QJsonObject b4 = CellOf(read, "B4");
    EXPECT_EQ(b4.value(QStringLiteral("value")).toString(), QStringLiteral("=SUM(B2:B3)"));
    EXPECT_EQ(b4.value(QStringLiteral("format")).toString(), QStringLiteral("#,##0.00;-#,##0.00"));
    EXPECT_EQ(
        read.value(QStringLiteral("cached")).toObject().value(QStringLiteral("B4")).toDouble(),
        999.995);
    EXPECT_EQ(read.value(QStringLiteral("freeze")).toString(), QStringLiteral("A2"));
    EXPECT_EQ(read.value(QStringLiteral("titles")).toString(), QStringLiteral("$1:$1"));
    EXPECT_EQ(read.value(QStringLiteral("paper")).toString(), QStringLiteral("1"));
    EXPECT_EQ(read.value(QStringLiteral("fitWidth")).toInt(), 1);
    EXPECT_EQ(read.value(QStringLiteral("fitHeight")).toInt(), 0);
    EXPECT_TRUE(read.value(QStringLiteral("fitToPage")).toBool());
}

TEST(XlsxWorkbook, SheetNamesSpreadsheetsAccept) {
    const std::pair<const char*, const char*> cases[] = {
        {"PAK WEST 31-03-2026", "PAK WEST 31-03-2026"},
        {"A[1]:B*C?D/E\\F", "A-1--B-C-D-E-F"},
        {"'Quoted' ", "Quoted"},
        {"", "Sheet1"},
        {"''", "Sheet1"},
        {"Southern Alps Supermarkets Co-operative", "Southern Alps Supermarkets Co-o"},
    };
    // The input is streamed with each failure so the failing case is named.
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(qm::platform::WorkbookWriter::SafeSheetName(QString::fromUtf8(name)),
                  QString::fromUtf8(safe))
            << name;
}

// The statement workbook as the output engine writes it, saved through libxlsxwriter and read
// back by an independent reader.
TEST(StatementWorkbook, HeaderLinesAndTotalReadBack) {
    QTemporaryDir dir;
    qm::DataState state;
    // Only the first and third address lines are set. The read-back shows the third line in row 3,
    // right after the first, so an empty address line gets no row of its own.
    state.company.CompanyName = QStringLiteral("Quillmere Foods Ltd");
    state.company.AddressLine[1] = QStringLiteral("12 Harbour Road");
    state.company.AddressLine[3] = QStringLiteral("Nelson 7010");
    state.company.Phone = QStringLiteral("03 555 0101");
    state.company.FaxNumber = QStringLiteral("03 555 0102");
    qm::testing::FakeUi ui;
    qm::platform::QtOutputDevices devices;
    qm::ReportOutput output(state, ui, devices);
    // The flag is set before StartExcel so the output goes to a workbook.
    output.ExcelOutput = true;
    output.PeriodFrom = QStringLiteral("01/03/2025");
    output.PeriodTo = QStringLiteral("31/03/2025");
    ASSERT_TRUE(output.StartExcel(QStringLiteral("P")));
    // The name given here is the one shown in the merged C6:E6 cell as "File name:  March.XLSX".
    output.StartStatementWorksheet(QStringLiteral("March.XLSX"));
    // Date and invoice number are written as kept text (A9 has format "@"). The amount is a number
    // with the signed two-decimal format seen in C10.
    output.StatementWorksheetLine(QStringLiteral("05/03/2025"), QStringLiteral("00001234"),
                                  *qm::Money::parse(u"1234.5"));
    output.StatementWorksheetLine(QStringLiteral("12/03/2025"), QStringLiteral("00001240"),
                                  *qm::Money::parse(u"-34.25"));
    // The total goes two rows below the last line: C11 is an empty cell carrying a thin bottom
    // border, and C12 holds the bold total with a thin top border, a double bottom border and a
    // currency format.
    output.StatementWorksheetTotal(*qm::Money::parse(u"1200.25"));
    // The folder is passed with a trailing slash, and the file name is joined to it as given, case
    // included.
    ASSERT_TRUE(output.SaveExcel(dir.path() + QLatin1Char('/'), QStringLiteral("March.XLSX")));
    EXPECT_FALSE(output.ExcelRunning());

    const QJsonObject read = ReadWorkbook(dir.filePath(QStringLiteral("March.XLSX")));
    // Rows 1-4: company, two address lines, contact line; 5: period; 6: file name; 8 headings.
    EXPECT_EQ(
        read.value(QStringLiteral("merged")).toArray(),
        (QJsonArray{QStringLiteral("A1:G1"), QStringLiteral("A2:G2"), QStringLiteral("A3:G3"),
                    QStringLiteral("A4:G4"), QStringLiteral("A5:G5"), QStringLiteral("C6:E6")}));
    const QJsonObject a1 = CellOf(read, "A1");
    EXPECT_EQ(a1.value(QStringLiteral("value")).toString(), QStringLiteral("Quillmere Foods Ltd"));
    EXPECT_TRUE(a1.value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(a1.value(QStringLiteral("size")).toDouble(), 12.0);
    EXPECT_EQ(a1.value(QStringLiteral("colour")).toString(), QStringLiteral("FF0000FF"));
    EXPECT_EQ(CellOf(read, "A3").value(QStringLiteral("value")).toString(),
              QStringLiteral("Nelson 7010"));
    EXPECT_EQ(CellOf(read, "A4").value(QStringLiteral("value")).toString(),
              QStringLiteral("Phone: 03 555 0101    Fax: 03 555 0102"));
    EXPECT_EQ(CellOf(read, "A5").value(QStringLiteral("value")).toString(),
              QStringLiteral("01/03/2025 to 31/03/2025"));
    EXPECT_EQ(CellOf(read, "C6").value(QStringLiteral("value")).toString(),
              QStringLiteral("File name:  March.XLSX"));
    EXPECT_EQ(CellOf(read, "A8").value(QStringLiteral("value")).toString(), QStringLiteral("Date"));
    EXPECT_EQ(CellOf(read, "C8").value(QStringLiteral("align")).toString(),
              QStringLiteral("right"));
    EXPECT_EQ(CellOf(read, "B8").value(QStringLiteral("bottom")).toString(),
              QStringLiteral("thin"));
    EXPECT_EQ(CellOf(read, "A9").value(QStringLiteral("value")).toString(),
              QStringLiteral("05/03/2025"));
    EXPECT_EQ(CellOf(read, "A9").value(QStringLiteral("format")).toString(), QStringLiteral("@"));
    EXPECT_EQ(CellOf(read, "C10").value(QStringLiteral("value")).toDouble(), -34.25);
    EXPECT_EQ(CellOf(read, "C10").value(QStringLiteral("format")).toString(),
              QStringLiteral("#,##0.00;-#,##0.00"));
    // One empty row with a border under the amounts, then the total with a double border.
    const QJsonObject c11 = CellOf(read, "C11");
    EXPECT_TRUE(c11.value(QStringLiteral("value")).isNull());
    EXPECT_EQ(c11.value(QStringLiteral("bottom")).toString(), QStringLiteral("thin"));
    const QJsonObject c12 = CellOf(read, "C12");
    EXPECT_EQ(c12.value(QStringLiteral("value")).toDouble(), 1200.25);
    EXPECT_EQ(c12.value(QStringLiteral("format")).toString(),
              QStringLiteral("$#,##0.00;-$#,##0.00"));
    EXPECT_EQ(c12.value(QStringLiteral("bottom")).toString(), QStringLiteral("double"));
    EXPECT_EQ(c12.value(QStringLiteral("top")).toString(), QStringLiteral("thin"));
    EXPECT_TRUE(c12.value(QStringLiteral("bold")).toBool());
    // Named after the statement date (no group chosen here), headings kept in view and
    // repeated on every page of an A4 print one page wide.
    EXPECT_EQ(read.value(QStringLiteral("sheet")).toString(), QStringLiteral("31-03-2025"));
    // Freezing at A9 keeps rows 1 to 8, the header and headings, in view while scrolling.
    EXPECT_EQ(read.value(QStringLiteral("freeze")).toString(), QStringLiteral("A9"));
    EXPECT_EQ(read.value(QStringLiteral("titles")).toString(), QStringLiteral("$8:$8"));
    EXPECT_EQ(read.value(QStringLiteral("paper")).toString(), QStringLiteral("9"));
    EXPECT_EQ(read.value(QStringLiteral("fitWidth")).toInt(), 1);
    EXPECT_EQ(read.value(QStringLiteral("fitHeight")).toInt(), 0);
    const QJsonObject widths = read.value(QStringLiteral("widths")).toObject();
    for (const char* column : {"A", "B", "C"})
        EXPECT_NEAR(widths.value(QLatin1String(column)).toDouble(), 12.0, 0.8) << column;
    // The fake UI records each written output as "EXCEL " followed by the full path, exactly once
    // for this save.
    EXPECT_EQ(ui.written,
              QStringList{QStringLiteral("EXCEL ") + dir.filePath(QStringLiteral("March.XLSX"))});
}

// Saving into a folder that does not exist fails. It shows exactly one message with the cancel
// text and title, still closes the workbook, and records no written output.
TEST(StatementWorkbook, SaveIntoAMissingFolderIsCancelledWithTheMessage) {
    QTemporaryDir dir;
    qm::DataState state;
    qm::testing::FakeUi ui;
    qm::platform::QtOutputDevices devices;
    qm::ReportOutput output(state, ui, devices);
    ASSERT_TRUE(output.StartExcel(QStringLiteral("P")));
    // worksheet() gives the open workbook, so a cell can be set without going through the
    // statement calls.
    output.worksheet()->setText(1, 1, QStringLiteral("x"));
    EXPECT_FALSE(output.SaveExcel(dir.filePath(QStringLiteral("gone/")), QStringLiteral("a.XLSX")));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Excel file Save has been cancelled"));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Saving Excel file"));
    EXPECT_FALSE(output.ExcelRunning());
    EXPECT_TRUE(ui.written.isEmpty());
}
