// The loaders over the real driver manager (unixODBC) and the SQLite ODBC driver: a small
// company file written here, and a generated sample company file.
#include "loadertestsupport.h"

#include "connection/companyfile.h"
#include "connection/sqlitefixture.h"
#include "fakes/fakeui.h"
#include "loaders/addresses.h"
#include "loaders/cards.h"
#include "loaders/customlists.h"
#include "loaders/items.h"
#include "loaders/salelines.h"
#include "loaders/sales.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace qm;
using namespace qm::testing;

namespace {

// Tables and columns as the loaders read them. Group list 1, business type list 2.
const QString kFixtureSql = QStringLiteral(R"(
CREATE TABLE CustomLists (CustomListID INTEGER, CustomListText VARCHAR(30),
  CustomListNumber INTEGER, CustomListName VARCHAR(30), CustomListType VARCHAR(20));
INSERT INTO CustomLists VALUES (1, 'Northern', 1, 'Group', 'Customer');
INSERT INTO CustomLists VALUES (2, 'Southern', 1, 'Group', 'Customer');
INSERT INTO CustomLists VALUES (1, 'HEAD OFFICE', 2, 'Business Type', 'Customer');
INSERT INTO CustomLists VALUES (2, 'Merchant', 2, 'Business Type', 'Customer');
INSERT INTO CustomLists VALUES (3, 'SHOP', 2, 'Business Type', 'Customer');
INSERT INTO CustomLists VALUES (9, 'Widgets', 1, 'Category', 'Item');
CREATE TABLE Cards (CardRecordID INTEGER, CardTypeID VARCHAR(1), CardIdentification VARCHAR(15),
  Name VARCHAR(52), LastName VARCHAR(52), FirstName VARCHAR(20), IsInactive VARCHAR(1),
  IsIndividual VARCHAR(1), CustomList1ID INTEGER, CustomList2ID INTEGER, CustomList3ID INTEGER,
  CustomField1 VARCHAR(30), CustomField2 VARCHAR(30), CustomField3 VARCHAR(30), Notes TEXT);
INSERT INTO Cards VALUES (5, 'C', 'HO1', 'Northern Head Office', '', '', 'Y', 'N', 1, 1, 0,
  '9400001', '', '', 'EMAIL SUBJECT "Northern invoices"');
INSERT INTO Cards VALUES (6, 'S', 'SUP1', 'Paper Supplier', '', '', 'N', 'N', 1, 3, 0, '', '', '', NULL);
INSERT INTO Cards VALUES (7, 'C', '*None', 'Corner Store', '', '', 'N', 'N', 1, 3, 0, 'S7', '', '', NULL);
INSERT INTO Cards VALUES (8, 'C', 'M1', 'The Merchant', '', '', 'N', 'N', 1, 2, 0, '', '', '', NULL);
INSERT INTO Cards VALUES (9, 'C', 'OLD', 'Closed Shop', '', '', 'Y', 'N', 1, 3, 0, '', '', '', NULL);
INSERT INTO Cards VALUES (11, 'C', 'S11', 'Southern Shop', NULL, NULL, 'N', 'Y', 2, 3, 0, NULL, NULL, NULL, NULL);
CREATE TABLE Address (CardRecordID INTEGER, Location INTEGER, StreetLine1 VARCHAR(255),
  StreetLine2 VARCHAR(255), StreetLine3 VARCHAR(255), StreetLine4 VARCHAR(255), City VARCHAR(255),
  State VARCHAR(255), Postcode VARCHAR(11), Email VARCHAR(255));
INSERT INTO Address VALUES (5, 1, '12 Wharf Road', '', '', '', 'Auckland', '', '1061', 'ho@north.example');
INSERT INTO Address VALUES (7, 1, '', 'Unit 4', '', '', 'Hamilton', NULL, NULL, NULL);
INSERT INTO Address VALUES (7, 2, 'PO Box 7', '', '', '', '', 'Waikato', '', NULL);
CREATE TABLE Customers (CardRecordID INTEGER, Notes TEXT);
INSERT INTO Customers SELECT CardRecordID, Notes FROM Cards WHERE CardTypeID = 'C';
CREATE TABLE Items (ItemID INTEGER, ItemNumber VARCHAR(30), ItemName VARCHAR(30),
  ItemDescription TEXT, UseDescription VARCHAR(1), ItemIsSold VARCHAR(1), QuantityOnHand DOUBLE,
  ValueOnHand DECIMAL(19,4), BaseSellingPrice DECIMAL(19,4), SellUnitMeasure VARCHAR(5),
  PriceIsInclusive VARCHAR(1), SellTaxCodeID INTEGER, CustomList1ID INTEGER,
  CustomList2ID INTEGER, CustomList3ID INTEGER, CustomField1 VARCHAR(30),
  CustomField2 VARCHAR(30), CustomField3 VARCHAR(30));
INSERT INTO Items VALUES (100, 'APL-1   ', 'Apples', 'Apples, red, per kilogram, from the orchard down the road', 'Y', 'Y', 10, '20', '115.0000', 'kg', 'Y', 1, 9, 0, 0, '9400000000017', '', '');
INSERT INTO Items VALUES (200, 'PR-2', 'Pears', '', 'N', 'Y', 0, '0', '4.0000', 'Ea', 'N', 1, 0, 0, 0, '', '1 EA = 0.45', '');
CREATE TABLE ItemPrices (ItemID INTEGER, QuantityBreak INTEGER, QuantityBreakAmount DOUBLE,
  PriceLevelNameID VARCHAR(3), SellingPrice DECIMAL(19,4), PriceIsInclusive VARCHAR(1));
INSERT INTO ItemPrices VALUES (100, 1, 0, 'PLC', '23.0000', 'N');
INSERT INTO ItemPrices VALUES (100, 2, 10, 'PLC', '20.0000', 'N');
INSERT INTO ItemPrices VALUES (200, 1, 0, 'PLA', '3.0000', 'N');
CREATE TABLE Sales (SaleID INTEGER, CardRecordID INTEGER, InvoiceDate DATE,
  InvoiceNumber VARCHAR(8), InvoiceTypeID VARCHAR(1), InvoiceStatusID VARCHAR(2),
  CustomerPONumber VARCHAR(20), SalespersonID INTEGER, PromisedDate DATE,
  TotalLines DECIMAL(19,4), TotalTax DECIMAL(19,4), OutstandingBalance DECIMAL(19,4),
  Comment VARCHAR(255), Memo VARCHAR(255), CurrencyID INTEGER, TransactionExchangeRate DOUBLE);
INSERT INTO Sales VALUES (1, 7, '2024-01-01', '00000101', 'I', 'O', '4501', 0, NULL, '20', '3', '23.0000', '', 'First day', 1, 0);
INSERT INTO Sales VALUES (2, 7, '2023-12-31', '00000100', 'I', 'O', '4500', 0, NULL, '10', '1.5', '11.5000', '', 'Day before', 1, 1);
INSERT INTO Sales VALUES (3, 7, '2023-11-05', '00000099', 'I', 'O', '4499', 0, NULL, '10', '1.5', '5.0000', '', '', 1, 1);
INSERT INTO Sales VALUES (4, 7, '2023-10-20', '00000098', 'I', 'O', '4498', 0, NULL, '10', '1.5', '2.0000', '', '', 1, 1);
INSERT INTO Sales VALUES (5, 6, '2024-01-10', '00000102', 'I', 'O', '', 0, NULL, '10', '1.5', '99.0000', '', 'Supplier', 1, 1);
INSERT INTO Sales VALUES (6, 7, '2024-01-15', '00000103', 'I', 'OR', '', 0, NULL, '10', '1.5', '50.0000', '', 'Order', 1, 1);
INSERT INTO Sales VALUES (7, 7, '2024-01-20', '00000104', 'I', 'C', '4504', 0, NULL, '10', '1.5', '0.0000', '', 'Closed', 1, 1);
INSERT INTO Sales VALUES (8, 11, '2024-01-21', '00000105', 'I', 'O', '4505', 0, NULL, '10', '1.5', '7.0000', '', 'South', 1, 1);
INSERT INTO Sales VALUES (9, 12, '2024-01-22', '00000106', 'I', 'O', '4506', 0, NULL, '10', '1.5', '7.0000', '', 'Nobody', 1, 1);
INSERT INTO Sales VALUES (10, 7, '2024-01-31', '000', 'I', 'O', '4507', 2, '2024-02-05', '18', '2.7', '20.7000', 'Rush', 'Foreign', 2, 2.0);
CREATE TABLE ItemSaleLines (SaleID INTEGER, SaleLineID INTEGER, LineNumber INTEGER,
  JobID INTEGER, ItemID INTEGER, Quantity DOUBLE, Description TEXT,
  TaxExclusiveUnitPrice DOUBLE, TaxInclusiveUnitPrice DOUBLE, TaxExclusiveTotal DECIMAL(19,4),
  TaxInclusiveTotal DECIMAL(19,4), CostOfGoodsSoldAmount DECIMAL(19,4), Discount DOUBLE,
  LocationID INTEGER);
INSERT INTO ItemSaleLines VALUES (1, 1, 1, 0, 100, 1, 'Apples', 20, 23, '20', '23', '12.0000', 0, 1);
INSERT INTO ItemSaleLines VALUES (1, 2, 2, 0, 300, 1, 'Unknown item', 5, 5.75, '5', '5.75', '1', 0, 1);
INSERT INTO ItemSaleLines VALUES (1, 3, 3, 0, 200, 0, 'Pears', 4, 4.6, '0', '0', '0', 0, 1);
INSERT INTO ItemSaleLines VALUES (10, 4, 1, 0, 200, 4.5, 'Pears', 4, 4.6, '18', '20.7', '9.0000', 10, 1);
INSERT INTO ItemSaleLines VALUES (10, 5, 2, 0, 200, 1, 'Pears again', 4, 4.6, '4', '4.6', '3.0000', 0, 1);
)");

// Each test writes the fixture SQL into a new SQLite file in a temporary directory and opens it
// through CompanyFile over the SQLite ODBC driver, so the loaders run their real queries against
// real rows instead of canned record sets.
class FixtureCompany : public ::testing::Test {
protected:
    // Order matters here: the file must exist and the connection fields must be set before
    // CompanyFile is built over state and OpenCompanyFile runs. A missing driver or a failed write
    // ends the setup through the assertions before any connection is tried.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString driver = SqliteOdbcDriverName();
        ASSERT_FALSE(driver.isEmpty()) << "the SQLite ODBC driver is not installed";
        const QString path = dir.filePath(QStringLiteral("fixture.db"));
        // An empty string means the write succeeded; any other return is printed by the assertion.
        ASSERT_EQ(WriteSqliteFile(path, kFixtureSql), QString());
        state = MakeState();
        state.connection.Mode = QStringLiteral("Direct");
        state.connection.UserId = QStringLiteral("Administrator");
        state.connection.HostExePath = QStringLiteral("/opt/myob/MYOBP.exe");
        state.connection.Driver = driver;
        state.connection.DataFile = path;
        // Keeps the user settings file inside the temporary directory, which QTemporaryDir removes
        // when the fixture is destroyed.
        state.UserStorePath = dir.filePath(QStringLiteral("user-settings.ini"));
        // Both fixture items carry tax code 1, at 15 %, so the inclusive apple price 115 loads as
        // 100.
        state.company.TaxCodes[1] = {1, QStringLiteral("GST"), 0, 0, M("15")};
        file = std::make_unique<CompanyFile>(state, ui);
        file->OpenCompanyFile();
        // OpenCompanyFile reports its result through state.Connected; on failure the first message
        // the fake UI received explains why.
        ASSERT_TRUE(state.Connected)
            << (ui.messages().empty() ? "" : ui.messages()[0].text.toStdString());
    }

    // Loads the lists, then the cards, then the addresses. LoadCardAddresses takes positions into
    // state.tables.Cards, here every position from 1 to the count, so it can only run after
    // LoadCards has filled the table. The group and business-type names the tests expect come from
    // the lists loaded first.
    void loadCardsAndLists() {
        LoadCustomLists(*file, QString(), state.tables.CustomLists, state.tables.CustomListsLoaded);
        LoadCards(state, *file, progress);
        std::vector<qint32> positions;
        for (qint32 p = 1; p <= state.tables.Cards.count(); ++p) positions.push_back(p);
        LoadCardAddresses(state.tables.Cards, *file, progress, positions);
    }

    QTemporaryDir dir;
    DataState state;
    FakeUi ui;
    RecordingProgress progress;
    // Members are destroyed in reverse order, so file goes first, while the state and UI it was
    // built over and the directory holding the database still exist.
    std::unique_ptr<CompanyFile> file;
};

}  // namespace

TEST_F(FixtureCompany, CardsWithKindsAddressesAndEmailDetails) {
    loadCardsAndLists();
    ASSERT_TRUE(ui.messages().empty()) << ui.messages()[0].text.toStdString();
    // All six list rows are kept, including the list row for items.
    EXPECT_EQ(state.tables.CustomLists.count(), 6);
    ASSERT_TRUE(state.tables.CardsLoaded);
    // Positions follow the kept cards in ID order: 1 is card 5, 2 is card 7, 3 is card 8 and 4 is
    // card 11.
    ASSERT_EQ(state.tables.Cards.count(), 4);  // supplier and closed shop dropped
    const CardTable& cards = state.tables.Cards;
    EXPECT_EQ(cards[1].Name, QStringLiteral("Northern Head Office"));
    EXPECT_EQ(cards[1].Kind, QStringLiteral("HO"));  // inactive, kept as head office
    // Card 5's first address has the street, then the city and postcode joined with ", ".
    EXPECT_EQ(cards[1].AddressLines[1][1], QStringLiteral("12 Wharf Road"));
    EXPECT_EQ(cards[1].AddressLines[1][2], QStringLiteral("Auckland, 1061"));
    // Card 7's identification "*None" loads as an empty string.
    EXPECT_EQ(cards[2].CardIdentification, QString());
    EXPECT_EQ(cards[2].AddressLines[1][1], QStringLiteral("Unit 4"));
    EXPECT_EQ(cards[2].AddressLines[1][2], QString());
    EXPECT_EQ(cards[2].AddressLines[1][3], QStringLiteral("Hamilton"));
    // Location 2 of card 7 has no city but does have a state, which gives ", Waikato": the
    // separator stays even when the city is empty.
    EXPECT_EQ(cards[2].AddressLines[2][1], QStringLiteral("PO Box 7"));
    EXPECT_EQ(cards[2].AddressLines[2][2], QStringLiteral(", Waikato"));
    EXPECT_EQ(cards[3].Kind, QStringLiteral("M"));
    EXPECT_EQ(cards[4].Name, QStringLiteral("Southern Shop"));
    EXPECT_EQ(cards[4].IsIndividual, QStringLiteral("Y"));
    // FindCard returns a value below 1 for the dropped supplier and the closed shop, and the
    // position of a kept card.
    EXPECT_LT(FindCard(cards, 6), 1);
    EXPECT_LT(FindCard(cards, 9), 1);
    EXPECT_EQ(FindCard(cards, 11), 4);
    // Card 7 has list-1 id 1, which is Northern; card 11 has id 2, which is Southern; card 8 has
    // list-2 id 2, which is Merchant.
    EXPECT_EQ(CardGroup(state, 2), QStringLiteral("Northern"));
    EXPECT_EQ(CardGroup(state, 4), QStringLiteral("Southern"));
    EXPECT_EQ(CardBusinessType(state, 3), QStringLiteral("Merchant"));

    QString email;
    // The email comes from card 5's address row; the subject is the quoted text in card 5's notes,
    // and card 7's null notes give an empty subject.
    LoadEmail(*file, 5, email);
    EXPECT_EQ(email, QStringLiteral("ho@north.example"));
    EXPECT_EQ(LoadEmailSubject(*file, 5), QStringLiteral("Northern invoices"));
    EXPECT_EQ(LoadEmailSubject(*file, 7), QString());
}

TEST_F(FixtureCompany, ItemsAtTheBasePriceAndAtALevel) {
    LoadItems(state, *file, progress);
    ASSERT_EQ(state.tables.Items.count(), 2);
    // The trailing spaces of "APL-1   " are dropped and, with UseDescription "Y", the description
    // is cut to 40 characters.
    EXPECT_EQ(state.tables.Items[1].ItemNumber, QStringLiteral("APL-1"));
    EXPECT_EQ(state.tables.Items[1].Description,
              QStringLiteral("Apples, red, per kilogram, from the orch"));
    // 115.0000, tax-inclusive at code 1 (15 %), is stored as 100; the pears are exclusive and stay
    // at 4.
    EXPECT_EQ(state.tables.Items[1].SellingPrice, M("100"));
    EXPECT_EQ(state.tables.Items[2].SellingPrice, M("4"));
    EXPECT_EQ(state.tables.Items[2].CustomField2, QStringLiteral("1 EA = 0.45"));

    // At level C the apples have PLC rows of 23 at break 1 and 20 at break 2, so the break-1 price
    // 23 is taken and converted; the pears have only a PLA row.
    state.settings.BasePriceLevel = QStringLiteral("C");
    LoadItems(state, *file, progress);
    EXPECT_EQ(state.tables.Items[1].SellingPrice, M("20"));  // 23 including 15 %
    EXPECT_EQ(state.tables.Items[2].SellingPrice, M("0"));   // no level C price
}

TEST_F(FixtureCompany, JanuaryStatementSales) {
    loadCardsAndLists();
    state.settings.InvoiceType = 1;
    state.settings.InvoiceStatus = 1;
    state.settings.PrintBalForward = true;
    StatementSaleTable sales;
    // cardIDs holds the kept cards 5, 7, 8 and 11; the period is January 2024.
    std::vector<qint32> cardIDs;
    for (const CardRow& card : state.tables.Cards) cardIDs.push_back(card.CardRecordID);
    LoadSales(state, *file, progress, QStringLiteral("2024-01-01"), QStringLiteral("2024-01-31"),
              cardIDs, sales);
    ASSERT_TRUE(ui.messages().empty()) << ui.messages()[0].text.toStdString();

    ASSERT_EQ(sales.count(), 3);  // sales 1, 8 and 10; not the order, the closed sale or others
    // sales[1] is sale 1, and its date 2024-01-01 is shown as 01/01/2024.
    EXPECT_EQ(sales[1].InvoiceNumber, QStringLiteral("00000101"));
    EXPECT_EQ(sales[1].InvoiceDate, QStringLiteral("01/01/2024"));
    EXPECT_EQ(sales[1].CustomerPONumber, QStringLiteral("4501"));
    EXPECT_EQ(sales[1].OutstandingBalance, M("23"));
    // Card 7, at position 2, holds the older open sales: 2023-12-31 (11.50) counts in Month1,
    // 2023-11-05 (5) in Month2 and 2023-10-20 (2) in Month3Plus, all before the period and so
    // brought forward.
    const CardRow& shop = state.tables.Cards[2];
    EXPECT_EQ(shop.BroughtForward, M("18.50"));  // 11.50 + 5 + 2
    EXPECT_EQ(shop.Current, M("43.70"));         // 23 + 20.70
    EXPECT_EQ(shop.Month1, M("11.50"));
    EXPECT_EQ(shop.Month2, M("5"));
    EXPECT_EQ(shop.Month3Plus, M("2"));
    // Card 11's only open January sale is sale 8, at 7.
    EXPECT_EQ(state.tables.Cards[4].Current, M("7"));
}

TEST_F(FixtureCompany, InvoiceSaleLinesOfOneGroup) {
    loadCardsAndLists();
    LoadItems(state, *file, progress);
    state.ReportCode = QStringLiteral("INV");
    // groups has an empty entry at index 0, so groups[p] is the group of the card at position p.
    std::vector<QString> groups{QString()};
    for (qint32 p = 1; p <= state.tables.Cards.count(); ++p) groups.push_back(CardGroup(state, p));
    // Invoices dated in January 2024 for the Northern group, which holds cards 5, 7 and 8.
    InvoiceSaleQuery query{QStringLiteral("I"), QStringLiteral("I"), QStringLiteral("2024-01-01"),
                           QStringLiteral("2024-01-31"), QStringLiteral("Northern")};
    SaleLineTable lines;
    QString notes;
    ReadInvoiceSales(state, *file, ui, progress, query, groups, lines, notes);

    // The supplier card is in the group but not a stored card. Card 12 is not in the company
    // file, so no group holds it: its sale is not read.
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    // The message gives the sale date as day/month/year and the invoice number as stored.
    EXPECT_EQ(messages[0].text, QStringLiteral("Can't find Customer for Sale 10/01/2024 00000102"));
    // Sale 1's third line has quantity 0, so it is noted under invoice 101 and not stored; its
    // second line, for item 300, which is not among the loaded items, is absent as well.
    EXPECT_EQ(notes, QStringLiteral("Zero quantity found in invoice 101\r\n"));
    ASSERT_EQ(lines.count(), 3);
    // Leading zeros are removed: "00000101" becomes "101", and sale 10's "000" becomes empty.
    EXPECT_EQ(lines[1].InvoiceNumber, QStringLiteral("101"));
    EXPECT_EQ(lines[1].ItemPosition, 1);
    EXPECT_EQ(lines[1].Cost, M("12"));
    EXPECT_EQ(lines[2].InvoiceNumber, QString());
    EXPECT_EQ(lines[2].Quantity, 4.5);
    // Sale 10 has an exchange rate of 2.0: its costs of 9.00 and 3.00 come out as 4.50 and 1.50,
    // while sale 1, at rate 0, keeps 12, and the tax-inclusive total of 20.70 is not halved.
    EXPECT_EQ(lines[2].Cost, M("4.50"));
    EXPECT_EQ(lines[2].PromisedDate, QStringLiteral("05/02/2024"));
    EXPECT_EQ(lines[2].Discount, 10.0);
    EXPECT_EQ(lines[2].TaxInclusiveTotal, M("20.70"));
    EXPECT_EQ(lines[3].Description, QStringLiteral("Pears again"));
    EXPECT_EQ(lines[3].Cost, M("1.50"));
}

// The set-wise reading gives what reading card by card and sale by sale gives, over gaps in the
// IDs, inactive cards, "*None", cards without addresses and sales of other groups, also when
// the rows come in pieces of two while the rest are fetched.
TEST_F(FixtureCompany, SetWiseReadingMatchesReadingOneByOne) {
    // Pieces of two rows from the start, so the cards and the keyed address query are read piece
    // by piece as well.
    file->setPieceRows(2);
    loadCardsAndLists();  // addresses read for every card in one keyed query
    for (const CardRow& card : state.tables.Cards) {
        EXPECT_TRUE(card.AddressesRead);
        SCOPED_TRACE(card.CardRecordID);
        // Each card's set-wise address lines must equal what LoadAddress returns for that card and
        // location.
        EXPECT_EQ(card.AddressLines[1], LoadAddress(*file, card.CardRecordID, 1));
        EXPECT_EQ(card.AddressLines[2], LoadAddress(*file, card.CardRecordID, 2));
    }

    LoadItems(state, *file, progress);
    state.ReportCode = QStringLiteral("INV");
    std::vector<QString> groups{QString()};
    for (qint32 p = 1; p <= state.tables.Cards.count(); ++p) groups.push_back(CardGroup(state, p));
    // 256 rows is more than any fixture table holds, so that pass gets each result whole; 2 splits
    // it.
    for (const int pieceRows : {256, 2})
        for (const char* group : {"Northern", "Southern"}) {
            SCOPED_TRACE(std::string(group) + " in pieces of " + std::to_string(pieceRows));
            file->setPieceRows(pieceRows);
            InvoiceSaleQuery query{QStringLiteral("I"), QStringLiteral("B"),
                                   QStringLiteral("2023-01-01"), QStringLiteral("2024-12-31"),
                                   QLatin1String(group)};
            SaleLineTable lines;
            QString notes;
            ReadInvoiceSales(state, *file, ui, progress, query, groups, lines, notes);

            // Each sale's lines again with one query for that sale.
            SaleLineTable expected;
            QString expectedNotes;
            for (qint32 row = 1; row <= lines.count(); ++row) {
                // The row > 1 test keeps the first row from looking at index 0.
                if (row > 1 && lines[row - 1].SaleID == lines[row].SaleID)
                    continue;
                SaleHeader sale;
                sale.SaleType = QStringLiteral("I");
                sale.SaleID = lines[row].SaleID;
                sale.CustomerPosition = lines[row].CustomerPosition;
                sale.InvoiceNumber = lines[row].InvoiceNumber;
                ReadBasicInvoiceLines(state, *file, ui, sale, expected, expectedNotes);
            }
            ASSERT_EQ(lines.count(), expected.count());
            // Only Northern has lines: Southern's card 11 has sale 8, and sale 8 has no
            // ItemSaleLines rows.
            EXPECT_EQ(lines.count() > 0, QLatin1String(group) == QLatin1String("Northern"));
            EXPECT_EQ(notes, expectedNotes);
            for (qint32 row = 1; row <= lines.count(); ++row) {
                EXPECT_EQ(lines[row].SaleID, expected[row].SaleID) << row;
                EXPECT_EQ(lines[row].ItemID, expected[row].ItemID) << row;
                EXPECT_EQ(lines[row].Quantity, expected[row].Quantity) << row;
                EXPECT_EQ(lines[row].TaxInclusiveTotal, expected[row].TaxInclusiveTotal) << row;
                EXPECT_EQ(lines[row].CustomerPosition, expected[row].CustomerPosition) << row;
            }
        }
}

// Cards taken in pieces of a few rows as they are fetched come out as from one whole result;
// the progress maximum grows with the rows found.
TEST_F(FixtureCompany, CardsReadInSmallPiecesAreTheCardsReadWhole) {
    loadCardsAndLists();
    // A copy of the cards from the first load, taken before the piece size is set to 2.
    const CardTable whole = state.tables.Cards;
    ASSERT_EQ(whole.count(), 4);
    file->setPieceRows(2);
    int pieces = 0;
    int rows = 0;
    // The raw query has no filter, so all six fixture cards arrive, the supplier and the inactive
    // ones included, in pieces of at most two.
    ASSERT_TRUE(file->RunQueryInPieces(
        QStringLiteral("SELECT CardRecordID FROM MYOB.Cards ORDER BY CardRecordID ;"),
        [&](RecordSet& piece) {
            ++pieces;
            EXPECT_LE(piece.rowCount(), 2);
            EXPECT_GT(piece.rowCount(), 0);
            rows += piece.rowCount();
        }));
    EXPECT_GT(rows, 4);
    // Six rows in pieces of two make (6 + 1) / 2 = 3 pieces; the + 1 rounds up for an odd count.
    EXPECT_EQ(pieces, (rows + 1) / 2);
    LoadCards(state, *file, progress);
    ASSERT_EQ(state.tables.Cards.count(), whole.count());
    for (qint32 p = 1; p <= whole.count(); ++p) {
        EXPECT_EQ(state.tables.Cards[p].CardRecordID, whole[p].CardRecordID);
        EXPECT_EQ(state.tables.Cards[p].Name, whole[p].Name);
        EXPECT_EQ(state.tables.Cards[p].Kind, whole[p].Kind);
        EXPECT_EQ(state.tables.Cards[p].Notes, whole[p].Notes);
    }
    // Both numbers recorded for the card step equal the six rows read, not the four cards kept.
    EXPECT_EQ(progress.counts[QStringLiteral("Reading Cards ...")], std::make_pair(rows, rows));

    // A query that finds nothing still hands over one empty piece; a failing one none.
    pieces = 0;
    EXPECT_TRUE(file->RunQueryInPieces(
        QStringLiteral("SELECT CardRecordID FROM MYOB.Cards WHERE CardRecordID = -1 ;"),
        [&](RecordSet& piece) {
            ++pieces;
            EXPECT_EQ(piece.rowCount(), 0);
            EXPECT_TRUE(piece.hasColumn(QStringLiteral("CardRecordID")));
        }));
    EXPECT_EQ(pieces, 1);
    pieces = 0;
    // "Nothing" is not a column, so the query fails: the call returns false, the callback never
    // runs and the error goes to the UI with the prefix checked below.
    EXPECT_FALSE(file->RunQueryInPieces(QStringLiteral("SELECT Nothing FROM MYOB.Cards ;"),
                                        [&](RecordSet&) { ++pieces; }));
    EXPECT_EQ(pieces, 0);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_TRUE(ui.messages().back().text.startsWith(QStringLiteral("An error has occurred - ")));
}
