#pragma once

#include "loaders/tables.h"
#include "shell/money.h"
#include "statements/pagewriter.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

namespace qm {

struct DataState;
class ReportOutput;
namespace platform {
class Progress;
class Ui;
}  // namespace platform

// What the statement run's output loop keeps while the lines of one statement are written.
// The run fills the inputs; `Page` is shared with the page writer.
struct StatementLoopState {
    // Inputs of the run.
    QString SelectedGroup;
    qint32 HeadOfficeCard = 0;        // card position of the group's head office, 0: none
    std::vector<QString> CardGroups;  // by card position: the card's group
    std::vector<bool> CardTicked;     // by card position: the customer was ticked
    Money GroupBroughtForward;
    bool ExcelOutput = false;
    // Lets lines of another group through (a choice left by the output options dialog).
    bool AnyKeyGroup = false;

    // The sorted keys, one per statement line.
    QStringList SortKeys;
    int SortKeyLength = 67;
    int KeyDatePos = 51;
    int KeyNumberWidth = 5;  // the width of the number that ends each key

    // Page position, running totals, addressee and period, shared with the page writer.
    PageWriterState Page;
    QString PreviousGroup;
    QString PreviousCustomer;
    // Cards whose ageing is already in the statement's ageing totals: a customer whose lines
    // are interleaved with others' (format 2 without names) counts once.
    QSet<qint32> AgedCards;
    bool GroupBroughtForwardPrinted = false;
    bool OutputCancelled = false;  // the user cancelled the printer choice

    bool EntriesOutput = false;  // at least one line was printed or written
    Money ExcelTotal;
};

// The page writer's operations the output loop calls for printed statements; they work on
// the loop's Page state.
class StatementPages {
public:
    virtual ~StatementPages() = default;
    // Starts a new statement or a new page (page header; the printer choice on the first one).
    // False when the user cancelled the printer choice.
    virtual bool StartStatement() = 0;
    virtual void Format4Headings() = 0;
    virtual void Format5Headings() = 0;
    virtual void CustomerLine(const CardRow& card) = 0;
    // A piece of the current line at a tab column.
    virtual void PrintAt(int column, const QString& text) = 0;
    // The amount columns that end every statement line; brought-forward lines get no
    // remittance copy.
    virtual void AmountColumns(Money amount, const QString& invoiceNumber, bool broughtForward) = 0;
    virtual void StoreSubtotalLine() = 0;
    // Group sub-total, discount, balance, ageing, bottom text and remittance advice.
    virtual void GroupTotals() = 0;
};

// The page writer of the report output engine's printer, over the loop's Page state.
std::unique_ptr<StatementPages> MakeStatementPages(DataState& state, ReportOutput& output,
                                                   StatementLoopState& loop);

// Builds and sorts the keys of the statement lines: one per listed sale of a ticked customer
// of the group (the head office's own left out with `ExcludeHeadOff`), and for printed output
// one per customer of the group with a balance brought forward. Sets SortKeyLength and
// KeyDatePos.
void BuildStatementKeys(const DataState& state, const StatementSaleTable& sales,
                        StatementLoopState& loop);

// The keys of a printed statement with customer names (long keys, brought-forward keys as
// printed output has them), whatever the run's output: the full statement workbook walks them.
void BuildFullStatementKeys(const DataState& state, const StatementSaleTable& sales,
                            StatementLoopState& loop);

// Writes the sorted lines: to the statement worksheet of `output` when ExcelOutput is set,
// otherwise through `pages` with the customer and group breaks, brought-forward lines and page
// breaks; then the finish (group totals, "No entries to print", or the worksheet's total row).
// Stops early when the user cancels the printer choice or the windows can no longer be
// answered.
void WriteStatementLines(DataState& state, platform::Ui& ui, platform::Progress& progress,
                         ReportOutput& output, StatementPages* pages,
                         const StatementSaleTable& sales, StatementLoopState& loop);

}  // namespace qm
