// Invoice sale lines: selection texts, customers and groups, items, notes and failures.
#include "loadertestsupport.h"

#include "fakes/fakeui.h"
#include "loaders/salelines.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::testing;

namespace {

// Fixed start of every invoice sales query. Its trailing space matters because the tests append
// the WHERE text directly to it.
const QString kSalesHead = QStringLiteral(
    "SELECT SaleID, CardRecordID, InvoiceDate, InvoiceNumber, InvoiceTypeID, InvoiceStatusID, "
    "CustomerPONumber, SalespersonID, PromisedDate, TotalLines, TotalTax, OutstandingBalance, "
    "Comment, Memo, CurrencyID, TransactionExchangeRate FROM MYOB.Sales ");

// Column names in the same order as kSalesHead's select list and SaleRecord's values. The failure
// test removes TotalTax from both the names and the values by position (index 10), so the three
// must stay in step.
const QStringList kSaleColumns = {
    QStringLiteral("SaleID"),           QStringLiteral("CardRecordID"),
    QStringLiteral("InvoiceDate"),      QStringLiteral("InvoiceNumber"),
    QStringLiteral("InvoiceTypeID"),    QStringLiteral("InvoiceStatusID"),
    QStringLiteral("CustomerPONumber"), QStringLiteral("SalespersonID"),
    QStringLiteral("PromisedDate"),     QStringLiteral("TotalLines"),
    QStringLiteral("TotalTax"),         QStringLiteral("OutstandingBalance"),
    QStringLiteral("Comment"),          QStringLiteral("Memo"),
    QStringLiteral("CurrencyID"),       QStringLiteral("TransactionExchangeRate")};

// Builds one sales row. Only the sale ID, card, invoice number, exchange rate and promised date
// vary. The default rate of 1.0 means no currency conversion, and the promised date is null unless
// given.
std::vector<FieldValue> SaleRecord(qint64 saleID, qint64 card, const QString& number,
                                   FieldValue rate = Real(1.0), FieldValue promised = Null()) {
    // The fixed values here are the ones OneRowPerLineWithTheSaleValues reads back: status "O", PO
    // "4500123", salesperson 3, totals 30 and 4.50. The date 2024-01-15 comes back as
    // "15/01/2024".
    return {Int(saleID),    Int(card),         Day(2024, 1, 15), Text(number),
            Text("I"),      Text("O"),         Text("4500123"),  Int(3),
            promised,       Cash("30"),        Cash("4.50"),     Cash("34.50"),
            Text("Thanks"), Text("Sale memo"), Int(1),           rate};
}

// Column order of the item line table, matching the "I" case of SaleLinesSql. LocationID is last,
// so removeLast in the failure test drops exactly that column.
const QStringList kItemLineColumns = {QStringLiteral("SaleID"),
                                      QStringLiteral("SaleLineID"),
                                      QStringLiteral("LineNumber"),
                                      QStringLiteral("JobID"),
                                      QStringLiteral("ItemID"),
                                      QStringLiteral("Quantity"),
                                      QStringLiteral("Description"),
                                      QStringLiteral("TaxExclusiveUnitPrice"),
                                      QStringLiteral("TaxInclusiveUnitPrice"),
                                      QStringLiteral("TaxExclusiveTotal"),
                                      QStringLiteral("TaxInclusiveTotal"),
                                      QStringLiteral("CostOfGoodsSoldAmount"),
                                      QStringLiteral("Discount"),
                                      QStringLiteral("LocationID")};

// Builds one item line. The inclusive unit price is the exclusive one times 1.15. Both totals are
// given as money text, and the cost defaults to zero.
std::vector<FieldValue> ItemLine(qint64 saleID, qint64 item, FieldValue quantity, double unitPrice,
                                 const char* exclusive, const char* inclusive,
                                 FieldValue cost = Cash("0")) {
    // SaleLineID and LineNumber are always 1 and JobID 0. The 47-character description shows the
    // cut to 40 characters, and the discount 2.5 and location 4 are checked on the stored row.
    return {Int(saleID),
            Int(1),
            Int(1),
            Int(0),
            Int(item),
            quantity,
            Text("Line text that is longer than forty characters"),
            Real(unitPrice),
            Real(unitPrice * 1.15),
            Cash(exclusive),
            Cash(inclusive),
            cost,
            Real(2.5),
            Int(4)};
}

// The query for the cards of the group North (group list 1, value 1).
const QString kNorthCardsSql =
    QStringLiteral("SELECT CardRecordID FROM MYOB.Cards WHERE CustomList1ID IN (1) ;");

// North's cards in the company file: two stored shops and card 77, which is not stored (an
// inactive shop, say).
void AnswerNorthCards(FakeQueryRunner& runner) {
    // Cards are answered as 30, 77, 10, yet the expected sales query lists 10, 30, 77, so the
    // answer order does not carry through to the keyed query. Card 77 has no stored card in the
    // fixture.
    runner.answer(kNorthCardsSql, MakeRecordSet({QStringLiteral("CardRecordID")},
                                                {{Int(30)}, {Int(77)}, {Int(10)}}));
}

// Expected text of a keyed select in the IN-list form, so tests compare against KeyedSelectSql
// rather than spelling the SQL out. The vector is taken by value so its data() stays valid for the
// call.
QString KeyedSql(const KeyedSelect& select, std::vector<qint32> keys) {
    return KeyedSelectSql(select, KeyListForm::InList, keys.data(), int(keys.size()));
}

// Fixture: group list 1 holds North (value 1) and South (value 2). Shops A and C are in North and
// B in South; items 100, 200 and 300 are stored; and the query asks for item invoices of January
// for North.
class SaleLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        state = MakeState();
        // Zero-quantity notes are only written under this report code; the zero-quantity test
        // shows that under "GRST" nothing is noted.
        state.ReportCode = QStringLiteral("INV");
        // Arguments are list value ID, text and group list number, as the group-cards test's
        // "North in another list" case shows.
        AddListValue(state, 1, QStringLiteral("North"), 1);
        AddListValue(state, 2, QStringLiteral("South"), 1);
        // Cards get customer positions 1, 2, 3 in the order added; the unknown-customer test
        // expects card 30 at position 3.
        AddCard(state, 10, QStringLiteral("Shop A"), 1);
        AddCard(state, 20, QStringLiteral("Shop B"), 2);
        AddCard(state, 30, QStringLiteral("Shop C"), 1);
        AnswerNorthCards(runner);
        // One group per stored card in the order the cards were added, after an unused slot 0:
        // Shop A North, Shop B South, Shop C North.
        groups = {QString(), QStringLiteral("North"), QStringLiteral("South"),
                  QStringLiteral("North")};
        // Items 100, 200 and 300 take item positions 1, 2 and 3; item 999 in the tests has no
        // stored row.
        for (qint32 id : {100, 200, 300}) {
            ItemRow& item = state.tables.Items.append();
            item.ItemID = id;
        }
        // Sale type "I" selects item lines. Status selector "I" excludes both orders and quotes,
        // per the first test's table.
        query.SaleType = QStringLiteral("I");
        query.StatusSelector = QStringLiteral("I");
        query.PeriodFromSql = QStringLiteral("2024-01-01");
        query.PeriodToSql = QStringLiteral("2024-01-31");
        query.SelectedGroup = QStringLiteral("North");
    }

    // Registered under the query text built from the current query fields, so it has to be called
    // after any change to them.
    void sales(std::vector<std::vector<FieldValue>> rows) {
        runner.answer(InvoiceSalesSql(query), MakeRecordSet(kSaleColumns, std::move(rows)));
    }
    // Answers the single-sale line query for sale type "I" only; other types are answered by hand.
    void itemLines(qint32 saleID, std::vector<std::vector<FieldValue>> rows) {
        runner.answer(SaleLinesSql(QStringLiteral("I"), saleID),
                      MakeRecordSet(kItemLineColumns, std::move(rows)));
    }
    // Runs the whole loader on the fixture's parts. Two tests read a second time without clearing
    // lines and get the same count, so each read rebuilds the line table.
    void read() { ReadInvoiceSales(state, runner, ui, progress, query, groups, lines, notes); }

    DataState state;
    FakeQueryRunner runner;
    FakeUi ui;
    RecordingProgress progress;
    InvoiceSaleQuery query;
    std::vector<QString> groups;
    SaleLineTable lines;
    QString notes;
};

}  // namespace

// "" and "B" exclude quotes only, "I" excludes orders and quotes, "OR" and "Q" select just that
// status, and an unknown selector adds no status filter. A fresh query with no sale type set still
// filters on type 'I', and both period bounds are inclusive.
TEST(InvoiceSalesSql, StatusSelectorsAndTheInclusivePeriod) {
    const struct {
        const char* selector;
        const char* filter;
    } cases[] = {
        {"", "AND InvoiceStatusID <> 'Q' "},
        {"I", "AND InvoiceStatusID <> 'OR' AND InvoiceStatusID <> 'Q' "},
        {"OR", "AND InvoiceStatusID = 'OR' "},
        {"B", "AND InvoiceStatusID <> 'Q' "},
        {"Q", "AND InvoiceStatusID = 'Q' "},
        {"X", ""},
    };
    for (const auto& c : cases) {
        InvoiceSaleQuery query;
        query.StatusSelector = QLatin1String(c.selector);
        query.PeriodFromSql = QStringLiteral("2024-01-01");
        query.PeriodToSql = QStringLiteral("2024-01-31");
        EXPECT_EQ(InvoiceSalesSql(query),
                  kSalesHead + QStringLiteral("WHERE InvoiceTypeID = 'I' ") +
                      QLatin1String(c.filter) +
                      QStringLiteral("AND (InvoiceDate >= '2024-01-01' AND InvoiceDate <= "
                                     "'2024-01-31' ) ;"))
            << c.selector;
    }
}

// After the four common columns, each sale type selects its own columns from its own table; an
// unknown type yields an empty string instead of SQL.
TEST(SaleLinesSql, EveryTypeReadsItsOwnLineTable) {
    const QString head = QStringLiteral("SELECT SaleID, SaleLineID, LineNumber, JobID, ");
    const struct {
        const char* type;
        const char* rest;
    } cases[] = {
        {"I",
         "ItemID, Quantity, Description, TaxExclusiveUnitPrice, TaxInclusiveUnitPrice, "
         "TaxExclusiveTotal, TaxInclusiveTotal, CostOfGoodsSoldAmount, Discount, LocationID "
         "FROM MYOB.ItemSaleLines "},
        {"S", "AccountID, Description, TaxExclusiveAmount FROM MYOB.ServiceSaleLines "},
        {"P", "Description, TaxExclusiveAmount FROM MYOB.ProfessionalSaleLines "},
        {"T", "HoursUnits, Notes, TaxExclusiveAmount FROM MYOB.TimeBillingSaleLines "},
        {"M", "TaxExclusiveAmount FROM MYOB.MiscSaleLines "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaleLinesSql(QLatin1String(c.type), 417),
                  head + QLatin1String(c.rest) + QStringLiteral("WHERE SaleID = 417 ;"))
            << c.type;
    EXPECT_EQ(SaleLinesSql(QStringLiteral("X"), 1), QString());
}

TEST_F(SaleLinesTest, OneRowPerLineWithTheSaleValues) {
    // Rate 0 and a promised date of 1 February; the stored cost shows that a rate of 0 converts
    // nothing.
    sales({SaleRecord(1, 10, QStringLiteral("000123"), Real(0.0), Day(2024, 2, 1))});
    // Two lines of item 200, one with its quantity and cost given as text, then item 100 with a
    // negative quantity.
    itemLines(1, {ItemLine(1, 200, Real(2), 10.0, "20.00", "23.00", Cash("12.34")),
                  ItemLine(1, 200, Text("3.5 kg"), 10.0, "35.00", "40.25", Text("7.10")),
                  ItemLine(1, 100, Int(-1), 10.0, "-10.00", "-11.50")});
    read();

    // Three queries: North's cards, the sales keyed by those card IDs, then one batch of lines
    // keyed by the single sale ID.
    EXPECT_EQ(runner.queries,
              (QStringList{kNorthCardsSql, KeyedSql(InvoiceSalesSelect(query), {10, 30, 77}),
                           KeyedSql(SaleLinesSelect(QStringLiteral("I")), {1})}));
    ASSERT_EQ(lines.count(), 3);
    // The line table is indexed from 1: three rows are read as lines[1] to lines[3].
    const SaleLineRow& row = lines[1];
    EXPECT_EQ(row.SaleType, QStringLiteral("I"));
    EXPECT_EQ(row.InvoiceStatusID, QStringLiteral("O"));
    EXPECT_EQ(row.SaleID, 1);
    EXPECT_EQ(row.CustomerPosition, 1);
    // Item 200 is the second stored item, hence position 2.
    EXPECT_EQ(row.ItemPosition, 2);
    EXPECT_EQ(row.ItemID, 200);
    EXPECT_EQ(row.InvoiceDate, QStringLiteral("15/01/2024"));
    // "000123" is stored without its leading zeros.
    EXPECT_EQ(row.InvoiceNumber, QStringLiteral("123"));
    // Only the first 40 characters of the description are kept.
    EXPECT_EQ(row.Description, QStringLiteral("Line text that is longer than forty char"));
    EXPECT_EQ(row.Quantity, 2.0);
    EXPECT_EQ(row.TaxExclusiveUnitPrice, 10.0);
    EXPECT_EQ(row.TaxExclusiveTotal, M("20"));
    EXPECT_EQ(row.TaxInclusiveTotal, M("23"));
    EXPECT_EQ(row.SecondTotal, M("23"));
    EXPECT_EQ(row.Cost, M("12.34"));  // rate 0 counts as 1: no conversion
    EXPECT_EQ(row.CustomerPONumber, QStringLiteral("4500123"));
    EXPECT_EQ(row.PromisedDate, QStringLiteral("01/02/2024"));
    EXPECT_EQ(row.Comment, QStringLiteral("Thanks"));
    EXPECT_EQ(row.Memo, QStringLiteral("Sale memo"));
    EXPECT_EQ(row.TotalLines, M("30"));
    EXPECT_EQ(row.TotalTax, M("4.50"));
    EXPECT_EQ(row.Discount, 2.5);
    EXPECT_EQ(row.SalespersonID, 3);
    EXPECT_EQ(row.LocationID, 4);
    // Two lines of the same item stay two rows; a quantity given as text is read by its
    // leading number.
    EXPECT_EQ(lines[2].ItemPosition, 2);
    EXPECT_EQ(lines[2].Quantity, 3.5);
    EXPECT_EQ(lines[2].Cost, M("7.10"));
    EXPECT_EQ(lines[3].ItemPosition, 1);
    EXPECT_EQ(lines[3].Quantity, -1.0);
    EXPECT_TRUE(ui.shown.empty());
    // The window names each read with its count: one sale, then its three lines.
    EXPECT_EQ(progress.captions, (QStringList{QStringLiteral("Reading Item sales ..."),
                                              QStringLiteral("Reading Item sale lines ...")}));
    // Each caption's pair is the row count twice: one sale, then three lines.
    EXPECT_EQ(progress.counts[QStringLiteral("Reading Item sales ...")], std::make_pair(1, 1));
    EXPECT_EQ(progress.counts[QStringLiteral("Reading Item sale lines ...")], std::make_pair(3, 3));
    EXPECT_FALSE(progress.shown);
}

// Leading zeros are stripped: an all-zero number becomes empty, "00A01" keeps "A01", and an empty
// number stays empty.
TEST_F(SaleLinesTest, InvoiceNumbersLoseTheirLeadingZeros) {
    const struct {
        const char* read;
        const char* stored;
    } cases[] = {{"000123", "123"}, {"000", ""},      {"0", ""},
                 {"1020", "1020"},  {"00A01", "A01"}, {"", ""}};
    std::vector<std::vector<FieldValue>> rows;
    // IDs start at 1 so each sale gets its own line query and its own single line.
    qint64 id = 0;
    for (const auto& c : cases) {
        ++id;
        rows.push_back(SaleRecord(id, 10, QLatin1String(c.read)));
        itemLines(qint32(id), {ItemLine(id, 100, Real(1), 1.0, "1", "1.15")});
    }
    sales(rows);
    read();
    // One line per sale in sale ID order, so lines[i] matches cases[i - 1].
    ASSERT_EQ(lines.count(), qint32(std::size(cases)));
    for (qint32 i = 1; i <= lines.count(); ++i)
        EXPECT_EQ(lines[i].InvoiceNumber, QLatin1String(cases[i - 1].stored)) << i;
}

// Cost is divided by the rate: 9.00 / 2 = 4.50, and 3.333 / 0.5 = 6.666 stored as 6.67. Rates 1, 0
// and null keep the cost as given, unrounded. Text "1.6" and "8 NZD" are read by their leading
// numbers, so 8 / 1.6 = 5.
TEST_F(SaleLinesTest, ForeignCurrencyCostIsConvertedByTheExchangeRate) {
    const struct {
        FieldValue rate;
        FieldValue cost;
        const char* stored;
    } cases[] = {
        {Real(2.0), Cash("9.00"), "4.50"},
        {Real(0.5), Cash("3.333"), "6.67"},
        {Real(1.0), Cash("3.333"), "3.333"},
        {Real(0.0), Cash("3.333"), "3.333"},
        {Null(), Cash("5"), "5"},
        {Text("1.6"), Text("8 NZD"), "5"},
    };
    std::vector<std::vector<FieldValue>> rows;
    qint64 id = 0;
    for (const auto& c : cases) {
        ++id;
        // The invoice number is the sale ID as text, so no leading zeros are involved.
        rows.push_back(SaleRecord(id, 10, QStringLiteral("%1").arg(id), c.rate));
        itemLines(qint32(id), {ItemLine(id, 100, Real(1), 1.0, "1", "1.15", c.cost)});
    }
    sales(rows);
    read();
    ASSERT_EQ(lines.count(), qint32(std::size(cases)));
    for (qint32 i = 1; i <= lines.count(); ++i)
        EXPECT_EQ(lines[i].Cost, M(cases[i - 1].stored)) << i;
}

// A zero quantity with a nonzero unit price but zero totals is noted and dropped. With a zero
// price too, it is dropped silently; with a nonzero total, it is kept. A null quantity counts as
// zero, and the note gives the number without its leading zeros.
TEST_F(SaleLinesTest, ZeroQuantityLinesAreDroppedAndNotedOnlyWhenTheyHaveAPrice) {
    sales({SaleRecord(1, 10, QStringLiteral("0042")), SaleRecord(2, 30, QStringLiteral("43"))});
    itemLines(1, {ItemLine(1, 100, Real(0), 5.0, "0", "0"),     // noted
                  ItemLine(1, 100, Real(0), 0.0, "0", "0"),     // silently dropped
                  ItemLine(1, 100, Real(0), 5.0, "5", "5.75"),  // has an amount: kept
                  ItemLine(1, 100, Real(0), 5.0, "0", "0")});   // noted again
    itemLines(2, {ItemLine(2, 300, Null(), 2.0, "0", "0")});
    read();

    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines[1].TaxInclusiveTotal, M("5.75"));
    EXPECT_EQ(notes, QStringLiteral("Zero quantity found in invoice 42\r\n"
                                    "Zero quantity found in invoice 42\r\n"
                                    "Zero quantity found in invoice 43\r\n"));

    // Outside an invoice run nothing is noted.
    state.ReportCode = QStringLiteral("GRST");
    notes.clear();
    // Under "GRST" the same single line is read but no note is written.
    read();
    EXPECT_EQ(lines.count(), 1);
    EXPECT_EQ(notes, QString());
}

TEST_F(SaleLinesTest, UnknownCustomersAreReportedOtherGroupsAndUnknownItemsSkippedSilently) {
    // Card 20 is not among North's cards, so sale 1 is filtered out. Card 77 is North's but not
    // stored, which gives the one message. Sale 3 has one unknown item and one known.
    sales({SaleRecord(1, 20, QStringLiteral("0001")),    // Shop B is in the South group
           SaleRecord(2, 77, QStringLiteral("0002")),    // North, but not a stored card
           SaleRecord(3, 30, QStringLiteral("0003"))});  // Shop C, North
    itemLines(1, {ItemLine(1, 100, Real(1), 1.0, "1", "1.15")});
    itemLines(3, {ItemLine(3, 999, Real(1), 1.0, "1", "1.15"),
                  ItemLine(3, 300, Real(1), 1.0, "1", "1.15")});
    read();

    // Only the group's sales are read: South's sale is never asked for.
    EXPECT_EQ(runner.queries,
              (QStringList{kNorthCardsSql, KeyedSql(InvoiceSalesSelect(query), {10, 30, 77}),
                           KeyedSql(SaleLinesSelect(QStringLiteral("I")), {3})}));
    ASSERT_EQ(lines.count(), 1);
    // Card 30 is the third stored card and item 300 the third stored item.
    EXPECT_EQ(lines[1].CustomerPosition, 3);
    EXPECT_EQ(lines[1].ItemPosition, 3);
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    // The message gives the sale's date and its invoice number as read, leading zeros kept.
    EXPECT_EQ(messages[0].text, QStringLiteral("Can't find Customer for Sale 15/01/2024 0002"));
    EXPECT_EQ(messages[0].buttons, platform::Buttons::Ok);
    EXPECT_EQ(progress.value, 2);
}

TEST_F(SaleLinesTest, FailuresAreReportedAndReadingGoesOn) {
    sales({SaleRecord(1, 10, QStringLiteral("1")), SaleRecord(2, 10, QStringLiteral("2"))});
    // A line record set without the location column: every line is reported.
    QStringList missing = kItemLineColumns;
    // Drops LocationID from the names; pop_back below drops its value from the row.
    missing.removeLast();
    auto bad = ItemLine(2, 100, Real(1), 1.0, "1", "1.15");
    bad.pop_back();
    auto bad1 = bad;
    // bad1 belongs to sale 1 while the two bad rows belong to sale 2, so the three rows of the
    // batch span both sales.
    bad1[0] = Int(1);
    // Answered directly under the batch query for sales 1 and 2, since itemLines only registers
    // single-sale text.
    runner.answer(KeyedSql(SaleLinesSelect(QStringLiteral("I")), {1, 2}),
                  MakeRecordSet(missing, {bad, bad, bad1}));
    read();

    EXPECT_EQ(lines.count(), 0);
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 3u);  // one per failing line, in the order of the sales
    // Line errors start with the reading routine's name and mention the missing column.
    EXPECT_TRUE(messages[0].text.startsWith(
        QStringLiteral("In ReadBasicInvoiceLines \r\nAn error has occurred - ")));
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("LocationID")));
    EXPECT_EQ(messages[0].title, QStringLiteral("Error Message"));

    // A sales record set without a column is reported per sale.
    FakeQueryRunner broken;
    // A separate runner and UI so the fixture's answers and messages play no part.
    AnswerNorthCards(broken);
    QStringList columns = kSaleColumns;
    columns.removeAll(QStringLiteral("TotalTax"));
    auto sale = SaleRecord(1, 10, QStringLiteral("1"));
    // Index 10 is TotalTax's position in SaleRecord.
    sale.erase(sale.begin() + 10);
    // Two copies of the same broken sale give two messages, one per sales row.
    broken.answer(InvoiceSalesSql(query), MakeRecordSet(columns, {sale, sale}));
    FakeUi brokenUi;
    ReadInvoiceSales(state, broken, brokenUi, progress, query, groups, lines, notes);
    EXPECT_EQ(lines.count(), 0);
    ASSERT_EQ(brokenUi.messages().size(), 2u);
    // Sales errors lack the routine-name prefix that line errors carry.
    EXPECT_TRUE(brokenUi.messages()[0].text.startsWith(QStringLiteral("An error has occurred - ")));
    EXPECT_EQ(brokenUi.messages()[0].title, QStringLiteral("Error Message"));

    // A failed sales query reads nothing and adds no message of its own.
    FakeQueryRunner failing;
    AnswerNorthCards(failing);
    // The connection reports the failure itself; the reader only has to stop.
    failing.fail(InvoiceSalesSql(query));
    FakeUi quietUi;
    ReadInvoiceSales(state, failing, quietUi, progress, query, groups, lines, notes);
    EXPECT_EQ(lines.count(), 0);
    EXPECT_TRUE(quietUi.shown.empty());
    EXPECT_FALSE(progress.shown);
}

TEST_F(SaleLinesTest, DebugReportsTheLineCount) {
    // Debug output gives a single message with the count of lines read.
    state.settings.Debug = QStringLiteral("on");
    sales({SaleRecord(1, 10, QStringLiteral("1"))});
    itemLines(1, {ItemLine(1, 100, Real(1), 1.0, "1", "1.15"),
                  ItemLine(1, 300, Real(1), 1.0, "1", "1.15")});
    read();
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Read 2 item sales \r\n"));
}

TEST_F(SaleLinesTest, OtherSaleTypesKeepLinesWithAnAmount) {
    // Time billing lines take their quantity from HoursUnits and their description from Notes.
    // They have no item, so ItemPosition stays 0, and only the line with a nonzero amount is kept.
    query.SaleType = QStringLiteral("T");
    const QStringList timeColumns = {QStringLiteral("SaleID"),
                                     QStringLiteral("SaleLineID"),
                                     QStringLiteral("LineNumber"),
                                     QStringLiteral("JobID"),
                                     QStringLiteral("HoursUnits"),
                                     QStringLiteral("Notes"),
                                     QStringLiteral("TaxExclusiveAmount")};
    sales({SaleRecord(5, 10, QStringLiteral("0077"))});
    runner.answer(
        SaleLinesSql(QStringLiteral("T"), 5),
        MakeRecordSet(timeColumns,
                      {{Int(5), Int(1), Int(1), Int(0), Real(1.5), Text("Consulting"), Cash("150")},
                       {Int(5), Int(2), Int(2), Int(0), Real(2), Text("Free"), Cash("0")}}));
    read();
    EXPECT_EQ(progress.captions,
              (QStringList{QStringLiteral("Reading Time Billing sales ..."),
                           QStringLiteral("Reading Time Billing sale lines ...")}));
    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines[1].SaleType, QStringLiteral("T"));
    EXPECT_EQ(lines[1].Quantity, 1.5);
    EXPECT_EQ(lines[1].Description, QStringLiteral("Consulting"));
    EXPECT_EQ(lines[1].TaxExclusiveTotal, M("150"));
    EXPECT_EQ(lines[1].ItemPosition, 0);
    // "0077" loses its leading zeros here as for item sales.
    EXPECT_EQ(lines[1].InvoiceNumber, QStringLiteral("77"));

    // Service lines look their account up, each with a query of its own, so their lines come
    // whole: no query runs while another one's rows are still being fetched.
    runner.pieceRows = 1;
    // Service lines carry an AccountID that is looked up with a query of its own.
    query.SaleType = QStringLiteral("S");
    sales({SaleRecord(6, 10, QStringLiteral("78"))});
    runner.answer(
        SaleLinesSql(QStringLiteral("S"), 6),
        MakeRecordSet(
            {QStringLiteral("SaleID"), QStringLiteral("SaleLineID"), QStringLiteral("LineNumber"),
             QStringLiteral("JobID"), QStringLiteral("AccountID"), QStringLiteral("Description"),
             QStringLiteral("TaxExclusiveAmount")},
            {{Int(6), Int(1), Int(1), Int(0), Int(41000), Text("Repairs"), Cash("80")}}));
    // Cleared so the indexes count from this read: cards, sales, lines, then the account lookup at
    // index 3.
    runner.queries.clear();
    read();
    // The expected text has two spaces before FROM, exactly as compared.
    EXPECT_EQ(runner.queries.value(3),
              QStringLiteral("SELECT AccountID, AccountNumber  FROM MYOB.Accounts WHERE "
                             "AccountID = 41000 ;"));
    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines[1].Description, QStringLiteral("Repairs"));
    EXPECT_EQ(lines[1].TaxExclusiveTotal, M("80"));
    // With pieces of one row, no query was started while a record set still had rows to hand over.
    EXPECT_EQ(runner.queriesDuringPieces, 0);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SaleLinesTest, SalesAndTheirLinesAreReadInBatchesOfFiveHundredInSaleIDOrder) {
    // No sales, one, exactly one batch of 500, and one more than a batch.
    for (const qint32 count : {0, 1, 500, 501}) {
        SCOPED_TRACE(count);
        // The sales come from the driver newest first; each has two lines, and every hundredth
        // a zero-quantity line between them that is noted.
        std::vector<std::vector<FieldValue>> rows;
        QString expectedNotes;
        int lineRows = 0;
        // IDs descend and cards alternate between 10 and 30, both North's, so every sale is in the
        // group.
        for (qint32 id = count; id >= 1; --id) {
            rows.push_back(SaleRecord(id, id % 2 ? 10 : 30, QStringLiteral("%1").arg(id)));
            std::vector<std::vector<FieldValue>> saleLines = {
                ItemLine(id, 100, Real(1), 1.0, "1", "1.15"),
                ItemLine(id, 200, Real(2), 1.0, "2", "2.30")};
            // IDs 1, 101, 201 and so on get a zero-quantity line with a price, which is noted.
            // Prepending keeps the expected notes ascending while the loop descends.
            if (id % 100 == 1) {
                saleLines.insert(saleLines.begin() + 1, ItemLine(id, 300, Real(0), 4.0, "0", "0"));
                expectedNotes.prepend(
                    QStringLiteral("Zero quantity found in invoice %1\r\n").arg(id));
            }
            // Counts every line row, the dropped zero-quantity ones included, because progress
            // counts the rows read.
            lineRows += int(saleLines.size());
            itemLines(id, saleLines);
        }
        sales(rows);
        // Rows in one piece per query, and in pieces of three rows that split sales and
        // batches anywhere.
        for (const int pieceRows : {0, 3})
            for (FakeQueryRunner* reader :
                 {static_cast<FakeQueryRunner*>(&runner), static_cast<FakeQueryRunner*>(nullptr)}) {
                SCOPED_TRACE(pieceRows);
                // A driver that took neither key-list form reads one key per query.
                FakeQueryRunner oneByOne;
                // The one-by-one runner needs the cards query in its "=" form, because North has
                // just one list value and one key is sent per query.
                if (!reader) {
                    oneByOne.answers = runner.answers;
                    oneByOne.answers.insert(
                        QStringLiteral(
                            "SELECT CardRecordID FROM MYOB.Cards WHERE CustomList1ID = 1 ;"),
                        runner.answers.value(kNorthCardsSql));
                    oneByOne.setKeyListForm(KeyListForm::OneByOne);
                }
                FakeQueryRunner& used = reader ? *reader : oneByOne;
                used.pieceRows = pieceRows;
                used.queries.clear();
                lines.clear();
                notes.clear();
                ReadInvoiceSales(state, used, ui, progress, query, groups, lines, notes);

                // Zero-quantity lines are dropped, leaving two per sale.
                ASSERT_EQ(lines.count(), 2 * count);
                EXPECT_EQ(notes, expectedNotes);
                // The count of lines read runs on over the batches.
                if (count > 0) {
                    EXPECT_EQ(progress.counts[QStringLiteral("Reading Item sale lines ...")],
                              std::make_pair(lineRows, lineRows));
                }
                for (qint32 row = 1; row <= lines.count(); ++row) {
                    // Rows come out in ascending sale ID order, two per sale, item 100 before item
                    // 200. For example, rows 3 and 4 belong to sale 2.
                    EXPECT_EQ(lines[row].SaleID, (row + 1) / 2);
                    EXPECT_EQ(lines[row].ItemID, row % 2 ? 100 : 200);
                }
                if (reader) {
                    // The group's cards, its sales, then the lines of every 500 sales.
                    EXPECT_EQ(used.queries.size(), 2 + (count + 499) / 500);
                    if (count == 501) {
                        EXPECT_EQ(used.queries.last(),
                                  KeyedSql(SaleLinesSelect(QStringLiteral("I")), {501}));
                    }
                } else {
                    // One card, sale or sale's lines per query, with the same rows.
                    EXPECT_EQ(used.queries.size(), 1 + 3 + count);
                }
            }
    }
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SaleLinesTest, AFailedBatchLosesItsOwnSalesLinesOnly) {
    std::vector<std::vector<FieldValue>> rows;
    std::vector<qint32> firstBatch;
    for (qint32 id = 1; id <= 501; ++id) {
        rows.push_back(SaleRecord(id, 10, QStringLiteral("%1").arg(id)));
        itemLines(id, {ItemLine(id, 100, Real(1), 1.0, "1", "1.15")});
        if (id <= 500)
            firstBatch.push_back(id);
    }
    sales(rows);
    // The connection has told the user about the failure already.
    const QString firstBatchSql = KeyedSql(SaleLinesSelect(QStringLiteral("I")), firstBatch);
    // Every line of the first 500 sales is lost; only sale 501's line, from the second batch,
    // survives, and the reader shows no message.
    runner.fail(firstBatchSql);
    read();
    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines[1].SaleID, 501);
    EXPECT_TRUE(ui.shown.empty());

    // A batch that fails after some of its rows were handed over loses them all the same.
    runner.answers.remove(firstBatchSql);
    runner.pieceRows = 2;
    runner.failsAfterRows.insert(firstBatchSql, 6);
    read();
    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines[1].SaleID, 501);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SaleLinesTest, GroupCardsComeFromEveryListValueWithTheGroupsText) {
    // A second list value with North's text, one whose last value is not North any more, and
    // North in another list.
    AddListValue(state, 4, QStringLiteral("North"), 1);
    AddListValue(state, 5, QStringLiteral("North"), 1);
    // A second AddListValue on ID 5 replaces its text, so value 5 no longer counts as North.
    AddListValue(state, 5, QStringLiteral("Far North"), 1);
    // North in group list 2 is ignored: the query lists only 1 and 4.
    AddListValue(state, 6, QStringLiteral("North"), 2);
    // Starts true to show that the call sets it false on success.
    bool failed = true;
    EXPECT_TRUE(GroupCardRecordIDs(state, runner, QStringLiteral("North"), &failed).has_value());
    EXPECT_FALSE(failed);
    EXPECT_EQ(
        runner.queries.value(0),
        QStringLiteral("SELECT CardRecordID FROM MYOB.Cards WHERE CustomList1ID IN (1, 4) ;"));

    // No list value with the text: no card, no query for them.
    runner.queries.clear();
    // No matching list value gives an empty card set and runs no query, so no sale can match.
    const auto none = GroupCardRecordIDs(state, runner, QStringLiteral("West"), &failed);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
    EXPECT_TRUE(runner.queries.isEmpty());
    // No group (or no group list): every sale is read and the group checked card by card.
    EXPECT_FALSE(GroupCardRecordIDs(state, runner, QString(), &failed).has_value());
    // With GroupBoxNbr 0 there is no group list, so even "North" gives no card set and no query.
    state.settings.GroupBoxNbr = 0;
    EXPECT_FALSE(GroupCardRecordIDs(state, runner, QStringLiteral("North"), &failed).has_value());
    EXPECT_TRUE(runner.queries.isEmpty());
}
