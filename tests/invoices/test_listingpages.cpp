// The printed listing on recording paper of several sizes: every piece inside the printable
// area, no piece over another, every line of the listing on some page (the printed figures
// add up to the grand totals), and every page with the header, the column headings and
// "Page n of m".

#include "invoices/listing.h"

#include "listingfixture.h"

#include "fakes/fakeprinters.h"
#include "fakes/fakeui.h"
#include "loaders/datastate.h"
#include "platform/recordingdevices.h"
#include "statements/outputengine.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <map>
#include <set>

using qm::InvoiceListing;
using qm::ListingAmounts;
using qm::ListingColumns;
using qm::Money;
using qm::platform::DialogModel;
using qm::platform::RecordingCanvas;
using qm::platform::RecordingDevices;
using qm::platform::RecordingPaper;

namespace {

struct PageCase {
    const char* paperName;
    RecordingPaper paper;
    int orientation;
    bool detail;
    int linesPerPage;
    int bodyFont;
    int invoices;
    int longestNumber;  // longest item number and name the columns are laid out for
    int longestName;
    bool longTexts;  // long item names, comments and customer addresses
};

std::string Name(const ::testing::TestParamInfo<PageCase>& info) {
    const PageCase& c = info.param;
    return std::string(c.paperName) + (c.orientation == 2 ? "Landscape" : "Portrait") +
           (c.detail ? "Detail" : "Summary") + std::to_string(c.linesPerPage) + "Lines" +
           std::to_string(c.bodyFont) + "pt" + std::to_string(c.invoices) + "Invoices" +
           (c.longTexts ? "LongTexts" : "");
}

int WidthOf(const RecordingCanvas::Text& t) {
    return int(t.text.size() * t.fontSize * 10.0 + 0.5);
}

int HeightOf(const RecordingCanvas::Text& t) {
    return int(t.fontSize * 20.0 * 2288.0 / 2048.0 + 0.5);
}

class ListingPagesTest : public ::testing::TestWithParam<PageCase> {
protected:
    ListingPagesTest() {
        const PageCase& c = GetParam();
        printers.names = {QStringLiteral("Office Laser")};
        printers.defaultName = QStringLiteral("Office Laser");
        devices.paper = c.paper;
        state.company.CompanyName = QStringLiteral("Kowhai Valley Foods Ltd");
        state.company.AddressLine[1] = QStringLiteral("18 Te Rapa Road");
        state.company.AddressLine[2] = QStringLiteral("Hamilton 3200");
        state.company.Phone = QStringLiteral("07 555 0199");
        state.company.FaxNumber = QStringLiteral("07 555 0198");
        state.settings.XMPrintToPrinter = 1;
        state.settings.PrintCardAddress = c.longTexts;
        // A title too wide for the paper in its own size is printed smaller.
        output.SelectedGroup = c.longTexts
                                   ? QStringLiteral(
                                         "Kauri Fresh Markets Cooperative of the Waikato, the "
                                         "Bay of Plenty and the King Country")
                                   : QStringLiteral("Kauri Fresh Markets");
        output.PeriodFrom = QStringLiteral("01/02/2026");
        output.PeriodTo = QStringLiteral("28/02/2026");
        output.Orientation = c.orientation;
        listing.Detail = c.detail;
        listing.Columns = ListingColumns::For(c.longestNumber, c.longestName);
        listing.LinesPerPage = c.linesPerPage;
        listing.BodyFontSize = c.bodyFont;
        ui.dialogs.push_back([](DialogModel& dialog) {
            QString error;
            return dialog.applyAnswer(QStringLiteral("Office Laser"), &error) ==
                   qm::platform::DialogOutcome::Accepted;
        });
    }

    void writeListing() {
        const PageCase& c = GetParam();
        ASSERT_TRUE(listing.OpenListing(QStringLiteral("INV_TEST_20260320T100000.XML")));
        customers = qm::testing::WriteMadeUpListing(listing, c.invoices, c.longTexts);
    }

    RecordingCanvas& paper() { return *devices.canvases.back(); }

    qm::testing::FakePrinterCatalog printers;
    qm::DataState state;
    qm::testing::FakeUi ui;
    RecordingDevices devices{printers};
    qm::ReportOutput output{state, ui, devices};
    InvoiceListing listing{state, output};
    int customers = 0;
};

}  // namespace

TEST_P(ListingPagesTest, EveryLineFitsThePaperAndEveryFigureIsPrinted) {
    const PageCase& c = GetParam();
    writeListing();
    ASSERT_EQ(devices.canvases.size(), 1u);
    RecordingCanvas& p = paper();
    EXPECT_EQ(p.orientation(), c.orientation);
    const int width = p.printableWidth();
    const int height = p.printableHeight();
    const int pages = p.pageNumber();

    // Everything inside the printable area.
    for (const auto& t : p.texts) {
        EXPECT_GE(t.x, 0) << t.text.toStdString();
        EXPECT_GE(t.y, 0) << t.text.toStdString();
        EXPECT_LE(t.x + WidthOf(t), width) << t.text.toStdString() << " on page " << t.page;
        EXPECT_LE(t.y + HeightOf(t), height) << t.text.toStdString() << " on page " << t.page;
    }
    for (const auto& l : p.lines) {
        EXPECT_GE(std::min(l.x1, l.x2), 0);
        EXPECT_LE(std::max(l.x1, l.x2), width);
        EXPECT_GE(std::min(l.y1, l.y2), 0);
        EXPECT_LE(std::max(l.y1, l.y2), height);
    }

    // The pieces of a line in order, none over the next.
    std::map<std::pair<int, int>, std::vector<const RecordingCanvas::Text*>> lines;
    for (const auto& t : p.texts) lines[{t.page, t.y}].push_back(&t);
    for (auto& [at, pieces] : lines) {
        std::sort(pieces.begin(), pieces.end(), [](auto* a, auto* b) { return a->x < b->x; });
        for (size_t i = 1; i < pieces.size(); ++i)
            EXPECT_GE(pieces[i]->x, pieces[i - 1]->x + WidthOf(*pieces[i - 1]))
                << pieces[i - 1]->text.toStdString() << " | " << pieces[i]->text.toStdString()
                << " on page " << at.first;
    }

    // Every page: the header, the column headings in their order, "Page n of m", and no more
    // lines than a page may hold.
    const QStringList headings = {
        QStringLiteral("Date"),
        QStringLiteral("Inv No"),
        c.detail ? QStringLiteral("Item Code") : QStringLiteral("Order No"),
        c.detail ? QStringLiteral("Item Name") : QStringLiteral("Comment"),
        QStringLiteral("Weight"),
        QStringLiteral("Sale Amount"),
        QStringLiteral("GST"),
        QStringLiteral("Total Amount")};
    std::map<int, int> totalColumnRight;  // page → right edge of "Total Amount"
    for (int page = 1; page <= pages; ++page) {
        const QStringList texts = p.textsOfPage(page);
        EXPECT_TRUE(texts.contains(QStringLiteral("Kowhai Valley Foods Ltd"))) << page;
        EXPECT_TRUE(
            texts.contains(QStringLiteral("Electronic Invoices (xml) - ") + output.SelectedGroup))
            << page;
        EXPECT_TRUE(texts.contains(QStringLiteral("01/02/2026 to 28/02/2026"))) << page;
        EXPECT_TRUE(texts.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << page;
        int previousX = -1;
        for (const QString& heading : headings) {
            const RecordingCanvas::Text* found = nullptr;
            for (const auto& t : p.texts)
                if (t.page == page && t.text == heading && t.bold)
                    found = &t;
            ASSERT_NE(found, nullptr) << heading.toStdString() << " on page " << page;
            EXPECT_GT(found->x, previousX) << heading.toStdString();
            previousX = found->x;
            if (heading == QLatin1String("Total Amount"))
                totalColumnRight[page] = found->x + WidthOf(*found);
        }
        // The first line under the headings is a customer's heading: a new customer's, or
        // the one whose lines the page goes on with.
        const RecordingCanvas::Text* first = nullptr;
        for (const auto& t : p.texts)
            if (t.page == page && t.y > p.find(QStringLiteral("Total Amount"))->y &&
                !t.text.startsWith(QLatin1String("Page ")) && (!first || t.y < first->y))
                first = &t;
        ASSERT_NE(first, nullptr) << page;
        EXPECT_TRUE(first->bold && first->text.startsWith(QLatin1String("Customer:  ")))
            << first->text.toStdString() << " first on page " << page;
        std::set<int> rows;
        for (const auto& t : p.texts)
            if (t.page == page && !t.text.startsWith(QLatin1String("Page ")))
                rows.insert(t.y);
        EXPECT_LE(int(rows.size()), c.linesPerPage) << "page " << page;
    }

    // Every line on paper: one line per sale line (detail) or invoice (summary), an
    // "Invoice Totals" per invoice, a "Customer Totals" per customer; the figures of the
    // lines add up to the grand totals, each amount right-aligned under "Total Amount".
    int dated = 0;
    int invoiceTotals = 0;
    int customerTotals = 0;
    Money linesTotal, invoicesTotal, customersTotal, grandTotal;
    for (auto& [at, pieces] : lines) {
        const QString first = pieces.front()->text;
        const auto* last = pieces.back();
        const std::optional<Money> total = qm::testing::PrintedAmount(last->text);
        QString label;
        for (const auto* piece : pieces)
            if (piece->text.endsWith(QLatin1String(" Totals")))
                label = piece->text;
        if (!total)
            continue;
        EXPECT_EQ(last->x + WidthOf(*last), totalColumnRight[at.first]) << last->text.toStdString();
        if (QRegularExpression(QStringLiteral(R"(^\d\d/\d\d/\d{4}$)")).match(first).hasMatch()) {
            ++dated;
            linesTotal += *total;
        } else if (label == QLatin1String("Invoice Totals")) {
            ++invoiceTotals;
            invoicesTotal += *total;
        } else if (label == QLatin1String("Customer Totals")) {
            ++customerTotals;
            customersTotal += *total;
        } else if (label == QLatin1String("Grand Totals")) {
            grandTotal = *total;
        }
    }
    if (c.detail) {
        EXPECT_EQ(invoiceTotals, c.invoices);
        EXPECT_EQ(invoicesTotal, grandTotal);
        EXPECT_GT(dated, c.invoices);
    } else {
        EXPECT_EQ(invoiceTotals, 0);
        EXPECT_EQ(dated, c.invoices);
    }
    EXPECT_EQ(customerTotals, customers);
    EXPECT_EQ(linesTotal, grandTotal);
    EXPECT_EQ(customersTotal, grandTotal);
    EXPECT_EQ(grandTotal, listing.grandTotals().Total);
    const auto* count = p.find(QStringLiteral("Total Invoices"));
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(p.textsOfPage(count->page).contains(QString::number(c.invoices)));

    // The last page holds more than the grand totals, unless the page before it is full.
    if (pages > 1) {
        const RecordingCanvas::Text* lastHeadings = nullptr;
        for (const auto& t : p.texts)
            if (t.page == pages && t.text == QLatin1String("Total Amount"))
                lastHeadings = &t;
        ASSERT_NE(lastHeadings, nullptr);
        std::set<int> lastRows;
        for (const auto& t : p.texts)
            if (t.page == pages && t.y > lastHeadings->y && t.fontSize == lastHeadings->fontSize)
                lastRows.insert(t.y);
        if (lastRows.size() <= 2) {
            // The page before: its header lines, its body rows (empty ones counted) and room.
            const int before = pages - 1;
            const RecordingCanvas::Text* headingsRow = nullptr;
            const RecordingCanvas::Text* footer = nullptr;
            for (const auto& t : p.texts)
                if (t.page == before && t.text == QLatin1String("Total Amount"))
                    headingsRow = &t;
                else if (t.page == before && t.text.startsWith(QLatin1String("Page ")))
                    footer = &t;
            ASSERT_NE(headingsRow, nullptr);
            ASSERT_NE(footer, nullptr);
            const int lineHeight = HeightOf(*headingsRow);
            std::set<int> headerRows;
            int lastY = 0;
            for (const auto& t : p.texts)
                if (t.page == before && t.y < headingsRow->y)
                    headerRows.insert(t.y);
                else if (t.page == before && &t != footer)
                    lastY = std::max(lastY, t.y);
            const int used = (lastY - headingsRow->y) / lineHeight - 1;
            const int capacity = c.linesPerPage - int(headerRows.size()) - 3;
            // Full: two more lines would pass the line count or come within half a line of
            // the footer.
            EXPECT_TRUE(used + 2 > capacity || lastY + 3 * lineHeight + lineHeight / 2 > footer->y)
                << "a page of grand totals after a page with room: " << used << " of " << capacity
                << " rows";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    PaperLayoutAndLines, ListingPagesTest,
    ::testing::Values(
        PageCase{"A4", RecordingPaper::A4(), 2, true, 58, 9, 14, 6, 30, false},
        PageCase{"A4", RecordingPaper::A4(), 2, false, 58, 9, 104, 6, 30, false},
        PageCase{"A4", RecordingPaper::A4(), 2, true, 79, 11, 104, 12, 40, true},
        PageCase{"A4", RecordingPaper::A4(), 2, false, 26, 8, 40, 20, 40, true},
        PageCase{"Letter", RecordingPaper::Letter(), 2, true, 58, 9, 104, 20, 40, false},
        PageCase{"Letter", RecordingPaper::Letter(), 2, false, 79, 10, 104, 6, 30, true},
        PageCase{"Letter", RecordingPaper::Letter(), 2, true, 40, 9, 14, 6, 30, true},
        PageCase{"A4", RecordingPaper::A4(), 1, true, 78, 9, 30, 12, 40, false},
        PageCase{"Letter", RecordingPaper::Letter(), 1, false, 58, 11, 104, 20, 40, true}),
    Name);
