/*
 * Drives one run's report output to a printer or PDF file, a workbook, or a text file.
 * PrinterSetUp opens the chosen device, and ReportHeader calls it on first need.
 * EndPrinterDocument ends the document, reports the outcome and releases the device. StartExcel
 * opens a workbook, and the header, SetUpWorksheet and the statement worksheet calls write into it
 * at ExcelRow, each moving it on. The statement worksheet is written in order:
 * StartStatementWorksheet, then StatementWorksheetLine for each line, then
 * StatementWorksheetTotal. SaveExcel then writes the workbook and closes it whatever the result.
 */
#include "statements/outputengine.h"

#include "loaders/datastate.h"
#include "platform/ui.h"
#include "shell/outputrecords.h"
#include "statements/selectprinterdialog.h"

#include <QIODevice>

#include <algorithm>

namespace qm {

namespace {

using platform::HAlign;
using platform::WorkbookWriter;

// Callers treat a result below 1 as no column.
int Column(const QString& letters) {
    return WorkbookWriter::ColumnNumber(letters);
}

// The plain text of an amount as a number: four decimals are exact in a double's range here.
double AmountValue(Money amount) {
    return amount.toString(4).toDouble();
}

// "yyyy-MM" of a date in the company's date order ("dd/mm/yyyy" or "mm/dd/yyyy"); empty when
// the text is no such date.
QString PeriodMonth(const QString& date, const QString& dateOrder) {
    const QStringList parts = date.split(u'/');
    // Only three slash-separated parts with a four-digit last part count. Text like "dd/mm/yy" or
    // "yyyy-mm-dd" gives an empty result.
    if (parts.size() != 3 || parts[2].size() != 4)
        return QString();
    // For "MDY" the month is the first part, otherwise the second. A one-digit month such as "3"
    // is padded to "03".
    const QString month = dateOrder == QLatin1String("MDY") ? parts[0] : parts[1];
    return parts[2] + u'-' + month.rightJustified(2, u'0');
}

}  // namespace

// The user's two values are kept before being overridden, and the destructor writes them back. The
// settings are therefore the user's again as soon as this object goes.
ExcelRunSettings::ExcelRunSettings(Settings& settings)
    : m_settings(settings),
      m_printCardName(settings.PrintCardName),
      m_xmPrintToPrinter(settings.XMPrintToPrinter) {
    m_settings.PrintCardName = false;
    m_settings.XMPrintToPrinter = 0;
}

ExcelRunSettings::~ExcelRunSettings() {
    m_settings.PrintCardName = m_printCardName;
    m_settings.XMPrintToPrinter = m_xmPrintToPrinter;
}

ReportOutput::ReportOutput(DataState& state, platform::Ui& ui, platform::OutputDevices& devices)
    : m_state(state), m_ui(ui), m_devices(devices) {}

ReportOutput::~ReportOutput() = default;

bool ReportOutput::PrinterSetUp() {
    // This is read before the dialog, so it names the printer that was current before the user's
    // choice.
    DefaultPrinterName = m_devices.printers().defaultPrinterName();

    // The proposed PDF name carries the report kind ("Invoices" for the "INV" report, otherwise
    // "Statements"), the group and the period end's yyyy-MM. That month part is empty when
    // PeriodTo is not a four-digit-year date.
    const QString proposedPdf = ProposedFileName(
        m_state.ReportCode == QLatin1String("INV") ? QStringLiteral("Invoices")
                                                   : QStringLiteral("Statements"),
        SelectedGroup, PeriodMonth(PeriodTo, m_state.DateOrder), QStringLiteral(".PDF"));
    SelectPrinterDialog dialog(m_devices.printers(), m_ui, m_state.PrinterName, m_state.PdfFileName,
                               proposedPdf);
    const bool accepted = m_ui.showDialog(dialog);
    const PrinterChoice& choice = dialog.result();
    // A dialog closed without acceptance, a cancel, or an empty printer name all stop printing for
    // the run.
    if (!accepted || choice.Cancelled || choice.PrinterName.isEmpty()) {
        OutputCancelled = true;
        return false;
    }

    QString error;
    std::unique_ptr<platform::PrinterCanvas> printer;
    // A PDF target is first checked with OutputOnInputProblem and opened only when no problem is
    // reported. Otherwise that problem is the error shown below.
    if (choice.toPdf()) {
        error = OutputOnInputProblem(m_state, choice.PdfFile);
        if (error.isEmpty())
            printer = m_devices.openPdf(choice.PdfFile, &error);
    } else {
        printer = m_devices.openPrinter(choice.PrinterName, &error);
    }
    if (!printer) {
        m_ui.message(QStringLiteral("An error has occurred - ") + error, QStringLiteral("Error"),
                     platform::Icon::Critical);
        OutputCancelled = true;
        return false;
    }
    // The choice is stored in the state only after the device opened, so a failed choice does not
    // replace the last working one.
    m_state.PrinterName = choice.PrinterName;
    if (choice.toPdf()) {
        m_state.PdfFileName = choice.PdfFile;
        m_pdfFile = choice.PdfFile;
    }

    printer->setPrintCount(choice.PrintCount);
    // Printers whose name contains "Image Writer" keep their own orientation.
    if (!choice.PrinterName.contains(QLatin1String("Image Writer")))
        printer->setOrientation(Orientation);
    printer->setFontName(QStringLiteral("Arial"));
    // The canvas is kept only after set-up, so printer() stays null on each failure path above.
    m_printer = std::move(printer);
    return true;
}

void ReportOutput::CentreOnPrinter(const QString& text) {
    if (!m_printer)
        return;
    // The X position is half the printable width less half the text width. For example, a width of
    // 10000 and a text of 3000 put X at 3500.
    m_printer->setCurrentX(m_printer->printableWidth() / 2 - m_printer->textWidth(text) / 2);
}

void ReportOutput::MergeAndCentre(const QString& span) {
    // The span's first and last characters name the columns, and an empty span means C to E. They
    // are stored even without a workbook, because ReportHeader reads MergeFirst to find its
    // column.
    MergeFirst = span.isEmpty() ? QStringLiteral("C") : span.left(1);
    MergeLast = span.isEmpty() ? QStringLiteral("E") : span.right(1);
    if (!m_workbook)
        return;
    const int first = Column(MergeFirst);
    const int last = Column(MergeLast);
    // A letter that is no column leaves the row unmerged and uncentred.
    if (first < 1 || last < 1)
        return;
    m_workbook->merge(ExcelRow, first, last);
    m_workbook->setAlignment(ExcelRow, first, HAlign::Centre);
}

QString ReportOutput::ContactLine() const {
    QString line;
    // The phone comes first. With "F" alone the line begins with the spacing before "Fax:".
    if (ContactOption.contains(QLatin1Char('P')))
        line = QStringLiteral("Phone: ") + m_state.company.Phone;
    if (ContactOption.contains(QLatin1Char('F')))
        line += QStringLiteral("    Fax: ") + m_state.company.FaxNumber;
    return line;
}

QStringList ReportOutput::HeaderLines(const QString& title, int* titleIndex,
                                      int* periodIndex) const {
    QStringList lines;
    lines << m_state.company.CompanyName;
    for (int i = 1; i <= 6; ++i)
        if (!m_state.company.AddressLine[i].isEmpty())
            lines << m_state.company.AddressLine[i];
    // The contact line is added even when empty, so every header has a line in that place.
    lines << ContactLine();
    *titleIndex = -1;
    if (!title.isEmpty()) {
        *titleIndex = int(lines.size());
        lines << title + QStringLiteral(" - ") + SelectedGroup;
        if (!SecondTitle.isEmpty())
            lines << SecondTitle;
    }
    *periodIndex = -1;
    if (!PeriodTo.isEmpty()) {
        *periodIndex = int(lines.size());
        // With StatementDateOnly only the last ten characters of PeriodTo are shown, the length of
        // a four-digit-year date.
        lines << (m_state.settings.StatementDateOnly
                      ? QStringLiteral("As at ") + PeriodTo.right(10)
                      : PeriodFrom + QStringLiteral(" to ") + PeriodTo);
    }
    return lines;
}

std::vector<PrintedHeaderLine> ReportOutput::PrintedHeader(const QString& title) const {
    int titleIndex = -1;
    int periodIndex = -1;
    const QStringList lines = HeaderLines(title, &titleIndex, &periodIndex);
    std::vector<PrintedHeaderLine> printed;
    for (int i = 0; i < lines.size(); ++i) {
        const bool company = i == 0;
        const bool isTitle = titleIndex >= 0 && i == titleIndex;
        printed.push_back(PrintedHeaderLine{lines.at(i),
                                            company   ? 12.0
                                            : isTitle ? 14.0
                                                      : 10.0,
                                            company || isTitle,
                                            company   ? PrinterBlue
                                            : isTitle ? PrinterRed
                                                      : platform::ColourBlack});
    }
    return printed;
}

int PrintCentredLines(platform::PrinterCanvas& p, const std::vector<PrintedHeaderLine>& lines,
                      bool draw) {
    // Shrinking stops at 4 points, so an extremely long line may still overrun the width.
    constexpr double SmallestSize = 4;
    const int width = p.printableWidth();
    int height = 0;
    p.setFontName(QStringLiteral("Arial"));
    for (const PrintedHeaderLine& line : lines) {
        p.setBold(line.Bold);
        double size = line.Size;
        p.setFontSize(size);
        while (p.textWidth(line.Text) > width && size > SmallestSize) {
            // Each pass scales the size by the width ratio and takes off a further quarter point.
            // For example, 14 points measuring 10500 on a 9000 width tries 14 × 9000 / 10500 −
            // 0.25 = 11.75, and the loop repeats until the line fits.
            size = std::max(SmallestSize, size * width / p.textWidth(line.Text) - 0.25);
            p.setFontSize(size);
        }
        // The height is added even when not drawing, so a measuring pass returns the same total a
        // drawing pass would.
        height += p.textHeight();
        if (!draw)
            continue;
        p.setColour(line.Colour);
        // The line is centred as in CentreOnPrinter but clamped at 0, so a line still too wide
        // starts at the left margin.
        p.setCurrentX(std::max(0, width / 2 - p.textWidth(line.Text) / 2));
        p.print(line.Text);
        p.endLine();
    }
    // Bold and colour go back to the body text's, since the header lines changed them.
    p.setBold(false);
    p.setColour(platform::ColourBlack);
    return height;
}

int ReportOutput::ReportHeader(const QString& title, const QString& span) {
    int titleIndex = -1;
    int periodIndex = -1;
    const QStringList lines = HeaderLines(title, &titleIndex, &periodIndex);
    int printed = 0;
    // Either print setting sends the header to the printer. The worksheet gets it in an Excel run,
    // or with print-to-file set while a workbook is open.
    const bool toPrinter =
        m_state.settings.PrintToPrinter != 0 || m_state.settings.XMPrintToPrinter != 0;
    const bool toWorksheet = ExcelOutput || (m_state.settings.XMPrintToFile != 0 && ExcelRunning());

    // The printer is opened on first need. If that is cancelled or fails, nothing is printed here
    // and the worksheet part still runs.
    if (toPrinter && (m_printer || PrinterSetUp())) {
        PrintCentredLines(*m_printer, PrintedHeader(title));
        // The count is of lines, not height. The font then goes back to the body's 10 points.
        printed = int(lines.size());
        m_printer->setFontSize(10);
    }

    if (toWorksheet && m_workbook) {
        for (int i = 0; i < lines.size(); ++i) {
            // Each header line gets its own merged row over the span, with its text in the span's
            // first column.
            MergeAndCentre(span);
            const int column = Column(MergeFirst);
            QString text = lines.at(i);
            // In a client-workbook Excel run the company line is replaced by the client's heading.
            if (i == 0 && ClientWorkbook && ExcelOutput)
                text = ClientWorkbookCompanyName();
            if (column >= 1) {
                m_workbook->setText(ExcelRow, column, text);
                if (i == 0) {
                    m_workbook->setBold(ExcelRow, column, true);
                    m_workbook->setFontSize(ExcelRow, column, 12);
                    m_workbook->setFontColour(ExcelRow, column, WorksheetBlue);
                }
            }
            ++ExcelRow;
        }
    } else if (!toPrinter && !toWorksheet && TextFile && !Indent.isEmpty()) {
        // Each line is written after the indent repeated twice, ends in CR LF and is encoded as
        // UTF-8.
        const QString indent = Indent.repeated(IndentRepeat);
        for (const QString& line : lines)
            TextFile->write((indent + line + QStringLiteral("\r\n")).toUtf8());
    }
    return printed;
}

bool ReportOutput::StartExcel(const QString& orientation) {
    // A new workbook replaces any open one, which is released.
    m_workbook = m_devices.newWorkbook();
    if (!m_workbook) {
        m_ui.message(QStringLiteral("An error has occurred - The workbook could not be started."),
                     QStringLiteral("Opening Excel file"));
        return false;
    }
    if (orientation == QLatin1String("L"))
        m_workbook->setLandscape(true);
    return true;
}

bool ReportOutput::SaveExcel(const QString& folder, const QString& fileName, int cursorRow,
                             int cursorColumn) {
    if (!m_workbook)
        return false;
    const QString path = folder + fileName;
    const std::pair<int, int> cursor{cursorRow, cursorColumn};
    // A workbook prepared for this path but with another cell selected loses its preparation. The
    // save then selects the cursor asked for now. Preparation made with the same cell is kept.
    if (m_workbook->preparedFor(path) && m_workbook->selected() != cursor)
        m_workbook->forgetPrepared();
    if (!m_workbook->preparedFor(path))
        m_workbook->select(cursorRow, cursorColumn);
    // The target path is checked first. On a problem the workbook is dropped and no file is
    // written.
    if (const QString problem = OutputOnInputProblem(m_state, path); !problem.isEmpty()) {
        m_workbook.reset();
        m_ui.message(problem, QStringLiteral("Saving Excel file"), platform::Icon::Critical);
        return false;
    }
    const platform::SaveResult result = m_workbook->save(path);
    // The workbook is closed whether or not the save worked, so ExcelRunning is false afterwards.
    m_workbook.reset();
    if (!result.ok()) {
        // A save the user refused gets the cancelled notice; any other failure gets its
        // description.
        m_ui.message(result.failure == platform::SaveFailure::Refused
                         ? QStringLiteral("Excel file Save has been cancelled")
                         : QStringLiteral("An error has occurred - ") + result.description,
                     QStringLiteral("Saving Excel file"));
        return false;
    }
    // Only a successful save sets fileWritten and is recorded as a document.
    m_fileWritten = path;
    m_ui.fileWritten(QStringLiteral("EXCEL"), path);
    RecordDocument(m_state, m_ui, QStringLiteral("EXCEL"), path,
                   {SelectedGroup, PeriodFrom, PeriodTo});
    return true;
}

bool ReportOutput::SaveWorkbook(const QString& folder, const QString& fileName) {
    // The end-of-run save uses cell 1,1, the same cell PrepareWorkbook selects, so a prepared
    // workbook keeps its preparation.
    return SaveExcel(folder, fileName);
}

void ReportOutput::PrepareWorkbook(const QString& folder, const QString& fileName) {
    const QString path = folder + fileName;
    if (!m_workbook || !OutputOnInputProblem(m_state, path).isEmpty())
        return;                // SaveExcel tells the user
    m_workbook->select(1, 1);  // the cell SaveWorkbook selects
    // Preparing ahead lets the later save of this path reuse the work, as long as the same cell is
    // still selected.
    m_workbook->prepare(path);
}

void ReportOutput::EndPrinterDocument() {
    if (!m_printer)
        return;
    QString error;
    // Pages are counted before endDocument. A document with no output counts 0, so neither a
    // record nor a notice follows.
    const int pages = m_printer->hasOutput() ? m_printer->pageNumber() : 0;
    const int copies = m_printer->printCount();
    const QString printer = m_printer->deviceName();
    const bool ok = m_printer->endDocument(&error);
    // Orientation and print count return to portrait and one copy before the canvas is released.
    m_printer->setOrientation(1);
    m_printer->setPrintCount(1);
    // There are three outcomes. A failure shows the error. A PDF with pages is recorded, announced
    // and opened. A paper printout with pages is recorded and its page count announced.
    if (!ok) {
        m_ui.message(QStringLiteral("An error has occurred - ") + error, QStringLiteral("Error"),
                     platform::Icon::Critical);
    } else if (!m_pdfFile.isEmpty() && pages > 0) {
        // Finished: the user hears where the file is and sees it, as for a workbook.
        m_fileWritten = m_pdfFile;
        m_ui.fileWritten(QStringLiteral("PDF"), m_pdfFile);
        RecordDocument(m_state, m_ui, QStringLiteral("PDF"), m_pdfFile,
                       {SelectedGroup, PeriodFrom, PeriodTo});
        QString folder, fileName = m_pdfFile;
        SplitPath(m_pdfFile, folder, fileName);
        m_ui.message(FileCreatedNotice(QStringLiteral("A PDF"), fileName, folder),
                     QStringLiteral("PDF File Created"));
        m_ui.openWithAssociatedProgram(m_pdfFile);
    } else if (pages > 0) {
        m_printedOnPaper = true;
        RecordPrintout(m_state, m_ui, m_state.PrinterName, {SelectedGroup, PeriodFrom, PeriodTo});
        // For example, 3 pages read "3 pages sent to the printer", followed by the device name. A
        // single page uses "page".
        QString text =
            QStringLiteral("%1 %2 sent to the printer %3.")
                .arg(pages)
                .arg(pages == 1 ? QStringLiteral("page") : QStringLiteral("pages"), printer);
        if (copies > 1)
            text += QStringLiteral(" %1 copies of each page.").arg(copies);
        m_ui.message(text, QStringLiteral("Printing Done"), platform::Icon::Information);
    }
    // Nothing here changed the system's current printer, so DefaultPrinterName is current
    // again once this run's printer is let go.
    m_printer.reset();
}

void ReportOutput::StartStatementWorksheet(const QString& fileName) {
    if (!m_workbook)
        return;
    // A client workbook turns off PrintToPrinter in the settings. ReportHeader then prints only
    // when XMPrintToPrinter is set.
    if (ClientWorkbook)
        m_state.settings.PrintToPrinter = 0;
    // The untitled header is merged over columns A to G.
    ReportHeader(QString(), QStringLiteral("AG"));
    WorkbookWriter& sheet = *m_workbook;
    if (!fileName.isEmpty()) {
        // The file name row is merged over C to E, with one blank row after it.
        MergeAndCentre(QStringLiteral("CE"));
        sheet.setText(ExcelRow, Column(MergeFirst), QStringLiteral("File name:  ") + fileName);
        ExcelRow += 2;
    }
    for (int column = 1; column <= 3; ++column) sheet.setColumnWidth(column, 12);

    sheet.setText(ExcelRow, 1, QStringLiteral("Date"));
    sheet.setText(ExcelRow, 2, QStringLiteral("Inv No"));
    sheet.setText(ExcelRow, 3, QStringLiteral("Total Amount"));
    sheet.setAlignment(ExcelRow, 1, HAlign::Left);
    sheet.setAlignment(ExcelRow, 2, HAlign::Left);
    sheet.setAlignment(ExcelRow, 3, HAlign::Right);
    for (int column = 1; column <= 3; ++column)
        sheet.setBottomBorder(ExcelRow, column, platform::BorderStyle::Thin);
    // The headings row is kept for the total's column fitting, and it becomes SetUpWorksheet's
    // repeated and frozen row.
    m_headingRow = ExcelRow;
    SetUpWorksheet(ExcelRow);
    ++ExcelRow;
    sheet.setNumberFormat(ExcelRow, 3, WorkbookMoneyFormat());
}

void ReportOutput::StatementWorksheetLine(const QString& invoiceDate, const QString& invoiceNumber,
                                          Money amount) {
    if (!m_workbook)
        return;
    WorkbookWriter& sheet = *m_workbook;
    // Dates and invoice numbers stay text as the company file has them (no day/month swap,
    // no lost leading zeros).
    sheet.setTextKept(ExcelRow, 1, invoiceDate);
    sheet.setTextKept(ExcelRow, 2, invoiceNumber);
    // The amount is a real number cell so the sheet can sum it, unlike the text date and invoice
    // number.
    sheet.setNumber(ExcelRow, 3, AmountValue(amount));
    sheet.setNumberFormat(ExcelRow, 3, WorkbookMoneyFormat());
    ++ExcelRow;
}

void ReportOutput::StatementWorksheetTotal(Money total) {
    if (!m_workbook)
        return;
    WorkbookWriter& sheet = *m_workbook;
    // The total goes one row below the next free row. This leaves a blank row whose amount cell
    // carries the thin border above the total.
    ++ExcelRow;
    sheet.setBottomBorder(ExcelRow - 1, 3, platform::BorderStyle::Thin);
    // Only the total's format shows a dollar sign.
    sheet.setNumberFormat(ExcelRow, 3, QStringLiteral("$#,##0.00;-$#,##0.00"));
    sheet.setNumber(ExcelRow, 3, AmountValue(total));
    sheet.setBold(ExcelRow, 3, true);
    sheet.setTopBorder(ExcelRow, 3, platform::BorderStyle::Thin);
    sheet.setBottomBorder(ExcelRow, 3, platform::BorderStyle::Double);
    if (m_headingRow > 0)
        sheet.fitColumnWidths(m_headingRow + 1, ExcelRow, [](int, int) { return false; });
}

void ReportOutput::SetUpWorksheet(int headingRow) {
    if (!m_workbook)
        return;
    WorkbookWriter& sheet = *m_workbook;
    sheet.setSheetName(WorksheetName());
    // Month-first companies get Letter paper, others A4.
    sheet.setPaper(m_state.DateOrder == QLatin1String("MDY") ? platform::PaperSize::Letter
                                                             : platform::PaperSize::A4);
    sheet.setFitToPageWidth(true);
    sheet.setRepeatedRows(headingRow, headingRow);
    // Every row down to the headings stays in view while scrolling.
    sheet.freezeRowsAbove(headingRow + 1);
}

QString ReportOutput::WorksheetName() const {
    // The period's end keeps its place; a long group name gives way.
    QString period = PeriodTo;
    // Excel sheet names may not contain "/".
    period.replace(u'/', u'-');
    const QString group = SelectedGroup.trimmed();
    if (period.isEmpty())
        return WorkbookWriter::SafeSheetName(group);
    if (group.isEmpty())
        return WorkbookWriter::SafeSheetName(period);
    // The group is cut so the name fits Excel's 31-character limit. A 10-character period leaves
    // 20 characters of group before the space, and at least one group character is kept.
    return WorkbookWriter::SafeSheetName(group.left(std::max<qsizetype>(1, 30 - period.size())) +
                                         u' ' + period);
}

QString ReportOutput::WorkbookDateFormat() const {
    return m_state.DateOrder == QLatin1String("MDY") ? QStringLiteral("mm/dd/yyyy")
                                                     : QStringLiteral("dd/mm/yyyy");
}

QDate ReportOutput::CompanyDate(const QString& text) const {
    const bool monthFirst = m_state.DateOrder == QLatin1String("MDY");
    const QString trimmed = text.trimmed();
    // Ten characters means a four-digit year and eight a two-digit one. Any other length gives an
    // invalid date.
    if (trimmed.size() == 10)
        return QDate::fromString(
            trimmed, monthFirst ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy"));
    if (trimmed.size() == 8) {
        // Two-digit years: 81..99 are the 1900s, the rest the 2000s.
        const QDate date = QDate::fromString(
            trimmed, monthFirst ? QStringLiteral("MM/dd/yy") : QStringLiteral("dd/MM/yy"));
        if (!date.isValid())
            return date;
        const int yy = date.year() % 100;
        // For example, "99" gives 1999 and "05" gives 2005.
        return QDate(yy > 80 ? 1900 + yy : 2000 + yy, date.month(), date.day());
    }
    return {};
}

}  // namespace qm
