// The loaders over a generated sample company file through unixODBC: every card, every item
// and a year of sales, checked against the same file read directly with SQLite.
#include "loadertestsupport.h"

#include "connection/companyfile.h"
#include "connection/readcompanyinfo.h"
#include "connection/sqlitefixture.h"
#include "fakes/fakeui.h"
#include "loaders/cards.h"
#include "loaders/customlists.h"
#include "loaders/items.h"
#include "loaders/salelines.h"
#include "loaders/sales.h"
#include "samplecompany/samplecompany.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

using namespace qm;
using namespace qm::testing;

namespace {

// One value from the sample file read directly, as text.
QString Scalar(const QString& path, const QString& sql) {
    // Opens the file read-only, runs the statement and returns the first column of its first row
    // as text. A failed open, prepare or step, or a NULL value, gives an empty string.
    sqlite3* db = nullptr;
    QString result;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            if (const auto* text = sqlite3_column_text(stmt, 0))
                result = QString::fromUtf8(reinterpret_cast<const char*>(text));
        }
        // This runs whether or not prepare succeeded; SQLite treats finalizing a null statement as
        // a no-op.
        sqlite3_finalize(stmt);
    }
    // This also runs when the open failed, since sqlite3_open_v2 can still return a handle, and
    // sqlite3_close accepts null.
    sqlite3_close(db);
    return result;
}

class SampleCompany : public ::testing::Test {
protected:
    // Writes a fresh sample file into a temporary folder with a fixed today, so the sale dates
    // asserted below stay the same. It then opens the file through ODBC in Direct mode and reads
    // the company info. A missing driver fails the test rather than skipping it.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString driver = SqliteOdbcDriverName();
        ASSERT_FALSE(driver.isEmpty()) << "the SQLite ODBC driver is not installed";
        path = dir.filePath(QStringLiteral("sample.db"));
        SampleCompanyOptions options;
        options.today = QDate(2024, 7, 15);
        QString error;
        ASSERT_TRUE(WriteSampleCompany(path, options, &error)) << error.toStdString();

        state = MakeState();
        // Type 1 keeps only InvoiceTypeID 'I' and status 2 adds no balance filter, which is why
        // the comparison SQL below has no OutstandingBalance test.
        state.settings.InvoiceType = 1;
        state.settings.InvoiceStatus = 2;
        // With this set, brought-forward sales are aged as well, so the four ageing columns
        // together should equal listed plus brought forward.
        state.settings.PrintBalForward = true;
        state.connection.Mode = QStringLiteral("Direct");
        state.connection.UserId = QStringLiteral("Administrator");
        state.connection.HostExePath = QStringLiteral("/opt/myob/MYOBP.exe");
        state.connection.Driver = driver;
        state.connection.DataFile = path;
        state.UserStorePath = dir.filePath(QStringLiteral("user-settings.ini"));
        file = std::make_unique<CompanyFile>(state, ui);
        file->OpenCompanyFile();
        ASSERT_TRUE(state.Connected);
        ASSERT_EQ(ReadCompanyFileInfo(state, *file, ui, QStringLiteral("dd/MM/yyyy")),
                  CompanyInfoOutcome::Read);
    }

    // Expected counts and sums are read straight from SQLite, bypassing ODBC and the loaders.
    qint64 count(const QString& sql) const { return Scalar(path, sql).toLongLong(); }
    // The sum is printed to four decimals, and an empty sum becomes 0. A result that fails to
    // parse becomes a raw -1, so it shows up as a mismatch instead of passing as zero.
    Money sum(const QString& sql) const {
        return Money::parse(Scalar(path, QStringLiteral("SELECT printf('%.4f', COALESCE((") + sql +
                                             QStringLiteral("), 0))")))
            .value_or(Money::fromRaw(-1));
    }

    QTemporaryDir dir;
    QString path;
    DataState state;
    FakeUi ui;
    RecordingProgress progress;
    std::unique_ptr<CompanyFile> file;
};

// Customer cards the card loader keeps: active ones, and inactive head offices and merchants.
const QString kKeptCards = QStringLiteral(
    "FROM Cards c WHERE c.CardTypeID = 'C' AND (c.IsInactive <> 'Y' OR EXISTS (SELECT 1 FROM "
    "CustomLists l WHERE l.CustomListID = c.CustomList2ID AND l.CustomListNumber = 2 AND "
    "UPPER(l.CustomListText) IN ('HEAD OFFICE', 'MERCHANT')))");

}  // namespace

// Custom lists are loaded first, since the kept-card rule and card kinds depend on list text.
// Cards, items and a year of sales follow, and each is compared with direct SQLite counts and
// sums.
TEST_F(SampleCompany, LoadsAllCardsItemsAndAYearOfSales) {
    LoadCustomLists(*file, QString(), state.tables.CustomLists, state.tables.CustomListsLoaded);
    EXPECT_EQ(state.tables.CustomLists.count(),
              count(QStringLiteral("SELECT COUNT(*) FROM CustomLists")));

    LoadCards(state, *file, progress);
    const CardTable& cards = state.tables.Cards;
    ASSERT_GT(cards.count(), 0);
    EXPECT_TRUE(state.tables.CardsLoaded);
    EXPECT_EQ(cards.count(), count(QStringLiteral("SELECT COUNT(*) ") + kKeptCards));
    const int allCards = count(QStringLiteral("SELECT COUNT(*) FROM Cards"));
    // Progress covers every card row read, kept or not, so both numbers of the pair equal the card
    // count of the whole file.
    EXPECT_EQ(progress.counts[QStringLiteral("Reading Cards ...")],
              std::make_pair(allCards, allCards));
    int headOffices = 0, merchants = 0;
    // Stored cards are sorted by CardRecordID from position 1, and FindCard returns each card's
    // own position. Kind is HO or M from the business type text, ignoring case, and empty
    // otherwise.
    for (qint32 p = 1; p <= cards.count(); ++p) {
        if (p > 1) {
            EXPECT_LT(cards[p - 1].CardRecordID, cards[p].CardRecordID);
        }
        EXPECT_EQ(FindCard(cards, cards[p].CardRecordID), p);
        const QString type = CardBusinessType(state, p).toUpper();
        EXPECT_EQ(cards[p].Kind, type == QStringLiteral("HEAD OFFICE") ? QStringLiteral("HO")
                                 : type == QStringLiteral("MERCHANT")  ? QStringLiteral("M")
                                                                       : QString());
        headOffices += cards[p].Kind == QStringLiteral("HO");
        merchants += cards[p].Kind == QStringLiteral("M");
    }
    EXPECT_GT(headOffices, 0);
    EXPECT_GT(merchants, 0);

    // With this price level set, at least one loaded item must come out with a non-zero selling
    // price.
    state.settings.BasePriceLevel = QStringLiteral("B");
    LoadItems(state, *file, progress);
    const ItemTable& items = state.tables.Items;
    EXPECT_EQ(items.count(), count(QStringLiteral("SELECT COUNT(*) FROM Items")));
    int priced = 0;
    // Items are sorted by ItemID, have no trailing space in their number, and have descriptions of
    // at most 52 characters.
    for (qint32 p = 1; p <= items.count(); ++p) {
        if (p > 1) {
            EXPECT_LT(items[p - 1].ItemID, items[p].ItemID);
        }
        EXPECT_FALSE(items[p].ItemNumber.endsWith(u' '));
        EXPECT_LE(items[p].Description.size(), 52);
        priced += !items[p].SellingPrice.isZero();
    }
    EXPECT_GT(priced, 0);

    // A year of open and closed item sales up to the sample's day.
    // Every stored card's sales, a few hundred cards per query.
    StatementSaleTable sales;
    // Every stored card is passed, so the selected sales must match the kept-card filter used in
    // the SQLite comparison.
    std::vector<qint32> cardIDs;
    for (const CardRow& card : cards) cardIDs.push_back(card.CardRecordID);
    LoadSales(state, *file, progress, QStringLiteral("2023-07-16"), QStringLiteral("2024-07-15"),
              cardIDs, sales);
    // gtest evaluates the streamed text only when the assertion fails, so message 0 is read only
    // when one exists.
    ASSERT_TRUE(ui.messages().empty()) << ui.messages()[0].text.toStdString();
    // Mirrors the loader's selection in SQLite: on or before the period end, type 'I', statuses
    // 'OR' and 'Q' excluded, and kept customer cards only.
    const QString selected =
        QStringLiteral(
            "FROM Sales s WHERE s.InvoiceDate <= '2024-07-15' AND s.InvoiceTypeID = 'I' AND "
            "s.InvoiceStatusID <> 'OR' AND s.InvoiceStatusID <> 'Q' AND s.CardRecordID IN "
            "(SELECT c.CardRecordID ") +
        kKeptCards + QStringLiteral(")");
    // Sales dated on or after the period start are the ones listed; older ones are brought
    // forward.
    const qint64 listed = count(QStringLiteral("SELECT COUNT(*) ") + selected +
                                QStringLiteral(" AND s.InvoiceDate >= '2023-07-16'"));
    ASSERT_GT(listed, 0);
    EXPECT_EQ(sales.count(), listed);
    Money listedTotal, forward, aged;
    QDate previousDate;
    // Listed dates are ten-character dd/MM/yyyy strings and never go backwards along the list.
    for (const StatementSaleRow& sale : sales) {
        EXPECT_GE(sale.CardPosition, 1);
        // In the order the sales were entered, whichever batch of cards they came in.
        const QDate date = QDate::fromString(sale.InvoiceDate, QStringLiteral("dd/MM/yyyy"));
        EXPECT_FALSE(date < previousDate) << sale.InvoiceDate.toStdString();
        previousDate = date;
        EXPECT_EQ(sale.InvoiceDate.size(), 10);
        listedTotal += sale.OutstandingBalance;
    }
    for (const CardRow& card : cards) {
        forward += card.BroughtForward;
        aged += card.Current + card.Month1 + card.Month2 + card.Month3Plus;
    }
    EXPECT_EQ(listedTotal, sum(QStringLiteral("SELECT SUM(s.OutstandingBalance) ") + selected +
                               QStringLiteral(" AND s.InvoiceDate >= '2023-07-16'")));
    EXPECT_EQ(forward, sum(QStringLiteral("SELECT SUM(s.OutstandingBalance) ") + selected +
                           QStringLiteral(" AND s.InvoiceDate < '2023-07-16'")));
    EXPECT_EQ(aged, listedTotal + forward);  // every sale aged once, brought forward too
    Money current;
    for (const CardRow& card : cards) current += card.Current;
    // Only July sales are Current, because the period ends in July and ageing goes by calendar
    // month.
    EXPECT_EQ(current, sum(QStringLiteral("SELECT SUM(s.OutstandingBalance) ") + selected +
                           QStringLiteral(" AND s.InvoiceDate >= '2024-07-01'")));
}

// Reads June invoice lines one group at a time. The per-group totals together must equal all lines
// of kept customers' June invoices counted in SQLite.
TEST_F(SampleCompany, InvoiceLinesOfEveryGroupForAMonth) {
    LoadCustomLists(*file, QString(), state.tables.CustomLists, state.tables.CustomListsLoaded);
    LoadItems(state, *file, progress);
    LoadCards(state, *file, progress);
    state.ReportCode = QStringLiteral("INV");
    // Index 0 is an empty group and index p holds card p's group, so a line's CustomerPosition
    // indexes straight into this vector.
    std::vector<QString> groups{QString()};
    QSet<QString> groupNames;
    for (qint32 p = 1; p <= state.tables.Cards.count(); ++p) {
        groups.push_back(CardGroup(state, p));
        if (!groups.back().isEmpty())
            groupNames.insert(groups.back());
    }
    ASSERT_FALSE(groupNames.isEmpty());

    qint64 totalLines = 0;
    for (const QString& group : groupNames) {
        SCOPED_TRACE(group.toStdString());
        InvoiceSaleQuery query{QStringLiteral("I"), QStringLiteral("I"),
                               QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30"), group};
        SaleLineTable lines;
        QString notes;
        ReadInvoiceSales(state, *file, ui, progress, query, groups, lines, notes);
        // Each line must belong to a card of this group, point to a loaded item by both position
        // and ID, carry a June date, and have an invoice number with no leading zero.
        for (const SaleLineRow& line : lines) {
            EXPECT_EQ(groups[size_t(line.CustomerPosition)], group);
            EXPECT_GE(line.ItemPosition, 1);
            EXPECT_EQ(state.tables.Items[line.ItemPosition].ItemID, line.ItemID);
            EXPECT_FALSE(line.InvoiceNumber.startsWith(u'0'));
            EXPECT_TRUE(line.InvoiceDate.endsWith(QStringLiteral("/06/2024")));
        }
        totalLines += lines.count();
    }
    // Every kept line of a kept customer's June invoices, in one group or another.
    const qint64 expected = count(
        QStringLiteral(
            "SELECT COUNT(*) FROM ItemSaleLines l JOIN Sales s ON s.SaleID = l.SaleID "
            "JOIN Cards c ON c.CardRecordID = s.CardRecordID JOIN CustomLists g ON "
            "g.CustomListID = c.CustomList1ID AND g.CustomListNumber = 1 WHERE s.InvoiceTypeID = "
            "'I' "
            "AND s.InvoiceStatusID NOT IN ('OR', 'Q') AND s.InvoiceDate BETWEEN '2024-06-01' AND "
            "'2024-06-30' AND l.ItemID IN (SELECT ItemID FROM Items) AND NOT (l.Quantity = 0 AND "
            "l.TaxInclusiveTotal = 0) AND c.CardRecordID IN (SELECT c.CardRecordID ") +
        kKeptCards + QStringLiteral(")"));
    ASSERT_GT(expected, 0);
    // The SQLite count leaves out lines of unknown items, lines with both zero quantity and zero
    // total, and cards with no list-1 group, matching what the reader keeps.
    EXPECT_EQ(totalLines, expected);
    // Sales of customers that are not stored cards are reported, one message per sale.
    for (const auto& message : ui.messages())
        EXPECT_TRUE(message.text.startsWith(QStringLiteral("Can't find Customer for Sale ")));
}

namespace {

// Counts the queries a reading sends through to the company file.
class CountingRunner : public QueryRunner {
public:
    // Holds the inner runner by reference, so the inner runner must outlive this wrapper.
    explicit CountingRunner(QueryRunner& inner) : m_inner(inner) {}
    std::unique_ptr<RecordSet> RunQuery(const QString& sql) override {
        ++queries;
        return m_inner.RunQuery(sql);
    }
    // Both entry points count, so a query is counted even when it is refused.
    std::unique_ptr<RecordSet> TryQuery(const QString& sql, bool* refused) override {
        ++queries;
        return m_inner.TryQuery(sql, refused);
    }
    int queries = 0;

private:
    QueryRunner& m_inner;
};

// The queries and results of reading everything a statement run and a whole-year invoice run
// of one group need, on a sample company with `shops` generated shops.
struct GroupReading {
    int queries = 0;
    qint32 cards = 0;
    qint32 statementSales = 0;
    qint32 invoiceLines = 0;
};

// Writes a sample file with the given shop count, then loads lists, items and cards from it. It
// reads July statement sales and a year of invoice lines for one group, counting every query. A
// failed write records a test failure and returns all zero counts.
GroupReading ReadGroup(const QString& folder, int shops, const QString& group) {
    GroupReading reading;
    const QString path = folder + QStringLiteral("/sample-%1.db").arg(shops);
    SampleCompanyOptions options;
    options.shopCount = shops;
    options.today = QDate(2024, 7, 15);
    QString error;
    if (!WriteSampleCompany(path, options, &error)) {
        ADD_FAILURE() << error.toStdString();
        return reading;
    }
    DataState state = MakeState();
    state.settings.InvoiceType = 1;
    state.settings.InvoiceStatus = 1;
    state.connection.Mode = QStringLiteral("Direct");
    state.connection.UserId = QStringLiteral("Administrator");
    state.connection.HostExePath = QStringLiteral("/opt/myob/MYOBP.exe");
    state.connection.Driver = SqliteOdbcDriverName();
    state.connection.DataFile = path;
    state.UserStorePath = folder + QStringLiteral("/user-settings.ini");
    state.ReportCode = QStringLiteral("INV");
    FakeUi ui;
    RecordingProgress progress;
    CompanyFile file(state, ui);
    file.OpenCompanyFile();
    // The loaders get the counting runner, so all their queries pass through it. OpenCompanyFile
    // has already run on the file directly and is not counted.
    CountingRunner runner(file);

    LoadCustomLists(runner, QString(), state.tables.CustomLists, state.tables.CustomListsLoaded);
    LoadItems(state, runner, progress);
    LoadCards(state, runner, progress);
    std::vector<QString> groups{QString()};
    for (qint32 p = 1; p <= state.tables.Cards.count(); ++p) groups.push_back(CardGroup(state, p));
    StatementSaleTable sales;
    // Only the group's stored card IDs are passed, so the statement query follows the group rather
    // than the whole file.
    LoadSales(state, runner, progress, QStringLiteral("2024-07-01"), QStringLiteral("2024-07-31"),
              GroupStoredCardIDs(state.tables.Cards, groups, group), sales);
    InvoiceSaleQuery query{QStringLiteral("I"), QStringLiteral("I"), QStringLiteral("2023-08-01"),
                           QStringLiteral("2024-07-31"), group};
    SaleLineTable lines;
    QString notes;
    ReadInvoiceSales(state, runner, ui, progress, query, groups, lines, notes);
    EXPECT_TRUE(ui.messages().empty()) << ui.messages()[0].text.toStdString();

    reading.queries = runner.queries;
    reading.cards = state.tables.Cards.count();
    reading.statementSales = sales.count();
    reading.invoiceLines = lines.count();
    return reading;
}

}  // namespace

// Compares a file with no extra shops to one with 600 more than SampleSmallShopCount. The group's
// rows and the number of queries must not change, and at most 12 queries may be sent.
TEST(SampleCompanyReading, QueriesDoNotGrowWithTheCardsOfTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_FALSE(SqliteOdbcDriverName().isEmpty()) << "the SQLite ODBC driver is not installed";
    const QString group = QStringLiteral("Kauri Fresh Markets");
    const GroupReading small = ReadGroup(dir.path(), 0, group);
    const GroupReading larger = ReadGroup(dir.path(), SampleSmallShopCount() + 600, group);

    // More than 500 extra stored cards confirms that the larger file really grew.
    EXPECT_GT(larger.cards, small.cards + 500);
    // The same group's rows, with the same number of queries, however many cards the file has.
    EXPECT_GT(small.invoiceLines, 0);
    EXPECT_EQ(larger.statementSales, small.statementSales);
    EXPECT_EQ(larger.invoiceLines, small.invoiceLines);
    EXPECT_EQ(larger.queries, small.queries);
    EXPECT_LE(small.queries, 12);
}
