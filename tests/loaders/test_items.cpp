// Items with their selling prices: base price, price levels and tax-inclusive prices.
#include "loadertestsupport.h"

#include "loaders/items.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::testing;

namespace {

// LoadItems must issue exactly this text: the fake runner is answered under it and the tests
// compare runner.queries against it, so any change to the loader's SQL, even in spacing, has to be
// made here too.
const QString kItemsSql = QStringLiteral(
    "SELECT ItemID, ItemNumber, ItemName, ItemDescription, UseDescription, ItemIsSold, "
    "QuantityOnHand, ValueOnHand, BaseSellingPrice, SellUnitMeasure, PriceIsInclusive, "
    "SellTaxCodeID, CustomList1ID, CustomList2ID, CustomList3ID, CustomField1, CustomField2, "
    "CustomField3 FROM MYOB.Items ORDER by ItemID ;");

// Per-item price query used by ItemLevelPrice; the id is placed with arg, so PricesSql(1) ends in
// "WHERE ItemID = 1 ;", the exact text the single-item check expects.
QString PricesSql(qint32 id) {
    return QStringLiteral(
               "SELECT ItemID, QuantityBreak, QuantityBreakAmount, PriceLevelNameID, "
               "SellingPrice, PriceIsInclusive FROM MYOB.ItemPrices WHERE ItemID = "
               "%1 ;")
        .arg(id);
}

// Every item's prices in one query.
const QString kAllPricesSql = QStringLiteral(
    "SELECT ItemID, QuantityBreak, QuantityBreakAmount, PriceLevelNameID, SellingPrice, "
    "PriceIsInclusive FROM MYOB.ItemPrices ;");

// Column order of the items record set; ItemRecord lists its values in the same order, so a column
// added or moved here must be added or moved at the same position there.
const QStringList kItemColumns = {
    QStringLiteral("ItemID"),           QStringLiteral("ItemNumber"),
    QStringLiteral("ItemName"),         QStringLiteral("ItemDescription"),
    QStringLiteral("UseDescription"),   QStringLiteral("ItemIsSold"),
    QStringLiteral("QuantityOnHand"),   QStringLiteral("ValueOnHand"),
    QStringLiteral("BaseSellingPrice"), QStringLiteral("SellUnitMeasure"),
    QStringLiteral("PriceIsInclusive"), QStringLiteral("SellTaxCodeID"),
    QStringLiteral("CustomList1ID"),    QStringLiteral("CustomList2ID"),
    QStringLiteral("CustomList3ID"),    QStringLiteral("CustomField1"),
    QStringLiteral("CustomField2"),     QStringLiteral("CustomField3")};

// Builds one items row with fixed stock, unit, custom-list and custom-field values. The name is
// "Name <id>", which is what shows as the description when useDescription is "N". CustomField3 is
// always null, so its empty-string result can be checked.
std::vector<FieldValue> ItemRecord(qint64 id, const QString& number, FieldValue price,
                                   const QString& inclusive, qint64 taxCode,
                                   const QString& useDescription = QStringLiteral("N"),
                                   const QString& description = QString()) {
    return {Int(id),
            Text(number),
            Text(QStringLiteral("Name %1").arg(id)),
            Text(description),
            Text(useDescription),
            Text(QStringLiteral("Y")),
            Real(3.0),
            Cash("12.00"),
            price,
            Text("Ea"),
            Text(inclusive),
            Int(taxCode),
            Int(1),
            Int(2),
            Int(3),
            Text("9400000000001"),
            Text("1 EA = 0.45"),
            Null()};
}

const QStringList kPriceColumns = {QStringLiteral("ItemID"),
                                   QStringLiteral("QuantityBreak"),
                                   QStringLiteral("QuantityBreakAmount"),
                                   QStringLiteral("PriceLevelNameID"),
                                   QStringLiteral("SellingPrice"),
                                   QStringLiteral("PriceIsInclusive")};

// Each test starts from a fresh state with three tax codes, a fake runner that records the queries
// it sees and serves canned or failing results, and a progress recorder.
class ItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        state = MakeState();
        // Tax codes: id 5 at 15 %, id 6 at 0 %; id 5 again further down never counts.
        state.company.TaxCodes[1] = {5, QStringLiteral("GST"), 0, 0, M("15")};
        state.company.TaxCodes[2] = {6, QStringLiteral("Z"), 0, 0, M("0")};
        // With the duplicate id 5 at 50 %, a lookup that kept the last match would store 115.00 as
        // 76.67 instead of 100.00, so the first case below would catch it.
        state.company.TaxCodes[3] = {5, QStringLiteral("GS2"), 0, 0, M("50")};
    }

    DataState state;
    FakeQueryRunner runner;
    RecordingProgress progress;
};

}  // namespace

TEST_F(ItemsTest, BasePricesWithTaxInclusiveConversion) {
    struct Case {
        FieldValue price;
        const char* inclusive;
        qint64 taxCode;
        const char* stored;
    };
    const Case cases[] = {
        {Cash("115.00"), "Y", 5, "100.00"},  // 15 % included
        {Cash("10.00"), "Y", 5, "8.70"},     // 8.6956... rounds to cents
        {Cash("10.00"), "Y", 6, "10.00"},    // rate 0
        {Cash("10.00"), "Y", 99, "10.00"},   // code not among the company's
        {Cash("115.00"), "N", 5, "115.00"},  // exclusive already
        {Real(23.0), "Y", 5, "20.00"},       // a price the driver hands over as a double
        {Null(), "Y", 5, "0"},
    };
    // Ids run 1 to 7 in case order, so after the load Items[i] must match cases[i - 1]; this
    // relies on the table keeping the query's ItemID order.
    std::vector<std::vector<FieldValue>> rows;
    qint64 id = 0;
    for (const Case& c : cases) {
        ++id;
        rows.push_back(ItemRecord(id, QStringLiteral("N%1").arg(id), c.price,
                                  QLatin1String(c.inclusive), c.taxCode));
    }
    runner.answer(kItemsSql, MakeRecordSet(kItemColumns, rows));
    LoadItems(state, runner, progress);

    EXPECT_EQ(runner.queries, QStringList{kItemsSql});  // no price-level queries
    ASSERT_EQ(state.tables.Items.count(), qint32(std::size(cases)));
    for (qint32 i = 1; i <= state.tables.Items.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(state.tables.Items[i].SellingPrice, M(cases[i - 1].stored));
    }
    // Caption, maximum and value together describe one step over all seven rows, with the value
    // ending at the maximum.
    EXPECT_EQ(progress.captions, QStringList{QStringLiteral("Reading Items ...")});
    EXPECT_EQ(progress.maximum, int(std::size(cases)));
    EXPECT_EQ(progress.value, int(std::size(cases)));
    EXPECT_TRUE(progress.shown);  // left up for the invoice run
}

// A price that does not read as an amount stops the load naming the item and the column; it
// is never taken as 0.
TEST_F(ItemsTest, UnreadablePriceStopsTheLoad) {
    // "abc" sits in the BaseSellingPrice column of item N1, whose flag is "N", so the failure
    // comes from reading the amount and not from the tax conversion.
    runner.answer(kItemsSql,
                  MakeRecordSet(kItemColumns, {ItemRecord(1, QStringLiteral("N1"), Text("abc"),
                                                          QStringLiteral("N"), 0)}));
    try {
        LoadItems(state, runner, progress);
        // Reached only if LoadItems returns normally; an exception other than DataProblem escapes
        // the try and fails the test as an error.
        ADD_FAILURE() << "the load went on";
    } catch (const qm::DataProblem& problem) {
        EXPECT_EQ(problem.description(),
                  QStringLiteral("The item N1 in the company file has a value in "
                                 "BaseSellingPrice that cannot be read as an amount: \"abc\""));
    }
}

TEST_F(ItemsTest, NumbersDescriptionsAndFields) {
    // Sixty characters in three runs of twenty, so a cut at 40 keeps the a's and b's and drops
    // every c.
    const QString sixty = QString(20, u'a') + QString(20, u'b') + QString(20, u'c');
    // Item 3 has trailing spaces and UseDescription "Y"; item 8 has spaces at both ends and
    // UseDescription "N", so the two records test the trimming and the choice of description
    // separately.
    runner.answer(kItemsSql,
                  MakeRecordSet(kItemColumns, {ItemRecord(3, QStringLiteral("AB-1   "), Cash("1"),
                                                          "N", 0, QStringLiteral("Y"), sixty),
                                               ItemRecord(8, QStringLiteral(" X 2 "), Cash("1"),
                                                          "N", 0, QStringLiteral("N"), sixty)}));
    LoadItems(state, runner, progress);
    ASSERT_EQ(state.tables.Items.count(), 2);
    const ItemRow& first = state.tables.Items[1];
    EXPECT_EQ(first.ItemID, 3);
    EXPECT_EQ(first.ItemNumber, QStringLiteral("AB-1"));
    EXPECT_EQ(first.Description, sixty.left(40));
    EXPECT_EQ(first.SellUnitMeasure, QStringLiteral("Ea"));
    EXPECT_EQ(first.CustomList3ID, 3);
    EXPECT_EQ(first.CustomField1, QStringLiteral("9400000000001"));
    EXPECT_EQ(first.CustomField2, QStringLiteral("1 EA = 0.45"));
    EXPECT_EQ(first.CustomField3, QString());
    const ItemRow& second = state.tables.Items[2];
    // Only trailing spaces are removed: the leading space of " X 2 " stays.
    EXPECT_EQ(second.ItemNumber, QStringLiteral(" X 2"));
    // With UseDescription "N" the item name becomes the description and the sixty-character text
    // is ignored.
    EXPECT_EQ(second.Description, QStringLiteral("Name 8"));
}

TEST_F(ItemsTest, LevelPriceIsTheLastQuantityBreakOneRowOfTheLevel) {
    // Level "C" selects rows named "PLC"; the "PLA" rows and the "PL" row belong to other levels,
    // and the "PL" row would catch a comparison that accepted a partial name.
    state.settings.BasePriceLevel = QStringLiteral("C");
    runner.answer(kItemsSql, MakeRecordSet(kItemColumns, {ItemRecord(1, "A", Cash("50"), "N", 0),
                                                          ItemRecord(2, "B", Cash("50"), "Y", 5),
                                                          ItemRecord(3, "C", Cash("50"), "N", 0)}));
    // The rows of the items come mixed; each item's last fitting row wins. The item decides
    // the tax conversion, not the price row's own flag.
    runner.answer(
        kAllPricesSql,
        MakeRecordSet(kPriceColumns,
                      {{Int(1), Int(1), Real(0), Text("PLA"), Cash("20"), Text("N")},
                       {Int(3), Int(10), Real(0), Text("PLC"), Cash("7"), Text("Y")},
                       {Int(1), Int(1), Real(0), Text("PLC"), Cash("12"), Text("N")},
                       {Int(2), Int(1), Real(0), Text("PLC"), Cash("115"), Text("N")},
                       {Int(1), Int(10), Real(10), Text("PLC"), Cash("9"), Text("N")},
                       {Int(1), Text("1"), Real(0), Text("PLC"), Cash("11.50"), Text("N")},
                       {Int(1), Int(1), Real(0), Text("PL"), Cash("99"), Text("N")}}));
    LoadItems(state, runner, progress);

    // One query for every item's prices follows the items query, instead of one query per item.
    EXPECT_EQ(runner.queries, (QStringList{kItemsSql, kAllPricesSql}));
    ASSERT_EQ(state.tables.Items.count(), 3);
    // Item 1's PLC rows are 12 (break 1), 9 (break 10) and 11.50 (break given as the text "1");
    // the last one with break 1 is 11.50, so a break given as text still counts.
    EXPECT_EQ(state.tables.Items[1].SellingPrice, M("11.50"));
    // Item 2 is tax-inclusive at code 5, so its level price 115 becomes 115 / 1.15 = 100, even
    // though the price row says "N".
    EXPECT_EQ(state.tables.Items[2].SellingPrice, M("100"));
    // Item 3's only PLC row has break 10, so no row fits and the price is 0, not the base price of
    // 50.
    EXPECT_EQ(state.tables.Items[3].SellingPrice, M("0"));

    // One item's level price on its own, by the same rule.
    FakeQueryRunner single;
    single.answer(
        PricesSql(1),
        MakeRecordSet(kPriceColumns,
                      {{Int(1), Int(1), Real(0), Text("PLC"), Cash("12"), Text("N")},
                       {Int(1), Text("1"), Real(0), Text("PLC"), Cash("11.50"), Text("N")},
                       {Int(1), Int(1), Real(0), Text("PL"), Cash("99"), Text("N")}}));
    // 12 and then 11.50 at break 1, with the "PL" row skipped, gives 11.50; item 1 is exclusive,
    // so no conversion applies.
    EXPECT_EQ(ItemLevelPrice(state, single, 1), M("11.50"));
    EXPECT_EQ(single.queries, QStringList{PricesSql(1)});
}

TEST_F(ItemsTest, FailedQueriesRaiseToTheRun) {
    runner.fail(kItemsSql);
    EXPECT_THROW(LoadItems(state, runner, progress), QueryFailed);
    // The failure stops the load before any item is stored.
    EXPECT_EQ(state.tables.Items.count(), 0);

    // A new runner lets the items query succeed; setting a level makes LoadItems run the
    // all-prices query, and that failure must reach the caller as well.
    FakeQueryRunner prices;
    state.settings.BasePriceLevel = QStringLiteral("A");
    prices.answer(kItemsSql, MakeRecordSet(kItemColumns, {ItemRecord(4, "D", Cash("1"), "N", 0)}));
    prices.fail(kAllPricesSql);
    EXPECT_THROW(LoadItems(state, prices, progress), QueryFailed);
}

TEST(TaxExclusivePrice, FirstMatchingCodeAmongTheTwentyGivesTheRate) {
    CompanyFileInfo company;
    company.TaxCodes[20] = {7, QStringLiteral("LAST"), 0, 0, M("12.5")};
    // Only entry 20 holds code 7, at 12.5 %: 112.50 / 1.125 = 100, and -11.50 / 1.125 =
    // -10.2222... rounds to -10.22, so a negative price keeps its sign.
    EXPECT_EQ(TaxExclusivePrice(company, M("112.50"), 7), M("100"));
    EXPECT_EQ(TaxExclusivePrice(company, M("-11.50"), 7), M("-10.22"));
    EXPECT_EQ(TaxExclusivePrice(company, M("112.50"), 0), M("112.50"));
}
