/*
 * Builds the invoice listing from the run's calls: AddLine feeds each line's amounts into the
 * invoice, customer and grand totals, and AmountsLine turns a set of totals into one listing line.
 * Workbook cells are written as soon as a line is made, with ExcelRow moving down one row each
 * time. Printed lines are only gathered in m_printedRows and handed to PrintListingPages in
 * EndListing. toPrinter and toSheet decide, call by call, whether each output is used. OpenListing
 * must run first: it clears the state of any earlier run, writes the heading and records the
 * heading row that the final column fitting starts from.
 */
#include "invoices/listing.h"

#include "invoices/linechecks.h"
#include "loaders/datastate.h"
#include "platform/printercanvas.h"
#include "platform/workbookwriter.h"
#include "shell/textutil.h"
#include "statements/outputengine.h"

#include <algorithm>

namespace qm {

namespace {

// Digits an amount column is padded to.
constexpr int ListingMoneyWidth = 11;

// One-based worksheet column numbers: A holds the date, D the name or comment, and E to H the four
// amounts.
constexpr int ColumnA = 1;
constexpr int ColumnD = 4;
constexpr int ColumnE = 5;
constexpr int ColumnH = 8;

// The plain text of an amount, which the spreadsheet stores as a number. Below 2^53
// ten-thousandths the scaled integer and the scale are exact doubles, so their quotient is
// the double nearest the decimal text, which is what reading the text gives.
double SheetNumber(Money value) {
    constexpr qint64 Exact = qint64(1) << 53;
    if (value.raw() > -Exact && value.raw() < Exact)
        return double(value.raw()) / double(Money::Scale);
    // At or beyond 2^53 the scaled integer would already round when converted, so the amount goes
    // through its decimal text instead.
    return CurrencyText(value).toDouble();
}

}  // namespace

// Positions build on one another from the fixed Code position of 45. For example, a longest item
// number of 6 and a name of 50 (counted as 40) give Name 59, Weight 107, SaleAmount 137, Gst 157
// and Total 177. A negative length counts as 0.
ListingColumns ListingColumns::For(int longestItemNumber, int longestItemName) {
    ListingColumns c;
    c.Name = c.Code + std::max(0, longestItemNumber) + 8;
    c.Weight = c.Name + std::clamp(longestItemName, 0, 40) + 8;
    c.SaleAmount = c.Weight + 30;
    c.Gst = c.SaleAmount + 20;
    c.Total = c.Gst + 20;
    return c;
}

// Only the padding width is chosen here; the zeroed locals fill FormatMoneyText's remaining
// arguments.
QString ListingMoneyText(Money value) {
    int decimals = 0;
    int width = 0;
    bool withDollar = false;
    bool negative = false;
    return FormatMoneyText(value, decimals, width, ListingMoneyWidth, withDollar, QString(),
                           negative);
}

InvoiceListing::InvoiceListing(DataState& state, ReportOutput& output)
    : m_state(state), m_output(output) {}

// Both the listing's own flag and a printer in the output engine are needed, so a set flag without
// a chosen printer gathers no printed rows.
bool InvoiceListing::toPrinter() const {
    return m_state.settings.XMPrintToPrinter != 0 && m_output.printer() != nullptr;
}

bool InvoiceListing::toSheet() const {
    return m_state.settings.XMPrintToFile != 0 && m_output.worksheet() != nullptr;
}

// Kept text is written with setTextKept, which AmountsLine uses for dates. Every cell written here
// also gets the Arial font.
void InvoiceListing::SheetText(int column, const QString& text, bool kept) {
    platform::WorkbookWriter& sheet = *m_output.worksheet();
    if (kept)
        sheet.setTextKept(m_output.ExcelRow, column, text);
    else
        sheet.setText(m_output.ExcelRow, column, text);
    sheet.setFontName(m_output.ExcelRow, column, QStringLiteral("Arial"));
}

bool InvoiceListing::OpenListing(const QString& xmlFileName) {
    m_invoice = ListingAmounts();
    m_customer = ListingAmounts();
    m_grand = ListingAmounts();
    m_linesOutput = 0;
    m_printedRows.clear();
    m_headingRow = 0;
    m_runOnRows.clear();
    // All totals, gathered rows and the recorded heading row are cleared, so one object can serve
    // another run.
    m_output.OutputCancelled = false;
    // The listing goes to paper only when the listing's own printer choice says so: the
    // general printer flag (on for every run the main window starts) must not put the heading
    // of a workbook listing on paper or ask for a printer. The printed heading goes on every
    // page when the listing is printed; here only the printer is chosen.
    int& generalPrinter = m_state.settings.PrintToPrinter;
    int& listingPrinter = m_state.settings.XMPrintToPrinter;
    const int savedGeneral = generalPrinter;
    const int savedListing = listingPrinter;
    // The printer is asked for only when the listing itself prints, and before the heading is
    // written.
    if (listingPrinter != 0 && !m_output.printer())
        m_output.PrinterSetUp();
    // With both flags zeroed, ReportHeader writes the heading to the worksheet only. The flags are
    // restored on both the normal and the exception path, so they are never left at zero.
    generalPrinter = 0;
    listingPrinter = 0;
    try {
        m_output.ReportHeader(Title(), QStringLiteral("AH"));
    } catch (...) {
        generalPrinter = savedGeneral;
        listingPrinter = savedListing;
        throw;
    }
    generalPrinter = savedGeneral;
    listingPrinter = savedListing;
    if (m_output.OutputCancelled)
        return false;

    // The page setup takes its tab positions from Columns, so Columns must be set before
    // OpenListing is called.
    m_pageSetup = ListingPageSetup();
    m_pageSetup.Header = m_output.PrintedHeader(Title());
    m_pageSetup.Tabs = {Columns.Date,   Columns.InvoiceNumber, Columns.Code, Columns.Name,
                        Columns.Weight, Columns.SaleAmount,    Columns.Gst,  Columns.Total};
    m_pageSetup.FontSize = BodyFontSize;
    m_pageSetup.LinesPerPage = LinesPerPage;
    if (!xmlFileName.isEmpty()) {
        const QString line = QStringLiteral("File name:  ") + xmlFileName;
        m_pageSetup.Header.push_back(PrintedHeaderLine{line, 11});
        if (toSheet()) {
            // The file-name line is merged across columns A to H, like the heading.
            m_output.MergeAndCentre(QStringLiteral("AH"));
            SheetText(ColumnA, line);
            ++m_output.ExcelRow;
        }
    }
    if (toSheet()) {
        platform::WorkbookWriter& sheet = *m_output.worksheet();
        // All eight columns start at width 12. Code (3) and name (4) are widened to 30 and 25, and
        // an empty row is left before the column headings.
        for (int column = ColumnA; column <= ColumnH; ++column) sheet.setColumnWidth(column, 12);
        sheet.setColumnWidth(3, 30);
        sheet.setColumnWidth(4, 25);
        ++m_output.ExcelRow;
    }
    ColumnHeadings();
    return true;
}

void InvoiceListing::ColumnHeadings() {
    // The heading texts follow Detail, so Detail must be set before OpenListing.
    const QString code = Detail ? QStringLiteral("Item Code") : QStringLiteral("Order No");
    const QString name = Detail ? QStringLiteral("Item Name") : QStringLiteral("Comment");
    const QStringList headings = {QStringLiteral("Date"),
                                  QStringLiteral("Inv No"),
                                  code,
                                  name,
                                  QStringLiteral("Weight"),
                                  QStringLiteral("Sale Amount"),
                                  QStringLiteral("GST"),
                                  QStringLiteral("Total Amount")};
    for (int i = 0; i < headings.size(); ++i) m_pageSetup.Headings[size_t(i)] = headings[i];
    if (toSheet()) {
        platform::WorkbookWriter& sheet = *m_output.worksheet();
        for (int i = 0; i < headings.size(); ++i) {
            SheetText(i + 1, headings[i]);
            sheet.setBold(m_output.ExcelRow, i + 1, true);
            sheet.setBottomBorder(m_output.ExcelRow, i + 1, platform::BorderStyle::Thin);
            // The amount columns E to H are right-aligned, like the numbers under them.
            if (i + 1 >= ColumnE)
                sheet.setAlignment(m_output.ExcelRow, i + 1, platform::HAlign::Right);
        }
        // Only the first heading row is recorded and passed to SetUpWorksheet. EndListing fits the
        // column widths from the row below it.
        if (m_headingRow == 0) {
            m_headingRow = m_output.ExcelRow;
            m_output.SetUpWorksheet(m_headingRow);
        }
        ++m_output.ExcelRow;
    }
}

// Appends an empty row of the given kind; callers then fill it through back().
void InvoiceListing::PrintedRow(ListingRow::Kind kind, bool keepWithNext) {
    ListingRow row;
    row.RowKind = kind;
    row.KeepWithNext = keepWithNext;
    m_printedRows.push_back(row);
}

void InvoiceListing::StartInvoice(const QString& invoiceDate, const QString& invoiceNumber,
                                  const QString& orderNumber, const QString& comment) {
    // Only the invoice totals restart here. The texts are kept for the detail lines or for the
    // summary line written by EndInvoice.
    m_invoice = ListingAmounts();
    m_invoiceDate = invoiceDate;
    m_invoiceNumber = invoiceNumber;
    m_orderNumber = orderNumber;
    m_comment = comment;
}

void InvoiceListing::StartCustomer(const CardRow& card) {
    m_customer = ListingAmounts();
    const QString heading =
        QStringLiteral("Customer:  ") + card.Name + QStringLiteral("   ") + card.CardIdentification;
    QString address;
    if (m_state.settings.PrintCardAddress) {
        const int location = m_state.settings.PrintAddressNbr == 2 ? 2 : 1;
        QStringList lines;
        for (int line = 1; line <= 5; ++line) {
            const QString& text = card.AddressLines[size_t(location)][size_t(line)];
            if (!text.isEmpty())
                lines << text;
        }
        address = lines.join(QStringLiteral(", "));
    }
    if (toPrinter()) {
        // The heading and the empty line under it stay with the customer's first line.
        PrintedRow(ListingRow::Kind::Customer, true);
        m_printedRows.back().Cells[0] =
            address.isEmpty() ? heading : heading + QStringLiteral("   ") + address;
        // A page that continues this customer repeats this text in place of the full heading with
        // its address.
        m_printedRows.back().Continued = heading + QStringLiteral(" (continued)");
        PrintedRow(ListingRow::Kind::Blank, true);
    }
    if (toSheet()) {
        SheetText(ColumnA,
                  address.isEmpty() ? heading : heading + QStringLiteral("     ") + address);
        m_output.worksheet()->setBold(m_output.ExcelRow, ColumnA, true);
        // This row is recorded so that the final column fitting ignores its long text in column A.
        m_runOnRows.insert(m_output.ExcelRow);
        ++m_output.ExcelRow;
    }
    // The heading counts as one line, although the printed listing also adds an empty row.
    ++m_linesOutput;
}

void InvoiceListing::AddLine(const QString& itemNumber, const QString& itemName,
                             const ListingAmounts& amounts) {
    // Every line adds to all three totals, even in the summary layout, where only EndInvoice shows
    // anything.
    m_invoice.add(amounts);
    m_customer.add(amounts);
    m_grand.add(amounts);
    if (Detail)
        AmountsLine(m_invoiceDate, m_invoiceNumber, itemNumber, itemName, amounts, false);
}

void InvoiceListing::EndInvoice() {
    // The detail totals line has an empty date, which makes the page layout treat it as a totals
    // row whose label is never cut.
    if (Detail)
        AmountsLine(QString(), QString(), QString(), QStringLiteral("Invoice Totals"), m_invoice,
                    true);
    else
        AmountsLine(m_invoiceDate, m_invoiceNumber, m_orderNumber, m_comment, m_invoice, false);
}

void InvoiceListing::EndCustomer() {
    AmountsLine(QString(), QString(), QString(), QStringLiteral("Customer Totals"), m_customer,
                true);
    if (toPrinter()) {
        // Marking the customer totals row ends the repeating of the "(continued)" heading on later
        // pages. The empty row after it is not kept with the next customer.
        m_printedRows.back().EndsCustomer = true;
        PrintedRow(ListingRow::Kind::Blank, false);
    }
    if (toSheet())
        ++m_output.ExcelRow;
}

void InvoiceListing::EndListing(int invoiceCount) {
    ListingAmounts grand = m_grand;
    // The grand GST is taken as Total minus Amount, not as the sum of the GST values.
    grand.Gst = grand.Total - grand.Amount;
    // On paper the grand totals never stand alone on the last page: the last sale or invoice
    // line and the totals under it go with them.
    for (auto row = m_printedRows.rbegin(); row != m_printedRows.rend(); ++row) {
        row->KeepWithNext = true;
        if (row->RowKind == ListingRow::Kind::Amounts && !row->Cells[0].isEmpty())
            break;
    }
    // keepWithNext holds the grand totals to the "Total Invoices" row below them.
    AmountsLine(QString(), QString(), QString(), QStringLiteral("Grand Totals"), grand, true, true);
    const QString count = QString::number(invoiceCount);
    if (toPrinter()) {
        PrintedRow(ListingRow::Kind::Amounts, false);
        // On paper the count appears in the first amount column, which is the weight column. On
        // the sheet it is stored as a number in column E.
        m_printedRows.back().Cells[ListingNameColumn] = QStringLiteral("Total Invoices");
        m_printedRows.back().Cells[ListingFirstAmountColumn] = count;
    }
    if (toSheet()) {
        SheetText(ColumnD, QStringLiteral("Total Invoices"));
        platform::WorkbookWriter& sheet = *m_output.worksheet();
        sheet.setNumber(m_output.ExcelRow, ColumnE, invoiceCount);
        sheet.setFontName(m_output.ExcelRow, ColumnE, QStringLiteral("Arial"));
        sheet.setBold(m_output.ExcelRow, ColumnD, true);
        sheet.setBold(m_output.ExcelRow, ColumnE, true);
        ++m_output.ExcelRow;
        // Widths are fitted over the rows below the headings. Customer headings in column A are
        // excluded, so they do not widen that column.
        if (m_headingRow > 0)
            sheet.fitColumnWidths(m_headingRow + 1, m_output.ExcelRow, [this](int row, int column) {
                return column == ColumnA && m_runOnRows.count(row) > 0;
            });
    }
    ++m_linesOutput;
    if (toPrinter()) {
        // The printed listing goes out only here, and the gathered rows are cleared afterwards.
        PrintListingPages(*m_output.printer(), m_pageSetup, m_printedRows);
        m_printedRows.clear();
    }
}

void InvoiceListing::PrintRule() {
    // On paper the rule belongs to the totals line's row.
    if (toSheet()) {
        // The border goes on the current row, so this must run before the totals are written and
        // ExcelRow advances, which is the order AmountsLine keeps.
        for (int column = ColumnE; column <= ColumnH; ++column)
            m_output.worksheet()->setTopBorder(m_output.ExcelRow, column,
                                               platform::BorderStyle::Thin);
    }
}

void InvoiceListing::AmountsLine(const QString& date, const QString& number, const QString& code,
                                 const QString& name, const ListingAmounts& amounts, bool rule,
                                 bool keepWithNext) {
    if (rule)
        PrintRule();
    if (toPrinter()) {
        PrintedRow(ListingRow::Kind::Amounts, keepWithNext);
        ListingRow& row = m_printedRows.back();
        row.Rule = rule;
        // The padding is trimmed because the page layout right-aligns the amounts itself.
        row.Cells = {date,
                     number,
                     code,
                     name,
                     ListingMoneyText(amounts.Weight).trimmed(),
                     ListingMoneyText(amounts.Amount).trimmed(),
                     ListingMoneyText(amounts.Gst).trimmed(),
                     ListingMoneyText(amounts.Total).trimmed()};
    }
    if (toSheet()) {
        platform::WorkbookWriter& sheet = *m_output.worksheet();
        // The date stays text (the spreadsheet would read it as a date of its own order);
        // invoice and order numbers are text cells as the company file holds them.
        if (!date.isEmpty())
            SheetText(1, date, true);
        if (!number.isEmpty())
            SheetText(2, number);
        if (!code.isEmpty())
            SheetText(3, code);
        if (!name.isEmpty())
            SheetText(ColumnD, name);
        if (rule)
            sheet.setBold(m_output.ExcelRow, ColumnD, true);
        const Money values[] = {amounts.Weight, amounts.Amount, amounts.Gst, amounts.Total};
        for (int i = 0; i < 4; ++i) {
            sheet.setNumber(m_output.ExcelRow, ColumnE + i, SheetNumber(values[i]));
            sheet.setFontName(m_output.ExcelRow, ColumnE + i, QStringLiteral("Arial"));
            sheet.setNumberFormat(m_output.ExcelRow, ColumnE + i, WorkbookMoneyFormat());
            if (rule)
                sheet.setBold(m_output.ExcelRow, ColumnE + i, true);
        }
        ++m_output.ExcelRow;
    }
    ++m_linesOutput;
}

}  // namespace qm
