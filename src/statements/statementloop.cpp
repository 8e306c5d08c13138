/*
 * Builds the sorted statement keys for one selected card group and walks them, writing either
 * worksheet lines or printed statement pages. One of the key builders must run first: it fills
 * loop.SortKeys, KeyNumberWidth and KeyDatePos, which WriteStatementLines reads back to find each
 * key's sale or brought-forward card. Printed output goes through PrintedStatement, which shares
 * the loop state and the page state (loop.Page) with StatementPages. It tracks the previous group
 * and customer to emit subtotals, group totals and page breaks. A cancelled printer choice or a
 * stop request ends the walk early.
 */
#include "statements/statementloop.h"

#include "loaders/datastate.h"
#include "loaders/fieldreads.h"
#include "platform/progress.h"
#include "platform/ui.h"
#include "shell/textutil.h"
#include "statements/outputengine.h"
#include "statements/periodtexts.h"
#include "statements/statementkeys.h"

#include <algorithm>
#include <optional>

namespace qm {

namespace {

QString CardGroupOf(const StatementLoopState& loop, qint32 position) {
    // A position outside the table gives an empty group.
    return position >= 0 && size_t(position) < loop.CardGroups.size()
               ? loop.CardGroups[size_t(position)]
               : QString();
}

bool Ticked(const StatementLoopState& loop, qint32 position) {
    return position >= 0 && size_t(position) < loop.CardTicked.size() &&
           loop.CardTicked[size_t(position)];
}

QString TrimmedRight(QStringView text) {
    while (!text.isEmpty() && text.back() == u' ') text.chop(1);
    return text.toString();
}

// The printed half of the loop, one key at a time.
class PrintedStatement {
public:
    PrintedStatement(DataState& state, StatementPages& pages, StatementLoopState& loop)
        : m_state(state),
          m_settings(state.settings),
          m_pages(pages),
          m_loop(loop),
          m_page(loop.Page) {}

    // Starts a new page or statement; false when the user cancelled the printer choice.
    bool newPage() {
        // A refused StartStatement sets OutputCancelled, and nothing in this class clears it
        // again.
        if (!m_pages.StartStatement())
            m_loop.OutputCancelled = true;
        m_page.NewPagePending = false;
        return !m_loop.OutputCancelled;
    }

    void headings() {
        // Formats 4 and 5 print their headings only while the page has no body lines yet.
        if (m_settings.StatementFormat == 4 && m_page.BodyLinesOnPage == 0)
            m_pages.Format4Headings();
        else if (m_settings.StatementFormat == 5 && m_page.BodyLinesOnPage == 0)
            m_pages.Format5Headings();
    }

    void storeSubtotal() {
        if (m_settings.PrintCardName)
            m_pages.StoreSubtotalLine();
    }

    void broughtForwardLine(Money amount) {
        m_pages.PrintAt(m_settings.RefTab, BalanceBroughtForwardText());
        m_pages.AmountColumns(amount, QString(), true);
    }

    // One key; false ends the loop.
    bool line(const StatementKeyParts& key, qint32 cardPosition, const StatementSaleRow* sale) {
        const Settings& s = m_settings;
        // The selected group is cut to 20 characters and trimmed to match the group as
        // ReadStatementKey returns it.
        const QString selected = TrimmedRight(QStringView(m_loop.SelectedGroup).left(20));
        if (key.Group != selected && !m_loop.AnyKeyGroup)
            return true;

        // On a new group, the previous group is closed with its subtotal and totals. A new
        // statement then starts at page number 0, with the running balance, ageing totals and aged
        // cards reset.
        if (key.Group != m_loop.PreviousGroup) {
            if (!m_loop.PreviousGroup.isEmpty()) {
                storeSubtotal();
                m_pages.GroupTotals();
            }
            // A new page is forced only once something has been output; the first statement relies
            // on NewStatementPending alone.
            if (m_loop.EntriesOutput)
                m_page.NewPagePending = true;
            m_page.NewStatementPending = true;
            m_page.PageNumber = 0;
            if (!newPage())
                return false;
            m_page.RunningBalance = Money();
            m_page.GroupAgeing = GroupAgeingTotals();
            m_loop.AgedCards.clear();
            m_loop.PreviousGroup = key.Group;
        }

        headings();

        // Without customer names, the group's brought-forward total is printed once while the flag
        // is unset, and it opens the running balance.
        if (!s.PrintCardName && s.PrintBalForward && !m_loop.GroupBroughtForwardPrinted) {
            m_loop.GroupBroughtForwardPrinted = true;
            broughtForwardLine(m_loop.GroupBroughtForward);
            m_page.RunningBalance += m_loop.GroupBroughtForward;
        }

        const CardRow& card = m_state.tables.Cards.value(cardPosition);
        if (card.Name != m_loop.PreviousCustomer) {
            if (!m_loop.PreviousCustomer.isEmpty())
                storeSubtotal();
            m_page.StoreSubtotal = Money();
            m_page.StoreLineCount = 0;
            // AgedCards stops a card's ageing from being added to the group totals a second time
            // when its name comes round again.
            if (!m_loop.AgedCards.contains(cardPosition)) {
                m_loop.AgedCards.insert(cardPosition);
                m_page.GroupAgeing.Current += card.Current;
                m_page.GroupAgeing.Month1 += card.Month1;
                m_page.GroupAgeing.Month2 += card.Month2;
                m_page.GroupAgeing.Month3Plus += card.Month3Plus;
            }
            if (s.PrintCardName) {
                // A customer heading needs at least 4 lines left: PTLines 60 with LineCounter 57
                // leaves 3, so a new page starts first.
                if (s.PTLines - m_page.LineCounter < 4) {
                    m_page.NewPagePending = true;
                    if (!newPage())
                        return false;
                }
                m_pages.CustomerLine(card);
                // A card's own brought-forward line needs balances printed, a non-zero amount and
                // StatementDateOnly off.
                if (s.PrintBalForward && !card.BroughtForward.isZero() && !s.StatementDateOnly) {
                    broughtForwardLine(card.BroughtForward);
                    ++m_page.StoreLineCount;
                    m_loop.EntriesOutput = true;
                    m_page.StoreSubtotal += card.BroughtForward;
                    m_page.RunningBalance += card.BroughtForward;
                }
            }
            m_loop.PreviousCustomer = card.Name;
        }
        // A brought-forward key carries no sale, so it ends after the customer heading and
        // balance.
        if (!sale)
            return !m_loop.OutputCancelled;

        // With fewer than 2 lines left, both a new page and a new statement are requested.
        if (s.PTLines - m_page.LineCounter < 2) {
            m_page.NewPagePending = true;
            m_page.NewStatementPending = true;
        }
        if (m_page.NewPagePending || m_page.NewStatementPending) {
            if (!newPage())
                return false;
            headings();
            if (s.PrintCardName)
                m_pages.CustomerLine(card);
        }
        // Formats 4 and 5 repeat the headings and the customer line at the top of a body.
        if ((s.StatementFormat == 4 || s.StatementFormat == 5) && m_page.BodyLinesOnPage == 0) {
            headings();
            if (s.PrintCardName)
                m_pages.CustomerLine(card);
        }

        // PrintOrder makes the customer's order number the reference instead of the invoice
        // number.
        const QString reference = s.PrintOrder ? sale->CustomerPONumber : sale->InvoiceNumber;
        m_pages.PrintAt(s.DateTab, sale->InvoiceDate);
        if (s.StatementFormat == 5 && s.PrintOrderandInvoice) {
            m_pages.PrintAt(s.RefTab, sale->InvoiceNumber);
            m_pages.PrintAt(s.Ref2Tab, sale->CustomerPONumber);
        } else {
            m_pages.PrintAt(s.RefTab, reference);
        }
        if (s.StatementFormat == 4)
            m_pages.PrintAt(s.DescrTab, sale->Memo.left(20));
        m_pages.AmountColumns(sale->OutstandingBalance, sale->InvoiceNumber, false);
        ++m_page.StoreLineCount;
        ++m_page.BodyLinesOnPage;
        m_loop.EntriesOutput = true;
        // The subtotal and running balance change only through ForSale's callback.
        ForSale(*sale, [&] {
            m_page.StoreSubtotal += sale->OutstandingBalance;
            m_page.RunningBalance += sale->OutstandingBalance;
        });
        return !m_loop.OutputCancelled;
    }

    void finish() {
        // Closes the last customer and group, which no later key would close.
        storeSubtotal();
        m_pages.GroupTotals();
    }

private:
    DataState& m_state;
    const Settings& m_settings;
    StatementPages& m_pages;
    StatementLoopState& m_loop;
    PageWriterState& m_page;
};

}  // namespace

namespace {

// The keys of the statement lines: short keys put the lines in date order across customers;
// brought-forward keys stand for the customers' balances before the period.
void BuildKeys(const DataState& state, const StatementSaleTable& sales, StatementLoopState& loop,
               bool printer, bool shortKeys) {
    const Settings& s = state.settings;
    const CardTable& cards = state.tables.Cards;
    // A sale's number or a card's position ends each key.
    loop.KeyNumberWidth = SortKeyNumberWidth(std::max(sales.count(), cards.count()));
    // Each digit beyond 5 lengthens the key: a width of 6 gives 38 for short keys and 68 for long
    // ones.
    loop.SortKeyLength =
        (shortKeys ? StatementShortKeyLength : StatementLongKeyLength) + loop.KeyNumberWidth - 5;
    // The date key follows the group in short keys and the customer name in long ones; a
    // format 2 statement with customer names has long keys.
    loop.KeyDatePos = shortKeys ? 21 : 51;
    // Formats 2 and 3 put newer dates and higher invoice numbers first.
    const bool newestFirst = s.StatementFormat == 2 || s.StatementFormat == 3;

    loop.SortKeys.clear();
    for (qint32 number = 1; number <= sales.count(); ++number) {
        const StatementSaleRow& sale = sales[number];
        const qint32 position = sale.CardPosition;
        // A sale gets a key only if its card is in the selected group, is not an excluded head
        // office, and is ticked.
        if (CardGroupOf(loop, position) != loop.SelectedGroup)
            continue;
        if (position == loop.HeadOfficeCard && s.ExcludeHeadOff)
            continue;
        if (!Ticked(loop, position))
            continue;
        loop.SortKeys << StatementSaleKey(
            loop.SelectedGroup, cards.value(position).Name,
            StatementDateKey(sale.InvoiceDate, state.DateOrder, newestFirst),
            StatementInvoiceKey(sale.InvoiceNumber, newestFirst), number, !shortKeys,
            loop.KeyNumberWidth);
    }

    // Brought-forward keys are made only for printing, skip the tick check, and are left out when
    // the statement date alone is wanted without balances.
    if (printer && (!s.StatementDateOnly || s.PrintBalForward)) {
        for (qint32 position = 1; position <= cards.count(); ++position) {
            if (CardGroupOf(loop, position) != loop.SelectedGroup)
                continue;
            if (position == loop.HeadOfficeCard && s.ExcludeHeadOff)
                continue;
            if (cards[position].BroughtForward.isZero())
                continue;
            loop.SortKeys << BroughtForwardKey(loop.SelectedGroup, cards[position].Name, position,
                                               !shortKeys, loop.KeyNumberWidth);
        }
    }
    // Ascending by character code. The "000000" date key sorts a brought-forward line before sale
    // keys with the same prefix, including reversed date keys such as "749685".
    SortTexts(loop.SortKeys, 0, int(loop.SortKeys.size()));
}

}  // namespace

void BuildStatementKeys(const DataState& state, const StatementSaleTable& sales,
                        StatementLoopState& loop) {
    const Settings& s = state.settings;
    const bool printer = !loop.ExcelOutput;
    // Short keys are used only for printed format 2 without customer names.
    BuildKeys(state, sales, loop, printer, printer && s.StatementFormat == 2 && !s.PrintCardName);
}

void BuildFullStatementKeys(const DataState& state, const StatementSaleTable& sales,
                            StatementLoopState& loop) {
    BuildKeys(state, sales, loop, true, false);
}

void WriteStatementLines(DataState& state, platform::Ui& ui, platform::Progress& progress,
                         ReportOutput& output, StatementPages* pages,
                         const StatementSaleTable& sales, StatementLoopState& loop) {
    const int count = int(loop.SortKeys.size());
    // Printed output needs both printer mode and a pages object; with neither worksheet nor pages,
    // keys are walked but nothing is written.
    std::optional<PrintedStatement> printed;
    if (!loop.ExcelOutput && pages)
        printed.emplace(state, *pages, loop);

    for (int index = 0; index < count; ++index) {
        // The progress window opens on the first key, so an empty key list shows none.
        if (index == 0) {
            progress.setCaption(QStringLiteral("Printing Statements ..."));
            progress.setMaximum(count);
            progress.show();
        }
        const StatementKeyParts key =
            ReadStatementKey(loop.SortKeys[index], loop.KeyDatePos, loop.KeyNumberWidth);
        const StatementSaleRow* sale = nullptr;
        // A brought-forward key's number is the card position itself.
        qint32 cardPosition = key.Number;
        if (!key.BroughtForward) {
            sale = &sales[key.Number];
            cardPosition = sale->CardPosition;
        }

        bool goOn = true;
        if (loop.ExcelOutput) {
            // Only the first pending statement opens a worksheet, since the flag is cleared right
            // after.
            if (loop.Page.NewStatementPending) {
                output.StartStatementWorksheet(state.OutputFileName);
                loop.Page.NewStatementPending = false;
            }
            if (sale) {
                output.StatementWorksheetLine(sale->InvoiceDate, sale->InvoiceNumber,
                                              sale->OutstandingBalance);
                ForSale(*sale, [&] { loop.ExcelTotal += sale->OutstandingBalance; });
                loop.EntriesOutput = true;
            }
        } else if (printed) {
            goOn = printed->line(key, cardPosition, sale);
        }
        progress.setValue(index + 1);
        progress.processEvents();
        if (!goOn || loop.OutputCancelled || ui.stopRequested())
            break;
    }

    // A cancel or stop skips both the totals and the "No entries" message.
    if (loop.OutputCancelled || ui.stopRequested())
        return;
    if (loop.ExcelOutput) {
        output.StatementWorksheetTotal(loop.ExcelTotal);
    } else if (loop.EntriesOutput) {
        if (printed)
            printed->finish();
    } else {
        ui.message(QStringLiteral("No entries to print"), QStringLiteral("No data to print"));
    }
}

}  // namespace qm
