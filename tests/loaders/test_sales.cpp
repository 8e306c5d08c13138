// Statement sales: the selection text, brought forward, listed sales and calendar-month ageing.
#include "loadertestsupport.h"

#include "loaders/sales.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::testing;

namespace {

// Every statement-sales query starts with this fixed column list. The expected SQL strings below
// are built by appending the FROM and WHERE parts to it.
const QString kSelect = QStringLiteral(
    "SELECT SaleID, CardRecordID, InvoiceDate, InvoiceNumber, InvoiceTypeID, InvoiceStatusID, "
    "CustomerPONumber, OutstandingBalance, Comment, Memo, CurrencyID, TransactionExchangeRate ");

// Fake record sets use these column names, in the same order as the SELECT list and as the values
// Sale builds, so each value lands under the column the loader reads.
const QStringList kSaleColumns = {
    QStringLiteral("SaleID"),           QStringLiteral("CardRecordID"),
    QStringLiteral("InvoiceDate"),      QStringLiteral("InvoiceNumber"),
    QStringLiteral("InvoiceTypeID"),    QStringLiteral("InvoiceStatusID"),
    QStringLiteral("CustomerPONumber"), QStringLiteral("OutstandingBalance"),
    QStringLiteral("Comment"),          QStringLiteral("Memo"),
    QStringLiteral("CurrencyID"),       QStringLiteral("TransactionExchangeRate")};

// Builds one fake sale row matching kSaleColumns. The PO number and memo are derived from the
// invoice number so tests can check that those fields reach the listed sale. The balance is passed
// as text so the money is exact.
std::vector<FieldValue> Sale(qint64 card, FieldValue date, const QString& number,
                             const char* balance) {
    // This counter is shared by every call in every test, so each row gets a distinct SaleID, but
    // the values depend on the order the tests run; no assertion reads SaleID.
    static qint64 saleID = 0;
    return {Int(++saleID),          Int(card),     date,
            Text(number),           Text("I"),     Text("O"),
            Text("PO-" + number),   Cash(balance), Text("comment"),
            Text("memo " + number), Int(1),        Real(1.0)};
}

class SalesTest : public ::testing::Test {
protected:
    void SetUp() override {
        state = MakeState();
        // Type 1 and status 1 give the filters InvoiceTypeID = 'I' and OutstandingBalance <> 0, as
        // the first case of TypeAndStatusFilters shows.
        state.settings.InvoiceType = 1;
        state.settings.InvoiceStatus = 1;
        // Cards 10 and 20 become table positions 1 and 2, which the assertions read as card(1) and
        // card(2) and as CardPosition 1 and 2.
        AddCard(state, 10, QStringLiteral("Shop A"));
        AddCard(state, 20, QStringLiteral("Shop B"));
    }

    // Makes the fake runner answer any query with the given rows, whatever its SQL, then runs the
    // loader over both stored card IDs. The lambda holds its own copy of rows.
    void load(const QString& from, const QString& to, std::vector<std::vector<FieldValue>> rows) {
        runner.handler = [rows](const QString&) -> std::optional<RecordSet> {
            return MakeRecordSet(kSaleColumns, rows);
        };
        LoadSales(state, runner, progress, from, to, cardIDs, sales);
    }

    // Positions are 1-based, the same numbering as CardPosition in the loaded sales.
    const CardRow& card(qint32 position) const { return state.tables.Cards[position]; }

    DataState state;
    FakeQueryRunner runner;
    RecordingProgress progress;
    StatementSaleTable sales;
    // LoadSales appends these IDs to the query as an IN list before the closing ' ;'.
    const std::vector<qint32> cardIDs{10, 20};
};

}  // namespace

// Type 1 to 4 each choose a type letter, while 5 and 0 add no type filter. Status 1 adds a
// non-zero balance test, 3 a zero balance test, and 2 and 0 add none. The two status exclusions in
// tail are present in every case.
TEST(StatementSalesSql, TypeAndStatusFilters) {
    const QString tail =
        QStringLiteral("AND InvoiceStatusID <> 'OR' and InvoiceStatusID <> 'Q'  ;");
    const struct {
        int type, status;
        const char* filters;
    } cases[] = {
        {1, 1, "AND InvoiceTypeID = 'I' AND OutstandingBalance <> 0 "},
        {2, 3, "AND InvoiceTypeID = 'S' AND OutstandingBalance = 0 "},
        {3, 2, "AND InvoiceTypeID = 'P' "},
        {4, 0, "AND InvoiceTypeID = 'T' "},
        {5, 2, ""},
        {0, 1, "AND OutstandingBalance <> 0 "},
    };
    for (const auto& c : cases) {
        Settings settings;
        settings.InvoiceType = c.type;
        settings.InvoiceStatus = c.status;
        EXPECT_EQ(StatementSalesSql(settings, QStringLiteral("2024-01-31")),
                  kSelect + QStringLiteral("FROM MYOB.Sales WHERE InvoiceDate <= '2024-01-31' ") +
                      QLatin1String(c.filters) + tail)
            << c.type << " " << c.status;
    }
    // Default settings add no filters. Each quote in the date is doubled, so the whole input stays
    // inside one string literal.
    Settings settings;
    EXPECT_EQ(StatementSalesSql(settings, QStringLiteral("2024-01-31' OR 'x'='x")),
              kSelect +
                  QStringLiteral("FROM MYOB.Sales WHERE InvoiceDate <= "
                                 "'2024-01-31'' OR ''x''=''x' ") +
                  tail);
}

// The period ends on 29 February, so the query uses that date. Sales before 1 February go to
// BroughtForward: 40.00 for card 10, and 3.00 dated 1999 for card 20. The three sales on or after
// it are listed in row order. Dates arrive as date values, day-first text or ISO text, and are
// listed as dd/MM/yyyy.
TEST_F(SalesTest, PeriodStartsOnItsFirstDayAndOlderSalesAreBroughtForward) {
    load(
        QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"),
        {Sale(10, Day(2024, 2, 1), "00101", "100.00"), Sale(10, Day(2024, 1, 31), "00100", "40.00"),
         Sale(20, Text("29/02/2024"), "00102", "7.25"),
         Sale(20, Day(1999, 12, 31), "00050", "3.00"),  // an earlier century stays earlier
         Sale(10, Text("2024-02-10"), "00103", "1.00")});

    // Exactly one query is sent: the statement SQL for the period end, with the card filter
    // inserted before the closing ' ;'.
    EXPECT_EQ(runner.queries,
              QStringList{StatementSalesSql(state.settings, QStringLiteral("2024-02-29"))
                              .replace(QStringLiteral(" ;"),
                                       QStringLiteral(" AND CardRecordID IN (10, 20) ;"))});
    ASSERT_EQ(sales.count(), 3);
    EXPECT_EQ(sales[1].CardPosition, 1);
    EXPECT_EQ(sales[1].InvoiceNumber, QStringLiteral("00101"));
    EXPECT_EQ(sales[1].CustomerPONumber, QStringLiteral("PO-00101"));
    EXPECT_EQ(sales[1].InvoiceDate, QStringLiteral("01/02/2024"));
    EXPECT_EQ(sales[1].Memo, QStringLiteral("memo 00101"));
    EXPECT_EQ(sales[1].OutstandingBalance, M("100"));
    EXPECT_EQ(sales[2].CardPosition, 2);
    EXPECT_EQ(sales[2].InvoiceDate, QStringLiteral("29/02/2024"));
    EXPECT_EQ(sales[3].InvoiceDate, QStringLiteral("10/02/2024"));

    EXPECT_EQ(card(1).BroughtForward, M("40"));
    EXPECT_EQ(card(2).BroughtForward, M("3"));
    // Brought-forward sales are not aged while PrintBalForward is clear.
    EXPECT_EQ(card(1).Current, M("101"));
    EXPECT_TRUE(card(1).Month1.isZero());
    EXPECT_EQ(card(2).Current, M("7.25"));
    EXPECT_TRUE(card(2).Month3Plus.isZero());

    // Five rows give one caption, a maximum of 5 counted to the end, and the window hidden
    // afterwards.
    EXPECT_EQ(progress.captions, QStringList{QStringLiteral("Reading sales ...")});
    EXPECT_EQ(progress.maximum, 5);
    EXPECT_EQ(progress.value, 5);
    EXPECT_FALSE(progress.shown);
}

// Against a January period end, a sale 0 calendar months back is Current, 1 is Month1, 2 is
// Month2, and 3 or more is Month3Plus. Dates after the period and missing dates land in Month3Plus
// too.
TEST_F(SalesTest, JanuaryAgesDecemberNovemberAndOctoberIntoTheNextColumns) {
    state.settings.PrintBalForward = true;
    const struct {
        FieldValue date;
        const char* column;
    } cases[] = {
        {Day(2024, 1, 31), "Current"},
        {Day(2024, 1, 1), "Current"},
        {Day(2023, 12, 31), "Month1"},
        {Day(2023, 11, 1), "Month2"},
        {Day(2023, 10, 31), "Month3Plus"},
        {Day(2023, 1, 15), "Month3Plus"},
        {Day(2024, 2, 1), "Month3Plus"},  // later than the period (the query never sends it)
        {Text(""), "Month3Plus"},         // no date at all
        {Null(), "Month3Plus"},
    };
    // Each case restarts from this copy so the card accumulators from the previous load do not add
    // up.
    const DataState original = state;
    for (bool broughtForward : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.column) + (broughtForward ? " brought forward" : ""));
            state = original;
            // A period starting after every sale brings them all forward; with PrintBalForward
            // set they are aged the same way as listed sales.
            load(broughtForward ? QStringLiteral("2024-03-01") : QStringLiteral("2001-01-01"),
                 QStringLiteral("2024-01-31"), {Sale(20, c.date, "1", "10.00")});
            const CardRow& shop = card(2);
            const QString column = QLatin1String(c.column);
            EXPECT_EQ(shop.Current, column == "Current" ? M("10") : M("0"));
            EXPECT_EQ(shop.Month1, column == "Month1" ? M("10") : M("0"));
            EXPECT_EQ(shop.Month2, column == "Month2" ? M("10") : M("0"));
            EXPECT_EQ(shop.Month3Plus, column == "Month3Plus" ? M("10") : M("0"));
            // A sale with no date is brought forward rather than listed, even when the period
            // starts in 2001.
            const bool dateless = c.date.isNull() || c.date.toText().isEmpty();
            const bool forward = broughtForward || dateless;
            EXPECT_EQ(shop.BroughtForward, forward ? M("10") : M("0"));
            EXPECT_EQ(sales.count(), forward ? 0 : 1);
        }
    }
}

// The bucket is 1 for the period's own month and one more for each calendar month back, capped at
// 4. The day of the month is ignored. For example, 1 Dec 2023 against 10 Feb 2024 steps Feb, Jan,
// Dec and gives 3. An invalid period date gives 4.
TEST(AgeingBucket, StepsBackOverTheYearEnd) {
    const QDate march(2024, 3, 15);
    EXPECT_EQ(AgeingBucket(QDate(2024, 3, 1), march), 1);
    EXPECT_EQ(AgeingBucket(QDate(2024, 2, 29), march), 2);
    EXPECT_EQ(AgeingBucket(QDate(2024, 1, 1), march), 3);
    EXPECT_EQ(AgeingBucket(QDate(2023, 12, 31), march), 4);
    EXPECT_EQ(AgeingBucket(QDate(2023, 3, 15), march), 4);  // same month, a year earlier
    EXPECT_EQ(AgeingBucket(QDate(2023, 12, 1), QDate(2024, 2, 10)), 3);
    EXPECT_EQ(AgeingBucket(QDate(2024, 3, 1), QDate()), 4);
}

// Card 15 is not stored and card 0 matches no card, so both rows are dropped without touching any
// card total. They still count towards progress, which reaches 3.
TEST_F(SalesTest, SalesOfCardsNotInTheTableAreSkippedSilently) {
    load(QStringLiteral("2024-01-01"), QStringLiteral("2024-01-31"),
         {Sale(15, Day(2024, 1, 5), "1", "50.00"),  // e.g. a supplier card
          Sale(0, Day(2023, 1, 5), "2", "60.00"), Sale(20, Day(2024, 1, 6), "3", "5.00")});
    ASSERT_EQ(sales.count(), 1);
    EXPECT_EQ(sales[1].InvoiceNumber, QStringLiteral("3"));
    EXPECT_TRUE(card(1).BroughtForward.isZero());
    EXPECT_TRUE(card(1).Current.isZero());
    EXPECT_EQ(card(2).Current, M("5"));
    EXPECT_EQ(progress.value, 3);
}

// The sales list is emptied before filling, but card totals are added to. Brought forward becomes
// 1 + 10 = 11 and Current becomes 2 + (-3.50) = -1.50.
TEST_F(SalesTest, AccumulatorsAreAddedToAndTheListStartsEmpty) {
    CardRow& shop = state.tables.Cards[1];
    shop.BroughtForward = M("1");
    shop.Current = M("2");
    sales.append().InvoiceNumber = QStringLiteral("from an earlier run");
    load(QStringLiteral("2024-01-01"), QStringLiteral("2024-01-31"),
         {Sale(10, Day(2023, 12, 5), "1", "10.00"), Sale(10, Day(2024, 1, 5), "2", "-3.50")});
    EXPECT_EQ(card(1).BroughtForward, M("11"));
    EXPECT_EQ(card(1).Current, M("-1.50"));
    ASSERT_EQ(sales.count(), 1);
    EXPECT_EQ(sales[1].InvoiceNumber, QStringLiteral("2"));
}

// Under MDY, 02/01/2024 is the first of February and is listed in its original text. 01/31/2024
// and 12/15/2023 fall before the period, so 2 + 4 = 6 is brought forward.
TEST_F(SalesTest, MonthFirstCompanyReadsItsDatesMonthFirst) {
    state.DateOrder = QStringLiteral("MDY");
    load(QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"),
         {Sale(10, Text("02/01/2024"), "1", "1.00"), Sale(10, Text("01/31/2024"), "2", "2.00"),
          Sale(10, Text("12/15/2023"), "3", "4.00")});
    ASSERT_EQ(sales.count(), 1);
    EXPECT_EQ(sales[1].InvoiceDate, QStringLiteral("02/01/2024"));
    EXPECT_EQ(card(1).BroughtForward, M("6"));
    EXPECT_EQ(card(1).Current, M("1"));
}

// An empty result adds no caption and hides a progress window that was left shown. A runner that
// returns no record set makes LoadSales throw QueryFailed.
TEST_F(SalesTest, NoRowsChangeNothingAndFailureRaises) {
    progress.shown = true;  // left up by an earlier loader
    load(QStringLiteral("2024-01-01"), QStringLiteral("2024-01-31"), {});
    EXPECT_EQ(sales.count(), 0);
    EXPECT_TRUE(progress.captions.isEmpty());
    EXPECT_FALSE(progress.shown);

    FakeQueryRunner failing;
    failing.handler = [](const QString&) { return std::optional<RecordSet>(); };
    EXPECT_THROW(LoadSales(state, failing, progress, QStringLiteral("2024-01-01"),
                           QStringLiteral("2024-01-31"), cardIDs, sales),
                 QueryFailed);
}
