/*
 * Drives ReportOutput, the run's output engine, over recording devices, a fake printer catalogue
 * and a fake UI. It checks what reaches each destination: the recording canvas for a printer or a
 * PDF, a worksheet for Excel output, or a plain text file when neither is chosen. The printer
 * dialog is answered by handlers queued in ui.dialogs, each of which applies a scripted answer to
 * the dialog model, and canvas() reads the last canvas in devices.canvases. Canvas positions are
 * in twips, and the recorder measures text as characters times font size times 10 twips. The last
 * test covers ExcelRunSettings, which forces two settings and restores the user's values when it
 * goes out of scope.
 */
#include "statements/outputengine.h"

#include "fakes/fakeprinters.h"
#include "fakes/fakeui.h"
#include "loaders/datastate.h"
#include "platform/recordingdevices.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <stdexcept>

using qm::ReportOutput;
using qm::platform::BorderStyle;
using qm::platform::CellKind;
using qm::platform::DialogModel;
using qm::platform::HAlign;
using qm::platform::RecordingCanvas;
using qm::platform::RecordingDevices;
using qm::platform::SaveFailure;

namespace {

// A run's output engine over recording devices, with two installed printers.
class OutputEngineTest : public ::testing::Test {
protected:
    // The blank second address line lets the header tests check that an empty line is dropped, not
    // printed as a blank.
    OutputEngineTest() {
        printers.names = {QStringLiteral("Office Laser"), QStringLiteral("Apple Image Writer II")};
        printers.defaultName = QStringLiteral("Office Laser");
        state.company.CompanyName = QStringLiteral("Quillmere Foods Ltd");
        state.company.AddressLine[1] = QStringLiteral("12 Harbour Road");
        state.company.AddressLine[2] = QString();
        state.company.AddressLine[3] = QStringLiteral("Nelson 7010");
        state.company.Phone = QStringLiteral("03 555 0101");
        state.company.FaxNumber = QStringLiteral("03 555 0102");
    }

    // Answers the next printer dialog as a user would.
    void answerPrinter(const QString& answer) {
        // The handler returns true only for an accepted answer, so "Cancel" or an unknown name
        // reports the dialog as not accepted.
        ui.dialogs.push_back([answer](DialogModel& dialog) {
            QString error;
            return dialog.applyAnswer(answer, &error) == qm::platform::DialogOutcome::Accepted;
        });
    }

    RecordingCanvas& canvas() { return *devices.canvases.back(); }

    qm::testing::FakePrinterCatalog printers;
    qm::DataState state;
    qm::testing::FakeUi ui;
    // devices and output are built from the members above them, and members are initialised in
    // declaration order.
    RecordingDevices devices{printers};
    ReportOutput output{state, ui, devices};
};

}  // namespace

TEST_F(OutputEngineTest, PrinterSetUpOpensTheChosenPrinterReadyForTheRun) {
    // Orientation 2 reaches the opened canvas, together with a print count of 1 and Arial as the
    // font.
    output.Orientation = 2;
    answerPrinter(QStringLiteral("Office Laser"));
    ASSERT_TRUE(output.PrinterSetUp());
    EXPECT_FALSE(output.OutputCancelled);
    EXPECT_EQ(output.DefaultPrinterName, QStringLiteral("Office Laser"));
    EXPECT_EQ(devices.opened, QStringList{QStringLiteral("Office Laser")});
    EXPECT_EQ(canvas().printCount(), 1);
    EXPECT_EQ(canvas().orientation(), 2);
    EXPECT_EQ(canvas().fontName(), QStringLiteral("Arial"));
    EXPECT_EQ(state.PrinterName, QStringLiteral("Office Laser"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].dialogName, QStringLiteral("SelectPrinter"));
}

TEST_F(OutputEngineTest, ImageWriterKeepsItsOwnOrientation) {
    // The Image Writer opens in orientation 1 even though 2 was asked for.
    output.Orientation = 2;
    answerPrinter(QStringLiteral("Apple Image Writer II"));
    ASSERT_TRUE(output.PrinterSetUp());
    EXPECT_EQ(canvas().orientation(), 1);
}

TEST_F(OutputEngineTest, PdfChoiceOpensAPdfFile) {
    // A choice of "PDF " followed by a path opens a device under that whole name, while pdfFile
    // and the state keep only the path.
    answerPrinter(QStringLiteral("PDF /tmp/out/statement.pdf"));
    ASSERT_TRUE(output.PrinterSetUp());
    EXPECT_EQ(devices.opened, QStringList{QStringLiteral("PDF /tmp/out/statement.pdf")});
    EXPECT_EQ(output.pdfFile(), QStringLiteral("/tmp/out/statement.pdf"));
    EXPECT_EQ(state.PdfFileName, QStringLiteral("/tmp/out/statement.pdf"));
}

TEST_F(OutputEngineTest, CancelledOrFailedPrinterChoiceCancelsTheOutput) {
    // Cancelling is not treated as an error, so no message is shown.
    answerPrinter(QStringLiteral("Cancel"));
    EXPECT_FALSE(output.PrinterSetUp());
    EXPECT_TRUE(output.OutputCancelled);
    EXPECT_EQ(output.printer(), nullptr);
    EXPECT_TRUE(ui.messages().empty());

    // The flag is cleared so the second PrinterSetUp starts from an uncancelled engine. The failed
    // open then sets the flag again and shows one error.
    output.OutputCancelled = false;
    devices.failOpen = true;
    answerPrinter(QStringLiteral("Office Laser"));
    EXPECT_FALSE(output.PrinterSetUp());
    EXPECT_TRUE(output.OutputCancelled);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text,
              QStringLiteral("An error has occurred - The printer is not available."));
}

TEST_F(OutputEngineTest, CentreOnPrinterUsesWholeTwipsHalves) {
    answerPrinter(QStringLiteral("Office Laser"));
    ASSERT_TRUE(output.PrinterSetUp());
    // The font size is set after setup so the widths below are taken at 9 points.
    canvas().setFontSize(9);
    // Printable width 11424, "ABC" 270 twips wide at 9 points (recorder's metric): 5712 - 135.
    output.CentreOnPrinter(QStringLiteral("ABC"));
    EXPECT_EQ(canvas().currentX(), 5577);
    // An odd width: "ABCDE" is 450 wide, half 225.
    output.CentreOnPrinter(QStringLiteral("ABCDE"));
    EXPECT_EQ(canvas().currentX(), 5712 - 225);
}

TEST_F(OutputEngineTest, MergeAndCentreSpans) {
    struct Case {
        QString span;
        QString first, last;
        int firstColumn, lastColumn;
        bool merged;
    };
    ASSERT_TRUE(output.StartExcel(QStringLiteral("P")));
    int row = 1;
    // An empty span falls back to columns C to E. A one-letter span centres its cell but adds no
    // merge, so four spans make three merges.
    for (const Case& c : {Case{QString(), "C", "E", 3, 5, true}, Case{"AG", "A", "G", 1, 7, true},
                          Case{"CE", "C", "E", 3, 5, true}, Case{"D", "D", "D", 4, 4, false}}) {
        // Each span goes on its own row so the merge lookup can match by row.
        output.ExcelRow = row;
        output.MergeAndCentre(c.span);
        EXPECT_EQ(output.MergeFirst, c.first) << c.span.toStdString();
        EXPECT_EQ(output.MergeLast, c.last) << c.span.toStdString();
        EXPECT_EQ(output.worksheet()->at(row, c.firstColumn).style.align, HAlign::Centre);
        const auto& merges = output.worksheet()->merges();
        const bool found = std::any_of(merges.begin(), merges.end(), [&](const auto& m) {
            return m.row == row && m.firstColumn == c.firstColumn && m.lastColumn == c.lastColumn;
        });
        EXPECT_EQ(found, c.merged) << c.span.toStdString();
        ++row;
    }
    EXPECT_EQ(output.worksheet()->merges().size(), 3u);
}

TEST_F(OutputEngineTest, PrinterHeaderIsCentredWithCompanyAndTitleColours) {
    // With XMPrintToPrinter at 1 the header goes to the canvas. ReportHeader opens the printer
    // itself and uses the queued answer, since PrinterSetUp is never called.
    state.settings.XMPrintToPrinter = 1;
    output.SelectedGroup = QStringLiteral("Fresh Choice");
    output.PeriodFrom = QStringLiteral("01/03/2025");
    output.PeriodTo = QStringLiteral("31/03/2025");
    answerPrinter(QStringLiteral("Office Laser"));
    // The return value is the number of lines written: the company name, two address lines (the
    // empty one dropped), contact, title and period make 6.
    EXPECT_EQ(
        output.ReportHeader(QStringLiteral("Electronic Invoices (xml)"), QStringLiteral("AH")), 6);
    const QStringList expected{QStringLiteral("Quillmere Foods Ltd"),
                               QStringLiteral("12 Harbour Road"),
                               QStringLiteral("Nelson 7010"),
                               QStringLiteral("Phone: 03 555 0101    Fax: 03 555 0102"),
                               QStringLiteral("Electronic Invoices (xml) - Fresh Choice"),
                               QStringLiteral("01/03/2025 to 31/03/2025")};
    const RecordingCanvas& c = canvas();
    EXPECT_EQ(c.textsOfPage(1), expected);
    for (const auto& t : c.texts) {
        // The recorder's width rounded to whole twips; for example, 15 characters at 9 points is
        // 15 * 9 * 10 = 1350.
        const int width = int(t.text.size() * t.fontSize * 10.0 + 0.5);
        // Both widths are halved with integer division before the subtraction.
        EXPECT_EQ(t.x, c.printableWidth() / 2 - width / 2) << t.text.toStdString();
    }
    const auto* company = c.find(expected[0]);
    EXPECT_TRUE(company->bold);
    EXPECT_EQ(company->colour, qm::PrinterBlue);
    const auto* title = c.find(expected[4]);
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->fontSize, 14);
    EXPECT_EQ(title->colour, qm::PrinterRed);
    const auto* address = c.find(expected[1]);
    EXPECT_FALSE(address->bold);
    EXPECT_EQ(address->colour, qm::platform::ColourBlack);
    // Each line below the one before.
    for (std::size_t i = 1; i < c.texts.size(); ++i) EXPECT_GT(c.texts[i].y, c.texts[i - 1].y);
    // One line end is recorded for each header line.
    EXPECT_EQ(c.lineEnds, 6);
}

TEST_F(OutputEngineTest, HeaderContactAndPeriodLines) {
    struct Case {
        QString contact;
        bool dateOnly;
        QString contactLine;
        QString periodLine;
    };
    for (const Case& c :
         {Case{"PF", false, "Phone: 03 555 0101    Fax: 03 555 0102", "01/03/2025 to 31/03/2025"},
          Case{"P", true, "Phone: 03 555 0101", "As at 31/03/2025"},
          Case{"F", false, "    Fax: 03 555 0102", "01/03/2025 to 31/03/2025"},
          Case{"", false, "", "01/03/2025 to 31/03/2025"}}) {
        // Each case copies the state and builds its own engine, so a changed setting does not
        // carry into the next case.
        qm::DataState s = state;
        s.settings.StatementDateOnly = c.dateOnly;
        qm::testing::FakeUi u;
        ReportOutput o(s, u, devices);
        o.ExcelOutput = true;
        // The letters choose the parts of the contact line: P the phone, F the fax. Fax alone
        // keeps its four-space separator in front.
        o.ContactOption = c.contact;
        o.PeriodFrom = QStringLiteral("01/03/2025");
        o.PeriodTo = QStringLiteral("31/03/2025");
        ASSERT_TRUE(o.StartExcel(QStringLiteral("L")));
        EXPECT_TRUE(o.worksheet()->landscape());
        o.ReportHeader(QString(), QStringLiteral("AG"));
        // Company, two address lines, contact and period fill rows 1 to 5, so the next free row is
        // 6.
        EXPECT_EQ(o.ExcelRow, 6);
        EXPECT_EQ(o.worksheet()->at(4, 1).text, c.contactLine);
        EXPECT_EQ(o.worksheet()->at(5, 1).text, c.periodLine);
        // Excel output opens no printer.
        EXPECT_EQ(o.printer(), nullptr);
    }
}

TEST_F(OutputEngineTest, StatementWorksheetRowsFormatsAndTotal) {
    output.ExcelOutput = true;
    output.ClientWorkbook = true;
    ASSERT_TRUE(output.StartExcel(QStringLiteral("P")));
    output.StartStatementWorksheet(QString());  // no file name: no "File name:" row
    const auto& sheet = *output.worksheet();
    EXPECT_EQ(sheet.at(1, 1).text, qm::ClientWorkbookCompanyName());
    EXPECT_TRUE(sheet.at(1, 1).style.bold);
    EXPECT_EQ(sheet.at(1, 1).style.fontSize, 12);
    EXPECT_EQ(sheet.at(1, 1).style.fontColour, qm::WorksheetBlue);
    // Company, two address lines, contact line; no period; headings on row 5.
    EXPECT_EQ(sheet.at(5, 1).text, QStringLiteral("Date"));
    EXPECT_EQ(sheet.at(5, 2).text, QStringLiteral("Inv No"));
    EXPECT_EQ(sheet.at(5, 3).text, QStringLiteral("Total Amount"));
    EXPECT_EQ(sheet.at(5, 3).style.align, HAlign::Right);
    for (int column = 1; column <= 3; ++column) {
        EXPECT_EQ(sheet.at(5, column).style.bottom, BorderStyle::Thin);
        EXPECT_EQ(sheet.columnWidths().at(column), 12);
    }
    // The headings take row 5, so lines start on row 6, which already carries the amount format
    // before any line is written.
    EXPECT_EQ(output.ExcelRow, 6);
    EXPECT_EQ(sheet.at(6, 3).style.numberFormat, QStringLiteral("#,##0.00;-#,##0.00"));

    // The date goes in as text under the "@" format, the invoice number keeps its leading zeros,
    // and the amount keeps all four decimal places.
    output.StatementWorksheetLine(QStringLiteral("05/03/2025"), QStringLiteral("00001234"),
                                  *qm::Money::parse(u"1234.5678"));
    EXPECT_EQ(sheet.at(6, 1).kind, CellKind::Text);
    EXPECT_EQ(sheet.at(6, 1).style.numberFormat, QStringLiteral("@"));
    EXPECT_EQ(sheet.at(6, 2).text, QStringLiteral("00001234"));
    EXPECT_EQ(sheet.at(6, 3).kind, CellKind::Number);
    EXPECT_DOUBLE_EQ(sheet.at(6, 3).number, 1234.5678);
    // The total adds two rows: an empty cell whose thin bottom border rules off the column, then
    // the amount in a dollar format over a double border.
    output.StatementWorksheetTotal(*qm::Money::parse(u"1234.5678"));
    EXPECT_EQ(sheet.at(7, 3).kind, CellKind::Empty);
    EXPECT_EQ(sheet.at(7, 3).style.bottom, BorderStyle::Thin);
    EXPECT_EQ(sheet.at(8, 3).style.numberFormat, QStringLiteral("$#,##0.00;-$#,##0.00"));
    EXPECT_EQ(sheet.at(8, 3).style.bottom, BorderStyle::Double);
    EXPECT_DOUBLE_EQ(sheet.at(8, 3).number, 1234.5678);
}

TEST_F(OutputEngineTest, SaveFailuresShowTheirMessagesAndCloseTheWorkbook) {
    struct Case {
        SaveFailure failure;
        QString text;
    };
    for (const Case& c :
         {Case{SaveFailure::Refused, QStringLiteral("Excel file Save has been cancelled")},
          Case{SaveFailure::Other, QStringLiteral("An error has occurred - disk on fire")}}) {
        qm::testing::FakeUi u;
        ReportOutput o(state, u, devices);
        // Each case makes the next save fail in its own way. Refused gives a fixed text; Other
        // puts the failure's detail after the error prefix.
        devices.nextSave = {c.failure, QStringLiteral("disk on fire")};
        ASSERT_TRUE(o.StartExcel(QStringLiteral("P")));
        // The saved path is the folder and the file name joined as given, and the cell selection
        // (3, 2) is still recorded on the workbook.
        EXPECT_FALSE(o.SaveExcel(QStringLiteral("/data/"), QStringLiteral("a.XLSX"), 3, 2));
        // A failed save closes the workbook and writes nothing to the UI's output list.
        EXPECT_FALSE(o.ExcelRunning());
        ASSERT_EQ(u.messages().size(), 1u);
        EXPECT_EQ(u.messages()[0].text, c.text);
        EXPECT_EQ(u.messages()[0].title, QStringLiteral("Saving Excel file"));
        EXPECT_TRUE(u.written.isEmpty());
        EXPECT_EQ(devices.workbooks.back()->savedPaths,
                  std::vector<QString>{QStringLiteral("/data/a.XLSX")});
        EXPECT_EQ(devices.workbooks.back()->selected(), std::make_pair(3, 2));
    }
}

TEST_F(OutputEngineTest, EndingThePrinterDocumentResetsItAndReportsThePdf) {
    answerPrinter(QStringLiteral("PDF /tmp/out/s.pdf"));
    // Orientation and print count are changed so that ending the document can be seen setting both
    // back to 1.
    output.Orientation = 2;
    ASSERT_TRUE(output.PrinterSetUp());
    output.printer()->print(QStringLiteral("x"));
    output.printer()->setPrintCount(3);
    EXPECT_TRUE(output.PrinterOpen());
    output.EndPrinterDocument();
    EXPECT_FALSE(output.PrinterOpen());
    EXPECT_EQ(canvas().documentsEnded, 1);
    EXPECT_EQ(canvas().orientation(), 1);
    EXPECT_EQ(canvas().printCount(), 1);
    // A PDF run writes its device name to the UI's output list, reports the file split into name
    // and folder, and opens the file.
    EXPECT_EQ(ui.written, QStringList{QStringLiteral("PDF /tmp/out/s.pdf")});
    // The run ends visibly: where the file is, then the file opened for the user.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("PDF File Created"));
    EXPECT_EQ(ui.messages()[0].text,
              QStringLiteral("A PDF file has been created as follows:\r\n\r\nFile Name   s.pdf"
                             "\r\n\r\nFolder         /tmp/out/\r\n\r\n"));
    EXPECT_EQ(ui.opened, QStringList{QStringLiteral("/tmp/out/s.pdf")});
}

TEST_F(OutputEngineTest, APrintedRunEndsNamingThePrinterAndThePagesSent) {
    answerPrinter(QStringLiteral("Office Laser"));
    ASSERT_TRUE(output.PrinterSetUp());
    output.printer()->print(QStringLiteral("x"));
    output.printer()->newPage();
    output.printer()->print(QStringLiteral("y"));
    // The message takes the page count from the canvas (two pages) and the copies from the print
    // count (two).
    output.printer()->setPrintCount(2);
    output.EndPrinterDocument();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text,
              QStringLiteral("2 pages sent to the printer Office Laser. 2 copies of each page."));
    EXPECT_TRUE(ui.written.isEmpty());
    EXPECT_TRUE(ui.opened.isEmpty());

    // Nothing printed: nothing to announce.
    answerPrinter(QStringLiteral("Office Laser"));
    ASSERT_TRUE(output.PrinterSetUp());
    output.EndPrinterDocument();
    // The second run printed nothing, so the message count stays at the first run's one.
    EXPECT_EQ(ui.messages().size(), 1u);
}

TEST_F(OutputEngineTest, HeaderGoesToTheTextFileWhenNeitherPrinterNorWorksheet) {
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    output.TextFile = &file;
    // The indent appears twice before each line, and lines end in CR LF.
    output.Indent = QStringLiteral("\t");
    output.PeriodFrom = QStringLiteral("01/03/2025");
    output.PeriodTo = QStringLiteral("31/03/2025");
    // A text-file header returns 0 rather than a line count; with an empty title there is no title
    // line.
    EXPECT_EQ(output.ReportHeader(QString(), QString()), 0);
    EXPECT_EQ(file.data(), QByteArray("\t\tQuillmere Foods Ltd\r\n\t\t12 Harbour Road\r\n"
                                      "\t\tNelson 7010\r\n"
                                      "\t\tPhone: 03 555 0101    Fax: 03 555 0102\r\n"
                                      "\t\t01/03/2025 to 31/03/2025\r\n"));
    EXPECT_TRUE(ui.shown.empty());
    // No printer dialog is shown and no device is opened for text output.
    EXPECT_TRUE(devices.opened.isEmpty());
}

// The user's settings come back however the Excel run ends, an exception included.
TEST(ExcelRunSettings, RestoresTheUsersValuesOnEveryEnd) {
    qm::Settings settings;
    settings.PrintCardName = true;
    settings.XMPrintToPrinter = 1;
    {
        // Constructing the object turns PrintCardName off and sets XMPrintToPrinter to 0 in the
        // Settings it was given.
        qm::ExcelRunSettings forced(settings);
        EXPECT_FALSE(settings.PrintCardName);
        EXPECT_EQ(settings.XMPrintToPrinter, 0);
    }
    EXPECT_TRUE(settings.PrintCardName);
    EXPECT_EQ(settings.XMPrintToPrinter, 1);
    try {
        // Unwinding the exception destroys forced, and that destruction is what restores the
        // values here.
        qm::ExcelRunSettings forced(settings);
        throw std::runtime_error("run failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(settings.PrintCardName);
    EXPECT_EQ(settings.XMPrintToPrinter, 1);
}
