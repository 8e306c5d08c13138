#pragma once

#include "shell/money.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace qm {

struct DataState;
struct CardRow;
struct StatementSaleRow;
class ReportOutput;

namespace platform {
class PrinterCanvas;
}

// The money formatter's width for statement amounts.
inline constexpr int StatementMoneyWidth = 11;

// The text of a brought-forward line, for a customer and for a whole group.
inline QString BalanceBroughtForwardText() {
    return QStringLiteral("Balance brought forward");
}

// The ageing totals of the customers printed on one statement.
struct GroupAgeingTotals {
    Money Current;
    Money Month1;
    Money Month2;
    Money Month3Plus;
};

// What the output loop and the page writer share while a statement run prints. The output
// loop resets and adds up the totals; the page writer moves LineCounter, BodyLinesOnPage and
// the page number and clears NewStatementPending. The printer choice's cancellation is kept
// by the report output engine (ReportOutput::OutputCancelled).
struct PageWriterState {
    // Page position.
    int LineCounter = 0;      // lines used on the current page, from the top of the printable area
    int BodyLinesOnPage = 0;  // 0 until the column headings of formats 4 and 5 are on the page
    bool NewStatementPending = true;
    bool NewPagePending = false;
    int PageNumber = 0;  // 16-bit; the output loop resets it to 0 for each statement

    // Statement.
    bool RemittanceColumn =
        false;             // formats 1 to 3: invoice number and amount repeated on the right
    Money RunningBalance;  // balance of the statement so far
    Money Balance;         // the statement's total balance once its group totals are printed
    GroupAgeingTotals GroupAgeing;  // the group discount is added to Current by GroupTotals
    Money StoreSubtotal;            // total of the current customer
    int StoreLineCount = 0;
    double GroupDiscountRate = 0.0;  // fraction: 0.025 for 2.5 %; 0 = no discount

    // The addressee and the period.
    QString HeadOfficeName;
    QStringList HeadOfficeAddress;  // up to six lines; empty lines are skipped
    QString HeadOfficeId;
    QString PeriodFrom;     // "dd/mm/yyyy" (or "mm/dd/yyyy")
    QString PeriodTo;       // the statement date
    int PeriodToMonth = 0;  // 1..12, month of PeriodTo: the last ageing column

    // The text of the last line amount written by AmountColumns (absolute value, formatted).
    QString AmountText;
};

// Prints statements page by page on the run's printer, in the manner of a line printer: every
// line is built from pieces at tab columns of the body font (Arial at `BodyFont` points) and
// ended by a line feed; boxes and rules are drawn in twips. Positions come from the layout
// values of the settings record; the printer is the report output engine's, chosen by the user
// when the first statement starts.
//
// Lines are spaced evenly by the body font's height, closer when `PTLines` lines of that
// height would not fit the printable height of the paper, so a page of `PTLines` lines always
// fits the sheet. Texts in a larger font (company name, "STATEMENT") share the baseline of the
// line they are on. The parts that go on fixed lines (header lines, group totals, ageing block,
// bottom text, remittance advice) are placed exactly on them, whatever rules and boxes came
// before.
//
// The writer never adds to the totals of the state: the output loop adds each line's amount to
// StoreSubtotal and RunningBalance after AmountColumns, and the customers' ageing to
// GroupAgeing.
class PageWriter {
public:
    PageWriter(DataState& state, ReportOutput& output, PageWriterState& page);

    // Starts a statement or a new page of it: on the first call the printer choice (portrait);
    // a cancelled choice sets the engine's OutputCancelled and returns false with nothing
    // printed. Otherwise starts a new sheet when the current one was used, counts the page,
    // prints the page header (company block, statement heading with the period, addressee,
    // head office ID, GST number and page number), moves to `BodyTopLine`, prints one empty
    // line, sets the body font, clears NewStatementPending and NewPagePending and sets
    // BodyLinesOnPage to 0.
    bool StartStatement();

    // The boxed column headings of format 4 (DATE, REF, DESCRIPTION, CHARGES, CREDITS,
    // BALANCE) and format 5 (DATE, REF or INVOICE and ORDER, AMOUNT, TOTAL) at the current
    // position; BodyLinesOnPage becomes 1, LineCounter grows by 3.
    void Format4Headings();
    void Format5Headings();

    // "Customer:  " + name (and the card identification with `PrintCardID`) at `AddressLeft`,
    // and with `PrintCardAddress` the customer's address on the next line. Formats 4 and 5 get
    // their column headings first when none are on the page yet.
    void CustomerLine(const CardRow& card);

    // Prints a piece of the current line at a tab column of the body font.
    void PrintAt(int column, const QString& text);

    // Ends the current statement line with its amount: debit or credit column (format 5: one
    // column, " Cr" for credits), the running balance of format 3 (StoreSubtotal + amount),
    // and with the remittance column the invoice number and amount again on the right (not for
    // brought-forward lines). A zero amount prints no amount. LineCounter grows by 1.
    void AmountColumns(Money amount, const QString& invoiceNumber, bool broughtForward);

    // One whole sale line: date, reference (the order number with `PrintOrder`; format 5 with
    // `PrintOrderandInvoice` both numbers), format 4's memo (first 20 characters), then
    // AmountColumns with the sale's outstanding balance.
    void SaleLine(const StatementSaleRow& sale);
    // "Balance brought forward" at `RefTab` with the amount, no remittance copy: the line of
    // a customer's or of the whole group's balance before the period.
    void BroughtForwardLine(Money amount);

    // Under the customer's lines: a rule, "Store Subtotal" (wide rules only) and the signed
    // subtotal in the balance column, an empty line; with `UnderLineStyle` "D" a second rule
    // under the subtotal. Does nothing unless `PrintCardName` is set.
    void StoreSubtotalLine();

    // The end of a statement: moves down to `BalanceLine` (new page first when the page is
    // past it), group sub-total, discount and discounted balance when there is a group
    // discount (the discount is also added to GroupAgeing.Current), the "Total Balance" line,
    // the ageing block with its month titles, the bottom text, and the format 4 remittance
    // advice at the foot of the page.
    void GroupTotals();

    // A rectangle in twips drawn with the rule thickness `Underline`.
    void DrawBox(int x, int y, int width, int height);
    // A horizontal rule under the amount columns, wide or narrow as `UnderLineLength` says,
    // drawn in a line of its own (LineCounter + 1).
    void DrawRule();

    // Prints empty lines until LineCounter reaches line - 1; nothing when it is there or past.
    void AdvanceToLine(int line);

    // The month titles of the four ageing columns, oldest first (three months and older, two
    // months, one month, current): the short names of the months up to PeriodToMonth, counted
    // back across the year end.
    QStringList AgeingTitles() const;

    // The printer the statements go to, or null before the first statement (or after a
    // cancelled choice).
    platform::PrinterCanvas* canvas() const;
    // Twips from one line to the next on the pages of the current statement.
    int LinePitch() const;

private:
    platform::PrinterCanvas& p() const;
    int BodyFontSize() const;
    int Format() const;
    void SetFont(double size, bool bold);
    void SetBodyFont(bool bold = false);
    int ColumnX(int column) const;
    void ComputeLinePitch();
    void Print(const QString& text);
    void PrintPiece(int column, const QString& text, double size, bool bold);
    void PrintPieceAtX(int x, const QString& text, double size, bool bold);
    void SnapToLine(int floor);
    void Feed();
    void EndLine();
    QString MoneyText(Money value) const;
    QString PageNumberText() const;
    void PageHeader();
    void HeaderPieces(int line);
    int HeadingTextColumn() const;
    void DrawPeriodBox();
    int PeriodBoxLeft() const;
    QString PeriodLabel() const;
    QString PeriodHeadingText() const;
    void ColumnHeadingsBox(int width);
    void EndColumnHeadings();
    int ColumnCorrection() const;
    bool RuleExtent();
    void DrawRuleAt(int y);
    void Format4RemittanceAdvice(Money balance);

    DataState& m_state;
    ReportOutput& m_output;
    PageWriterState& m_page;
    int m_pitch = 200;        // twips from one line to the next
    bool m_inHeader = false;  // the page header is being printed
    int m_headingLine = 0;    // line of the statement heading; -1 once it is complete
    bool m_company2Printed = false;
    std::vector<std::pair<int, int>> m_lineSpans;  // from and to of the current line's pieces
    int m_boxTop = 0;                              // the last column headings box
    int m_boxX = 0;
    // Extent of the last rule drawn (kept for body fonts without an extent of their own).
    int m_ruleLeft = 0;
    int m_ruleRight = 0;
};

}  // namespace qm
