#pragma once

#include "shell/money.h"
#include "statements/pagewriter.h"
#include "statements/statementrun.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qm {

struct DataState;
class ReportOutput;

// One line of a shop's part of the statement: a sale of the period or the shop's balance
// brought forward.
struct FullStatementLine {
    bool BroughtForward = false;
    QString InvoiceDate;  // as the statement prints it; empty for brought-forward lines
    QString InvoiceNumber;
    QString OrderNumber;
    QString Memo;
    Money Amount;
};

struct FullStatementShop {
    QString Name;
    QString CardIdentification;
    QString Address;  // the address lines joined by ", "
    std::vector<FullStatementLine> Lines;
    Money Subtotal;
};

// The figures and texts of one group's printed statement, shop by shop: what the statement
// workbook's full layout shows. Built from the same sorted lines, brought-forward rules,
// discount and ageing as the printed statement, so its balance is the printed balance.
struct FullStatement {
    QString SelectedGroup;
    StatementHeading Heading;
    bool CustomerNames = true;             // the printed statement shows customer names and totals
    bool GroupBroughtForwardLine = false;  // one brought-forward line for the whole group
    Money GroupBroughtForward;
    std::vector<FullStatementShop> Shops;
    Money SubTotal;            // group brought-forward line and shop subtotals
    Money Discount;            // negative, or zero without a group discount
    Money Balance;             // SubTotal + Discount: the printed "Total Balance" (or "Balance")
    GroupAgeingTotals Ageing;  // the discount included in Current, as printed
    QStringList AgeingTitles;  // oldest first: three months and older, two, one, current
    bool PrintAgeing = false;
    QString BottomText;  // empty unless printed

    bool hasLines() const;
};

// The statement of the run's group from the sorted keys of BuildFullStatementKeys.
// `customerNames` is the user's own choice of printing customer names (an Excel run turns the
// setting off while it lasts): without names the printed statement carries the group's
// balance brought forward on one line, with them each shop's on its own.
FullStatement BuildFullStatement(const DataState& state, const StatementSaleTable& sales,
                                 const StatementLoopState& loop, const StatementHeading& heading,
                                 bool customerNames);

// Writes the statement on the output's open worksheet from its current row: heading block,
// column headings, a section per shop with running balances and subtotal, the group total,
// discount and balance, the ageing block and the bottom text. Totals are formulas over the
// cells above them, written with their values. Returns the row of the balance cell (0 when no
// worksheet is open).
int WriteFullStatementWorksheet(ReportOutput& output, const DataState& state,
                                const FullStatement& statement);

// The short month names over the ageing columns, oldest first, for a statement ending in
// `periodToMonth` (1..12; anything else counts as December).
QStringList AgeingMonthTitles(const DataState& state, int periodToMonth);

}  // namespace qm
