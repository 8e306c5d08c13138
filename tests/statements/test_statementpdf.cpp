// Whole statements of every format printed into PDF files on A4 and Letter paper, read back
// with poppler's pdftotext: every word on the sheet, no two words on top of each other, the
// parts of the statement where the layout puts them.
//
// With QUILLMERE_KEEP_PDF set to a folder the PDF files are also written there, to be looked
// at (pdftoppm -png -r 70).

#include "statements/pagewriter.h"

#include "fakes/fakeprinters.h"
#include "fakes/fakeui.h"
#include "fakes/pdfdevices.h"
#include "loaders/datastate.h"
#include "loaders/tables.h"
#include "platform/readback.h"
#include "platform/recordingdevices.h"
#include "statements/layout.h"
#include "statements/outputengine.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

using qm::Money;

namespace {

// Turns a literal amount into Money by dereferencing the optional that Money::parse returns; every
// call here passes a literal such as "-120.5" or "12345.67".
Money M(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

using qm::testing::PdfDevices;

// One shop of the group: its card row feeds the customer line, the brought-forward line and the
// group ageing, and PrintGroup prints each of its sales as one sale line.
struct Customer {
    qm::CardRow card;
    std::vector<qm::StatementSaleRow> sales;
};

// A made-up group: three shops with a balance brought forward and a few months of invoices
// and credits; `extraLines` more invoices for the first shop to run over a page.
std::vector<Customer> MadeUpGroup(int extraLines) {
    std::vector<Customer> group;
    const char* names[] = {"FreshCo Riccarton", "FreshCo Papanui Road Superstore",
                           "FreshCo Sumner"};
    const char* streets[] = {"1 Mall Road", "455 Papanui Road", "9 Esplanade"};
    for (int i = 0; i < 3; ++i) {
        Customer c;
        c.card.Name = QString::fromLatin1(names[i]);
        c.card.CardIdentification = QStringLiteral("CUS00%1").arg(i + 1);
        c.card.AddressLines[1][1] = QString::fromLatin1(streets[i]);
        c.card.AddressLines[1][2] = QStringLiteral("Christchurch 8041");
        // The second shop brings forward a negative balance, so a credit amount is printed as
        // well; Month3Plus repeats whichever balance was brought forward.
        c.card.BroughtForward = i == 1 ? M("-120.5") : M("1520.75");
        c.card.Current = M("812.40");
        c.card.Month1 = M("230");
        c.card.Month2 = M("-40.25");
        c.card.Month3Plus = c.card.BroughtForward;
        // Six sales per shop, with extraLines added only to the first shop: extraLines 45 gives
        // that shop 51 lines and the group 63.
        const int lines = 6 + (i == 0 ? extraLines : 0);
        for (int n = 0; n < lines; ++n) {
            qm::StatementSaleRow sale;
            // Invoice numbers are zero-padded to eight digits and kept apart by shop: shop index
            // 1, sale 2 gives 10332, printed as 00010332.
            sale.InvoiceNumber =
                QStringLiteral("%1").arg(10230 + i * 100 + n, 8, 10, QLatin1Char('0'));
            sale.CustomerPONumber = QStringLiteral("PO-%1").arg(4410 + n);
            // The day is 2 plus n modulo 27, so it stays between 02 and 28 and is valid in every
            // month. The month is 01 for the first three sales, 02 for the next two and 03 after
            // that, so n = 4 gives day 06 of month 02.
            sale.InvoiceDate = QStringLiteral("%1/%2/2026")
                                   .arg(2 + (n % 27), 2, 10, QLatin1Char('0'))
                                   .arg(n < 3   ? 1
                                        : n < 5 ? 2
                                                : 3,
                                        2, 10, QLatin1Char('0'));
            sale.Memo = n == 3 ? QStringLiteral("Credit: damaged stock returned")
                               : QStringLiteral("Sale; weekly order %1").arg(n + 1);
            // Balances grow from 95 units by 137 per sale, so sale 2 gives fromUnits(369). Sale 3
            // is the one credit, and sale 4 is then replaced by an amount with five whole digits.
            sale.OutstandingBalance = n == 3 ? M("-86.3") : Money::fromUnits(95 + 137 * n);
            if (n == 4)
                sale.OutstandingBalance = M("12345.67");
            c.sales.push_back(sale);
        }
        group.push_back(c);
    }
    return group;
}

// The output loop's calls for one statement of the group, in order.
void PrintGroup(qm::PageWriter& writer, qm::PageWriterState& page, const qm::Settings& s,
                const std::vector<Customer>& group) {
    // The format picks which headings call, if any, follows each StartStatement; formats other
    // than 4 and 5 print no separate headings here.
    const int format = s.StatementFormat;
    auto headings = [&] {
        // Headings go only on a page with no body lines yet; BodyLinesOnPage is counted up after
        // each SaleLine below.
        if (page.BodyLinesOnPage != 0)
            return;
        if (format == 4)
            writer.Format4Headings();
        else if (format == 5)
            writer.Format5Headings();
    };
    // Set before the first StartStatement. PageNumber starts at zero because the PDF test compares
    // it with the number of pages read back.
    page.NewStatementPending = true;
    page.PageNumber = 0;
    ASSERT_TRUE(writer.StartStatement());
    headings();
    const Customer* previous = nullptr;
    for (const Customer& c : group) {
        // A store's subtotal line is written when the next store starts, and the last store's
        // after the loop, so each of the stores gets exactly one.
        if (previous)
            writer.StoreSubtotalLine();
        // Per-store figures start from zero for every store. GroupAgeing and RunningBalance are
        // never reset here and add up over all stores.
        page.StoreSubtotal = Money();
        page.StoreLineCount = 0;
        page.GroupAgeing.Current += c.card.Current;
        page.GroupAgeing.Month1 += c.card.Month1;
        page.GroupAgeing.Month2 += c.card.Month2;
        page.GroupAgeing.Month3Plus += c.card.Month3Plus;
        // A store is not begun with fewer than 4 lines left: with PTLines 78 and LineCounter 75,
        // the difference is 3 and a new page is started before the customer line.
        if (s.PTLines - page.LineCounter < 4) {
            ASSERT_TRUE(writer.StartStatement());
            headings();
        }
        writer.CustomerLine(c.card);
        writer.BroughtForwardLine(c.card.BroughtForward);
        page.StoreSubtotal += c.card.BroughtForward;
        page.RunningBalance += c.card.BroughtForward;
        previous = &c;
        for (const qm::StatementSaleRow& sale : c.sales) {
            // Inside a store, fewer than 2 lines left breaks the page: NewPagePending is raised,
            // the page restarted, headings repeated where the format has them, and the customer
            // line printed again above the remaining sales.
            if (s.PTLines - page.LineCounter < 2) {
                page.NewPagePending = true;
                ASSERT_TRUE(writer.StartStatement());
                headings();
                writer.CustomerLine(c.card);
            }
            writer.SaleLine(sale);
            ++page.BodyLinesOnPage;
            page.StoreSubtotal += sale.OutstandingBalance;
            page.RunningBalance += sale.OutstandingBalance;
        }
    }
    writer.StoreSubtotalLine();
    writer.GroupTotals();
}

using Word = qm::testing::PdfWord;
using qm::testing::PdfText;

PdfText ReadWords(const QString& pdf) {
    return qm::testing::ReadPdfWords(pdf);
}

// One parameter set shared by both suites: the statement format, the paper and its name for the
// case name, whether a 2.5 % group discount applies, StatementDateOnly, and the extra sale lines
// for the first shop.
struct PdfCase {
    int format;
    QPageSize::PageSizeId paper;
    const char* paperName;
    bool discount;
    bool dateOnly;
    int extraLines;
};

// The company, the layout and the statement's addressee and period of a case.
void SetUpStatement(qm::DataState& state, qm::PageWriterState& page, const PdfCase& c) {
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // ShortMonthName is filled from index 1 to 12. With PeriodToMonth 3, the PDF test takes the
    // word Mar as the position of the ageing.
    for (int m = 1; m <= 12; ++m) state.ShortMonthName[m] = QString::fromLatin1(months[m - 1]);
    state.company.CompanyName = QStringLiteral("Quillmere Fine Foods Limited");
    state.company.AddressLine[1] = QStringLiteral("Unit 4, 12 Harbour Road");
    state.company.AddressLine[2] = QStringLiteral("Port Nelson");
    state.company.AddressLine[3] = QStringLiteral("Nelson 7010");
    state.company.Phone = QStringLiteral("03 555 0101");
    state.company.FaxNumber = QStringLiteral("03 555 0102");
    state.company.Email = QStringLiteral("accounts@quillmere.example");
    state.company.GSTRegistrationNumber = QStringLiteral("112-334-556");
    state.company.DataFileCountry = QStringLiteral("NZ");

    qm::Settings& s = state.settings;
    s.PTLines = 78;
    s.StatementFormat = c.format;
    // The assignments below come after ResetLayout, so where it sets the same fields, their values
    // are the ones that stay.
    qm::ResetLayout(s, c.format);
    s.PrintToPrinter = -1;
    s.PrintCompanyHdr = true;
    s.PrintGSTNo = true;
    s.PrintHeadOffID = true;
    s.HeadOffIDText = QStringLiteral("Head Office ID:");
    s.PrintCardName = true;
    s.PrintCardID = true;
    s.PrintCardAddress = true;
    s.PrintAddressNbr = 1;
    s.PrintAgeing = true;
    s.PrintText = true;
    // The bottom text begins with the word Payment, which the PDF test looks for on the last page.
    s.BottomText = QStringLiteral("Payment is due by the 20th of the month following the invoice.");
    s.Underline = 2;
    s.UnderLineLength = QStringLiteral("W");
    s.UnderLineStyle = QStringLiteral("D");
    s.StatementDateOnly = c.dateOnly;

    page.RemittanceColumn = c.format <= 3;
    page.HeadOfficeName = QStringLiteral("FreshCo Group Head Office");
    page.HeadOfficeAddress = {QStringLiteral("PO Box 7704"), QStringLiteral("Sydenham"),
                              QStringLiteral("Christchurch 8240")};
    page.HeadOfficeId = QStringLiteral("9400001000007");
    page.PeriodFrom = QStringLiteral("01/01/2026");
    page.PeriodTo = QStringLiteral("31/03/2026");
    page.PeriodToMonth = 3;
    // A discount case sets a rate of 0.025; the PDF test then expects a Sub-Total line.
    page.GroupDiscountRate = c.discount ? 0.025 : 0.0;
}

// For {2, A4, "a4", true, true, 45} this builds Format2_a4_discount_dateonly. extraLines is left
// out, and names stay unique because each format and paper pair occurs once in Cases.
std::string CaseName(const ::testing::TestParamInfo<PdfCase>& info) {
    return "Format" + std::to_string(info.param.format) + "_" + info.param.paperName +
           (info.param.discount ? "_discount" : "") + (info.param.dateOnly ? "_dateonly" : "");
}

class StatementPdfTest : public ::testing::TestWithParam<PdfCase> {};
class StatementPaperTest : public ::testing::TestWithParam<PdfCase> {};

// Every format on both papers, with discount and date-only alternated. The format 2 cases and the
// format 4 Letter case add 45 or 40 sale lines to the first shop.
const PdfCase Cases[] = {PdfCase{1, QPageSize::A4, "a4", false, false, 0},
                         PdfCase{1, QPageSize::Letter, "letter", true, false, 0},
                         PdfCase{2, QPageSize::A4, "a4", true, true, 45},
                         PdfCase{2, QPageSize::Letter, "letter", false, false, 45},
                         PdfCase{3, QPageSize::A4, "a4", false, false, 0},
                         PdfCase{3, QPageSize::Letter, "letter", true, true, 0},
                         PdfCase{4, QPageSize::A4, "a4", true, false, 0},
                         PdfCase{4, QPageSize::Letter, "letter", false, true, 40},
                         PdfCase{5, QPageSize::A4, "a4", false, false, 0},
                         PdfCase{5, QPageSize::Letter, "letter", true, true, 0}};

}  // namespace

TEST_P(StatementPdfTest, EveryPartOfTheStatementFitsTheSheetWithoutOverlaps) {
    const PdfCase c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // dateOnly is not in the file name; names are still unique because format and paper differ per
    // case.
    const QString name = QStringLiteral("statement-format%1-%2%3.pdf")
                             .arg(c.format)
                             .arg(QString::fromLatin1(c.paperName))
                             .arg(c.discount ? QStringLiteral("-discount") : QString());
    const QString pdf = dir.filePath(name);

    qm::DataState state;
    state.PdfFileName = pdf;
    qm::testing::FakeUi ui;
    // The one scripted dialog answers with PDF and the path, and reports whether applyAnswer
    // accepted it.
    ui.dialogs.push_back([&pdf](qm::platform::DialogModel& dialog) {
        QString error;
        return dialog.applyAnswer(QStringLiteral("PDF ") + pdf, &error) ==
               qm::platform::DialogOutcome::Accepted;
    });
    PdfDevices devices(c.paper);
    qm::ReportOutput output(state, ui, devices);
    qm::PageWriterState page;
    SetUpStatement(state, page, c);
    qm::PageWriter writer(state, output, page);

    PrintGroup(writer, page, state.settings, MadeUpGroup(c.extraLines));
    output.EndPrinterDocument();
    // On failure, the number of windows the fake UI showed is printed next to the missing file.
    ASSERT_TRUE(QFile::exists(pdf)) << ui.shown.size();

    qm::testing::KeepPdfCopy(pdf, name);

    const PdfText text = ReadWords(pdf);
    ASSERT_GT(text.pages, 0) << "pdftotext could not read " << pdf.toStdString();
    EXPECT_EQ(text.pages, page.PageNumber);
    // The words' boxes run from the font's ascent to its descent; the letters themselves keep
    // clear of about a seventh of that at either end.
    auto core = [](const Word& w) {
        // For a word box 10 points high, 1.5 points come off the top and off the bottom, leaving a
        // 7-point core. That core is used for both the edge check and the overlap check.
        const double trim = (w.y2 - w.y1) * 0.15;
        return Word{w.page, w.x1, w.y1 + trim, w.x2, w.y2 - trim, w.text};
    };
    // Inside the sheet, clear of the unprinted edge of 12 points.
    const double edge = 11.5;
    for (const Word& word : text.words) {
        const Word w = core(word);
        EXPECT_GE(w.x1, edge) << w.text.toStdString();
        EXPECT_GE(w.y1, edge) << w.text.toStdString();
        EXPECT_LE(w.x2, text.width - edge) << w.text.toStdString();
        EXPECT_LE(w.y2, text.height - edge) << w.text.toStdString();
    }
    // No word over another.
    for (size_t i = 0; i < text.words.size(); ++i) {
        for (size_t j = i + 1; j < text.words.size(); ++j) {
            const Word a = core(text.words[i]);
            const Word b = core(text.words[j]);
            if (a.page != b.page)
                continue;
            // w and h are how far the two cores overlap across and down, negative when apart. Up
            // to 0.5 across or 0.2 down is let through, so a.x2 = 100 against b.x1 = 99.7 (w =
            // 0.3) passes.
            const double w = std::min(a.x2, b.x2) - std::max(a.x1, b.x1);
            const double h = std::min(a.y2, b.y2) - std::max(a.y1, b.y1);
            EXPECT_FALSE(w > 0.5 && h > 0.2) << "\"" << a.text.toStdString() << "\" over \""
                                             << b.text.toStdString() << "\" on page " << a.page;
        }
    }

    // The statement's parts on the last page, in the order of the layout.
    auto yOf = [&](const QString& word) {
        // Returns the top of the first word on the last page with exactly this text, or -1 after
        // recording a failure.
        for (const Word& w : text.words)
            if (w.page == text.pages && w.text == word)
                return w.y1;
        ADD_FAILURE() << "no \"" << word.toStdString() << "\" on the last page";
        return -1.0;
    };
    // With a discount, Sub-Total marks the balance; without one, formats 1 to 3 use Total. Formats
    // 4 and 5 without a discount get -1, so the first order check always holds for them.
    const double balance = c.discount      ? yOf(QStringLiteral("Sub-Total"))
                           : c.format >= 4 ? -1.0
                                           : yOf(QStringLiteral("Total"));
    const double ageing = yOf(QStringLiteral("Mar"));
    const double bottom = yOf(QStringLiteral("Payment"));
    // y grows down the page, as the edge check against the height shows, so each part must start
    // below the one before.
    EXPECT_LT(balance, ageing);
    EXPECT_LT(ageing, bottom);
    if (c.format == 4)
        EXPECT_LT(bottom, yOf(QStringLiteral("Remittance")));
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, StatementPdfTest, ::testing::ValuesIn(Cases), CaseName);

// The same statements on recording paper of the case's size, each made long enough to run over
// a page: every piece and rule inside the printable area, every sale line printed once.
TEST_P(StatementPaperTest, NothingOutsideThePrintableAreaAndNoLineLostAtAPageBreak) {
    const PdfCase c = GetParam();
    qm::DataState state;
    qm::PageWriterState page;
    SetUpStatement(state, page, c);
    qm::testing::FakePrinterCatalog printers;
    printers.names = {QStringLiteral("Office Laser")};
    printers.defaultName = QStringLiteral("Office Laser");
    qm::testing::FakeUi ui;
    ui.dialogs.push_back([](qm::platform::DialogModel& dialog) {
        QString error;
        return dialog.applyAnswer(QStringLiteral("Office Laser"), &error) ==
               qm::platform::DialogOutcome::Accepted;
    });
    qm::platform::RecordingDevices devices(printers);
    devices.paper = c.paper == QPageSize::Letter ? qm::platform::RecordingPaper::Letter()
                                                 : qm::platform::RecordingPaper::A4();
    qm::ReportOutput output(state, ui, devices);
    qm::PageWriter writer(state, output, page);
    // At least 70 extra lines, so the first shop has 76 sales or more; the assert on pageNumber
    // below checks that the statement ran over a page.
    const std::vector<Customer> group = MadeUpGroup(std::max(c.extraLines, 70));
    PrintGroup(writer, page, state.settings, group);
    output.EndPrinterDocument();
    ASSERT_EQ(devices.canvases.size(), 1u);
    const qm::platform::RecordingCanvas& paper = *devices.canvases[0];
    ASSERT_EQ(paper.orientation(), 1);
    ASSERT_GT(paper.pageNumber(), 1);

    // The widths of the texts are the real fonts' business (the PDF test above reads them
    // back); here every piece starts on the sheet and ends above its foot. A piece in a larger
    // font shares the baseline of its line and may rise above it by its larger ascent.
    const int width = paper.printableWidth();
    const int height = paper.printableHeight();
    for (const auto& t : paper.texts) {
        // Text height is the font size times 20 times 2288/2048, rounded. Size 9 gives 180 × 2288
        // / 2048 = 201.09, so 201.
        const int textHeight = int(t.fontSize * 20.0 * 2288.0 / 2048.0 + 0.5);
        EXPECT_GE(t.x, 0) << t.text.toStdString();
        EXPECT_LT(t.x, width) << t.text.toStdString();
        // A piece may rise above the top by a fifth of its height; for height 201, integer
        // division makes that -40.
        EXPECT_GE(t.y, -textHeight / 5) << t.text.toStdString() << " on page " << t.page;
        EXPECT_LE(t.y + textHeight, height) << t.text.toStdString() << " on page " << t.page;
    }
    for (const auto& l : paper.lines) {
        EXPECT_GE(std::min(l.x1, l.x2), 0) << "page " << l.page;
        EXPECT_LE(std::max(l.x1, l.x2), width) << "page " << l.page;
        EXPECT_GE(std::min(l.y1, l.y2), 0) << "page " << l.page;
        EXPECT_LE(std::max(l.y1, l.y2), height) << "page " << l.page;
    }

    // Every sale once in the date column, whatever page it fell on.
    const qm::Settings& s = state.settings;
    // The x of the date column, in the same units. With DateTab 11 and BodyFont 9: 10 × 9 × 20 ×
    // 904 / 2048 = 794.53, rounded to 795. Only texts starting exactly there are counted.
    const int dateX = int((s.DateTab - 1) * s.BodyFont * 20.0 * 904.0 / 2048.0 + 0.5);
    std::map<QString, int> printed;
    // Dates are counted rather than listed, because the shops share dates and the day wraps after
    // 27 sales. A line printed twice at a break raises its count, and a lost line lowers it.
    for (const auto& t : paper.texts)
        if (t.x == dateX && t.text.endsWith(QLatin1String("/2026")))
            ++printed[t.text];
    std::map<QString, int> expected;
    for (const Customer& customer : group)
        for (const qm::StatementSaleRow& sale : customer.sales) ++expected[sale.InvoiceDate];
    EXPECT_EQ(printed, expected);
    // The last invoice of the first shop, the end of its long run of lines, must be found
    // somewhere on the paper.
    const QString invoice = group.front().sales.back().InvoiceNumber;
    EXPECT_NE(paper.find(invoice), nullptr) << invoice.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, StatementPaperTest, ::testing::ValuesIn(Cases), CaseName);
