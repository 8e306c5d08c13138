/*
 * Reads the sales of a set of cards up to a period end and sorts each sale's outstanding balance
 * into that card's ageing buckets. StatementSalesSql builds the query text, and
 * StatementSalesSelect strips its semicolon so the keyed select can be completed with card IDs.
 * LoadSales runs the select over the given cards. Sales dated before the period only add to their
 * card's brought-forward total. The rest are aged and listed in order of SaleID. AgeingBucket
 * chooses the bucket by counting calendar months back from the period end.
 */
#include "loaders/sales.h"

#include "loaders/cards.h"
#include "loaders/fieldreads.h"
#include "loaders/keyedreads.h"
#include "loaders/progressthrottle.h"

#include <algorithm>

namespace qm {

namespace {

// Any text not in the "yyyy-MM-dd" form gives an invalid QDate, which the callers treat as an
// unreadable date.
QDate SqlDate(const QString& text) {
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

// Adds the amount to one of four card totals. Bucket 4, which also covers invalid dates and dates
// after the period end's month, goes to Month3Plus.
void Age(CardRow& card, Money amount, const QDate& saleDate, const QDate& periodEnd) {
    switch (AgeingBucket(saleDate, periodEnd)) {
        case 1:
            card.Current += amount;
            break;
        case 2:
            card.Month1 += amount;
            break;
        case 3:
            card.Month2 += amount;
            break;
        default:
            card.Month3Plus += amount;
            break;
    }
}

}  // namespace

// Compares only year and month and ignores the day. A period end in January checks January, then
// December and then November of the year before. A sale in October therefore gets 4, and so does a
// sale in any later month than the period end.
int AgeingBucket(const QDate& saleDate, const QDate& periodEnd) {
    if (!saleDate.isValid() || !periodEnd.isValid())
        return 4;
    int year = periodEnd.year();
    int month = periodEnd.month();
    for (int bucket = 1; bucket <= 3; ++bucket) {
        if (saleDate.year() == year && saleDate.month() == month)
            return bucket;
        // Stepping back from month 1 wraps to December of the previous year.
        if (--month < 1) {
            month = 12;
            --year;
        }
    }
    return 4;
}

KeyedSelect StatementSalesSelect(const Settings& settings, const QString& periodToSql) {
    QString head = StatementSalesSql(settings, periodToSql);
    // Removing the ";" leaves the text open, so the keyed select can append its CardRecordID list
    // condition.
    head.chop(1);  // the closing ";"
    return KeyedSelect{head, true, QStringLiteral("CardRecordID")};
}

QString StatementSalesSql(const Settings& settings, const QString& periodToSql) {
    QString sql = QStringLiteral("SELECT ") +
                  QStringLiteral(
                      "SaleID, CardRecordID, InvoiceDate, InvoiceNumber, "
                      "InvoiceTypeID, InvoiceStatusID, ") +
                  QStringLiteral(
                      "CustomerPONumber, OutstandingBalance, Comment, Memo, "
                      "CurrencyID, TransactionExchangeRate ");
    // Only the upper bound is set. Sales earlier than the period are read as well, so LoadSales
    // can turn them into brought-forward balances.
    sql += QStringLiteral("FROM MYOB.Sales WHERE InvoiceDate <= '") + SqlQuoted(periodToSql) +
           QStringLiteral("' ");
    // InvoiceType values 1 to 4 restrict the query to one type. Any other value, including 0,
    // keeps every type.
    switch (settings.InvoiceType) {
        case 1:
            sql += QStringLiteral("AND InvoiceTypeID = 'I' ");
            break;
        case 2:
            sql += QStringLiteral("AND InvoiceTypeID = 'S' ");
            break;
        case 3:
            sql += QStringLiteral("AND InvoiceTypeID = 'P' ");
            break;
        case 4:
            sql += QStringLiteral("AND InvoiceTypeID = 'T' ");
            break;
        default:
            break;
    }
    // A value of 1 keeps only sales with a balance left and 3 keeps only settled ones. Any other
    // value keeps both.
    switch (settings.InvoiceStatus) {
        case 1:
            sql += QStringLiteral("AND OutstandingBalance <> 0 ");
            break;
        case 3:
            sql += QStringLiteral("AND OutstandingBalance = 0 ");
            break;
        default:
            break;
    }
    // Orders and quotes are left out whatever the settings are.
    sql += QStringLiteral("AND InvoiceStatusID <> 'OR' and InvoiceStatusID <> 'Q' ");
    sql += QStringLiteral(" ;");
    return sql;
}

void LoadSales(DataState& state, QueryRunner& runner, platform::Progress& progress,
               const QString& periodFromSql, const QString& periodToSql,
               const std::vector<qint32>& cardRecordIDs, StatementSaleTable& sales) {
    // Only `sales` is emptied. The card totals in state are added to as they stand, so they must
    // be reset beforehand if a fresh run is wanted.
    sales.clear();
    const QString dateOrder = EffectiveDateOrder(state.DateOrder);
    const QDate periodStart = SqlDate(periodFromSql);
    const QDate periodEnd = SqlDate(periodToSql);
    CardTable& cards = state.tables.Cards;
    ProgressThrottle bar(progress);

    // The sales in the order they are taken; brought-forward sales only add to their card.
    struct Listed {
        qint32 saleID = 0;  // sales are taken in order of SaleID
        StatementSaleRow sale;
    };
    std::vector<Listed> listed;

    // rowsFound grows with each batch the keyed select returns, so the bar's maximum is raised as
    // each new batch arrives.
    int rowsRead = 0;
    int rowsFound = 0;
    RunRequiredKeyedSelect(
        runner, StatementSalesSelect(state.settings, periodToSql), cardRecordIDs,
        [&](RecordSet& rs) {
            rowsFound += rs.rowCount();
            for (; !rs.eof(); rs.moveNext()) {
                // The caption is set and the bar shown on the first row only, so an empty result
                // never shows the bar.
                if (rowsRead == 0) {
                    bar.setCaption(QStringLiteral("Reading sales ..."));
                    bar.show();
                }
                bar.setMaximum(rowsFound);
                const qint32 position =
                    FindCard(cards, qint32(rs.integer(QStringLiteral("CardRecordID"))));
                // Rows whose card is not in the table are skipped, but they still count towards
                // progress.
                if (position >= 1) {
                    const QString invoiceDate =
                        DateFieldText(rs, QStringLiteral("InvoiceDate"), dateOrder);
                    const QString invoiceNumber = rs.text(QStringLiteral("InvoiceNumber"));
                    const QString owner = SaleOwner(invoiceNumber, invoiceDate);
                    const QDate saleDate =
                        SaleDateField(rs, QStringLiteral("InvoiceDate"), dateOrder, owner);
                    // The comment is not shown; a result without it is still refused.
                    rs.field(QStringLiteral("Comment"));
                    const QString memo = rs.text(QStringLiteral("Memo"));
                    CardRow& card = cards[position];
                    const Money balance =
                        MoneyField(rs, QStringLiteral("OutstandingBalance"), owner);
                    // A sale without a readable date sorts before every period.
                    const bool broughtForward =
                        !saleDate.isValid() || (periodStart.isValid() && saleDate < periodStart);
                    if (broughtForward) {
                        card.BroughtForward += balance;
                        // Brought-forward balances are aged only when PrintBalForward is set,
                        // while listed sales are always aged.
                        if (state.settings.PrintBalForward)
                            Age(card, balance, saleDate, periodEnd);
                    } else {
                        Listed entry;
                        entry.saleID = qint32(rs.integer(QStringLiteral("SaleID")));
                        StatementSaleRow& sale = entry.sale;
                        sale.CardPosition = position;
                        sale.InvoiceNumber = invoiceNumber;
                        sale.CustomerPONumber = rs.text(QStringLiteral("CustomerPONumber"));
                        sale.InvoiceDate = invoiceDate;
                        sale.Memo = memo;
                        sale.OutstandingBalance = balance;
                        Age(card, balance, saleDate, periodEnd);
                        listed.push_back(std::move(entry));
                    }
                }
                ++rowsRead;
                bar.setValue(rowsRead);
                bar.processEvents();
            }
        });

    // Rows arrive batch by batch of cards, so the SaleID order is restored here. The stable sort
    // keeps the read order for equal SaleIDs.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Listed& a, const Listed& b) { return a.saleID < b.saleID; });
    for (Listed& entry : listed) sales.append() = std::move(entry.sale);
    // The bar is open only when at least one row was read.
    if (bar.isShown())
        bar.close();
}

}  // namespace qm
