/*
 * Loads the item table and works out each item's selling price. LoadItems reads every item in one
 * query. When a price level is set, it fetches all level prices with one further query through
 * ItemLevelPrices. ReadLevelPrices keeps, for each item, its row at that level with a quantity
 * break of 1. Prices stored as tax-inclusive are reduced by TaxExclusivePrice, which takes the
 * rate from the company's tax codes.
 */
#include "loaders/items.h"

#include "loaders/fieldreads.h"
#include "loaders/progressthrottle.h"
#include "shell/textutil.h"

namespace qm {

namespace {

const QString ItemPricesHead = QStringLiteral(
    "SELECT ItemID, QuantityBreak, QuantityBreakAmount, PriceLevelNameID, SellingPrice, "
    "PriceIsInclusive FROM MYOB.ItemPrices ");

// Reads the level prices of the result's rows into `prices` by item, the last row read winning.
void ReadLevelPrices(const DataState& state, RecordSet& rs, QHash<qint32, Money>& prices) {
    const QString& level = state.settings.BasePriceLevel;
    for (; !rs.eof(); rs.moveNext()) {
        // The level letter is the third character of PriceLevelNameID. Only rows for
        // BasePriceLevel with a quantity break of 1 count, and a later row for the same item
        // replaces an earlier one.
        const QString levelLetter = rs.text(QStringLiteral("PriceLevelNameID")).mid(2, 1);
        if (levelLetter == level && rs.integer(QStringLiteral("QuantityBreak")) == 1)
            prices.insert(qint32(rs.integer(QStringLiteral("ItemID"))),
                          MoneyField(rs, QStringLiteral("SellingPrice"),
                                     QStringLiteral("price of item ID %1")
                                         .arg(rs.integer(QStringLiteral("ItemID")))));
    }
}

}  // namespace

Money ItemLevelPrice(const DataState& state, QueryRunner& runner, qint32 itemID) {
    auto rs = RunRequiredQuery(runner, ItemPricesHead + QStringLiteral("WHERE ItemID = ") +
                                           QString::number(itemID) + QStringLiteral(" ;"));
    QHash<qint32, Money> prices;
    ReadLevelPrices(state, *rs, prices);
    // value gives a default Money when the item has no matching row.
    return prices.value(itemID);
}

QHash<qint32, Money> ItemLevelPrices(const DataState& state, QueryRunner& runner) {
    auto rs = RunRequiredQuery(runner, ItemPricesHead + QStringLiteral(";"));
    QHash<qint32, Money> prices;
    ReadLevelPrices(state, *rs, prices);
    return prices;
}

Money TaxExclusivePrice(const CompanyFileInfo& company, Money price, qint32 taxCodeID) {
    double rate = 0.0;
    // Index 0 of TaxCodes is never searched; the loop starts at 1.
    for (size_t i = 1; i < company.TaxCodes.size(); ++i) {
        if (company.TaxCodes[i].TaxCodeID == taxCodeID) {
            rate = company.TaxCodes[i].TaxPercentageRate.toDouble();
            break;
        }
    }
    // The negated test also returns the price unchanged for a negative or NaN rate.
    if (!(rate > 0.0))
        return price;
    // Example: 110.00 at 10 percent gives 110 * 100 / 110 = 100.00. 10.00 at 12.5 percent gives
    // 8.888..., rounded to 8.89.
    return Money::fromDouble(RoundToPlaces(price.toDouble() * 100.0 / (100.0 + rate), 2));
}

void LoadItems(DataState& state, QueryRunner& runner, platform::Progress& progress) {
    ItemTable& items = state.tables.Items;
    items.clear();
    ProgressThrottle bar(progress);
    bar.setCaption(QStringLiteral("Reading Items ..."));
    bar.show();

    const QString sql = QStringLiteral(
                            "SELECT ItemID, ItemNumber, ItemName, ItemDescription, UseDescription, "
                            "ItemIsSold, ") +
                        QStringLiteral(
                            "QuantityOnHand, ValueOnHand, BaseSellingPrice, SellUnitMeasure, "
                            "PriceIsInclusive, SellTaxCodeID, ") +
                        QStringLiteral(
                            "CustomList1ID, CustomList2ID, CustomList3ID, CustomField1, "
                            "CustomField2, CustomField3 ") +
                        QStringLiteral("FROM MYOB.Items ORDER by ItemID ;");
    auto rs = RunRequiredQuery(runner, sql);
    QHash<qint32, Money> levelPrices;
    // The level prices are fetched only when a level is set and the item query returned at least
    // one row.
    if (!state.settings.BasePriceLevel.isEmpty() && !rs->eof())
        levelPrices = ItemLevelPrices(state, runner);

    int rowsRead = 0;
    for (; !rs->eof(); rs->moveNext()) {
        // The row count is read on the first row and sets the bar's maximum once.
        if (rowsRead == 0)
            bar.setMaximum(rs->rowCount());

        ItemRow item;
        item.ItemID = qint32(rs->integer(QStringLiteral("ItemID")));
        item.ItemNumber = WithoutTrailingBlanks(rs->text(QStringLiteral("ItemNumber")));
        // With UseDescription "Y", the description is cut to 40 characters; otherwise the item
        // name is kept whole.
        if (rs->text(QStringLiteral("UseDescription")) == QStringLiteral("Y"))
            item.Description = rs->text(QStringLiteral("ItemDescription")).left(40);
        else
            item.Description = rs->text(QStringLiteral("ItemName"));
        item.CustomList1ID = qint32(rs->integer(QStringLiteral("CustomList1ID")));
        item.CustomList2ID = qint32(rs->integer(QStringLiteral("CustomList2ID")));
        item.CustomList3ID = qint32(rs->integer(QStringLiteral("CustomList3ID")));
        item.CustomField1 = rs->text(QStringLiteral("CustomField1"));
        item.CustomField2 = rs->text(QStringLiteral("CustomField2"));
        item.CustomField3 = rs->text(QStringLiteral("CustomField3"));

        // With a level set, BaseSellingPrice is not read, and an item missing from levelPrices
        // gets a default Money.
        Money price = state.settings.BasePriceLevel.isEmpty()
                          ? MoneyField(*rs, QStringLiteral("BaseSellingPrice"),
                                       QStringLiteral("item ") + item.ItemNumber)
                          : levelPrices.value(item.ItemID);
        item.SellUnitMeasure = rs->text(QStringLiteral("SellUnitMeasure"));
        const bool inclusive = rs->text(QStringLiteral("PriceIsInclusive")) == QStringLiteral("Y");
        const qint32 taxCodeID = qint32(rs->integer(QStringLiteral("SellTaxCodeID")));
        // PriceIsInclusive applies to a level price just as it does to the base price.
        if (inclusive)
            price = TaxExclusivePrice(state.company, price, taxCodeID);
        item.SellingPrice = price;
        items.append() = std::move(item);

        ++rowsRead;
        bar.setValue(rowsRead);
        // ProgressThrottle passes events on at most once per interval, so calling this for every
        // row stays cheap.
        bar.processEvents();
    }
}

}  // namespace qm
