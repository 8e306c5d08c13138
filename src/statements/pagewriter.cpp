/*
 * Prints statement pages on the report output's printer canvas, line-printer style: pieces of text
 * go at tab columns of the body font, converted to twips, and each line ends with a feed of one
 * line pitch. StartStatement opens the printer on its first call, measures the line pitch and
 * prints the page header. While the header prints, each EndLine calls HeaderPieces, which adds the
 * statement heading and the second company name on their fixed lines. The body methods print
 * customer, sale, brought-forward and subtotal lines, and GroupTotals finishes the statement. All
 * of them read layout values from the settings and move the LineCounter shared with the output
 * loop in PageWriterState.
 */
#include "statements/pagewriter.h"

#include "loaders/datastate.h"
#include "loaders/tables.h"
#include "platform/printercanvas.h"
#include "shell/textutil.h"
#include "statements/fullstatement.h"
#include "statements/outputengine.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

constexpr int StatementTitleSize = 12;  // "STATEMENT"
constexpr int CompanyNameSize = 11;
// Room kept below the last line of a page for the boxes that are taller than the lines they
// stand in (the ageing titles' box).
constexpr int BoxAllowance = 300;
// Twips per tab column of the rule extents.
constexpr int RuleTwipsPerColumn = 82;

// Magnitude of an amount, for places where the sign is shown separately by Cr.
Money Abs(Money value) {
    return value.isNegative() ? -value : value;
}

// The credit suffix that goes with Abs: a negative amount prints as its positive text followed by
// " Cr".
QString Cr(Money value) {
    return value.isNegative() ? QStringLiteral(" Cr") : QString();
}

// The page capacity of a body font when no page length is set.
int DefaultPageLines(int bodyFont) {
    // Any other size returns 0, which ComputeLinePitch takes as no line count to fit, so the pitch
    // stays the body font's own height.
    switch (bodyFont) {
        case 8:
            return 85;
        case 9:
            return 75;
        case 10:
            return 70;
        case 11:
            return 62;
        default:
            return 0;
    }
}

}  // namespace

PageWriter::PageWriter(DataState& state, ReportOutput& output, PageWriterState& page)
    : m_state(state), m_output(output), m_page(page) {}

platform::PrinterCanvas* PageWriter::canvas() const {
    return m_output.printer();
}

platform::PrinterCanvas& PageWriter::p() const {
    return *m_output.printer();
}

// A body font of 0 or below falls back to 9 points.
int PageWriter::BodyFontSize() const {
    return m_state.settings.BodyFont > 0 ? m_state.settings.BodyFont : 9;
}

// A format of 0 counts as format 1; other values pass through unchanged.
int PageWriter::Format() const {
    const int format = m_state.settings.StatementFormat;
    return format == 0 ? 1 : format;
}

void PageWriter::SetFont(double size, bool bold) {
    p().setFontName(QStringLiteral("Arial"));
    p().setFontSize(size);
    p().setBold(bold);
}

void PageWriter::SetBodyFont(bool bold) {
    SetFont(BodyFontSize(), bold);
}

// Column 1 and anything below it map to x = 0. Column n starts n - 1 average Arial character
// widths of the body font in (size × 20 twips per point), rounded to the nearest twip; at 9 points
// column 11 is 10 × 180 × ArialAverageCharWidthEm.
int PageWriter::ColumnX(int column) const {
    if (column <= 1)
        return 0;
    return int((column - 1) * BodyFontSize() * 20.0 * platform::ArialAverageCharWidthEm + 0.5);
}

// Saves the caller's font, measures the body font's height and restores the font afterwards. With
// 75 lines and a printable height of 15300, the limit is (15300 - 300) / 75 = 200, so a body
// height of 220 becomes a pitch of 200.
void PageWriter::ComputeLinePitch() {
    const double size = p().fontSize();
    const bool bold = p().bold();
    SetBodyFont();
    int pitch = p().textHeight();
    const int lines =
        m_state.settings.PTLines > 0 ? m_state.settings.PTLines : DefaultPageLines(BodyFontSize());
    if (lines > 0)
        pitch = std::min(pitch, (p().printableHeight() - BoxAllowance) / lines);
    // The pitch is held at 1 or more, so every feed moves down.
    m_pitch = std::max(pitch, 1);
    SetFont(size, bold);
}

int PageWriter::LinePitch() const {
    return m_pitch;
}

// Without a printer this does nothing, so the body methods can be called before any statement has
// started.
void PageWriter::PrintAt(int column, const QString& text) {
    if (!canvas())
        return;
    p().setCurrentX(ColumnX(column));
    Print(text);
}

// Records the span from the X before printing to the X after it; HeaderPieces reads these spans to
// find how far the line is already filled.
void PageWriter::Print(const QString& text) {
    const int x = p().currentX();
    p().print(text);
    m_lineSpans.push_back({x, p().currentX()});
}

void PageWriter::PrintPiece(int column, const QString& text, double size, bool bold) {
    PrintPieceAtX(ColumnX(column), text, size, bold);
}

// A piece in another font on the same baseline as the body font's text of the line.
void PageWriter::PrintPieceAtX(int x, const QString& text, double size, bool bold) {
    // The body height has to be measured before the font changes, because the raise is the
    // difference between the two heights.
    SetBodyFont();
    const int bodyHeight = p().textHeight();
    SetFont(size, bold);
    // Arial's ascent is 1854 of its 2288 units of height.
    const int raise = (p().textHeight() - bodyHeight) * 1854 / 2288;
    const int y = p().currentY();
    p().setCurrentY(y - raise);
    p().setCurrentX(x);
    Print(text);
    // Restores Y so that later pieces of the line stay on the body baseline; X is left at the end
    // of this piece.
    p().setCurrentY(y);
    SetBodyFont();
}

// Sets Y from the line's own Y plus the pitch, not from the canvas's line advance, and clears the
// spans for the new line. It leaves LineCounter alone, so callers that use it directly count the
// lines themselves.
void PageWriter::Feed() {
    m_lineSpans.clear();
    const int y = p().currentY();
    p().endLine();
    p().setCurrentX(0);
    p().setCurrentY(y + m_pitch);
}

void PageWriter::EndLine() {
    if (!canvas())
        return;
    // LineCounter + 1 is the number of the line being ended. Its fixed header pieces are printed
    // before the feed, so they share the line with whatever is already on it.
    if (m_inHeader)
        HeaderPieces(m_page.LineCounter + 1);
    Feed();
    ++m_page.LineCounter;
}

void PageWriter::AdvanceToLine(int line) {
    if (!canvas())
        return;
    const int from = p().currentY();
    while (m_page.LineCounter < line - 1) EndLine();
    if (m_page.LineCounter == line - 1)
        SnapToLine(from);
}

// The parts placed on fixed lines go exactly there: lines that follow rules sit a little higher
// than their line number says and move down to it; after a box taller than the lines it
// counts for, the empty lines give way so the page keeps its length, but nothing moves above
// `floor`, the foot of what was printed before.
void PageWriter::SnapToLine(int floor) {
    p().setCurrentY(std::max(m_page.LineCounter * m_pitch, floor));
}

QString PageWriter::MoneyText(Money value) const {
    int decimals = 0;
    int width = 0;
    bool withDollar = false;
    bool negative = false;
    return FormatMoneyText(value, decimals, width, StatementMoneyWidth, withDollar, QString(),
                           negative);
}

// ---------------------------------------------------------------------------------------------
// Statements and pages

bool PageWriter::StartStatement() {
    // Header positions are absolute line numbers, so the count restarts before anything is placed
    // on the new page.
    m_page.LineCounter = 0;
    if (!canvas()) {
        // Once the printer choice has been cancelled, no further statement asks again.
        if (m_output.OutputCancelled)
            return false;
        m_output.Orientation = 1;
        if (!m_output.PrinterSetUp())
            return false;
    } else if (p().hasOutput()) {
        p().newPage();
    }
    ++m_page.PageNumber;
    p().setFontName(QStringLiteral("Arial"));
    // The pitch is measured again for every page, after the font name is set.
    ComputeLinePitch();
    PageHeader();

    SetBodyFont();
    // The one empty line under the header; EndLine counts it.
    EndLine();
    // Both requests are met by this page; a request left set would start page after page.
    m_page.NewStatementPending = false;
    m_page.NewPagePending = false;
    m_page.BodyLinesOnPage = 0;
    return true;
}

// A negative page number gets no space, so its minus sign follows "Page" directly.
QString PageWriter::PageNumberText() const {
    return QStringLiteral("Page") + (m_page.PageNumber >= 0 ? QStringLiteral(" ") : QString()) +
           QString::number(m_page.PageNumber);
}

void PageWriter::PageHeader() {
    const Settings& s = m_state.settings;
    const CompanyFileInfo& company = m_state.company;
    // While m_inHeader is set, each EndLine calls HeaderPieces. Resetting the heading and
    // second-company flags lets each page print them once.
    m_inHeader = true;
    m_headingLine = 0;
    m_company2Printed = false;
    SetBodyFont();

    // Company block.
    if (s.PrintCompanyHdr) {
        AdvanceToLine(s.CompanyLine);
        PrintPiece(s.CompanyLeft, company.CompanyName, CompanyNameSize, true);
        EndLine();
        // Company address lines are read from indexes 1 to 6; empty ones are skipped, so the lines
        // below move up.
        for (int i = 1; i <= 6; ++i) {
            if (company.AddressLine[i].isEmpty())
                continue;
            PrintAt(s.CompanyLeft, company.AddressLine[i]);
            EndLine();
        }
        // The contact lines are indented one column to the right of the company block.
        for (const QString& contact : {company.Phone, company.FaxNumber, company.Email}) {
            if (contact.isEmpty())
                continue;
            PrintAt(s.CompanyLeft + 1, contact);
            EndLine();
        }
    }

    // Addressee (the statement heading joins in on its own line as the lines go by).
    AdvanceToLine(std::min(s.MonthLine, s.AddressLine));
    AdvanceToLine(s.AddressLine);
    SetBodyFont(true);
    PrintAt(s.AddressLeft, m_page.HeadOfficeName);
    // With the remittance column, the head office name is also printed at MonthLeft on the same
    // line.
    if (m_page.RemittanceColumn)
        PrintAt(s.MonthLeft, m_page.HeadOfficeName);
    SetBodyFont();
    EndLine();
    int addressLines = 0;
    for (const QString& line : m_page.HeadOfficeAddress) {
        // At most six non-empty address lines are printed; empty lines don't count toward the six.
        if (line.isEmpty() || addressLines == 6)
            continue;
        ++addressLines;
        PrintAt(s.AddressLeft, line);
        EndLine();
    }
    // The ID line needs both the flag and a non-empty label text.
    if (s.PrintHeadOffID && !s.HeadOffIDText.isEmpty()) {
        PrintAt(s.AddressLeft, s.HeadOffIDText + QStringLiteral(" ") + m_page.HeadOfficeId);
        EndLine();
    }

    // GST number and page number.
    AdvanceToLine(s.PageNbrLine);
    SetBodyFont();
    bool gstPrinted = false;
    if (s.PrintGSTNo && !company.GSTRegistrationNumber.isEmpty()) {
        // Only the country code "NZ" gets the GST label; every other value gets ABN.
        const QString label = company.DataFileCountry == QLatin1String("NZ")
                                  ? QStringLiteral("GST No: ")
                                  : QStringLiteral("ABN: ");
        // Format 5 moves the number five columns to the left of MonthLeft.
        PrintAt(Format() == 5 ? s.MonthLeft - 5 : s.MonthLeft,
                label + company.GSTRegistrationNumber);
        gstPrinted = true;
    }
    // With the remittance column the page number goes at PageNbrLeft, without a GST number at
    // BalanceTab, and otherwise eight spaces after the GST text, continuing from the current X.
    if (m_page.RemittanceColumn)
        PrintAt(s.PageNbrLeft, PageNumberText());
    else if (!gstPrinted)
        PrintAt(s.BalanceTab, PageNumberText());
    else
        Print(QString(8, QLatin1Char(' ')) + PageNumberText());
    EndLine();

    // Header mode ends only after this advance, so fixed pieces still land on lines up to
    // BodyTopLine - 1. A heading line at or below BodyTopLine is not printed by the header.
    AdvanceToLine(s.BodyTopLine);
    m_inHeader = false;
}

// The pieces of the page header that belong to fixed lines whatever else is printed there:
// the statement heading on `MonthLine` and the next line, and the company name over the
// remittance column on `Company2Line`.
void PageWriter::HeaderPieces(int line) {
    const Settings& s = m_state.settings;
    const int format = Format();

    // The flag keeps the name from printing twice if the same line number is ended again.
    if (m_page.RemittanceColumn && s.PrintCompanyHdr && s.Company2Line > 0 &&
        line == s.Company2Line && !m_company2Printed) {
        PrintPiece(s.Company2Left, m_state.company.CompanyName, CompanyNameSize, true);
        m_company2Printed = true;
    }

    // m_headingLine is 0 until the heading starts. Setting it to this line makes the next line
    // print the period text.
    if (m_headingLine == 0 && line == s.MonthLine) {
        m_headingLine = line;
        // "STATEMENT" ends clear of the period text at MonthLeft and of the period's box.
        const QString title = QStringLiteral("STATEMENT");
        SetFont(StatementTitleSize, true);
        const int titleWidth = p().textWidth(title);
        SetBodyFont();
        // For formats 4 and 5 the title has to end before the period box; for the others, before
        // the MonthLeft column.
        const int limit = format >= 4 ? PeriodBoxLeft() : ColumnX(s.MonthLeft);
        const int gap = ColumnX(3);
        // Clear of what the line already holds on its left (the company block), in a smaller
        // size when the room between is narrow.
        int lineEnd = 0;
        // Only spans starting left of limit - gap count, which leaves out anything already printed
        // on the right, such as the remittance copy of the name.
        for (const auto& [from, to] : m_lineSpans)
            if (from < limit - gap)
                lineEnd = std::max(lineEnd, to);
        // The title ends one gap before the limit but no further right than twelve columns left of
        // MonthLeft, and never left of 0.
        int titleX = std::max(0, std::min(ColumnX(s.MonthLeft - 12), limit - titleWidth - gap));
        double titleSize = StatementTitleSize;
        // On overlap, the title moves to one gap past the left content and shrinks in proportion
        // to the room, rounded down to half points, with 8 as the smallest size. For example,
        // titleWidth 1200 and room 900 give floor(12 × 900 × 2 / 1200) / 2 = 9 points.
        if (lineEnd > 0 && titleX < lineEnd + gap) {
            titleX = lineEnd + gap;
            const int room = limit - gap - titleX;
            titleSize = std::max(8.0, std::floor(StatementTitleSize * room * 2.0 / titleWidth) / 2);
        }
        PrintPieceAtX(titleX, title, titleSize, true);
        SetBodyFont();
        if (format <= 3) {
            PrintAt(s.MonthLeft, PeriodLabel());
        } else {
            PrintAt(HeadingTextColumn(), PeriodLabel());
            DrawPeriodBox();
        }
        // Returning here leaves the period text for the next line.
        return;
    }
    // Setting -1 stops the period text from printing again on this page.
    if (m_headingLine > 0 && line == m_headingLine + 1) {
        m_headingLine = -1;  // done
        SetBodyFont();
        PrintAt(format <= 3 ? s.MonthLeft : HeadingTextColumn(), PeriodHeadingText());
    }
}

// Format 5 puts the text three columns left of MonthLeft; otherwise it goes five columns right for
// a date-only heading and two for a period.
int PageWriter::HeadingTextColumn() const {
    const Settings& s = m_state.settings;
    if (Format() == 5)
        return s.MonthLeft - 3;
    return s.StatementDateOnly ? s.MonthLeft + 5 : s.MonthLeft + 2;
}

// The box around the period of formats 4 and 5: from its left edge (8000 twips in from the
// left, 7500 for a period with a start date, further left when the text starts there) around
// the heading line and the period line below it.
void PageWriter::DrawPeriodBox() {
    // Measures with the current font, which the caller has just set to the body font.
    const QString period = PeriodHeadingText();
    const int textX = ColumnX(HeadingTextColumn());
    const int left = PeriodBoxLeft();
    // The right edge is 150 twips past the wider of the label and the period text, but stays at
    // least 20 twips inside the printable width.
    int right = textX + std::max(p().textWidth(PeriodLabel()), p().textWidth(period)) + 150;
    right = std::min(right, p().printableWidth() - 20);
    // Starts 60 twips above the label line and covers it and the period line below, with 60 twips
    // to spare at the bottom.
    const int top = p().currentY() - 60;
    const int height = 2 * m_pitch + 120;
    DrawBox(left, top, right - left, height);
}

int PageWriter::PeriodBoxLeft() const {
    const int stated = m_state.settings.StatementDateOnly ? 8000 : 7500;
    // The left edge is never closer than 150 twips to the start of the text.
    return std::min(stated, ColumnX(HeadingTextColumn()) - 150);
}

QString PageWriter::PeriodLabel() const {
    if (Format() <= 3)
        return m_state.settings.StatementDateOnly ? QStringLiteral("Period Ended ")
                                                  : QStringLiteral("For the Period ");
    return m_state.settings.StatementDateOnly ? QStringLiteral("Date")
                                              : QStringLiteral("For the Period");
}

QString PageWriter::PeriodHeadingText() const {
    return m_state.settings.StatementDateOnly
               ? m_page.PeriodTo
               : m_page.PeriodFrom + QStringLiteral(" to ") + m_page.PeriodTo;
}

// ---------------------------------------------------------------------------------------------
// Body

void PageWriter::ColumnHeadingsBox(int width) {
    // A 500-twip-high box starting 500 twips right of the current X; the headings print 100 twips
    // below its top. Top and X are kept so that EndColumnHeadings can continue under the box.
    const int x = p().currentX() + 500;
    const int y = p().currentY();
    DrawBox(x, y, width, 500);
    p().setCurrentX(x);
    p().setCurrentY(y + 100);
    m_boxTop = y;
    m_boxX = x;
}

void PageWriter::EndColumnHeadings() {
    // Uses the canvas's endLine, not EndLine, so LineCounter doesn't move here; the callers add
    // the box's lines.
    p().endLine();
    SetBodyFont();
    p().setCurrentX(m_boxX);
    p().setCurrentY(m_boxTop + 500);
}

void PageWriter::Format4Headings() {
    if (!canvas())
        return;
    const Settings& s = m_state.settings;
    p().setCurrentX(0);
    ColumnHeadingsBox(10800);
    SetBodyFont(true);
    PrintAt(s.DateTab, QStringLiteral("DATE"));
    PrintAt(s.RefTab, QStringLiteral("REF"));
    PrintAt(s.DescrTab, QStringLiteral("DESCRIPTION"));
    PrintAt(s.DebitTab, QStringLiteral("CHARGES"));
    PrintAt(s.CreditTab - 2, QStringLiteral("CREDITS"));
    PrintAt(s.BalanceTab - 7, QStringLiteral("BALANCE"));
    EndColumnHeadings();
    // BodyLinesOnPage becomes non-zero, so CustomerLine doesn't repeat the headings on this page.
    m_page.BodyLinesOnPage = 1;
    m_page.LineCounter += 3;
}

void PageWriter::Format5Headings() {
    if (!canvas())
        return;
    const Settings& s = m_state.settings;
    p().setCurrentX(0);
    ColumnHeadingsBox(10500);
    SetBodyFont(true);
    PrintAt(s.DateTab, QStringLiteral("DATE"));
    if (s.PrintOrderandInvoice) {
        PrintAt(s.RefTab - 2, QStringLiteral("INVOICE"));
        PrintAt(s.Ref2Tab - 3, QStringLiteral("ORDER"));
    } else {
        PrintAt(s.RefTab - 2, QStringLiteral("REF"));
    }
    PrintAt(s.DebitTab - 1, QStringLiteral("AMOUNT"));
    PrintAt(s.BalanceTab - 6, QStringLiteral("TOTAL"));
    EndColumnHeadings();
    m_page.BodyLinesOnPage = 1;
    m_page.LineCounter += 3;
}

void PageWriter::CustomerLine(const CardRow& card) {
    if (!canvas())
        return;
    const Settings& s = m_state.settings;
    // The headings print once per page, because StartStatement resets BodyLinesOnPage to 0.
    if (m_page.BodyLinesOnPage == 0) {
        if (Format() == 4)
            Format4Headings();
        else if (Format() == 5)
            Format5Headings();
    }
    SetBodyFont();
    QString text = QStringLiteral("Customer:  ") + card.Name;
    if (s.PrintCardID)
        text += QStringLiteral("   ") + card.CardIdentification;
    PrintAt(s.AddressLeft, text);
    EndLine();

    if (s.PrintCardAddress) {
        // A PrintAddressNbr of 2 picks the second address; any other value picks the first.
        const int location = s.PrintAddressNbr == 2 ? 2 : 1;
        const FiveLineAddress& address = card.AddressLines[location];
        QString line = QString(11, QLatin1Char(' ')) + address[1];
        for (int i = 2; i <= 5; ++i)
            if (!address[i].isEmpty())
                line += QStringLiteral(", ") + address[i];
        PrintAt(s.AddressLeft, line);
        EndLine();
    }
}

void PageWriter::AmountColumns(Money amount, const QString& invoiceNumber, bool broughtForward) {
    if (!canvas())
        return;
    const Settings& s = m_state.settings;
    const int format = Format();
    SetBodyFont();
    // The absolute amount text is kept in the shared state as well as being printed.
    m_page.AmountText = MoneyText(Abs(amount));
    if (!amount.isZero()) {
        // Format 5 has one amount column and marks credits with " Cr"; the other formats pick the
        // credit or debit column by sign.
        if (format == 5)
            PrintAt(s.DebitTab, m_page.AmountText + Cr(amount));
        else
            PrintAt(amount.isNegative() ? s.CreditTab : s.DebitTab, m_page.AmountText);
    }
    if (format == 3)
        PrintAt(s.BalanceTab, MoneyText(m_page.StoreSubtotal + amount));
    // The remittance copy prints the absolute amount without a credit mark.
    if (m_page.RemittanceColumn && !broughtForward) {
        PrintAt(s.Ref2Tab, invoiceNumber);
        if (!amount.isZero())
            PrintAt(s.Debit2Tab, m_page.AmountText);
    }
    EndLine();
}

void PageWriter::SaleLine(const StatementSaleRow& sale) {
    if (!canvas())
        return;
    const Settings& s = m_state.settings;
    SetBodyFont();
    PrintAt(s.DateTab, sale.InvoiceDate);
    // Format 5 with both numbers puts the invoice at RefTab and the order at Ref2Tab; otherwise
    // one number goes at RefTab, chosen by PrintOrder.
    if (Format() == 5 && s.PrintOrderandInvoice) {
        PrintAt(s.RefTab, sale.InvoiceNumber);
        PrintAt(s.Ref2Tab, sale.CustomerPONumber);
    } else {
        PrintAt(s.RefTab, s.PrintOrder ? sale.CustomerPONumber : sale.InvoiceNumber);
    }
    if (Format() == 4)
        PrintAt(s.DescrTab, sale.Memo.left(20));
    AmountColumns(sale.OutstandingBalance, sale.InvoiceNumber, false);
}

void PageWriter::BroughtForwardLine(Money amount) {
    if (!canvas())
        return;
    SetBodyFont();
    PrintAt(m_state.settings.RefTab, BalanceBroughtForwardText());
    AmountColumns(amount, QString(), true);
}

// Moves group amounts four columns left for format 5 and for format 4 at 10 points; otherwise
// there is no shift.
int PageWriter::ColumnCorrection() const {
    const int format = Format();
    return format == 5 || (format == 4 && BodyFontSize() == 10) ? 4 : 0;
}

void PageWriter::StoreSubtotalLine() {
    if (!canvas() || !m_state.settings.PrintCardName)
        return;
    const Settings& s = m_state.settings;
    DrawRule();
    SetBodyFont();
    // The label needs a positive DescrTab and wide rules.
    if (s.DescrTab > 0 && s.UnderLineLength == QLatin1String("W"))
        PrintAt(s.DescrTab, QStringLiteral("Store Subtotal"));
    PrintAt(s.BalanceTab - ColumnCorrection(), MoneyText(m_page.StoreSubtotal));
    Feed();
    Feed();
    // Feed doesn't count lines, so the subtotal line and the empty line are counted here.
    m_page.LineCounter += 3;
    if (s.UnderLineStyle == QLatin1String("D")) {
        // The second rule goes under the subtotal, in the empty line below it.
        const int y = p().currentY();
        p().setCurrentY(y - 200);
        DrawRuleAt(p().currentY() + 80);
        p().setCurrentY(y);
        ++m_page.LineCounter;
    }
}

void PageWriter::DrawBox(int x, int y, int width, int height) {
    if (!canvas())
        return;
    p().drawBox(x, y, width, height, m_state.settings.Underline);
}

// Converts tab columns to twips at 82 per column for 9 and 10 points. Wide rules start from
// DescrTab, narrow ones from BalanceTab. For example, narrow at 9 points with BalanceTab 80 gives
// 5960 to 7460. A false return makes DrawRuleAt draw nothing.
bool PageWriter::RuleExtent() {
    const Settings& s = m_state.settings;
    const int k = RuleTwipsPerColumn;
    const bool wide = s.UnderLineLength == QLatin1String("W");
    const int body = BodyFontSize();
    if (body == 9) {
        m_ruleLeft = wide ? s.DescrTab * k - 300 : s.BalanceTab * k - 600;
        m_ruleRight = wide ? s.BalanceTab * k + 1200 : s.BalanceTab * k + 900;
    } else if (body == 10) {
        m_ruleLeft = wide ? s.DescrTab * k - 100 : s.BalanceTab * k - 500;
        m_ruleRight = wide ? s.BalanceTab * k + 1400 : s.BalanceTab * k + 1000;
    } else {
        // Other body fonts: the 9 point rule grown with the font, on the font's own columns.
        const double column = body * 20.0 * platform::ArialAverageCharWidthEm;
        const double scale = body / 9.0;
        m_ruleLeft = wide ? int(s.DescrTab * column - 300 * scale)
                          : int(s.BalanceTab * column - 600 * scale);
        m_ruleRight = int(s.BalanceTab * column + (wide ? 1200 : 900) * scale);
    }
    // Wide format 4 rules reach 300 twips further right.
    if (wide && Format() == 4)
        m_ruleRight += 300;
    return m_ruleRight > m_ruleLeft;
}

void PageWriter::DrawRuleAt(int y) {
    if (RuleExtent())
        p().drawLine(m_ruleLeft, y, m_ruleRight, y, m_state.settings.Underline);
}

void PageWriter::DrawRule() {
    if (!canvas())
        return;
    // The rule takes a line of its own: 80 twips under the line above, and the next line
    // starts a little higher than a full line further down.
    const int y = p().currentY();
    DrawRuleAt(y + 80);
    p().setCurrentX(0);
    // The next line starts 100 twips higher than a full pitch below, which SnapToLine later
    // corrects.
    p().setCurrentY(y - 100 + m_pitch);
    ++m_page.LineCounter;
}

// ---------------------------------------------------------------------------------------------
// End of a statement

QStringList PageWriter::AgeingTitles() const {
    return AgeingMonthTitles(m_state, m_page.PeriodToMonth);
}

void PageWriter::GroupTotals() {
    if (!canvas())
        return;
    const Settings& s = m_state.settings;
    const int format = Format();

    // A page already past the balance line gets a new page first; a failed start ends the totals.
    if (m_page.LineCounter > s.BalanceLine - 1) {
        if (!StartStatement())
            return;
    }
    const bool discounted = m_page.GroupDiscountRate > 0;
    const int emptyLines = s.BalanceLine - m_page.LineCounter - (discounted ? 3 : 0);
    const int from = p().currentY();
    for (int i = 0; i < emptyLines; ++i) EndLine();
    // A negative count means the page has already used those lines, so no snap is made and
    // printing continues where it is.
    if (emptyLines >= 0)
        SnapToLine(from);

    SetBodyFont();
    Money balance = m_page.RunningBalance;
    if (discounted) {
        // The discount is the balance times the rate, rounded to cents and negated: 1000.00 at
        // 0.025 gives -25.00, so the balance becomes 975.00 and Current drops by 25.00.
        const Money discount = -Money::fromDouble(
            RoundToPlaces(m_page.RunningBalance.toDouble() * m_page.GroupDiscountRate, 2));
        balance = m_page.RunningBalance + discount;
        m_page.GroupAgeing.Current += discount;
        const int column = s.BalanceTab - ColumnCorrection();
        const int start = m_page.LineCounter;

        PrintAt(s.DescrTab, QStringLiteral("Group Sub-Total"));
        PrintAt(column, MoneyText(m_page.RunningBalance) + Cr(m_page.RunningBalance));
        EndLine();
        PrintAt(s.DescrTab, QStringLiteral("Group Discount"));
        if (!discount.isZero())
            PrintAt(column, MoneyText(Abs(discount)) + Cr(discount));
        EndLine();
        DrawRule();
        SetBodyFont();
        PrintAt(s.DescrTab, QStringLiteral("Balance"));
        if (!balance.isZero())
            PrintAt(column, MoneyText(Abs(balance)) + Cr(balance));
        EndLine();
        // The block counts as five lines whatever the calls above counted.
        m_page.LineCounter = start + 5;
    }
    m_page.Balance = balance;

    // The "Total Balance" line is printed only without a discount and not when formats 4 and 5
    // print ageing.
    if (!discounted && !((format == 4 || format == 5) && s.PrintAgeing)) {
        PrintAt(s.DateTab, QStringLiteral("Total Balance"));
        PrintAt(s.BalanceTab - 4, MoneyText(balance) + Cr(balance));
        EndLine();
    }

    if (s.PrintAgeing) {
        if (!s.NoHeadingsRqd) {
            AdvanceToLine(s.AgeHdgLine);
            const bool boxed = format == 4 || format == 5;
            if (boxed) {
                p().setCurrentX(0);
                ColumnHeadingsBox(format == 4 ? 10800 : 10500);
            }
            // Leftward shifts of the five titles for each body font; sizes other than 9 to 11
            // shift only BALANCE, by 5.
            int c[5] = {0, 0, 0, 0, 5};
            switch (BodyFontSize()) {
                case 9:
                    c[0] = 0, c[1] = 1, c[2] = 2, c[3] = 2, c[4] = 5;
                    break;
                case 10:
                    c[0] = 1, c[1] = 2, c[2] = 3, c[3] = 4, c[4] = 5;
                    break;
                case 11:
                    c[0] = 2, c[1] = 3, c[2] = 4, c[3] = 5, c[4] = 8;
                    break;
                default:
                    break;
            }
            QStringList titles = AgeingTitles();
            for (QString& title : titles) PadToWidth(title, StatementMoneyWidth, 0);
            SetBodyFont(true);
            // The titles go from oldest at Box4Tab to current at Box1Tab, each moved 2 to 5
            // columns left plus the font shift.
            PrintAt(s.Box4Tab - 2 - c[0], titles[0]);
            PrintAt(s.Box3Tab - 3 - c[1], titles[1]);
            PrintAt(s.Box2Tab - 4 - c[2], titles[2]);
            PrintAt(s.Box1Tab - 5 - c[3], titles[3]);
            PrintAt(s.BalanceTab - c[4], QStringLiteral("BALANCE"));
            if (boxed) {
                EndColumnHeadings();
                // The boxed headings end with the canvas's endLine, so their line is counted here.
                ++m_page.LineCounter;
            } else {
                SetBodyFont();
                EndLine();
            }
        }
        AdvanceToLine(s.AgeDetailLine);
        SetBodyFont();
        const GroupAgeingTotals& ageing = m_page.GroupAgeing;
        PrintAt(s.Box4Tab, MoneyText(ageing.Month3Plus));
        PrintAt(s.Box3Tab, MoneyText(ageing.Month2));
        PrintAt(s.Box2Tab, MoneyText(ageing.Month1));
        PrintAt(s.Box1Tab, MoneyText(ageing.Current));
        // Formats 4 and 5 print the balance four columns left of BalanceTab.
        PrintAt(format == 4 || format == 5 ? s.BalanceTab - 4 : s.BalanceTab, MoneyText(balance));
        EndLine();
    }

    if (s.PrintText) {
        AdvanceToLine(s.BottomTextLine);
        SetBodyFont();
        // For "Centre", CentreOnPrinter positions the text and Print continues at the current X;
        // any other value prints at column 10.
        if (s.BottomTextJustify == QLatin1String("Centre")) {
            m_output.CentreOnPrinter(s.BottomText);
            Print(s.BottomText);
        } else {
            PrintAt(10, s.BottomText);
        }
        EndLine();
    }

    if (format == 4)
        Format4RemittanceAdvice(balance);
}

void PageWriter::Format4RemittanceAdvice(Money balance) {
    const Settings& s = m_state.settings;
    const CompanyFileInfo& company = m_state.company;
    AdvanceToLine(s.LowerRACompanyLine);

    // The tear-off line across the page.
    const int y = p().currentY();
    // The tear-off line runs the full printable width 80 twips below the current Y; the next line
    // then starts pitch - 100 below, as after DrawRule.
    p().drawLine(0, y + 80, p().printableWidth(), y + 80, s.Underline);
    p().setCurrentX(0);
    p().setCurrentY(y - 100 + m_pitch);
    ++m_page.LineCounter;

    SetBodyFont(true);
    PrintAt(s.CompanyLeft, QStringLiteral("Remittance Advice"));
    SetBodyFont();
    EndLine();
    EndLine();

    // The labels share column x, and their values go 18 columns to its right.
    const int x = Format() == 5 ? s.BalanceTab - 25 : s.DebitTab;
    PrintAt(s.CompanyLeft, company.CompanyName);
    PrintAt(x, QStringLiteral("Client"));
    PrintAt(x + 18, m_page.HeadOfficeName);
    EndLine();

    QStringList address;
    for (int i = 1; i <= 6; ++i)
        if (!company.AddressLine[i].isEmpty())
            address << company.AddressLine[i];
    // The date and the balance owing have their lines even beside a short address.
    while (address.size() < 4) address << QString();
    QString owing = MoneyText(balance);
    while (owing.startsWith(QLatin1Char(' '))) owing.remove(0, 1);
    for (int i = 0; i < address.size(); ++i) {
        PrintAt(s.CompanyLeft, address.at(i));
        // The second address row carries the date and the fourth carries the balance owing.
        if (i == 1) {
            PrintAt(x, QStringLiteral("Date"));
            PrintAt(x + 18, m_page.PeriodTo);
        } else if (i == 3) {
            PrintAt(x, QStringLiteral("Balance owing"));
            PrintAt(x + 18, QStringLiteral("$") + owing);
        }
        EndLine();
    }
}

}  // namespace qm
