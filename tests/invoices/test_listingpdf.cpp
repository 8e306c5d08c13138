// The printed listing of more than a hundred invoices in real PDF files on A4 and Letter
// paper across the page, read back with poppler's pdftotext: every word inside the printable
// area, every page with its header and "Page n of m", one line per invoice (summary) or an
// "Invoice Totals" per invoice (detail), and the printed figures adding up to the grand totals.
//
// With QUILLMERE_KEEP_PDF set to a folder the PDF files are also written there.

#include "invoices/listing.h"

#include "fakes/fakeui.h"
#include "fakes/pdfdevices.h"
#include "listingfixture.h"
#include "loaders/datastate.h"
#include "platform/readback.h"
#include "statements/outputengine.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>

using qm::Money;
using qm::testing::PdfWord;

namespace {

struct PdfCase {
    const char* name;
    QPageSize::PageSizeId paper;
    bool detail;
};

class ListingPdfTest : public ::testing::TestWithParam<PdfCase> {};

}  // namespace

TEST_P(ListingPdfTest, EveryWordOnThePageAndEveryFigureAddsUp) {
    const PdfCase c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = QStringLiteral("listing-%1.pdf").arg(QString::fromLatin1(c.name));
    const QString pdf = dir.filePath(name);

    qm::DataState state;
    state.company.CompanyName = QStringLiteral("Kowhai Valley Foods Ltd");
    state.company.AddressLine[1] = QStringLiteral("Unit 4, 27 Kahikatea Drive");
    state.company.AddressLine[2] = QStringLiteral("Hamilton 3204");
    state.company.Phone = QStringLiteral("07 847 2210");
    state.company.FaxNumber = QStringLiteral("07 847 2211");
    state.settings.XMPrintToPrinter = 1;
    state.settings.PrintCardAddress = true;
    qm::testing::FakeUi ui;
    ui.dialogs.push_back([&pdf](qm::platform::DialogModel& dialog) {
        QString error;
        return dialog.applyAnswer(QStringLiteral("PDF ") + pdf, &error) ==
               qm::platform::DialogOutcome::Accepted;
    });
    qm::testing::PdfDevices devices(c.paper);
    qm::ReportOutput output(state, ui, devices);
    output.SelectedGroup = QStringLiteral("Kauri Fresh Markets");
    output.PeriodFrom = QStringLiteral("01/10/2025");
    output.PeriodTo = QStringLiteral("28/02/2026");
    output.Orientation = 2;
    qm::InvoiceListing listing(state, output);
    listing.Detail = c.detail;
    // Columns laid out for item numbers of 20 and names of 40 characters: wider than the
    // paper at their tab positions.
    listing.Columns = qm::ListingColumns::For(20, 40);
    listing.LinesPerPage = 58;
    listing.BodyFontSize = 9;
    constexpr int Invoices = 104;
    ASSERT_TRUE(listing.OpenListing(QStringLiteral("INV_TEST_20260320T100000.XML")));
    const int customers = qm::testing::WriteMadeUpListing(listing, Invoices, true);
    output.EndPrinterDocument();
    ASSERT_TRUE(QFile::exists(pdf));

    qm::testing::KeepPdfCopy(pdf, name);

    const qm::testing::PdfText text = qm::testing::ReadPdfWords(pdf);
    ASSERT_GT(text.pages, 1) << "pdftotext could not read " << pdf.toStdString();
    EXPECT_GT(text.width, text.height);  // across the page

    // Inside the printable area, clear of the unprinted edge of 12 points; the words' boxes
    // run from the font's ascent to its descent, the letters keep clear of a seventh of it.
    const double edge = 11.5;
    for (const PdfWord& w : text.words) {
        const double trim = (w.y2 - w.y1) * 0.15;
        EXPECT_GE(w.x1, edge) << w.text.toStdString();
        EXPECT_GE(w.y1 + trim, edge) << w.text.toStdString();
        EXPECT_LE(w.x2, text.width - edge) << w.text.toStdString() << " on page " << w.page;
        EXPECT_LE(w.y2 - trim, text.height - edge) << w.text.toStdString() << " on page " << w.page;
    }

    // The printed lines: words of a page on one baseline, left to right.
    std::map<std::pair<int, long>, std::vector<const PdfWord*>> lines;
    for (const PdfWord& w : text.words) lines[{w.page, std::lround(w.y2 * 2)}].push_back(&w);
    std::map<int, QString> pageTexts;
    for (auto& [at, words] : lines) {
        std::sort(words.begin(), words.end(), [](auto* a, auto* b) { return a->x1 < b->x1; });
        for (const PdfWord* w : words) pageTexts[at.first] += w->text + u' ';
    }
    for (int page = 1; page <= text.pages; ++page) {
        const QString& t = pageTexts[page];
        EXPECT_TRUE(t.contains(QLatin1String("Kowhai Valley Foods Ltd"))) << page;
        EXPECT_TRUE(t.contains(QLatin1String("01/10/2025 to 28/02/2026"))) << page;
        EXPECT_TRUE(t.contains(QLatin1String("Sale Amount GST Total Amount"))) << page;
        EXPECT_TRUE(t.contains(QStringLiteral("Page %1 of %2").arg(page).arg(text.pages))) << page;
    }

    static const QRegularExpression date(QStringLiteral(R"(^\d\d/\d\d/\d{4}$)"));
    int dated = 0;
    int invoiceTotals = 0;
    int customerTotals = 0;
    Money lineSum, invoiceSum, customerSum;
    std::optional<Money> grand;
    for (const auto& [at, words] : lines) {
        const std::optional<Money> total = qm::testing::PrintedAmount(words.back()->text);
        if (!total)
            continue;
        QString line;
        for (const PdfWord* w : words) line += w->text + u' ';
        if (date.match(words.front()->text).hasMatch()) {
            ++dated;
            lineSum += *total;
        } else if (line.contains(QLatin1String("Invoice Totals"))) {
            ++invoiceTotals;
            invoiceSum += *total;
        } else if (line.contains(QLatin1String("Customer Totals"))) {
            ++customerTotals;
            customerSum += *total;
        } else if (line.contains(QLatin1String("Grand Totals"))) {
            grand = *total;
        }
    }
    ASSERT_TRUE(grand.has_value());
    EXPECT_EQ(*grand, listing.grandTotals().Total);
    EXPECT_EQ(lineSum, *grand);
    EXPECT_EQ(customerSum, *grand);
    EXPECT_EQ(customerTotals, customers);
    if (c.detail) {
        EXPECT_EQ(invoiceTotals, Invoices);
        EXPECT_EQ(invoiceSum, *grand);
    } else {
        EXPECT_EQ(dated, Invoices);
    }
    EXPECT_TRUE(pageTexts[text.pages].contains(QStringLiteral("Total Invoices %1").arg(Invoices)));
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, ListingPdfTest,
                         ::testing::Values(PdfCase{"detail-a4", QPageSize::A4, true},
                                           PdfCase{"summary-a4", QPageSize::A4, false},
                                           PdfCase{"detail-letter", QPageSize::Letter, true},
                                           PdfCase{"summary-letter", QPageSize::Letter, false}),
                         [](const ::testing::TestParamInfo<PdfCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
