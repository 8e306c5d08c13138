/*
 * Adapts the page writer to the StatementPages interface that the output loop calls.
 * MakeStatementPages builds a PageWriterPages whose PageWriter is constructed over the loop's Page
 * state, so the writer and the loop share page position, running totals, addressee and period.
 * Each override passes its call and arguments straight to that writer and returns what the writer
 * returns.
 */
#include "statements/outputengine.h"
#include "statements/pagewriter.h"
#include "statements/statementloop.h"

namespace qm {

namespace {

// The page writer behind the output loop's printed side.
class PageWriterPages final : public StatementPages {
public:
    PageWriterPages(DataState& state, ReportOutput& output, StatementLoopState& loop)
        : m_writer(state, output, loop.Page) {}

    bool StartStatement() override { return m_writer.StartStatement(); }
    void Format4Headings() override { m_writer.Format4Headings(); }
    void Format5Headings() override { m_writer.Format5Headings(); }
    void CustomerLine(const CardRow& card) override { m_writer.CustomerLine(card); }
    void PrintAt(int column, const QString& text) override { m_writer.PrintAt(column, text); }
    void AmountColumns(Money amount, const QString& invoiceNumber, bool broughtForward) override {
        m_writer.AmountColumns(amount, invoiceNumber, broughtForward);
    }
    void StoreSubtotalLine() override { m_writer.StoreSubtotalLine(); }
    void GroupTotals() override { m_writer.GroupTotals(); }

private:
    // The only member. Every override delegates to it, so the writer's own state together with
    // loop.Page is all there is.
    PageWriter m_writer;
};

}  // namespace

std::unique_ptr<StatementPages> MakeStatementPages(DataState& state, ReportOutput& output,
                                                   StatementLoopState& loop) {
    return std::make_unique<PageWriterPages>(state, output, loop);
}

}  // namespace qm
