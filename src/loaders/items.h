#pragma once

#include "connection/recordset.h"
#include "loaders/datastate.h"
#include "loaders/tables.h"
#include "platform/progress.h"
#include "shell/money.h"

#include <QHash>
#include <QString>

namespace qm {

// Rebuilds state.tables.Items from every item of the company file, in ascending ItemID
// order, with its tax-exclusive selling price: the base selling price, or with BasePriceLevel
// "A".."F" the item's price at that level for a quantity of one. A tax-inclusive price is
// turned into the tax-exclusive one through the company's tax codes. Leaves the progress
// window up for the invoice run. A failed query raises QueryFailed.
void LoadItems(DataState& state, QueryRunner& runner, platform::Progress& progress);

// Every item's price at the BasePriceLevel level by ItemID, by the rule of ItemLevelPrice, from
// one query over all item prices. A failed query raises QueryFailed.
QHash<qint32, Money> ItemLevelPrices(const DataState& state, QueryRunner& runner);

// The item's price at the BasePriceLevel level for a quantity break of 1 (the last such row
// read wins), or zero when it has none. A failed query raises QueryFailed.
Money ItemLevelPrice(const DataState& state, QueryRunner& runner, qint32 itemID);

// The price without tax when `price` includes the tax of the tax code `taxCodeID`: looked up
// by TaxCodeID among the company's tax codes 1 to 20 (the first match gives the rate); an
// unknown code or a rate of zero leaves the price unchanged. Rounded to cents.
Money TaxExclusivePrice(const CompanyFileInfo& company, Money price, qint32 taxCodeID);

}  // namespace qm
