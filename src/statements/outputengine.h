#pragma once

#include "platform/outputdevices.h"
#include "shell/money.h"
#include "shell/outputfiles.h"
#include "shell/settings.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;

namespace qm {

struct DataState;

namespace platform {
class Ui;
}

// Colours the reports use (0xRRGGBB): the printer's dark blue and dark red of the company name
// and the title, and the worksheet's blue.
constexpr int PrinterBlue = 0x000080;
constexpr int PrinterRed = 0x800000;
constexpr int WorksheetBlue = 0x0000FF;

// How the workbooks show money: two places, thousands grouped, a minus sign for credits.
inline QString WorkbookMoneyFormat() {
    return QStringLiteral("#,##0.00;-#,##0.00");
}

// The company name on the statement workbook of the one client whose workbooks carry its
// supplier number.
inline QString ClientWorkbookCompanyName() {
    return QStringLiteral("Hartwells Butchery Foodstuffs South Island FS01 FV 100281");
}

// One line of a printed report header: centred on the page in its own size, weight and colour.
struct PrintedHeaderLine {
    QString Text;
    double Size = 10;
    bool Bold = false;
    int Colour = platform::ColourBlack;
};

// Prints the lines centred on the printable width, each in its own font, from the current
// position down; a line wider than the paper is printed in a smaller size that fits. With
// `draw` false nothing is printed and only the height is measured. Returns the height in twips.
// The printer is left at the line under the last one, in the body colour.
int PrintCentredLines(platform::PrinterCanvas& p, const std::vector<PrintedHeaderLine>& lines,
                      bool draw = true);

// An Excel statement run prints no customer blocks and no listing on paper: it turns
// `PrintCardName` off and `XMPrintToPrinter` to 0 while it lives, and puts the user's values
// back when it goes, however the run ends (finished, cancelled or failed), so the settings
// saved on Exit are the user's own.
class ExcelRunSettings {
public:
    explicit ExcelRunSettings(Settings& settings);
    ~ExcelRunSettings();
    ExcelRunSettings(const ExcelRunSettings&) = delete;
    ExcelRunSettings& operator=(const ExcelRunSettings&) = delete;

private:
    Settings& m_settings;
    bool m_printCardName;
    int m_xmPrintToPrinter;
};

// The report output engine of one run: the printer (chosen by the user, prepared for the
// run's reports) and the workbook, the report header on either, and the statement worksheet.
// The run owns one instance and sets the public run state; the end-of-run step reaches the
// printer and the workbook through RunOutputs.
class ReportOutput final : public RunOutputs {
public:
    ReportOutput(DataState& state, platform::Ui& ui, platform::OutputDevices& devices);
    ~ReportOutput() override;

    // Run state shared with the run.
    bool ExcelOutput = false;      // the run writes the statement worksheet
    bool OutputCancelled = false;  // the user cancelled the printer choice
    int ExcelRow = 1;              // next worksheet row
    QString SelectedGroup;
    QString PeriodFrom;
    QString PeriodTo;
    int Orientation = 1;         // 1 portrait, 2 landscape, applied by PrinterSetUp
    QString DefaultPrinterName;  // the printer current before the printer choice
    QString MergeFirst;          // column letters of the last merged span
    QString MergeLast;
    QString SecondTitle;                           // a second title line under the title, when set
    QString ContactOption = QStringLiteral("PF");  // "P": phone in the header, "F": fax
    bool ClientWorkbook = false;  // the statement workbook carries the client's heading
    // Text-file target of the report header: lines go to this device, each after the indent
    // text repeated IndentRepeat times.
    QIODevice* TextFile = nullptr;
    QString Indent;
    static constexpr int IndentRepeat = 2;

    // The open printer document, or null.
    platform::PrinterCanvas* printer() const { return m_printer.get(); }
    // The open workbook, or null.
    platform::WorkbookWriter* worksheet() const { return m_workbook.get(); }
    bool ExcelRunning() const { return m_workbook != nullptr; }

    // Shows the printer choice and opens the chosen printer (or PDF file) with the print count,
    // the orientation (kept by printers named "Image Writer") and the font "Arial". False,
    // with OutputCancelled set, when the user cancels or the printer cannot be opened (the
    // user is told why).
    bool PrinterSetUp();
    // Puts the print position where the text, printed now, is centred on the printable width.
    void CentreOnPrinter(const QString& text);
    // Merges ExcelRow from the span's first to its last letter ("" → "C" to "E") and centres
    // it.
    void MergeAndCentre(const QString& span = QString());
    // Writes the header lines (company name, address, contact line, title, period) to the
    // printer (prepared first when needed) and/or to the worksheet over the span, or else to
    // the text file. Returns the number of printed lines (0 when nothing went to the printer
    // or the printer choice was cancelled).
    int ReportHeader(const QString& title, const QString& span);
    // The header lines ReportHeader prints, in their printed fonts, for reports that print
    // the header again on every page.
    std::vector<PrintedHeaderLine> PrintedHeader(const QString& title) const;

    // Opens a new workbook, "L" for a landscape worksheet. False (the user is told) when that
    // fails.
    bool StartExcel(const QString& orientation);
    // Saves the workbook as folder + file name with the cursor on the given cell and closes it.
    // On failure the user is told ("Saving Excel file"), the workbook is closed all the same
    // and an existing file of that name is left as it was.
    bool SaveExcel(const QString& folder, const QString& fileName, int cursorRow = 1,
                   int cursorColumn = 1);

    // The statement worksheet: the header over "AG", the "File name:" row when a file name is
    // known, the column widths and headings; then one row per line, and the total.
    void StartStatementWorksheet(const QString& fileName);
    void StatementWorksheetLine(const QString& invoiceDate, const QString& invoiceNumber,
                                Money amount);
    void StatementWorksheetTotal(Money total);

    // Worksheet set-up shared by the run's workbooks: named after the group and the period's
    // end, paper by the company's date order (Letter for month-first, otherwise A4), fitted to
    // one page wide, the column headings on `headingRow` repeated on every printed page and
    // kept in view above the scrolling rows.
    void SetUpWorksheet(int headingRow);
    QString WorksheetName() const;
    // The date format of real date cells in the company's date order.
    QString WorkbookDateFormat() const;
    // A date text of the company's date order ("dd/mm/yyyy", "mm/dd/yyyy", or with a
    // two-digit year); invalid when it is none.
    QDate CompanyDate(const QString& text) const;

    // RunOutputs
    bool PrinterOpen() const override { return m_printer != nullptr; }
    void EndPrinterDocument() override;
    bool WorkbookOpen() const override { return ExcelRunning(); }
    bool SaveWorkbook(const QString& folder, const QString& fileName) override;
    void PrepareWorkbook(const QString& folder, const QString& fileName) override;

    // The PDF file the printed output goes to, when the PDF pseudo-printer was chosen.
    QString pdfFile() const { return m_pdfFile; }
    // The PDF file or workbook this output completed and put in place; empty until then.
    QString fileWritten() const { return m_fileWritten; }
    // True once a printout went to a real printer.
    bool printedOnPaper() const { return m_printedOnPaper; }

private:
    QStringList HeaderLines(const QString& title, int* titleIndex, int* periodIndex) const;
    QString ContactLine() const;

    DataState& m_state;
    platform::Ui& m_ui;
    platform::OutputDevices& m_devices;
    std::unique_ptr<platform::PrinterCanvas> m_printer;
    std::unique_ptr<platform::WorkbookWriter> m_workbook;
    QString m_pdfFile;
    QString m_fileWritten;
    bool m_printedOnPaper = false;
    int m_headingRow = 0;  // the statement worksheet's column headings
};

}  // namespace qm
