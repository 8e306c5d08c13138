#pragma once

#include "invoices/listingpages.h"
#include "loaders/tables.h"
#include "shell/money.h"

#include <QString>
#include <set>

namespace qm {

struct DataState;
class ReportOutput;

// The four amounts the listing adds up at every level.
struct ListingAmounts {
    Money Weight;
    Money Amount;  // tax-exclusive sale amount
    Money Gst;
    Money Total;  // tax-inclusive total amount

    void add(const ListingAmounts& other) {
        Weight += other.Weight;
        Amount += other.Amount;
        Gst += other.Gst;
        Total += other.Total;
    }
};

// Character positions of the printed columns: the item columns widen with the longest item
// number and name (the name counted up to 40 characters).
struct ListingColumns {
    int Date = 10;
    int InvoiceNumber = 30;
    int Code = 45;  // order number or item code
    int Name = 0;   // comment or item name
    int Weight = 0;
    int SaleAmount = 0;
    int Gst = 0;
    int Total = 0;

    static ListingColumns For(int longestItemNumber, int longestItemName);
};

// The invoice listing of one invoice run, summary (one line per invoice) or detail (one line
// per sale line and the invoice totals), on the run's printer and/or in its workbook through
// the report output engine. The run drives it invoice by invoice; the listing keeps the
// invoice, customer and grand totals itself.
//
// The workbook gets its rows as they come. The printed listing is gathered and printed whole
// when the listing ends, so that its columns fit the paper and every page carries the header,
// the column headings and "Page n of m"; a listing that never ends prints nothing.
//
// Order of calls: OpenListing; per invoice StartInvoice (and StartCustomer when the customer
// changes), AddLine per sale line, EndInvoice (and EndCustomer before the next customer);
// EndListing with the count of invoices.
class InvoiceListing {
public:
    InvoiceListing(DataState& state, ReportOutput& output);

    bool Detail = false;     // ReportFormat "D"
    ListingColumns Columns;  // printer positions
    int LinesPerPage = 58;   // at most this many printed lines a page, the header's counted
    int BodyFontSize = 9;    // points of the printed lines

    // The page heading (company details, "Electronic Invoices (xml)" and the group, the
    // period), the "File name:" line when an XML document is written, and the column
    // headings, on the printer (chosen by the user first) and/or the worksheet. False when the
    // user cancelled the printer choice (OutputCancelled is then set).
    bool OpenListing(const QString& xmlFileName);

    void StartInvoice(const QString& invoiceDate, const QString& invoiceNumber,
                      const QString& orderNumber, const QString& comment);
    // Prints the customer's heading and starts its totals.
    void StartCustomer(const CardRow& card);
    // One sale line: printed in the detail layout, added to every total.
    void AddLine(const QString& itemNumber, const QString& itemName, const ListingAmounts& amounts);
    // The summary line of the invoice, or its "Invoice Totals" in the detail layout.
    void EndInvoice();
    // "Customer Totals".
    void EndCustomer();
    // "Grand Totals" and "Total Invoices"; then the printed listing goes to the printer.
    void EndListing(int invoiceCount);

    const ListingAmounts& invoiceTotals() const { return m_invoice; }
    const ListingAmounts& customerTotals() const { return m_customer; }
    const ListingAmounts& grandTotals() const { return m_grand; }
    // Lines printed or written so far (headings excluded).
    int linesOutput() const { return m_linesOutput; }

    static QString Title() { return QStringLiteral("Electronic Invoices (xml)"); }

private:
    bool toPrinter() const;
    bool toSheet() const;
    void ColumnHeadings();
    void PrintedRow(ListingRow::Kind kind, bool keepWithNext);
    void AmountsLine(const QString& date, const QString& number, const QString& code,
                     const QString& name, const ListingAmounts& amounts, bool rule,
                     bool keepWithNext = false);
    void PrintRule();
    void SheetText(int column, const QString& text, bool kept = false);

    DataState& m_state;
    ReportOutput& m_output;
    ListingAmounts m_invoice;
    ListingAmounts m_customer;
    ListingAmounts m_grand;
    QString m_invoiceDate;
    QString m_invoiceNumber;
    QString m_orderNumber;
    QString m_comment;
    int m_linesOutput = 0;
    ListingPageSetup m_pageSetup;
    std::vector<ListingRow> m_printedRows;
    int m_headingRow = 0;       // the worksheet's column headings
    std::set<int> m_runOnRows;  // worksheet rows whose text runs on across the columns
};

// An amount as the printed listing shows it: the money format, two places, padded to line up.
QString ListingMoneyText(Money value);

}  // namespace qm
