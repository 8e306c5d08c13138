/*
 * Tests PageWriter, which lays a statement run out on the printer: the page header, customer and
 * sale lines, amount columns, store subtotals, group totals with discount and ageing, bottom text,
 * and the format 4 remittance advice. A PageWriter works on three shared objects: DataState for
 * settings and company, ReportOutput for the printer, and PageWriterState for counters and totals
 * carried between calls. StartStatement must run first, because it opens the printer on first use
 * and prints the header. The checks turn canvas positions back into tab columns and line numbers
 * so expectations can be written in Settings fields. Cases that need another format or a fresh
 * first page build their own output, a copy of the state and a writer, and queue a new printer
 * answer.
 */
#include "statements/pagewriter.h"

#include "fakes/fakeprinters.h"
#include "fakes/fakeui.h"
#include "loaders/datastate.h"
#include "loaders/tables.h"
#include "platform/recordingdevices.h"
#include "shell/textutil.h"
#include "statements/layout.h"
#include "statements/outputengine.h"

#include <gtest/gtest.h>

using qm::Money;
using qm::PageWriter;
using qm::PageWriterState;
using qm::ReportOutput;
using qm::platform::DialogModel;
using qm::platform::RecordingCanvas;
using qm::platform::RecordingDevices;
using Text = qm::platform::RecordingCanvas::Text;
using Line = qm::platform::RecordingCanvas::Line;

namespace {

// Turns a literal amount into Money; every literal passed here is one Money::parse accepts.
Money M(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

// An amount as the statement columns show it: the money formatter at width 11.
QString Fmt(const char* text) {
    // The other arguments are left at zero, false and empty. A negative amount comes back in
    // brackets, as the subtotal test checks.
    int decimals = 0;
    int width = 0;
    bool dollar = false;
    bool negative = false;
    return qm::FormatMoneyText(M(text), decimals, width, qm::StatementMoneyWidth, dollar, QString(),
                               negative);
}

// A statement run's printer side over a recording printer: one printer offered, the user picks
// it; a company and a head office to print.
class PageWriterTest : public ::testing::Test {
protected:
    PageWriterTest() {
        printers.names = {QStringLiteral("Office Laser")};
        printers.defaultName = QStringLiteral("Office Laser");
        // A single queued answer serves the fixture's writer, since the dialog is asked only on
        // the first StartStatement.
        ui.dialogs.push_back([](DialogModel& dialog) {
            QString error;
            return dialog.applyAnswer(QStringLiteral("Office Laser"), &error) ==
                   qm::platform::DialogOutcome::Accepted;
        });
        const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        // Index 0 is left unused, so a month number such as PeriodToMonth indexes the array
        // directly.
        for (int m = 1; m <= 12; ++m) state.ShortMonthName[m] = QString::fromLatin1(months[m - 1]);

        state.company.CompanyName = QStringLiteral("Quillmere Foods Ltd");
        state.company.AddressLine[1] = QStringLiteral("12 Harbour Road");
        state.company.AddressLine[2] = QStringLiteral("Port Nelson");
        state.company.AddressLine[3] = QStringLiteral("Nelson 7010");
        state.company.Phone = QStringLiteral("03 555 0101");
        state.company.GSTRegistrationNumber = QStringLiteral("12-345-678");
        state.company.DataFileCountry = QStringLiteral("NZ");

        page.HeadOfficeName = QStringLiteral("FreshCo Head Office");
        page.HeadOfficeAddress = {QStringLiteral("PO Box 77"), QStringLiteral("Christchurch")};
        page.HeadOfficeId = QStringLiteral("9400001");
        page.PeriodFrom = QStringLiteral("01/01/2026");
        page.PeriodTo = QStringLiteral("31/01/2026");
        page.PeriodToMonth = 1;
        // Format 1 is the starting layout; tests that need another format call useFormat again.
        useFormat(1);
    }

    void useFormat(int format) {
        qm::Settings& s = state.settings;
        s.PTLines = 78;
        s.StatementFormat = format;
        // Resets the positions for a 78-line page, then turns on the company header and sets
        // Underline. Formats 1 to 3 also get the remittance column.
        qm::ResetLayout(s, format);
        s.PrintCompanyHdr = true;
        s.Underline = 2;
        page.RemittanceColumn = format <= 3;
    }

    RecordingCanvas& canvas() { return *devices.canvases.back(); }

    // The first piece printed with this text; fails the test when there is none.
    const Text& at(const QString& text) {
        const Text* t = canvas().find(text);
        // On a miss, the failure is recorded and a static empty Text is returned, so the test
        // carries on instead of reading through a null pointer.
        if (!t) {
            ADD_FAILURE() << "not printed: \"" << text.toStdString() << "\"";
            static const Text none;
            return none;
        }
        return *t;
    }
    bool printed(const QString& text) { return canvas().find(text) != nullptr; }

    // Tab column of the body font a piece starts at, whatever its own size.
    int column(const Text& t) const {
        // One column is the body font's average character width in twips: points times 20 times
        // Arial's average width in ems. Adding 0.5 rounds x to the nearest column.
        const double width = state.settings.BodyFont * 20.0 * qm::platform::ArialAverageCharWidthEm;
        return int(t.x / width + 0.5) + 1;
    }
    // The inverse of column(): the x at which a given column starts.
    int columnX(int column) const {
        return int((column - 1) * state.settings.BodyFont * 20.0 *
                       qm::platform::ArialAverageCharWidthEm +
                   0.5);
    }
    // Line number of a piece printed on the line grid (larger fonts sit a little higher, on
    // the line's baseline).
    int line(const Text& t) const {
        return (t.y + writer.LinePitch() / 2) / writer.LinePitch() + 1;
    }

    // Every printing test calls this first. ASSERT only returns from this helper, so a failed
    // start does not stop the calling test.
    void start() { ASSERT_TRUE(writer.StartStatement()); }

    qm::testing::FakePrinterCatalog printers;
    qm::DataState state;
    qm::testing::FakeUi ui;
    RecordingDevices devices{printers};
    // The writer is built last because it needs state, output and page to exist already.
    ReportOutput output{state, ui, devices};
    PageWriterState page;
    PageWriter writer{state, output, page};
};

}  // namespace

TEST_F(PageWriterTest, FirstStatementChoosesThePrinterInPortraitAndPrintsTheHeader) {
    output.Orientation = 2;
    // The statement prints in portrait whatever Orientation asked for.
    start();
    ASSERT_EQ(devices.canvases.size(), 1u);
    EXPECT_EQ(canvas().orientation(), 1);
    EXPECT_EQ(page.PageNumber, 1);
    EXPECT_FALSE(page.NewStatementPending);
    EXPECT_EQ(page.BodyLinesOnPage, 0);
    // The header ends on the line before the body top; one empty line follows.
    EXPECT_EQ(page.LineCounter, state.settings.BodyTopLine);
    EXPECT_EQ(canvas().currentY(), state.settings.BodyTopLine * writer.LinePitch());
    // After the header the canvas is left in the body font: 9 points, not bold.
    EXPECT_EQ(canvas().fontSize(), 9);
    EXPECT_FALSE(canvas().bold());
}

TEST_F(PageWriterTest, CancelledPrinterChoicePrintsNothing) {
    // With no handler queued the dialog is not accepted, and the run is marked cancelled.
    ui.dialogs.clear();
    EXPECT_FALSE(writer.StartStatement());
    EXPECT_TRUE(output.OutputCancelled);
    EXPECT_TRUE(devices.canvases.empty());
    // Later calls neither ask again nor fail.
    EXPECT_FALSE(writer.StartStatement());
    writer.AmountColumns(M("10"), QStringLiteral("1"), false);
    writer.GroupTotals();
    // The dialog was shown only once: after the cancel, later calls neither print nor ask.
    EXPECT_EQ(ui.shown.size(), 1u);
}

TEST_F(PageWriterTest, PageHeaderOfTheRemittanceFormats) {
    const qm::Settings& s = state.settings;
    start();
    const Text& name = at(QStringLiteral("Quillmere Foods Ltd"));
    EXPECT_EQ(column(name), s.CompanyLeft);
    EXPECT_EQ(line(name), s.CompanyLine);
    EXPECT_TRUE(name.bold);
    EXPECT_EQ(name.fontSize, 11);
    // The three address lines follow the company name one line apart, and the phone comes on the
    // fourth line, one column further in.
    EXPECT_EQ(line(at(QStringLiteral("12 Harbour Road"))), s.CompanyLine + 1);
    EXPECT_EQ(line(at(QStringLiteral("Nelson 7010"))), s.CompanyLine + 3);
    const Text& phone = at(QStringLiteral("03 555 0101"));
    EXPECT_EQ(column(phone), s.CompanyLeft + 1);
    EXPECT_EQ(line(phone), s.CompanyLine + 4);

    // The company name again over the remittance column.
    int copies = 0;
    for (const Text& t : canvas().texts) {
        // The first copy is skipped by its x, so only the copy over the remittance column is
        // counted.
        if (t.text != QLatin1String("Quillmere Foods Ltd") || t.x == name.x)
            continue;
        ++copies;
        EXPECT_EQ(column(t), s.Company2Left);
        EXPECT_EQ(line(t), s.Company2Line);
    }
    EXPECT_EQ(copies, 1);

    const Text& title = at(QStringLiteral("STATEMENT"));
    EXPECT_EQ(line(title), s.MonthLine);
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.fontSize, 12);
    const Text& label = at(QStringLiteral("For the Period "));
    EXPECT_EQ(column(label), s.MonthLeft);
    EXPECT_EQ(line(label), s.MonthLine);
    // The width is measured at the canvas's current 9 points, so it is scaled by 12/9 for the
    // 12-point title, which must end before the period label starts.
    EXPECT_LT(title.x + canvas().textWidth(title.text) * 12 / 9, label.x);
    const Text& period = at(QStringLiteral("01/01/2026 to 31/01/2026"));
    EXPECT_EQ(column(period), s.MonthLeft);
    EXPECT_EQ(line(period), s.MonthLine + 1);

    // Addressee, and its name over the remittance column.
    std::vector<const Text*> names;
    for (const Text& t : canvas().texts)
        if (t.text == QLatin1String("FreshCo Head Office"))
            names.push_back(&t);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(column(*names[0]), s.AddressLeft);
    // The first addressee copy is at AddressLeft; the second, on the same line, is at MonthLeft
    // over the remittance column.
    EXPECT_EQ(column(*names[1]), s.MonthLeft);
    for (const Text* t : names) {
        EXPECT_EQ(line(*t), s.AddressLine);
        EXPECT_TRUE(t->bold);
    }
    EXPECT_EQ(line(at(QStringLiteral("PO Box 77"))), s.AddressLine + 1);
    EXPECT_EQ(line(at(QStringLiteral("Christchurch"))), s.AddressLine + 2);
    EXPECT_FALSE(printed(QStringLiteral("GST No: 12-345-678")));
}

TEST_F(PageWriterTest, StatementDateOnlyHeadingShowsTheStatementDate) {
    // The date-only heading replaces the period range with PeriodTo alone, under a "Period Ended "
    // label.
    state.settings.StatementDateOnly = true;
    start();
    EXPECT_EQ(line(at(QStringLiteral("Period Ended "))), state.settings.MonthLine);
    const Text& date = at(QStringLiteral("31/01/2026"));
    EXPECT_EQ(line(date), state.settings.MonthLine + 1);
    EXPECT_EQ(column(date), state.settings.MonthLeft);
}

TEST_F(PageWriterTest, BoxedHeadingOfFormatsFourAndFive) {
    struct Case {
        int format;
        bool dateOnly;
        QString label;
        QString period;
        int labelOffset;  // from MonthLeft
    };
    const Case cases[] = {
        {4, false, QStringLiteral("For the Period"), QStringLiteral("01/01/2026 to 31/01/2026"), 2},
        {4, true, QStringLiteral("Date"), QStringLiteral("31/01/2026"), 5},
        {5, false, QStringLiteral("For the Period"), QStringLiteral("01/01/2026 to 31/01/2026"),
         -3},
        {5, true, QStringLiteral("Date"), QStringLiteral("31/01/2026"), -3},
    };
    for (const Case& c : cases) {
        // Traces a case as the format times 10 plus the flag; for example, format 4 date-only
        // shows as 41.
        SCOPED_TRACE(c.format * 10 + c.dateOnly);
        // Each case prints on a canvas of its own, so the lookups see only this case's text.
        devices.canvases.clear();
        PageWriterState fresh = page;
        // Page number 0 makes the copy start a new statement on page 1.
        fresh.PageNumber = 0;
        useFormat(c.format);
        fresh.RemittanceColumn = false;
        state.settings.StatementDateOnly = c.dateOnly;
        ReportOutput out(state, ui, devices);
        ui.dialogs.push_back([](DialogModel& dialog) {
            QString error;
            return dialog.applyAnswer(QStringLiteral("Office Laser"), &error) ==
                   qm::platform::DialogOutcome::Accepted;
        });
        PageWriter writer2(state, out, fresh);
        ASSERT_TRUE(writer2.StartStatement());
        const qm::Settings& s = state.settings;
        const Text& label = at(c.label);
        const Text& period = at(c.period);
        EXPECT_EQ(column(label), s.MonthLeft + c.labelOffset);
        EXPECT_EQ(column(period), s.MonthLeft + c.labelOffset);
        // The period sits exactly one line pitch under its label.
        EXPECT_EQ(period.y - label.y, writer2.LinePitch());
        EXPECT_EQ(label.y / writer2.LinePitch() + 1, s.MonthLine);
        // A box of four lines goes round both texts.
        ASSERT_GE(canvas().lines.size(), 4u);
        const Line& top = canvas().lines[0];
        const Line& bottom = canvas().lines[2];
        EXPECT_LT(top.x1, label.x);
        EXPECT_LT(top.y1, label.y);
        EXPECT_GT(bottom.y1, period.y + canvas().textHeight());
        EXPECT_GT(top.x2, period.x + canvas().textWidth(c.period));
        EXPECT_LE(top.x2, canvas().printableWidth());
        // The plain header's label, with its trailing space, is not printed in the boxed formats.
        EXPECT_FALSE(printed(QStringLiteral("For the Period ")));
    }
}

TEST_F(PageWriterTest, PageNumberPlacement) {
    struct Case {
        int format;
        bool gst;
        QString country;
        QString gstText;
        int pageColumn;  // 0: right after the GST text
    };
    const Case cases[] = {
        {1, false, QStringLiteral("NZ"), QString(), 130},
        {2, true, QStringLiteral("NZ"), QStringLiteral("GST No: 12-345-678"), 130},
        {3, true, QStringLiteral("AU"), QStringLiteral("ABN: 12-345-678"), 130},
        {4, false, QStringLiteral("NZ"), QString(), 111},
        {4, true, QStringLiteral("NZ"), QStringLiteral("GST No: 12-345-678"), 0},
        {5, true, QStringLiteral("AU"), QStringLiteral("ABN: 12-345-678"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format * 10 + c.gst);
        useFormat(c.format);
        state.settings.PrintGSTNo = c.gst;
        state.company.DataFileCountry = c.country;
        PageWriterState fresh = page;
        fresh.PageNumber = 0;
        ReportOutput out(state, ui, devices);
        ui.dialogs.push_back([](DialogModel& dialog) {
            QString error;
            return dialog.applyAnswer(QStringLiteral("Office Laser"), &error) ==
                   qm::platform::DialogOutcome::Accepted;
        });
        PageWriter w(state, out, fresh);
        ASSERT_TRUE(w.StartStatement());
        const qm::Settings& s = state.settings;
        // On its line, or right under the addressee when that reaches down to it (format 3).
        const int pageLine = std::max(s.PageNbrLine, s.AddressLine + 3);
        if (c.gst) {
            const Text& gst = at(c.gstText);
            // The GST or ABN text starts at MonthLeft, or five columns further left in format 5.
            // Its label follows DataFileCountry: NZ gives "GST No:", AU gives "ABN:".
            EXPECT_EQ(column(gst), c.format == 5 ? s.MonthLeft - 5 : s.MonthLeft);
            EXPECT_EQ(gst.y / w.LinePitch() + 1, pageLine);
        }
        if (c.pageColumn > 0) {
            const Text& number = at(QStringLiteral("Page 1"));
            EXPECT_EQ(column(number), c.pageColumn);
            EXPECT_EQ(number.y / w.LinePitch() + 1, pageLine);
        } else {
            // Formats 4 and 5 with GST print the page number straight after the GST text, padded
            // with eight spaces, at the same y.
            const Text& gst = at(c.gstText);
            const Text& number = at(QStringLiteral("        Page 1"));
            EXPECT_EQ(number.x, gst.x + canvas().textWidth(c.gstText));
            EXPECT_EQ(number.y, gst.y);
        }
    }
}

TEST_F(PageWriterTest, NextPageStartsANewSheetWithTheNextNumber) {
    start();
    // A pending new page makes the next StartStatement begin a new sheet and print the header
    // again with the next number.
    page.NewPagePending = true;
    start();
    EXPECT_EQ(canvas().pageNumber(), 2);
    EXPECT_EQ(page.PageNumber, 2);
    EXPECT_FALSE(page.NewPagePending);
    const Text& number = at(QStringLiteral("Page 2"));
    EXPECT_EQ(number.page, 2);
    EXPECT_EQ(canvas().textsOfPage(2).count(QStringLiteral("STATEMENT")), 1);
    // A new statement counts from 1 again.
    page.PageNumber = 0;
    start();
    EXPECT_EQ(at(QStringLiteral("Page 1")).page, 1);
    EXPECT_TRUE(canvas().textsOfPage(3).contains(QStringLiteral("Page 1")));
}

TEST_F(PageWriterTest, HeadOfficeIdLineAndNoCompanyBlock) {
    state.settings.PrintCompanyHdr = false;
    state.settings.PrintHeadOffID = true;
    state.settings.HeadOffIDText = QStringLiteral("Store No:");
    // Without the company block the title stays on MonthLine. The ID text joins HeadOffIDText and
    // HeadOfficeId with one space, three lines below AddressLine.
    start();
    EXPECT_FALSE(printed(QStringLiteral("Quillmere Foods Ltd")));
    EXPECT_EQ(line(at(QStringLiteral("STATEMENT"))), state.settings.MonthLine);
    const Text& id = at(QStringLiteral("Store No: 9400001"));
    EXPECT_EQ(column(id), state.settings.AddressLeft);
    EXPECT_EQ(line(id), state.settings.AddressLine + 3);
}

TEST_F(PageWriterTest, CustomerLineWithIdentificationAndAddress) {
    state.settings.PrintCardID = true;
    state.settings.PrintCardAddress = true;
    // Address number 2 selects AddressLines[2], not [1]. Its empty middle line is skipped and the
    // rest is joined with ", ".
    state.settings.PrintAddressNbr = 2;
    qm::CardRow card;
    card.Name = QStringLiteral("FreshCo Riccarton");
    card.CardIdentification = QStringLiteral("CUS004");
    card.AddressLines[1][1] = QStringLiteral("Wrong address");
    card.AddressLines[2][1] = QStringLiteral("1 Mall Road");
    card.AddressLines[2][3] = QStringLiteral("Riccarton");
    start();
    const int before = page.LineCounter;
    writer.CustomerLine(card);
    // The name and the address take one line each.
    EXPECT_EQ(page.LineCounter, before + 2);
    // "Customer:  " is 11 characters, so the address is indented by 11 spaces to start under the
    // name.
    const Text& name = at(QStringLiteral("Customer:  FreshCo Riccarton   CUS004"));
    EXPECT_EQ(column(name), state.settings.AddressLeft);
    EXPECT_EQ(line(name), before + 1);
    const Text& address = at(QStringLiteral("           1 Mall Road, Riccarton"));
    EXPECT_EQ(line(address), before + 2);
    // Formats 1 to 3 have no column headings.
    EXPECT_FALSE(printed(QStringLiteral("DATE")));
}

TEST_F(PageWriterTest, ColumnHeadingsComeFirstOnAFormatFourPage) {
    useFormat(4);
    page.RemittanceColumn = false;
    qm::CardRow card;
    card.Name = QStringLiteral("FreshCo Riccarton");
    start();
    // The box is measured from the print position before CustomerLine runs.
    const int y = canvas().currentY();
    const size_t linesBefore = canvas().lines.size();
    const int before = page.LineCounter;
    writer.CustomerLine(card);
    const qm::Settings& s = state.settings;
    // Box 10800 x 500 twips, 500 twips in.
    ASSERT_EQ(canvas().lines.size(), linesBefore + 4);
    const Line& top = canvas().lines[linesBefore];
    EXPECT_EQ(top.x1, 500);
    EXPECT_EQ(top.y1, y);
    EXPECT_EQ(top.x2, 11300);
    EXPECT_EQ(canvas().lines[linesBefore + 1].y2, y + 500);
    EXPECT_EQ(top.thickness, 2);
    struct Heading {
        QString text;
        int column;
    };
    for (const Heading& h :
         {Heading{QStringLiteral("DATE"), s.DateTab}, Heading{QStringLiteral("REF"), s.RefTab},
          Heading{QStringLiteral("DESCRIPTION"), s.DescrTab},
          Heading{QStringLiteral("CHARGES"), s.DebitTab},
          Heading{QStringLiteral("CREDITS"), s.CreditTab - 2},
          Heading{QStringLiteral("BALANCE"), s.BalanceTab - 7}}) {
        const Text& t = at(h.text);
        EXPECT_EQ(column(t), h.column) << h.text.toStdString();
        // Each heading prints bold, 100 twips down inside the box.
        EXPECT_EQ(t.y, y + 100);
        EXPECT_TRUE(t.bold);
    }
    // Only the customer line counts as a body line; the headings do not.
    EXPECT_EQ(page.BodyLinesOnPage, 1);
    // Headings count three lines, the customer line one more; it starts under the box.
    EXPECT_EQ(page.LineCounter, before + 4);
    // The customer line starts at the bottom edge of the box, in normal weight.
    EXPECT_EQ(at(QStringLiteral("Customer:  FreshCo Riccarton")).y, y + 500);
    EXPECT_FALSE(at(QStringLiteral("Customer:  FreshCo Riccarton")).bold);
}

TEST_F(PageWriterTest, FormatFiveHeadingsWithInvoiceAndOrder) {
    useFormat(5);
    state.settings.PrintOrderandInvoice = true;
    // Puts the order column 15 columns past RefTab for this test.
    state.settings.Ref2Tab = state.settings.RefTab + 15;
    start();
    const int y = canvas().currentY();
    writer.Format5Headings();
    const qm::Settings& s = state.settings;
    // The fourth line from the end stops at x 11000, which is 10500 twips past the 500-twip start.
    EXPECT_EQ(canvas().lines.back().x2 - canvas().lines.back().x1, 0);  // the left side
    EXPECT_EQ(canvas().lines[canvas().lines.size() - 4].x2, 500 + 10500);
    EXPECT_EQ(column(at(QStringLiteral("INVOICE"))), s.RefTab - 2);
    EXPECT_EQ(column(at(QStringLiteral("ORDER"))), s.Ref2Tab - 3);
    EXPECT_EQ(column(at(QStringLiteral("AMOUNT"))), s.DebitTab - 1);
    EXPECT_EQ(column(at(QStringLiteral("TOTAL"))), s.BalanceTab - 6);
    EXPECT_FALSE(printed(QStringLiteral("REF")));
    // The headings move the print position down by the 500-twip box height.
    EXPECT_EQ(canvas().currentY(), y + 500);
}

TEST_F(PageWriterTest, AmountColumnsByFormat) {
    struct Case {
        int format;
        const char* amount;
        bool broughtForward;
        QString text;     // the amount as printed, "" for none
        int column;       // where; 0 = DebitTab, 1 = CreditTab
        bool remittance;  // the invoice number and amount again on the right
    };
    const Case cases[] = {
        {1, "1234.5", false, Fmt("1234.5"), 0, true},
        {1, "-80", false, Fmt("80"), 1, true},
        {2, "0", false, QString(), 0, true},
        {3, "-80", true, Fmt("80"), 1, false},
        {3, "-180", false, Fmt("180"), 1, true},
        {4, "-80", false, Fmt("80"), 1, false},
        {5, "-80", false, Fmt("80") + QStringLiteral(" Cr"), 0, false},
        {5, "80", false, Fmt("80"), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + c.amount);
        useFormat(c.format);
        devices.canvases.clear();
        PageWriterState fresh = page;
        fresh.RemittanceColumn = c.format <= 3;
        // A store subtotal of 100 feeds the format 3 running balance.
        fresh.StoreSubtotal = M("100");
        ReportOutput out(state, ui, devices);
        ui.dialogs.push_back([](DialogModel& dialog) {
            QString error;
            return dialog.applyAnswer(QStringLiteral("Office Laser"), &error) ==
                   qm::platform::DialogOutcome::Accepted;
        });
        PageWriter w(state, out, fresh);
        ASSERT_TRUE(w.StartStatement());
        const size_t first = canvas().texts.size();
        const int before = fresh.LineCounter;
        // Each call uses exactly one line, with every piece at the y of the line it started on.
        w.AmountColumns(M(c.amount), QStringLiteral("INV0042"), c.broughtForward);
        EXPECT_EQ(fresh.LineCounter, before + 1);
        EXPECT_EQ(fresh.StoreSubtotal, M("100"));  // the caller adds
        QStringList pieces;
        for (size_t i = first; i < canvas().texts.size(); ++i) {
            const Text& t = canvas().texts[i];
            pieces << QStringLiteral("%1@%2").arg(t.text).arg(column(t));
            EXPECT_EQ(t.y, before * w.LinePitch());
        }
        const qm::Settings& s = state.settings;
        QStringList expected;
        if (!c.text.isEmpty())
            expected << QStringLiteral("%1@%2").arg(c.text).arg(c.column == 0 ? s.DebitTab
                                                                              : s.CreditTab);
        // Format 3 shows the subtotal plus this amount: 100 + -80 = 20 and 100 + -180 = -80.
        if (c.format == 3) {
            // The customer's running balance, signed.
            const Money running = fresh.StoreSubtotal + M(c.amount);
            expected << QStringLiteral("%1@%2")
                            .arg(Fmt(running.toString(2).toLatin1().constData()))
                            .arg(s.BalanceTab);
        }
        // The remittance copy repeats the invoice number at Ref2Tab and the amount at Debit2Tab. A
        // zero amount repeats only the invoice number, and a brought-forward line has no copy.
        if (c.remittance) {
            expected << QStringLiteral("INV0042@%1").arg(s.Ref2Tab);
            if (!c.text.isEmpty())
                expected << QStringLiteral("%1@%2").arg(c.text).arg(s.Debit2Tab);
        }
        EXPECT_EQ(pieces, expected);
        // AmountText keeps everything up to two places after the decimal point, so a trailing "
        // Cr" is dropped.
        if (!c.text.isEmpty())
            EXPECT_EQ(fresh.AmountText, c.text.left(c.text.indexOf(QLatin1Char('.')) + 3));
    }
}

TEST_F(PageWriterTest, SaleAndBroughtForwardLines) {
    useFormat(4);
    page.RemittanceColumn = false;
    start();
    writer.Format4Headings();
    qm::StatementSaleRow sale;
    sale.InvoiceNumber = QStringLiteral("00000123");
    sale.CustomerPONumber = QStringLiteral("PO-77");
    sale.InvoiceDate = QStringLiteral("05/01/2026");
    sale.Memo = QStringLiteral("Sale; Christmas order and extras");
    sale.OutstandingBalance = M("45.6");
    // The brought-forward text goes at RefTab and its amount at DebitTab.
    writer.BroughtForwardLine(M("300"));
    writer.SaleLine(sale);
    // With PrintOrder, the second sale line adds the customer's order number one line below the
    // invoice number, in the same column.
    state.settings.PrintOrder = true;
    writer.SaleLine(sale);
    const qm::Settings& s = state.settings;
    const Text& bf = at(QStringLiteral("Balance brought forward"));
    EXPECT_EQ(column(bf), s.RefTab);
    EXPECT_FALSE(printed(QStringLiteral("Balance broght forward")));
    EXPECT_EQ(column(at(Fmt("300"))), s.DebitTab);
    EXPECT_EQ(column(at(QStringLiteral("05/01/2026"))), s.DateTab);
    EXPECT_EQ(column(at(QStringLiteral("00000123"))), s.RefTab);
    EXPECT_EQ(column(at(QStringLiteral("PO-77"))), s.RefTab);
    // The memo is cut to its first 20 characters.
    EXPECT_EQ(column(at(QStringLiteral("Sale; Christmas orde"))), s.DescrTab);
    EXPECT_EQ(at(QStringLiteral("PO-77")).y - at(QStringLiteral("00000123")).y, writer.LinePitch());
}

TEST_F(PageWriterTest, StoreSubtotalRulesAndLabel) {
    struct Case {
        int format;
        QString length;
        QString style;
        int left, right;  // rule extent in twips
        bool label;
    };
    // Wide rules run from the description to past the balance column, narrow ones round the
    // balance column; format 4 (10 point body) reaches 300 further right.
    const Case cases[] = {
        {1, QStringLiteral("W"), QString(), 25 * 82 - 300, 83 * 82 + 1200, true},
        {1, QStringLiteral("N"), QStringLiteral("D"), 83 * 82 - 600, 83 * 82 + 900, false},
        {4, QStringLiteral("W"), QStringLiteral("D"), 40 * 82 - 100, 111 * 82 + 1700, true},
        {4, QString(), QString(), 111 * 82 - 500, 111 * 82 + 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format * 10 + c.label);
        useFormat(c.format);
        state.settings.PrintCardName = true;
        // W gives the wide rule, N the narrow one, and an empty length behaves as in the last
        // case. Style D draws a second rule.
        state.settings.UnderLineLength = c.length;
        state.settings.UnderLineStyle = c.style;
        devices.canvases.clear();
        PageWriterState fresh = page;
        fresh.StoreSubtotal = M("-1234.5");
        ReportOutput out(state, ui, devices);
        ui.dialogs.push_back([](DialogModel& dialog) {
            QString error;
            return dialog.applyAnswer(QStringLiteral("Office Laser"), &error) ==
                   qm::platform::DialogOutcome::Accepted;
        });
        PageWriter w(state, out, fresh);
        ASSERT_TRUE(w.StartStatement());
        const size_t lines = canvas().lines.size();
        const int y = canvas().currentY();
        const int before = fresh.LineCounter;
        w.StoreSubtotalLine();
        // A double style adds a second rule under the total and one more line to the count.
        const bool twice = c.style == QLatin1String("D");
        ASSERT_EQ(canvas().lines.size(), lines + (twice ? 2 : 1));
        const Line& rule = canvas().lines[lines];
        EXPECT_EQ(rule.x1, c.left);
        EXPECT_EQ(rule.x2, c.right);
        EXPECT_EQ(rule.y1, y + 80);
        EXPECT_EQ(rule.y2, y + 80);
        EXPECT_EQ(rule.thickness, 2);
        // The negative subtotal in brackets, no " Cr"; under the rule.
        ASSERT_TRUE(Fmt("-1234.5").endsWith(QLatin1String("(1,234.50)")));
        const Text& total = at(Fmt("-1234.5"));
        // Format 4 moves the total four columns left of BalanceTab.
        const int correction = c.format == 4 ? 4 : 0;
        EXPECT_EQ(column(total), state.settings.BalanceTab - correction);
        EXPECT_GT(total.y, rule.y1);
        EXPECT_EQ(printed(QStringLiteral("Store Subtotal")), c.label);
        if (c.label)
            EXPECT_EQ(column(at(QStringLiteral("Store Subtotal"))), state.settings.DescrTab);
        if (twice) {
            const Line& second = canvas().lines[lines + 1];
            // The second rule must fall just under the total's text, between 40 twips above and
            // 120 twips below its bottom edge.
            EXPECT_GT(second.y1, total.y + canvas().textHeight() - 40);
            EXPECT_LT(second.y1, total.y + canvas().textHeight() + 120);
        }
        // The rule, the total and the label cost four lines; a second rule costs one more.
        EXPECT_EQ(fresh.LineCounter, before + 4 + (twice ? 1 : 0));
    }
}

TEST_F(PageWriterTest, StoreSubtotalOnlyWithCustomerNames) {
    // With PrintCardName left as the fixture leaves it, the subtotal prints nothing and uses no
    // lines.
    start();
    page.StoreSubtotal = M("10");
    const int before = page.LineCounter;
    writer.StoreSubtotalLine();
    EXPECT_EQ(page.LineCounter, before);
    EXPECT_TRUE(canvas().lines.empty());
}

TEST_F(PageWriterTest, GroupTotalsWithoutDiscount) {
    const qm::Settings& s = state.settings;
    start();
    // A negative balance prints as its bracketed amount plus " Cr", four columns left of
    // BalanceTab, on the line after BalanceLine.
    page.RunningBalance = M("-250.4");
    writer.GroupTotals();
    const Text& label = at(QStringLiteral("Total Balance"));
    EXPECT_EQ(column(label), s.DateTab);
    EXPECT_EQ(line(label), s.BalanceLine + 1);
    const Text& amount = at(Fmt("-250.4") + QStringLiteral(" Cr"));
    EXPECT_EQ(column(amount), s.BalanceTab - 4);
    EXPECT_EQ(amount.y, label.y);
    // With no discount rate set there is no sub-total block.
    EXPECT_FALSE(printed(QStringLiteral("Group Sub-Total")));
}

TEST_F(PageWriterTest, GroupTotalsWithDiscount) {
    struct Case {
        int format;
        int correction;
    };
    for (const Case& c : {Case{1, 0}, Case{4, 4}, Case{5, 4}}) {
        SCOPED_TRACE(c.format);
        useFormat(c.format);
        devices.canvases.clear();
        PageWriterState fresh = page;
        fresh.RunningBalance = M("1000.10");
        fresh.GroupDiscountRate = 0.025;
        fresh.GroupAgeing.Current = M("600");
        ReportOutput out(state, ui, devices);
        ui.dialogs.push_back([](DialogModel& dialog) {
            QString error;
            return dialog.applyAnswer(QStringLiteral("Office Laser"), &error) ==
                   qm::platform::DialogOutcome::Accepted;
        });
        PageWriter w(state, out, fresh);
        ASSERT_TRUE(w.StartStatement());
        w.GroupTotals();
        const qm::Settings& s = state.settings;
        // 2.5 % of 1,000.10 is 25.0025: a discount of 25.00.
        const int column = s.BalanceTab - c.correction;
        struct Row {
            QString label;
            QString amount;
        };
        const Row rows[] = {{QStringLiteral("Group Sub-Total"), Fmt("1000.10")},
                            {QStringLiteral("Group Discount"), Fmt("25") + QStringLiteral(" Cr")},
                            {QStringLiteral("Balance"), Fmt("975.10")}};
        int previousY = -1;
        for (const Row& r : rows) {
            const Text& label = at(r.label);
            EXPECT_EQ(this->column(label), s.DescrTab) << r.label.toStdString();
            const Text* amount = nullptr;
            for (const Text& t : canvas().texts)
                if (t.text == r.amount && t.y == label.y)
                    amount = &t;
            ASSERT_NE(amount, nullptr) << r.amount.toStdString();
            EXPECT_EQ(this->column(*amount), column);
            EXPECT_GT(label.y, previousY);
            previousY = label.y;
        }
        // The sub-total starts three lines above the balance line.
        EXPECT_EQ(at(QStringLiteral("Group Sub-Total")).y / w.LinePitch() + 1, s.BalanceLine - 2);
        EXPECT_FALSE(printed(QStringLiteral("Total Balance")));
        // The discount is taken off the current ageing bucket: 600 - 25 = 575.
        EXPECT_EQ(fresh.GroupAgeing.Current, M("575"));
        // A rule between the discount and the balance.
        bool ruled = false;
        for (const Line& l : canvas().lines)
            ruled |= l.y1 == l.y2 && l.y1 > at(QStringLiteral("Group Discount")).y &&
                     l.y1 < at(QStringLiteral("Balance")).y;
        EXPECT_TRUE(ruled);
    }
}

TEST_F(PageWriterTest, GroupTotalsPastTheBalanceLineStartANewPage) {
    start();
    // Fills body lines until the counter reaches BalanceLine, which leaves no room for the totals
    // on page 1.
    while (page.LineCounter < state.settings.BalanceLine)
        writer.AmountColumns(M("1"), QStringLiteral("1"), false);
    writer.GroupTotals();
    EXPECT_EQ(at(QStringLiteral("Total Balance")).page, 2);
    EXPECT_EQ(page.PageNumber, 2);
}

TEST_F(PageWriterTest, AgeingTitlesCountBackAcrossTheYearEnd) {
    struct Case {
        int month;
        QStringList titles;
    };
    const Case cases[] = {
        {2, {"Nov", "Dec", "Jan", "Feb"}},
        {1, {"Oct", "Nov", "Dec", "Jan"}},
        {3, {"Dec", "Jan", "Feb", "Mar"}},
        {12, {"Sep", "Oct", "Nov", "Dec"}},
    };
    // The four titles end at the statement month and count back, wrapping past January; for
    // example, month 1 gives October to January.
    for (const Case& c : cases) {
        page.PeriodToMonth = c.month;
        EXPECT_EQ(writer.AgeingTitles(), c.titles) << c.month;
    }
}

TEST_F(PageWriterTest, AgeingBlockByBodyFont) {
    struct Case {
        int format;
        // Per-format column corrections for the four month titles and for the BALANCE title.
        int c[5];
        bool boxed;
    };
    const Case cases[] = {
        {1, {0, 1, 2, 2, 5}, false},
        {4, {1, 2, 3, 4, 5}, true},
        {5, {2, 3, 4, 5, 8}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        useFormat(c.format);
        state.settings.PrintAgeing = true;
        devices.canvases.clear();
        PageWriterState fresh = page;
        fresh.PeriodToMonth = 2;
        fresh.RunningBalance = M("700");
        // The four buckets print from Box1Tab to Box4Tab in this order: 400, 200, -50, 150.
        fresh.GroupAgeing = {M("400"), M("200"), M("-50"), M("150")};
        ReportOutput out(state, ui, devices);
        ui.dialogs.push_back([](DialogModel& dialog) {
            QString error;
            return dialog.applyAnswer(QStringLiteral("Office Laser"), &error) ==
                   qm::platform::DialogOutcome::Accepted;
        });
        PageWriter w(state, out, fresh);
        ASSERT_TRUE(w.StartStatement());
        const size_t lines = canvas().lines.size();
        w.GroupTotals();
        const qm::Settings& s = state.settings;
        // Month titles right-aligned like the amounts: padded to the money width.
        const QString pad(16, QLatin1Char(' '));
        const Text& nov = at(pad + QStringLiteral("Nov"));
        // std::max keeps the oldest title at column 1 or later.
        EXPECT_EQ(column(nov), std::max(1, s.Box4Tab - 2 - c.c[0]));
        EXPECT_EQ(column(at(pad + QStringLiteral("Dec"))), s.Box3Tab - 3 - c.c[1]);
        EXPECT_EQ(column(at(pad + QStringLiteral("Jan"))), s.Box2Tab - 4 - c.c[2]);
        EXPECT_EQ(column(at(pad + QStringLiteral("Feb"))), s.Box1Tab - 5 - c.c[3]);
        const Text& title = at(QStringLiteral("BALANCE"));
        EXPECT_EQ(column(title), s.BalanceTab - c.c[4]);
        EXPECT_TRUE(title.bold);
        EXPECT_EQ(nov.y, title.y);

        const Text& older = at(Fmt("150"));
        EXPECT_EQ(column(older), s.Box4Tab);
        EXPECT_EQ(column(at(Fmt("-50"))), s.Box3Tab);
        EXPECT_EQ(column(at(Fmt("200"))), s.Box2Tab);
        EXPECT_EQ(column(at(Fmt("400"))), s.Box1Tab);
        const Text* balance = nullptr;
        for (const Text& t : canvas().texts)
            if (t.text == Fmt("700") && t.y == older.y)
                balance = &t;
        ASSERT_NE(balance, nullptr);
        // The balance under the ageing moves four columns left only in the boxed formats.
        EXPECT_EQ(column(*balance), c.boxed ? s.BalanceTab - 4 : s.BalanceTab);
        if (c.boxed) {
            // The titles sit in a heading box; no "Total Balance" line.
            EXPECT_FALSE(printed(QStringLiteral("Total Balance")));
            ASSERT_GE(canvas().lines.size(), lines + 4);
            const Line& top = canvas().lines[lines];
            // The box top is 100 twips above the titles. The box is 10800 twips wide in format 4
            // and 10500 in format 5, and the amounts start at least 500 twips below its top.
            EXPECT_EQ(top.y1, nov.y - 100);
            EXPECT_EQ(top.x2 - top.x1, c.format == 4 ? 10800 : 10500);
            EXPECT_GE(older.y, top.y1 + 500);
        } else {
            // Without a box, the titles sit on AgeHdgLine and the amounts on AgeDetailLine.
            EXPECT_EQ(nov.y / w.LinePitch() + 1, s.AgeHdgLine);
            EXPECT_EQ(older.y / w.LinePitch() + 1, s.AgeDetailLine);
            EXPECT_TRUE(printed(QStringLiteral("Total Balance")));
        }
    }
}

TEST_F(PageWriterTest, AgeingWithoutTitles) {
    state.settings.PrintAgeing = true;
    // NoHeadingsRqd drops the titles, but the amounts stay on AgeDetailLine.
    state.settings.NoHeadingsRqd = true;
    start();
    page.GroupAgeing.Current = M("5");
    page.RunningBalance = M("5");
    writer.GroupTotals();
    EXPECT_FALSE(printed(QStringLiteral("BALANCE")));
    int found = 0;
    for (const Text& t : canvas().texts) {
        // Counts only the copy at Box1Tab, because the balance of 5 also prints as a 5.
        if (t.text != Fmt("5") || column(t) != state.settings.Box1Tab)
            continue;
        ++found;
        EXPECT_EQ(line(t), state.settings.AgeDetailLine);
    }
    EXPECT_EQ(found, 1);
}

TEST_F(PageWriterTest, BottomText) {
    struct Case {
        QString justify;
        bool centred;
    };
    for (const Case& c : {Case{QStringLiteral("Centre"), true}, Case{QStringLiteral("Left"), false},
                          Case{QStringLiteral("centre"), false}}) {
        SCOPED_TRACE(c.justify.toStdString());
        state.settings.PrintText = true;
        state.settings.BottomText = QStringLiteral("Payment is due by the 20th of the month");
        state.settings.BottomTextJustify = c.justify;
        devices.canvases.clear();
        PageWriterState fresh = page;
        ReportOutput out(state, ui, devices);
        ui.dialogs.push_back([](DialogModel& dialog) {
            QString error;
            return dialog.applyAnswer(QStringLiteral("Office Laser"), &error) ==
                   qm::platform::DialogOutcome::Accepted;
        });
        PageWriter w(state, out, fresh);
        ASSERT_TRUE(w.StartStatement());
        w.GroupTotals();
        const Text& text = at(state.settings.BottomText);
        EXPECT_EQ(text.y / w.LinePitch() + 1, state.settings.BottomTextLine);
        // Centred text uses the printer centring formula; any other value starts the text at
        // column 10.
        if (c.centred)
            EXPECT_EQ(text.x, canvas().printableWidth() / 2 - canvas().textWidth(text.text) / 2);
        else
            EXPECT_EQ(column(text), 10);
    }
}

TEST_F(PageWriterTest, FormatFourRemittanceAdvice) {
    useFormat(4);
    page.RemittanceColumn = false;
    state.company.AddressLine[3].clear();  // a short address still gets date and balance
    start();
    page.RunningBalance = M("1234.5");
    writer.GroupTotals();
    const qm::Settings& s = state.settings;
    // The tear-off line across the page.
    const Line& rule = canvas().lines.back();
    EXPECT_EQ(rule.x1, 0);
    EXPECT_EQ(rule.x2, canvas().printableWidth());
    // The tear-off rule lies 80 twips below the top of the line before LowerRACompanyLine.
    EXPECT_EQ(rule.y1, (s.LowerRACompanyLine - 1) * writer.LinePitch() + 80);

    const Text& title = at(QStringLiteral("Remittance Advice"));
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(column(title), s.CompanyLeft);
    EXPECT_GT(title.y, rule.y1);
    std::vector<const Text*> names;
    for (const Text& t : canvas().texts)
        if (t.text == QLatin1String("Quillmere Foods Ltd") && t.y > rule.y1)
            names.push_back(&t);
    ASSERT_EQ(names.size(), 1u);
    // Below the rule, the company name is plain and sits two lines under the title.
    EXPECT_EQ(names[0]->y - title.y, 2 * writer.LinePitch());
    EXPECT_FALSE(names[0]->bold);

    struct Piece {
        QString text;
        int column;
        int lineBelowName;
    };
    // Lines are counted from the company name: Client on the same line, the date and the second
    // address line two lines below, the balance four lines below.
    const Piece pieces[] = {
        {QStringLiteral("Client"), s.DebitTab, 0},
        {QStringLiteral("Date"), s.DebitTab, 2},
        {QStringLiteral("31/01/2026"), s.DebitTab + 18, 2},
        {QStringLiteral("Port Nelson"), s.CompanyLeft, 2},
        {QStringLiteral("Balance owing"), s.DebitTab, 4},
        {QStringLiteral("$1,234.50"), s.DebitTab + 18, 4},
    };
    for (const Piece& piece : pieces) {
        const Text* t = nullptr;
        // The last match at or below the name wins, which skips the header's copies above the
        // rule.
        for (const Text& candidate : canvas().texts)
            if (candidate.text == piece.text && candidate.y >= names[0]->y)
                t = &candidate;
        ASSERT_NE(t, nullptr) << piece.text.toStdString();
        EXPECT_EQ(column(*t), piece.column) << piece.text.toStdString();
        EXPECT_EQ(t->y - names[0]->y, piece.lineBelowName * writer.LinePitch())
            << piece.text.toStdString();
    }
    const Text* headOffice = nullptr;
    // The head office name shares the company name's line, 18 columns right of DebitTab.
    for (const Text& t : canvas().texts)
        if (t.text == page.HeadOfficeName && t.y == names[0]->y)
            headOffice = &t;
    ASSERT_NE(headOffice, nullptr);
    EXPECT_EQ(column(*headOffice), s.DebitTab + 18);
    // Everything fits the page.
    EXPECT_LE(canvas().currentY(), canvas().printableHeight());
}

TEST_F(PageWriterTest, LinesCloseUpWhenThePageLengthWouldNotFitTheSheet) {
    struct Case {
        int format;
        int ptLines;
        int pitch;
    };
    // 9 point lines are 201 twips high and 78 of them fit; 11 point lines (246) do not, nor do
    // 90 lines of 9 points.
    const Case cases[] = {
        {1, 78, 201},
        {5, 78, (16356 - 300) / 78},
        {1, 90, (16356 - 300) / 90},
        {4, 60, 223},
    };
    for (const Case& c : cases) {
        // Closed-up pitches: 16056 / 78 = 205 for 11 points, and 16056 / 90 = 178 for 90 lines.
        SCOPED_TRACE(c.format * 1000 + c.ptLines);
        state.settings.PTLines = c.ptLines;
        qm::ResetLayout(state.settings, c.format);
        state.settings.StatementFormat = c.format;
        devices.canvases.clear();
        PageWriterState fresh = page;
        ReportOutput out(state, ui, devices);
        ui.dialogs.push_back([](DialogModel& dialog) {
            QString error;
            return dialog.applyAnswer(QStringLiteral("Office Laser"), &error) ==
                   qm::platform::DialogOutcome::Accepted;
        });
        PageWriter w(state, out, fresh);
        ASSERT_TRUE(w.StartStatement());
        EXPECT_EQ(w.LinePitch(), c.pitch);
        // After moving to the last line, one more line must still fit within the printable height.
        w.AdvanceToLine(c.ptLines);
        EXPECT_LE(canvas().currentY() + w.LinePitch(), canvas().printableHeight());
    }
}

TEST_F(PageWriterTest, AdvanceToLineNeverGoesBack) {
    start();
    const int before = page.LineCounter;
    // A target at or above the next line leaves the counter alone. With before at 18 (format 1's
    // BodyTopLine), moving to 22 leaves the counter at 21, the line before the one to print on.
    writer.AdvanceToLine(before - 3);
    writer.AdvanceToLine(before + 1);
    EXPECT_EQ(page.LineCounter, before);
    writer.AdvanceToLine(before + 4);
    EXPECT_EQ(page.LineCounter, before + 3);
}

TEST_F(PageWriterTest, StatementTitleKeepsClearOfACompanyBlockOnItsLine) {
    // Format 3 puts the company block in the middle; with three address lines, phone, fax and
    // e-mail it reaches the heading line.
    useFormat(3);
    state.company.FaxNumber = QStringLiteral("03 555 0102");
    state.company.Email = QStringLiteral("accounts@quillmere-foods.example");
    start();
    const qm::Settings& s = state.settings;
    const Text& email = at(state.company.Email);
    const Text& title = at(QStringLiteral("STATEMENT"));
    const Text& label = at(QStringLiteral("For the Period "));
    ASSERT_EQ(line(email), s.MonthLine);
    ASSERT_EQ(line(title), s.MonthLine);
    // Font and weight are set to the title's so that textWidth measures it as printed; they are
    // then put back to the body font.
    canvas().setFontSize(title.fontSize);
    canvas().setBold(true);
    const int titleWidth = canvas().textWidth(title.text);
    canvas().setFontSize(9);
    canvas().setBold(false);
    // The title shrinks, staying between 8 and 12 points, so it fits between the end of the e-mail
    // text and the period label.
    EXPECT_GT(title.x, email.x + canvas().textWidth(email.text));
    EXPECT_LT(title.x + titleWidth, label.x);
    EXPECT_LT(title.fontSize, 12);
    EXPECT_GE(title.fontSize, 8);
}

TEST_F(PageWriterTest, GroupTotalsLandOnTheBalanceLineAfterRules) {
    state.settings.PrintCardName = true;
    state.settings.UnderLineLength = QStringLiteral("W");
    qm::CardRow card;
    card.Name = QStringLiteral("FreshCo Riccarton");
    start();
    for (int i = 0; i < 3; ++i) {
        writer.CustomerLine(card);
        writer.AmountColumns(M("10"), QStringLiteral("1"), false);
        writer.StoreSubtotalLine();
    }
    // The rules take less than a line each, so the print position is above the line count.
    EXPECT_LT(canvas().currentY(), page.LineCounter * writer.LinePitch());
    // GroupTotals goes by the line count, not the print position: Total Balance lands at
    // BalanceLine * pitch, which is line BalanceLine + 1.
    writer.GroupTotals();
    EXPECT_EQ(at(QStringLiteral("Total Balance")).y,
              state.settings.BalanceLine * writer.LinePitch());
}
