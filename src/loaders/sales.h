#pragma once

#include "connection/keyedselect.h"
#include "connection/recordset.h"
#include "loaders/datastate.h"
#include "loaders/tables.h"
#include "platform/progress.h"

#include <QDate>
#include <QString>
#include <vector>

namespace qm {

// The statement text that selects the sales up to `periodToSql` ("yyyy-mm-dd") by the
// InvoiceType and InvoiceStatus settings, never orders or quotes.
QString StatementSalesSql(const Settings& settings, const QString& periodToSql);

// StatementSalesSql as the head of a select that LoadSales completes with a list of cards.
KeyedSelect StatementSalesSelect(const Settings& settings, const QString& periodToSql);

// Selects the sales of the statement run: every sale of the stored cards with the given
// CardRecordIDs (the chosen group's cards) dated up to the period's last day, read a few
// hundred cards per query and taken in order of SaleID, the order they were entered in. A sale
// dated before the period's first day is added to its card's BroughtForward (and aged when
// PrintBalForward is set); a sale of the period is listed in `sales` and aged. Ageing adds the
// balance to Current, Month1, Month2 or Month3Plus of the card by calendar months back from the
// period's last month. Periods are "yyyy-mm-dd". `sales` is emptied first; the card accumulators
// are only added to. A failed query raises QueryFailed.
void LoadSales(DataState& state, QueryRunner& runner, platform::Progress& progress,
               const QString& periodFromSql, const QString& periodToSql,
               const std::vector<qint32>& cardRecordIDs, StatementSaleTable& sales);

// The ageing bucket of a sale dated `saleDate` for a period ending in the month of
// `periodEnd`: 1 same month, 2 one month before, 3 two months before, 4 anything else
// (older, later, or no date).
int AgeingBucket(const QDate& saleDate, const QDate& periodEnd);

}  // namespace qm
