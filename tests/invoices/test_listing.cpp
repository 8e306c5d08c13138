/*
 * Drives InvoiceListing through ReportOutput over recording devices, then reads back a workbook's
 * cells, styles, widths and page setup or a printed canvas's texts, positions and rules. A listing
 * takes a fixed call order: OpenListing, then for each invoice StartInvoice, StartCustomer after
 * it on a customer's first invoice, AddLine per item and EndInvoice. EndCustomer closes each
 * customer, and EndListing gets the invoice count. Summary mode writes one row per invoice with
 * summed amounts, while Detail mode writes one row per item plus invoice totals. Printed output
 * appears only when EndListing runs.
 */
#include "invoices/listing.h"

#include "fakes/fakeprinters.h"
#include "fakes/fakeui.h"
#include "loaders/datastate.h"
#include "platform/recordingdevices.h"
#include "statements/outputengine.h"

#include <gtest/gtest.h>
#include <map>

using qm::InvoiceListing;
using qm::ListingAmounts;
using qm::ListingColumns;
using qm::Money;
using qm::platform::BorderStyle;
using qm::platform::CellKind;
using qm::platform::DialogModel;
using qm::platform::RecordingCanvas;
using qm::platform::RecordingDevices;

namespace {

// The parse result is dereferenced unchecked, so every literal passed here must be valid money
// text.
Money M(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

// GST is derived rather than given: a total of 28.75 over an amount of 25.00 gives 3.75.
ListingAmounts Amounts(const char* weight, const char* amount, const char* total) {
    ListingAmounts a;
    a.Weight = M(weight);
    a.Amount = M(amount);
    a.Total = M(total);
    a.Gst = a.Total - a.Amount;
    return a;
}

// The listing over recording devices: one printer, a company with an address.
class ListingTest : public ::testing::Test {
protected:
    // Orientation 2 is passed through to the printed canvas; columns are laid out for item numbers
    // of 6 and names of 30 characters.
    ListingTest() {
        printers.names = {QStringLiteral("Office Laser")};
        printers.defaultName = QStringLiteral("Office Laser");
        state.company.CompanyName = QStringLiteral("Kowhai Valley Foods Ltd");
        state.company.AddressLine[1] = QStringLiteral("18 Te Rapa Road");
        state.company.Phone = QStringLiteral("07 555 0199");
        output.SelectedGroup = QStringLiteral("Fresh Group");
        output.PeriodFrom = QStringLiteral("01/11/2026");
        output.PeriodTo = QStringLiteral("30/11/2026");
        output.Orientation = 2;
        listing.Columns = ListingColumns::For(6, 30);
        shopA.Name = QStringLiteral("Shop A");
        shopA.CardIdentification = QStringLiteral("1001");
        shopA.AddressLines[1][1] = QStringLiteral("1 Main Street");
        shopA.AddressLines[1][3] = QStringLiteral("Hamilton 3200");
        shopB.Name = QStringLiteral("Shop B");
        shopB.CardIdentification = QStringLiteral("1002");
    }

    // Queues one dialog answer choosing the only printer; the lambda reports whether the dialog
    // accepted that answer.
    void toPrinter() {
        state.settings.XMPrintToPrinter = 1;
        state.settings.XMPrintToFile = 0;
        ui.dialogs.push_back([](DialogModel& dialog) {
            QString error;
            return dialog.applyAnswer(QStringLiteral("Office Laser"), &error) ==
                   qm::platform::DialogOutcome::Accepted;
        });
    }
    // The workbook is opened before OpenListing, with the general print flag on as a main-window
    // run would have it.
    void toWorkbook() {
        // Every run the main window starts has the general printer flag on.
        state.settings.PrintToPrinter = -1;
        state.settings.XMPrintToPrinter = 0;
        state.settings.XMPrintToFile = 1;
        ASSERT_TRUE(output.StartExcel(QStringLiteral("L")));
    }

    // Shop A: invoice 101 of three lines, invoice 102 of one; Shop B: invoice 103 of one.
    void writeTwoCustomers() {
        // Invoice 101 weighs 2.5 + 1.35 + 0.5 = 4.35 for an amount of 25 + 13.5 + 6 = 44.5, GST
        // 3.75 + 2.03 + 0.90 = 6.68 and a total of 51.18.
        ASSERT_TRUE(listing.OpenListing(QStringLiteral("INV_TEST_20261201T080000.XML")));
        listing.StartInvoice(QStringLiteral("03/11/2026"), QStringLiteral("101"),
                             QStringLiteral("5501"), QStringLiteral("Weekly order"));
        listing.StartCustomer(shopA);
        listing.AddLine(QStringLiteral("BEEF01"), QStringLiteral("Beef Mince"),
                        Amounts("2.5", "25.00", "28.75"));
        listing.AddLine(QStringLiteral("LAMB02"), QStringLiteral("Lamb Chops"),
                        Amounts("1.35", "13.50", "15.53"));
        listing.AddLine(QStringLiteral("PORK03"), QStringLiteral("Pork Belly"),
                        Amounts("0.5", "6.00", "6.90"));
        listing.EndInvoice();
        // No StartCustomer before this invoice, so it stays under Shop A; Shop A's sale amount is
        // 44.5 + 10 = 54.5.
        listing.StartInvoice(QStringLiteral("10/11/2026"), QStringLiteral("102"),
                             QStringLiteral("5502"), QString());
        listing.AddLine(QStringLiteral("BEEF01"), QStringLiteral("Beef Mince"),
                        Amounts("1", "10.00", "11.50"));
        listing.EndInvoice();
        listing.EndCustomer();
        listing.StartInvoice(QStringLiteral("04/11/2026"), QStringLiteral("103"),
                             QStringLiteral("7701"), QString());
        listing.StartCustomer(shopB);
        listing.AddLine(QStringLiteral("LAMB02"), QStringLiteral("Lamb Chops"),
                        Amounts("2", "20.00", "23.00"));
        listing.EndInvoice();
        listing.EndCustomer();
        // The count given here is printed beside Total Invoices.
        listing.EndListing(3);
    }

    // The most recently created canvas, the one the print run draws on.
    RecordingCanvas& canvas() { return *devices.canvases.back(); }
    qm::platform::WorkbookWriter& sheet() { return *output.worksheet(); }
    // The first row whose column holds the text, or 0.
    int rowOf(int column, const QString& text) {
        for (const auto& [key, cell] : sheet().cells())
            if (key.second == column && cell.text == text)
                return key.first;
        return 0;
    }

    qm::testing::FakePrinterCatalog printers;
    qm::DataState state;
    qm::testing::FakeUi ui;
    RecordingDevices devices{printers};
    qm::ReportOutput output{state, ui, devices};
    InvoiceListing listing{state, output};
    qm::CardRow shopA;
    qm::CardRow shopB;
};

}  // namespace

// Name starts at Code + 6 + 8 = 59 and Weight at Name + 30 + 8 = 97; the money columns follow 30,
// 20 and 20 apart.
TEST(ListingColumnsTest, ItemColumnsWidenWithTheLongestNumberAndNameUpToForty) {
    const ListingColumns c = ListingColumns::For(6, 30);
    EXPECT_EQ(c.Date, 10);
    EXPECT_EQ(c.InvoiceNumber, 30);
    EXPECT_EQ(c.Code, 45);
    EXPECT_EQ(c.Name, 59);
    EXPECT_EQ(c.Weight, 97);
    EXPECT_EQ(c.SaleAmount, 127);
    EXPECT_EQ(c.Gst, 147);
    EXPECT_EQ(c.Total, 167);
    // A name of 60 characters moves the number columns by 40 + 8 only.
    EXPECT_EQ(ListingColumns::For(6, 60).Weight, 59 + 48);
    EXPECT_EQ(ListingColumns::For(6, 60).Weight, ListingColumns::For(6, 40).Weight);
}

TEST_F(ListingTest, SummaryWorkbookHasOneLinePerInvoiceWithItsSums) {
    toWorkbook();
    writeTwoCustomers();

    // Heading: company, address, contact, title with group, period, file name, then columns.
    EXPECT_EQ(sheet().at(1, 1).text, QStringLiteral("Kowhai Valley Foods Ltd"));
    EXPECT_NE(rowOf(1, QStringLiteral("Electronic Invoices (xml) - Fresh Group")), 0);
    EXPECT_NE(rowOf(1, QStringLiteral("01/11/2026 to 30/11/2026")), 0);
    EXPECT_NE(rowOf(1, QStringLiteral("File name:  INV_TEST_20261201T080000.XML")), 0);
    const int headings = rowOf(1, QStringLiteral("Date"));
    ASSERT_GT(headings, 0);
    const QStringList expected = {"Date",   "Inv No",      "Order No", "Comment",
                                  "Weight", "Sale Amount", "GST",      "Total Amount"};
    for (int column = 1; column <= 8; ++column)
        EXPECT_EQ(sheet().at(headings, column).text, expected[column - 1]) << column;

    // Customer heading, then invoice 101 as one line: the sums of its three lines.
    EXPECT_EQ(sheet().at(headings + 1, 1).text, QStringLiteral("Customer:  Shop A   1001"));
    // The invoice row follows the customer heading directly, two below the column headings. Its
    // date cell uses '@', the text number format, so it stays as written.
    const int invoice = rowOf(2, QStringLiteral("101"));
    ASSERT_EQ(invoice, headings + 2);
    EXPECT_EQ(sheet().at(invoice, 1).text, QStringLiteral("03/11/2026"));
    EXPECT_EQ(sheet().at(invoice, 1).style.numberFormat, QStringLiteral("@"));
    EXPECT_EQ(sheet().at(invoice, 3).text, QStringLiteral("5501"));
    EXPECT_EQ(sheet().at(invoice, 4).text, QStringLiteral("Weekly order"));
    EXPECT_EQ(sheet().at(invoice, 5).kind, CellKind::Number);
    EXPECT_DOUBLE_EQ(sheet().at(invoice, 5).number, 4.35);
    EXPECT_DOUBLE_EQ(sheet().at(invoice, 6).number, 44.5);
    EXPECT_DOUBLE_EQ(sheet().at(invoice, 7).number, 6.68);
    EXPECT_DOUBLE_EQ(sheet().at(invoice, 8).number, 51.18);
    // Amount cells hold numbers, so a spreadsheet can add them, with two decimals and a leading
    // minus for negatives.
    for (int column = 5; column <= 8; ++column)
        EXPECT_EQ(sheet().at(invoice, column).style.numberFormat,
                  QStringLiteral("#,##0.00;-#,##0.00"))
            << column;
    EXPECT_EQ(rowOf(2, QStringLiteral("102")), invoice + 1);

    // Customer totals under a rule, then the next customer.
    const int customerTotals = rowOf(4, QStringLiteral("Customer Totals"));
    // Customer totals sit directly under the customer's last invoice. The next customer heading
    // comes two rows later, leaving one row blank.
    ASSERT_EQ(customerTotals, invoice + 2);
    EXPECT_DOUBLE_EQ(sheet().at(customerTotals, 6).number, 54.5);
    EXPECT_EQ(sheet().at(customerTotals, 5).style.top, BorderStyle::Thin);
    EXPECT_EQ(sheet().at(customerTotals, 8).style.top, BorderStyle::Thin);
    EXPECT_TRUE(sheet().at(customerTotals, 4).style.bold);
    EXPECT_TRUE(sheet().at(customerTotals, 8).style.bold);
    EXPECT_FALSE(sheet().at(invoice, 8).style.bold);
    EXPECT_EQ(rowOf(1, QStringLiteral("Customer:  Shop B   1002")), customerTotals + 2);

    // Grand totals add all three invoices: weights 4.35 + 1 + 2 = 7.35, GST 6.68 + 1.5 + 3 = 11.18
    // and totals 51.18 + 11.5 + 23 = 85.68.
    const int grand = rowOf(4, QStringLiteral("Grand Totals"));
    ASSERT_GT(grand, customerTotals);
    EXPECT_DOUBLE_EQ(sheet().at(grand, 5).number, 7.35);
    EXPECT_DOUBLE_EQ(sheet().at(grand, 6).number, 74.5);
    EXPECT_DOUBLE_EQ(sheet().at(grand, 7).number, 11.18);
    EXPECT_DOUBLE_EQ(sheet().at(grand, 8).number, 85.68);
    EXPECT_EQ(sheet().at(grand + 1, 4).text, QStringLiteral("Total Invoices"));
    EXPECT_DOUBLE_EQ(sheet().at(grand + 1, 5).number, 3);

    EXPECT_EQ(sheet().columnWidths().at(1), 12);
    EXPECT_EQ(sheet().columnWidths().at(3), 30);
    EXPECT_EQ(sheet().columnWidths().at(4), 25);
    EXPECT_EQ(sheet().columnWidths().at(8), 12);
    // Named after the group and the period's end, headings in view and on every printed page.
    EXPECT_EQ(sheet().setup().name, QStringLiteral("Fresh Group 30-11-2026"));
    // Freezing keeps every row down to the column headings in view, while only the headings row
    // itself repeats on printed pages.
    EXPECT_EQ(sheet().setup().frozenRows, headings);
    EXPECT_EQ(sheet().setup().repeatFirstRow, headings);
    EXPECT_EQ(sheet().setup().repeatLastRow, headings);
    EXPECT_TRUE(sheet().setup().fitToPageWidth);
    EXPECT_EQ(sheet().at(invoice, 4).style.fontName, QStringLiteral("Arial"));
    // A workbook listing asks for no printer and prints nothing.
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(devices.canvases.empty());
    // The general print flag keeps its value after a workbook listing.
    EXPECT_EQ(state.settings.PrintToPrinter, -1);
}

// Detail mode swaps the order and comment headings for item code and name. Each item row repeats
// its invoice's date and number, and the second item's GST is 15.53 − 13.50 = 2.03.
TEST_F(ListingTest, DetailWorkbookListsEveryLineAndInvoiceTotals) {
    listing.Detail = true;
    toWorkbook();
    writeTwoCustomers();
    const int headings = rowOf(1, QStringLiteral("Date"));
    EXPECT_EQ(sheet().at(headings, 3).text, QStringLiteral("Item Code"));
    EXPECT_EQ(sheet().at(headings, 4).text, QStringLiteral("Item Name"));

    // Item rows begin two below the headings, after the customer heading row; the invoice totals
    // follow the third item.
    const int first = headings + 2;
    const QStringList codes = {"BEEF01", "LAMB02", "PORK03"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sheet().at(first + i, 1).text, QStringLiteral("03/11/2026"));
        EXPECT_EQ(sheet().at(first + i, 2).text, QStringLiteral("101"));
        EXPECT_EQ(sheet().at(first + i, 3).text, codes[i]);
    }
    EXPECT_DOUBLE_EQ(sheet().at(first + 1, 5).number, 1.35);
    EXPECT_DOUBLE_EQ(sheet().at(first + 1, 7).number, 2.03);
    EXPECT_EQ(sheet().at(first + 3, 4).text, QStringLiteral("Invoice Totals"));
    EXPECT_DOUBLE_EQ(sheet().at(first + 3, 6).number, 44.5);
    EXPECT_EQ(sheet().at(first + 3, 6).style.top, BorderStyle::Thin);

    // One Invoice Totals row per invoice, including invoices of a single item.
    int invoiceTotals = 0;
    for (const auto& [key, cell] : sheet().cells())
        if (key.second == 4 && cell.text == QStringLiteral("Invoice Totals"))
            ++invoiceTotals;
    EXPECT_EQ(invoiceTotals, 3);
}

// With one customer, customer and grand totals match column for column: five lines of 1.1 weigh
// 5.5 and carry GST 5 × 1.65 = 8.25.
TEST_F(ListingTest, OneCustomerGivesCustomerTotalsEqualToGrandTotals) {
    toWorkbook();
    ASSERT_TRUE(listing.OpenListing(QString()));
    // An empty file name leaves out the file-name row entirely, not just its text.
    EXPECT_EQ(rowOf(1, QStringLiteral("File name:  ")), 0);
    listing.StartInvoice(QStringLiteral("03/11/2026"), QStringLiteral("101"), QString(), QString());
    listing.StartCustomer(shopB);
    for (int i = 0; i < 5; ++i)
        listing.AddLine(QStringLiteral("BEEF01"), QStringLiteral("Beef Mince"),
                        Amounts("1.1", "11.00", "12.65"));
    listing.EndInvoice();
    listing.EndCustomer();
    listing.EndListing(1);
    const int customer = rowOf(4, QStringLiteral("Customer Totals"));
    const int grand = rowOf(4, QStringLiteral("Grand Totals"));
    ASSERT_GT(customer, 0);
    ASSERT_GT(grand, 0);
    for (int column = 5; column <= 8; ++column)
        EXPECT_DOUBLE_EQ(sheet().at(customer, column).number, sheet().at(grand, column).number);
    EXPECT_DOUBLE_EQ(sheet().at(grand, 5).number, 5.5);
    EXPECT_DOUBLE_EQ(sheet().at(grand, 7).number, 8.25);
}

// The address follows the card identification after five spaces, joining the non-empty lines of
// address 1 with a comma and a space.
TEST_F(ListingTest, CardAddressFollowsTheCustomerHeading) {
    state.settings.PrintCardAddress = true;
    state.settings.PrintAddressNbr = 7;  // anything but 2 is address 1
    toWorkbook();
    ASSERT_TRUE(listing.OpenListing(QString()));
    listing.StartInvoice(QStringLiteral("03/11/2026"), QStringLiteral("101"), QString(), QString());
    listing.StartCustomer(shopA);
    EXPECT_NE(rowOf(1, QStringLiteral("Customer:  Shop A   1001     1 Main Street, Hamilton 3200")),
              0);
}

// The printed page takes the orientation set on the output, with the title in bold and the file
// name at size 11.
TEST_F(ListingTest, PrintedSummaryPutsEachColumnAtItsPosition) {
    toPrinter();
    writeTwoCustomers();
    RecordingCanvas& paper = canvas();
    EXPECT_EQ(paper.orientation(), 2);

    const auto* title = paper.find(QStringLiteral("Electronic Invoices (xml) - Fresh Group"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->bold);
    const auto* fileName = paper.find(QStringLiteral("File name:  INV_TEST_20261201T080000.XML"));
    ASSERT_NE(fileName, nullptr);
    EXPECT_EQ(fileName->fontSize, 11);

    // Where everything fits, the text columns start at their tab columns and the amounts
    // stand right-aligned under their headings, which start at their tab columns when they
    // are wider than the amounts.
    const ListingColumns& c = listing.Columns;
    const std::pair<const char*, int> headings[] = {
        {"Date", c.Date},    {"Inv No", c.InvoiceNumber}, {"Order No", c.Code},
        {"Comment", c.Name}, {"Weight", c.Weight},        {"Sale Amount", c.SaleAmount},
        {"GST", c.Gst},      {"Total Amount", c.Total}};
    std::map<int, int> rightEdgeOfHeading;
    for (const auto& [text, column] : headings) {
        const auto* piece = paper.find(QString::fromLatin1(text));
        ASSERT_NE(piece, nullptr) << text;
        // GST is narrower than its amounts, so its heading is right-aligned with them rather than
        // starting at its tab column.
        if (QByteArray(text) != "GST")
            EXPECT_EQ(paper.columnOf(*piece), column) << text;
        // Each heading's right edge is kept by tab column so the amounts beneath can be matched
        // against it.
        rightEdgeOfHeading[column] = piece->x + paper.textWidth(piece->text);
    }
    const auto* customer = paper.find(QStringLiteral("Customer:  Shop A   1001"));
    ASSERT_NE(customer, nullptr);
    // The customer heading starts at column 5, before the Date column at 10.
    EXPECT_EQ(paper.columnOf(*customer), 5);

    // Invoice 101 on one line: number, order number, comment and the money columns.
    const auto* number = paper.find(QStringLiteral("101"));
    ASSERT_NE(number, nullptr);
    QStringList line;
    std::vector<int> rightEdges;
    for (const auto& t : paper.texts)
        if (t.page == number->page && t.y == number->y) {
            line << t.text;
            rightEdges.push_back(t.x + paper.textWidth(t.text));
        }
    EXPECT_EQ(line, (QStringList{"03/11/2026", "101", "5501", "Weekly order", "4.35", "44.50",
                                 "6.68", "51.18"}));
    ASSERT_EQ(rightEdges.size(), 8u);
    EXPECT_EQ(rightEdges[4], rightEdgeOfHeading[c.Weight]);
    EXPECT_EQ(rightEdges[5], rightEdgeOfHeading[c.SaleAmount]);
    EXPECT_EQ(rightEdges[6], rightEdgeOfHeading[c.Gst]);
    EXPECT_EQ(rightEdges[7], rightEdgeOfHeading[c.Total]);
    // Only the ending is compared, leaving any padding in front of the amount unchecked.
    EXPECT_TRUE(qm::ListingMoneyText(M("44.5")).endsWith(QStringLiteral("44.50")));

    // Rules above the customer and grand totals, over the amount columns.
    const auto* grand = paper.find(QStringLiteral("Grand Totals"));
    ASSERT_NE(grand, nullptr);
    EXPECT_EQ(paper.columnOf(*grand), c.Name);
    // The grand-totals rule lies at the totals' own y, from the Weight column to the right edge of
    // the Total Amount heading.
    bool ruleAboveGrand = false;
    for (const auto& rule : paper.lines)
        if (rule.y1 == grand->y && rule.x1 == paper.columnX(c.Weight) &&
            rule.x2 == rightEdgeOfHeading[c.Total])
            ruleAboveGrand = true;
    EXPECT_TRUE(ruleAboveGrand);
    EXPECT_EQ(paper.lines.size(), 3u);  // two customers' totals and the grand totals
    EXPECT_NE(paper.find(QStringLiteral("Total Invoices")), nullptr);
    // The invoice count from EndListing appears as its own text.
    EXPECT_NE(paper.find(QStringLiteral("3")), nullptr);
}

// Twenty lines per page and thirty item lines force a second page. That page repeats the company
// and column headings and numbers itself against the final page count. Page 1 holds fewer than
// twenty item rows because its headings take part of the page.
TEST_F(ListingTest, FullPageStartsANewPageWithColumnHeadings) {
    listing.Detail = true;
    listing.LinesPerPage = 20;
    toPrinter();
    ASSERT_TRUE(listing.OpenListing(QString()));
    listing.StartInvoice(QStringLiteral("03/11/2026"), QStringLiteral("101"), QString(), QString());
    listing.StartCustomer(shopA);
    for (int i = 0; i < 30; ++i)
        listing.AddLine(QStringLiteral("BEEF01"), QStringLiteral("Beef Mince"),
                        Amounts("1", "10.00", "11.50"));
    listing.EndInvoice();
    listing.EndCustomer();
    // Nothing is printed before the listing ends.
    EXPECT_FALSE(canvas().hasOutput());
    // EndListing prints the buffered listing, so the canvas is read again only afterwards.
    listing.EndListing(1);
    RecordingCanvas& paper = canvas();
    EXPECT_GE(paper.pageNumber(), 2);
    EXPECT_TRUE(paper.textsOfPage(2).contains(QStringLiteral("Item Code")));
    EXPECT_TRUE(paper.textsOfPage(2).contains(QStringLiteral("Kowhai Valley Foods Ltd")));
    EXPECT_TRUE(
        paper.textsOfPage(2).contains(QStringLiteral("Page 2 of %1").arg(paper.pageNumber())));
    int linesOnPageOne = 0;
    for (const auto& t : paper.texts)
        if (t.page == 1 && t.text == QStringLiteral("BEEF01"))
            ++linesOnPageOne;
    EXPECT_GT(linesOnPageOne, 0);
    EXPECT_LT(linesOnPageOne, 20);
}

// Cancelling the printer choice makes OpenListing return false and leaves OutputCancelled set on
// the shared output.
TEST_F(ListingTest, CancelledPrinterChoiceReportsCancel) {
    state.settings.XMPrintToPrinter = 1;
    ui.dialogs.push_back([](DialogModel& dialog) {
        dialog.cancel();
        return false;
    });
    EXPECT_FALSE(listing.OpenListing(QString()));
    EXPECT_TRUE(output.OutputCancelled);
}
