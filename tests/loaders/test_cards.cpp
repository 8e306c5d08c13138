// Custom lists, customer cards with their kind and groups, addresses and e-mail details.
#include "loadertestsupport.h"

#include "loaders/addresses.h"
#include "loaders/cards.h"
#include "loaders/customlists.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::testing;

namespace {

// This is the query for one card and location that LoadAddress is expected to send. Ids and
// locations are formatted in place with arg().
QString AddressSql(qint32 id, int location) {
    return QStringLiteral(
               "SELECT CardRecordID, Location, StreetLine1, StreetLine2, StreetLine3, "
               "StreetLine4, City, State, Postcode FROM MYOB.Address WHERE "
               "CardRecordID = %1 AND Location = %2 ;")
        .arg(id)
        .arg(location);
}

const QStringList kAddressColumns = {
    QStringLiteral("CardRecordID"), QStringLiteral("Location"),    QStringLiteral("StreetLine1"),
    QStringLiteral("StreetLine2"),  QStringLiteral("StreetLine3"), QStringLiteral("StreetLine4"),
    QStringLiteral("City"),         QStringLiteral("State"),       QStringLiteral("Postcode")};

// Rows must follow the column order here, with the value first, then its list number, list name
// and kind.
RecordSet CustomLists(std::vector<std::vector<FieldValue>> rows) {
    return MakeRecordSet({QStringLiteral("CustomListID"), QStringLiteral("CustomListText"),
                          QStringLiteral("CustomListNumber"), QStringLiteral("CustomListName"),
                          QStringLiteral("CustomListType")},
                         std::move(rows));
}

}  // namespace

// ---- Custom lists ----

TEST(LoadCustomLists, KeepsEveryValueWithItsTypeLetterAndAnEmptyLetterForOtherKinds) {
    FakeQueryRunner runner;
    // Some ids and numbers come as text ("3", "12") and one row is all NULL. The expectations show
    // that text digits are read as numbers, and that NULL gives 0 and an empty letter.
    runner.answer(kCustomListsSql,
                  CustomLists({{Int(7), Text("North"), Int(1), Text("Group"), Text("Customer")},
                               {Int(8), Text("Bolts"), Text("3"), Text("Kind"), Text("Item")},
                               {Int(9), Text("Friends"), Int(2), Text("Circle"), Text("Personal")},
                               {Text("12"), Text("Acme"), Int(1), Text("Maker"), Text("Supplier")},
                               {Int(13), Null(), Null(), Null(), Null()}}));
    CustomListTable table;
    // A row that is already there should not survive the load. With five rows read, the count
    // stays 5 and not 6.
    table.append().CustomListText = QStringLiteral("left over from an earlier load");
    bool loaded = false;
    // An empty filter keeps lists of every kind.
    LoadCustomLists(runner, QString(), table, loaded);

    EXPECT_TRUE(loaded);
    ASSERT_EQ(runner.queries, QStringList{kCustomListsSql});
    // Table positions start at 1, so the first row read is table[1].
    ASSERT_EQ(table.count(), 5);
    EXPECT_EQ(table[1].CustomListID, 7);
    EXPECT_EQ(table[1].CustomListText, QStringLiteral("North"));
    EXPECT_EQ(table[1].CustomListNumber, 1);
    EXPECT_EQ(table[1].CustomListName, QStringLiteral("Group"));
    EXPECT_EQ(table[1].TypeLetter, QStringLiteral("C"));
    EXPECT_EQ(table[2].CustomListNumber, 3);
    EXPECT_EQ(table[2].TypeLetter, QStringLiteral("I"));
    // A list of another kind gets no letter rather than the one read before it.
    EXPECT_EQ(table[3].TypeLetter, QString());
    EXPECT_EQ(table[4].CustomListID, 12);
    EXPECT_EQ(table[4].TypeLetter, QStringLiteral("S"));
    // In the all-NULL row, the number reads as 0.
    EXPECT_EQ(table[5].CustomListNumber, 0);
    EXPECT_EQ(table[5].TypeLetter, QString());
}

TEST(LoadCustomLists, FilterKeepsOneKindAndAnEmptyFileGivesNoEntries) {
    FakeQueryRunner runner;
    runner.answer(kCustomListsSql,
                  CustomLists({{Int(1), Text("A"), Int(1), Text("G"), Text("Customer")},
                               {Int(2), Text("B"), Int(1), Text("G"), Text("Employee")},
                               {Int(3), Text("C"), Int(2), Text("G"), Text("Customer")},
                               {Int(4), Text("D"), Int(1), Text("G"), Text("Item")}}));
    CustomListTable table;
    bool loaded = false;
    // Filter "C" keeps only the Customer rows, in their order, and drops the Employee and Item
    // rows.
    LoadCustomLists(runner, QStringLiteral("C"), table, loaded);
    ASSERT_EQ(table.count(), 2);
    EXPECT_EQ(table[1].CustomListText, QStringLiteral("A"));
    EXPECT_EQ(table[2].CustomListText, QStringLiteral("C"));

    // A runner with no answer returns no rows. The earlier two entries must still be cleared, and
    // loaded is set even though nothing was read.
    FakeQueryRunner empty;
    LoadCustomLists(empty, QString(), table, loaded);
    EXPECT_EQ(table.count(), 0);
    EXPECT_TRUE(loaded);
}

TEST(LoadCustomLists, FailedQueryRaisesToTheRun) {
    FakeQueryRunner runner;
    runner.fail(kCustomListsSql);
    CustomListTable table;
    // loaded starts true to show that a failure clears it rather than just leaving it alone.
    bool loaded = true;
    EXPECT_THROW(LoadCustomLists(runner, QString(), table, loaded), QueryFailed);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(table.count(), 0);
}

// ---- Cards ----

class CardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // AddListValue gives every value type letter "C". "Head Office" differs in case from
        // HeadOfficeText, and "MERCHANT" and "merchant" share a meaning, so the kind checks below
        // also test case-insensitive matching.
        state = MakeState();
        // List 1 holds groups, list 2 business types. Key 10 is used by both lists.
        AddListValue(state, 10, QStringLiteral("Northern"), 1);
        AddListValue(state, 10, QStringLiteral("MERCHANT"), 2);
        AddListValue(state, 11, QStringLiteral("Head Office"), 2);
        AddListValue(state, 12, QStringLiteral("SHOP"), 2);
        AddListValue(state, 13, QStringLiteral("merchant"), 2);
    }

    // Each call answers kCardsSql again with these rows and runs LoadCards on the fixture state.
    void load(std::vector<std::vector<FieldValue>> rows) {
        runner.answer(kCardsSql, MakeRecordSet(kCardColumns, std::move(rows)));
        LoadCards(state, runner, progress);
    }

    DataState state;
    FakeQueryRunner runner;
    RecordingProgress progress;
};

TEST_F(CardsTest, KeepsCustomersAndDropsInactiveShopsButNotInactiveHeadOfficesOrMerchants) {
    struct Case {
        qint64 id;
        const char* type;
        const char* inactive;
        qint64 list1, list2;
        bool stored;
        const char* kind;
    };
    // The cases show that only type "C" cards are kept. The kind comes from the CustomList2ID
    // value: "M" for merchant and "HO" for head office, in any case. An inactive card stays only
    // when it has a kind. Card 7 is dropped because its key 11 is in CustomList1ID, not
    // CustomList2ID. Card 9 stays with no kind because key 99 has no value and the card is active.
    const Case cases[] = {
        {1, "C", "N", 10, 12, true, ""},    // active shop
        {2, "C", "Y", 10, 10, true, "M"},   // inactive merchant
        {3, "C", "Y", 10, 11, true, "HO"},  // inactive head office, text in another case
        {4, "C", "Y", 10, 12, false, ""},   // inactive shop
        {5, "S", "N", 0, 11, false, "HO"},  // supplier card, even with a head-office value
        {6, "C", "N", 0, 13, true, "M"},    // merchant written in lower case
        {7, "C", "Y", 11, 0, false, ""},    // head-office key, but in the group list
        {8, "E", "N", 0, 0, false, ""},     // employee card
        {9, "C", "N", 0, 99, true, ""},     // key without a list value
    };
    std::vector<std::vector<FieldValue>> rows;
    for (const Case& c : cases)
        rows.push_back(CardRecord(c.id, QLatin1String(c.type), QStringLiteral("Card %1").arg(c.id),
                                  QLatin1String(c.inactive), c.list1, c.list2));
    load(rows);

    ASSERT_EQ(runner.queries.value(0), kCardsSql);
    EXPECT_TRUE(state.tables.CardsLoaded);
    // Stored cards take positions 1, 2, 3 … in the order read with no gaps: ids 1, 2, 3, 6 and 9
    // become positions 1 to 5.
    qint32 expectedPosition = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const qint32 position = FindCard(state.tables.Cards, qint32(c.id));
        if (!c.stored) {
            // A card that is not stored has no position, and FindCard then returns a value below
            // 1.
            EXPECT_LT(position, 1);
            continue;
        }
        ASSERT_EQ(position, ++expectedPosition);
        const CardRow& card = state.tables.Cards[position];
        EXPECT_EQ(card.Kind, QLatin1String(c.kind));
        EXPECT_EQ(card.Name, QStringLiteral("Card %1").arg(c.id));
        EXPECT_EQ(card.CustomList2ID, c.list2);
        EXPECT_TRUE(card.BroughtForward.isZero());
    }
    EXPECT_EQ(state.tables.Cards.count(), expectedPosition);
    // Supplier, employee and dropped cards still count on the progress bar. Addresses are
    // read later, for the cards a run needs.
    EXPECT_EQ(progress.captions, QStringList{QStringLiteral("Reading Cards ...")});
    // All nine rows count, including the supplier, employee and dropped ones, so the value and
    // maximum both end at 9.
    EXPECT_EQ(progress.counts[QStringLiteral("Reading Cards ...")], std::make_pair(9, 9));
    EXPECT_EQ(runner.queries, QStringList{kCardsSql});
    for (const CardRow& card : state.tables.Cards) EXPECT_FALSE(card.AddressesRead);
    // The progress window is closed after a load that stored cards. Compare the no-cards test
    // below.
    EXPECT_FALSE(progress.shown);
}

TEST_F(CardsTest, StoresFieldsPlaceholderIdentificationAndBothAddresses) {
    // The addresses of the cards asked for: rows of cards that are not asked for are passed
    // over, and the first row of a card and location wins.
    runner.answer(
        CardAddressesSql(),
        MakeRecordSet(kAddressColumns, {{Int(4), Int(1), Text("Not a stored card"), Null(), Null(),
                                         Null(), Text("Elsewhere"), Null(), Null()},
                                        {Int(5), Int(2), Text("PO Box 9"), Text(""), Text(""),
                                         Text(""), Text(""), Text(""), Text("")},
                                        {Int(5), Int(1), Text("1 Main St"), Null(), Null(), Null(),
                                         Text("Town"), Null(), Text("1234")},
                                        {Int(5), Int(1), Text("Second row"), Null(), Null(), Null(),
                                         Null(), Null(), Null()},
                                        {Int(7), Int(1), Text("Not asked for"), Null(), Null(),
                                         Null(), Null(), Null(), Null()}}));
    // The identification "*None" is expected to come out empty on the stored card.
    auto record =
        CardRecord(5, QStringLiteral("C"), QStringLiteral("Corner Store"), QStringLiteral("N"), 10,
                   12, QStringLiteral("*None"), QStringLiteral("Deliver round the back"));
    auto nulls = CardRecord(6, QStringLiteral("C"), QString(), QStringLiteral("N"), 0, 0);
    // From index 2 on, every column is NULL. Only the id and the card type stay set, so the card
    // is still a stored customer.
    for (size_t i = 2; i < nulls.size(); ++i) nulls[i] = Null();
    load({record, nulls,
          CardRecord(7, QStringLiteral("C"), QStringLiteral("Other"), QStringLiteral("N"), 0, 0)});
    // Positions 2 and 1 are asked for, 2 twice, along with 0 and 9, which lie outside the three
    // stored cards. The query below lists each id once, and only for positions 1 and 2.
    LoadCardAddresses(state.tables.Cards, runner, progress, {2, 1, 2, 0, 9});

    ASSERT_EQ(state.tables.Cards.count(), 3);
    const CardRow& card = state.tables.Cards[1];
    EXPECT_EQ(card.CardRecordID, 5);
    EXPECT_EQ(card.CardIdentification, QString());
    EXPECT_EQ(card.Name, QStringLiteral("Corner Store"));
    EXPECT_EQ(card.IsIndividual, QStringLiteral("N"));
    EXPECT_EQ(card.CustomList1ID, 10);
    EXPECT_EQ(card.CustomField1, QStringLiteral("F1"));
    EXPECT_EQ(card.Notes, QStringLiteral("Deliver round the back"));
    // AddressLines is indexed by location and then by line, both from 1. City and Postcode join
    // with ", ", and the empty State adds nothing.
    EXPECT_EQ(card.AddressLines[1][1], QStringLiteral("1 Main St"));
    EXPECT_EQ(card.AddressLines[1][2], QStringLiteral("Town, 1234"));
    EXPECT_EQ(card.AddressLines[2][1], QStringLiteral("PO Box 9"));
    // The location 2 row has only empty texts after its first street, so its locality line stays
    // empty.
    EXPECT_EQ(card.AddressLines[2][2], QString());
    EXPECT_TRUE(card.AddressesRead);
    // A card whose columns are all NULL is still a stored card with empty values.
    const CardRow& nullCard = state.tables.Cards[2];
    EXPECT_EQ(nullCard.CardRecordID, 6);
    EXPECT_EQ(nullCard.Name, QString());
    EXPECT_EQ(nullCard.AddressLines[1], FiveLineAddress());
    EXPECT_EQ(nullCard.AddressLines[2], FiveLineAddress());
    // A card whose addresses were asked for is marked read even with no rows, so it is not queried
    // again.
    EXPECT_TRUE(nullCard.AddressesRead);
    // The card not asked for keeps no address.
    const CardRow& other = std::as_const(state.tables.Cards)[3];
    EXPECT_EQ(other.AddressLines[1], FiveLineAddress());
    EXPECT_FALSE(other.AddressesRead);
    // One query for the cards asked for, each once, in CardRecordID order.
    EXPECT_EQ(
        runner.queries,
        (QStringList{kCardsSql,
                     QStringLiteral("SELECT CardRecordID, Location, StreetLine1, StreetLine2, "
                                    "StreetLine3, StreetLine4, City, State, Postcode FROM "
                                    "MYOB.Address WHERE Location >= 1 AND Location <= 2 AND "
                                    "CardRecordID IN (5, 6) ;")}));
    EXPECT_EQ(progress.counts[QStringLiteral("Reading Addresses ...")], std::make_pair(3, 3));
    EXPECT_FALSE(progress.shown);
    // Cards read once are not read again.
    LoadCardAddresses(state.tables.Cards, runner, progress, {1, 2});
    EXPECT_EQ(runner.queries.size(), 2);
    EXPECT_EQ(CardAddressesSql(),
              QStringLiteral("SELECT CardRecordID, Location, StreetLine1, StreetLine2, "
                             "StreetLine3, StreetLine4, City, State, Postcode FROM MYOB.Address "
                             "WHERE Location >= 1 AND Location <= 2 ;"));
}

// The cards asked for are read in batches of 500; above four batches one query reads every
// card's addresses, rows of cards that are not stored passed over.
TEST_F(CardsTest, AddressesOfManyCardsAreReadInBatchesOrAllAtOnce) {
    // 2101 cards take the even ids from 2 to 4202. Each card has a location 2 row, and one extra
    // row for id 3 belongs to no stored card.
    std::vector<std::vector<FieldValue>> cardRows, addressRows;
    for (qint64 id = 1; id <= 2101; ++id) {
        const qint64 recordID = id * 2;  // IDs with gaps
        cardRows.push_back(CardRecord(recordID, QStringLiteral("C"), QStringLiteral("Shop"),
                                      QStringLiteral("N"), 10, 12));
        addressRows.push_back({Int(recordID), Int(2), Text("Street"), Null(), Null(), Null(),
                               Text("Town"), Null(), Null()});
    }
    addressRows.push_back({Int(3), Int(1), Text("Not a stored card"), Null(), Null(), Null(),
                           Null(), Null(), Null()});
    runner.answer(CardAddressesSql(), MakeRecordSet(kAddressColumns, addressRows));
    load(cardRows);

    struct Case {
        int cards;    // asked for, from the first stored card on
        int queries;  // address queries for them
        bool whole;   // one query for every card
    };
    // Batches hold 500 cards, so 501 cards need 2 queries and 2000 need 4. At 2001, five batches
    // would be needed, so one unfiltered query reads every card instead.
    const Case cases[] = {{0, 0, false},   {1, 1, false},    {500, 1, false},
                          {501, 2, false}, {2000, 4, false}, {2001, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cards);
        // Reset every card before each case, so that earlier cases cannot hide a card this case
        // fails to read.
        for (CardRow& card : state.tables.Cards) {
            card.AddressesRead = false;
            card.AddressLines = CardAddresses();
        }
        runner.queries.clear();
        std::vector<qint32> positions;
        // Positions are passed in descending order to show the loader does not rely on the
        // caller's order.
        for (qint32 p = c.cards; p >= 1; --p) positions.push_back(p);  // any order
        LoadCardAddresses(state.tables.Cards, runner, progress, positions);
        ASSERT_EQ(runner.queries.size(), c.queries);
        for (const QString& sql : runner.queries)
            EXPECT_EQ(sql == CardAddressesSql(), c.whole) << sql.left(200).toStdString();
        // A whole-table read fills every stored card, not just those asked for.
        const int read = c.whole ? state.tables.Cards.count() : c.cards;
        for (qint32 p = 1; p <= state.tables.Cards.count(); ++p) {
            const CardRow& card = std::as_const(state.tables.Cards)[p];
            ASSERT_EQ(card.AddressesRead, p <= read) << p;
            ASSERT_EQ(card.AddressLines[2][1], p <= read ? QStringLiteral("Street") : QString())
                << p;
        }
    }
}

TEST_F(CardsTest, NoCardsLeavesTheFlagClearAndTheProgressUp) {
    // The flag starts set to show that an empty read clears it.
    state.tables.CardsLoaded = true;
    load({});
    EXPECT_EQ(state.tables.Cards.count(), 0);
    EXPECT_FALSE(state.tables.CardsLoaded);
    // With no cards the progress window stays shown. Only a load that stores cards is checked for
    // closing it.
    EXPECT_TRUE(progress.shown);
    // FindCard on an empty table finds nothing, whether the id is 0 or not.
    EXPECT_LT(FindCard(state.tables.Cards, 0), 1);
    EXPECT_LT(FindCard(state.tables.Cards, 5), 1);
}

TEST_F(CardsTest, FailedQueryRaisesAndLeavesNoStaleTable) {
    // A first load succeeds, so the later failure has a full table and a set flag to undo.
    load({CardRecord(1, QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("N"), 0, 0)});
    ASSERT_TRUE(state.tables.CardsLoaded);
    FakeQueryRunner failing;
    failing.fail(kCardsSql);
    EXPECT_THROW(LoadCards(state, failing, progress), QueryFailed);
    EXPECT_EQ(state.tables.Cards.count(), 0);
    EXPECT_FALSE(state.tables.CardsLoaded);
}

// The cards come in pieces and are kept as they come: a read that fails after a first piece
// leaves no cards either.
TEST_F(CardsTest, ReadFailingPartWayLeavesNoCards) {
    struct FailingAfterAPiece : FakeQueryRunner {
        // The override runs the query as one piece, hands its rows on, then returns false. This
        // acts like a read that fails after data has already been passed to the loader.
        bool RunQueryInPieces(const QString& sql,
                              const std::function<void(RecordSet&)>& piece) override {
            auto rows = RunQuery(sql);
            if (rows)
                piece(*rows);
            return false;
        }
    } failing;
    failing.answer(kCardsSql, MakeRecordSet(kCardColumns,
                                            {CardRecord(1, QStringLiteral("C"), QStringLiteral("A"),
                                                        QStringLiteral("N"), 0, 0)}));
    EXPECT_THROW(LoadCards(state, failing, progress), QueryFailed);
    EXPECT_EQ(state.tables.Cards.count(), 0);
    EXPECT_FALSE(state.tables.CardsLoaded);
}

TEST_F(CardsTest, FailedAddressQueryRaisesAndLeavesTheCardsToBeReadAgain) {
    load({CardRecord(1, QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("N"), 0, 0)});
    // KeyedSelectSql with an InList of the single id builds the exact text that LoadCardAddresses
    // sends for card 1, so the failure is set on that query.
    const QString sql = KeyedSelectSql(CardAddressesSelect(), KeyListForm::InList,
                                       &state.tables.Cards[1].CardRecordID, 1);
    runner.fail(sql);
    EXPECT_THROW(LoadCardAddresses(state.tables.Cards, runner, progress, {1}), QueryFailed);
    // A failed address read leaves the cards loaded, and only leaves the card unmarked.
    EXPECT_TRUE(state.tables.CardsLoaded);
    EXPECT_FALSE(state.tables.Cards[1].AddressesRead);

    // Once the same query is answered, the card is read on the next call.
    runner.answer(sql, MakeRecordSet(kAddressColumns, {{Int(1), Int(1), Text("1 Main St"), Null(),
                                                        Null(), Null(), Null(), Null(), Null()}}));
    LoadCardAddresses(state.tables.Cards, runner, progress, {1});
    EXPECT_TRUE(state.tables.Cards[1].AddressesRead);
    EXPECT_EQ(state.tables.Cards[1].AddressLines[1][1], QStringLiteral("1 Main St"));
}

TEST_F(CardsTest, GroupAndBusinessTypeComeFromTheirListsWithTheLastValueWinning) {
    // Key 10 now has two values in list 1. The lookup is expected to take the later one, "Northern
    // Region".
    AddListValue(state, 10, QStringLiteral("Northern Region"), 1);  // same key again
    load({CardRecord(1, QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("N"), 10, 11),
          CardRecord(2, QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("N"), 77, 0)});

    EXPECT_EQ(CardGroup(state, 1), QStringLiteral("Northern Region"));
    EXPECT_EQ(CardBusinessType(state, 1), QStringLiteral("Head Office"));
    EXPECT_EQ(CardGroup(state, 2), QString());
    EXPECT_EQ(CardBusinessType(state, 2), QString());
    // Position 0 and position 3, past the two stored cards, give an empty text rather than an
    // error.
    EXPECT_EQ(CardGroup(state, 0), QString());
    EXPECT_EQ(CardGroup(state, 3), QString());
    // Every card's at once gives the same.
    const std::vector<QString> byCard{QString(), CardGroup(state, 1), CardGroup(state, 2)};
    EXPECT_EQ(CardGroups(state), byCard);
    EXPECT_EQ(CardBusinessTypes(state),
              (std::vector<QString>{QString(), QStringLiteral("Head Office"), QString()}));

    // A group number of 0 turns the group lookup off for every card.
    state.settings.GroupBoxNbr = 0;
    EXPECT_EQ(CardGroup(state, 1), QString());
    EXPECT_EQ(CardGroups(state), std::vector<QString>(3));
    // With type "CF", these cards get no business type, either one at a time or all at once.
    state.settings.StoreBoxType = QStringLiteral("CF");
    EXPECT_EQ(CardBusinessType(state, 1), QString());
    EXPECT_EQ(CardBusinessTypes(state), std::vector<QString>(3));
}

TEST_F(CardsTest, NotesStandInForTheBusinessTypeListWhenItsNumberIsFour) {
    state.settings.StoreBoxNbr = 4;
    state.settings.HeadOfficeText = QStringLiteral("Head Office");
    // Card 1 is inactive. Card 2 is active and its notes do not name the head office.
    load({CardRecord(1, QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("Y"), 10, 11,
                     QStringLiteral("C1"), QStringLiteral("This card is our head office.")),
          CardRecord(2, QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("N"), 10, 10,
                     QStringLiteral("C2"), QStringLiteral("Shop"))});

    // Kind is never set, so the inactive card is dropped even though its notes name it.
    ASSERT_EQ(state.tables.Cards.count(), 1);
    EXPECT_EQ(state.tables.Cards[1].CardRecordID, 2);
    EXPECT_EQ(state.tables.Cards[1].Kind, QString());
    EXPECT_EQ(CardBusinessType(state, 1), QString());
    state.tables.Cards[1].Notes = QStringLiteral("HEAD office of the north");
    // With number 4, the notes are searched for HeadOfficeText ignoring case, anywhere in the
    // text. A match returns the text in upper case, not as stored in the settings.
    EXPECT_EQ(CardBusinessType(state, 1), QStringLiteral("HEAD OFFICE"));
    EXPECT_EQ(CardBusinessTypes(state),
              (std::vector<QString>{QString(), QStringLiteral("HEAD OFFICE")}));
}

TEST(FindCard, HalvesOverTheStoredPositions) {
    DataState state = MakeState();
    // These ids are ascending with gaps, as FindCard requires.
    for (qint32 id : {3, 8, 15, 16, 40, 41, 1000}) AddCard(state, id, QString());
    const CardTable& cards = state.tables.Cards;
    for (qint32 position = 1; position <= cards.count(); ++position)
        EXPECT_EQ(FindCard(cards, cards[position].CardRecordID), position);
    // The missing ids fall below the first id, between stored ids, above the last id, and below
    // zero.
    for (qint32 missing : {0, 1, 4, 17, 999, 1001, -5}) EXPECT_LT(FindCard(cards, missing), 1);
}

// ---- Addresses, e-mail and notes ----

TEST(LoadAddress, LocalityLineAndSinglePassCompaction) {
    struct Case {
        const char* name;
        std::vector<FieldValue> streetsAndLocality;  // StreetLine1..4, City, State, Postcode
        std::array<const char*, 5> expected;
    };
    const Case cases[] = {
        {"street 1, city and postcode",
         {Text("1 High St"), Text(""), Text(""), Text(""), Text("Town"), Text(""), Text("1234")},
         {"1 High St", "Town, 1234", "", "", ""}},
        {"street 2 and city leave a gap",
         {Text(""), Text("Unit 4"), Text(""), Text(""), Text("Town"), Text(""), Text("")},
         {"Unit 4", "", "Town", "", ""}},
        {"state without city",
         {Null(), Null(), Null(), Null(), Null(), Text("NSW"), Null()},
         {", NSW", "", "", "", ""}},
        {"every line filled",
         {Text("a"), Text("b"), Text("c"), Text("d"), Text("City"), Text("ST"), Text("9")},
         {"a", "b", "c", "d", "City, ST, 9"}},
        {"only street 4 climbs all the way",
         {Text(""), Text(""), Text(""), Text("d"), Text(""), Text(""), Text("")},
         {"d", "", "", "", ""}},
        {"streets 2 and 4 keep a gap",
         {Text(""), Text("b"), Text(""), Text("d"), Text(""), Text(""), Text("")},
         {"b", "", "d", "", ""}},
        {"all empty",
         {Null(), Null(), Null(), Null(), Null(), Null(), Null()},
         {"", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has card 42 and location 2, followed by the seven street and locality fields.
        std::vector<FieldValue> row{Int(42), Int(2)};
        row.insert(row.end(), c.streetsAndLocality.begin(), c.streetsAndLocality.end());
        FakeQueryRunner runner;
        runner.answer(AddressSql(42, 2), MakeRecordSet(kAddressColumns, {row}));
        const FiveLineAddress lines = LoadAddress(runner, 42, 2);
        EXPECT_EQ(runner.queries, QStringList{AddressSql(42, 2)});
        EXPECT_EQ(lines[0], QString());
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(lines[size_t(i)], QLatin1String(c.expected[size_t(i) - 1])) << i;
    }
}

TEST(LoadAddress, MissingAddressGivesFiveEmptyLinesAndFailureRaises) {
    FakeQueryRunner runner;
    // The runner has no answer, so there is no row and every line is empty, slot 0 included.
    const FiveLineAddress lines = LoadAddress(runner, 7, 1);
    for (const QString& line : lines) EXPECT_TRUE(line.isEmpty());
    runner.fail(AddressSql(7, 1));
    EXPECT_THROW(LoadAddress(runner, 7, 1), QueryFailed);
}

TEST(LoadEmail, TakesTheFirstAddressEmailOrLeavesTheCallersText) {
    const QString sql = QStringLiteral(
        "SELECT CardRecordID, Email FROM MYOB.Address WHERE CardRecordID = 31 AND Location = 1 ;");
    FakeQueryRunner runner;
    // The caller's text is kept when no location 1 row comes back.
    QString email = QStringLiteral("kept@example.com");
    LoadEmail(runner, 31, email);
    EXPECT_EQ(email, QStringLiteral("kept@example.com"));
    EXPECT_EQ(runner.queries, QStringList{sql});

    runner.answer(sql, MakeRecordSet({QStringLiteral("CardRecordID"), QStringLiteral("Email")},
                                     {{Int(31), Text("orders@shop.example")}}));
    LoadEmail(runner, 31, email);
    EXPECT_EQ(email, QStringLiteral("orders@shop.example"));
}

TEST(LoadEmailSubject, QuotedTextAfterTheMarker) {
    const struct {
        const char* notes;
        const char* subject;
    } cases[] = {
        {"email subject \"Invoices for Northern\"", "Invoices for Northern"},
        {"EMAIL SUBJECT: \"Weekly\" and \"more\"", "Weekly"},
        {"Email Subject \"never closed", ""},
        {"\"Earlier text\" then EMAIL SUBJECT \"Later\"", "Earlier text"},
        {"\"Quoted\" but no marker", ""},
        {"EMAIL SUBJECT without quotes", ""},
        {"EMAIL SUBJECT \"\"", ""},
        {"", ""},
    };
    const QString sql =
        QStringLiteral("SELECT CardRecordID, Notes FROM MYOB.Customers WHERE CardRecordID = 9 ;");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notes);
        FakeQueryRunner runner;
        runner.answer(sql, MakeRecordSet({QStringLiteral("CardRecordID"), QStringLiteral("Notes")},
                                         {{Int(9), Text(QString::fromUtf8(c.notes))}}));
        EXPECT_EQ(LoadEmailSubject(runner, 9), QString::fromUtf8(c.subject));
        EXPECT_EQ(runner.queries, QStringList{sql});
    }
    // No row, or NULL notes, gives an empty subject rather than an error.
    FakeQueryRunner noRow;
    EXPECT_EQ(LoadEmailSubject(noRow, 9), QString());
    FakeQueryRunner nullNotes;
    nullNotes.answer(sql, MakeRecordSet({QStringLiteral("CardRecordID"), QStringLiteral("Notes")},
                                        {{Int(9), Null()}}));
    EXPECT_EQ(LoadEmailSubject(nullNotes, 9), QString());
}

TEST(PositionTable, OnlyStoredPositionsAreAddressed) {
    CardTable cards;
    // operator[] throws RunError outside 1..count, position 0 included. value() gives a default
    // row instead.
    EXPECT_THROW(cards[0], RunError);
    cards.append().CardRecordID = 4;
    EXPECT_EQ(cards[1].CardRecordID, 4);
    EXPECT_THROW(cards[2], RunError);
    EXPECT_THROW(cards[0], RunError);
    EXPECT_EQ(cards.value(0).CardRecordID, 0);
    EXPECT_EQ(cards.value(-3).CardRecordID, 0);
    EXPECT_EQ(cards.count(), 1);
    cards.clear();
    EXPECT_EQ(cards.count(), 0);
    EXPECT_THROW(cards[1], RunError);
    // removeLast on an empty table leaves the count at 0.
    cards.removeLast();
    EXPECT_EQ(cards.count(), 0);
}

// Rows are held in blocks of growing size: rows on either side of every block's edge keep
// their values and their places while the table grows, searches cross the edges, and copies
// and moves hold the same rows.
TEST(PositionTable, RowsKeepTheirPlacesAcrossBlocks) {
    CardTable cards;
    const CardRow* early = nullptr;
    constexpr qint32 Rows = 5000;
    for (qint32 position = 1; position <= Rows; ++position) {
        CardRow& card = cards.append();
        card.CardRecordID = 2 * position;
        card.Name = QString::number(position);
        if (position == 15)
            early = &card;
    }
    ASSERT_EQ(cards.count(), Rows);
    // The row added at position 15 keeps its address after 5000 appends, so references to rows
    // stay valid while the table grows.
    EXPECT_EQ(&cards[15], early);
    qint32 position = 0;
    for (const CardRow& card : cards) {
        ++position;
        ASSERT_EQ(card.CardRecordID, 2 * position);
        ASSERT_EQ(card.Name, QString::number(position));
    }
    EXPECT_EQ(position, Rows);
    // Each pair checks a position on both sides of a block edge. Ids are even, so the odd id just
    // below is always missing.
    for (const qint32 edge : {15, 16, 47, 48, 111, 112, 239, 240, 4079, 4080, Rows}) {
        EXPECT_EQ(FindCard(cards, 2 * edge), edge) << edge;
        EXPECT_LT(FindCard(cards, 2 * edge - 1), 1) << edge;
    }
    EXPECT_LT(FindCard(cards, 2 * Rows + 2), 1);

    // The copy keeps all its rows after the source is shortened, so the two hold rows apart.
    const CardTable copy = cards;
    cards.removeLast();
    EXPECT_EQ(cards.count(), Rows - 1);
    EXPECT_EQ(copy.count(), Rows);
    EXPECT_EQ(copy[Rows].Name, QString::number(Rows));
    CardTable moved = std::move(cards);
    EXPECT_EQ(moved.count(), Rows - 1);
    EXPECT_EQ(moved[Rows - 1].CardRecordID, 2 * (Rows - 1));
    // The moved-from table is empty and still takes appends and searches.
    EXPECT_EQ(cards.count(), 0);  // NOLINT: a moved-from table is empty and usable
    cards.append().CardRecordID = 1;
    EXPECT_EQ(FindCard(cards, 1), 1);
}

// Upper case by text: shared copies of a text, equal texts apart, a text changed after it was
// seen, and the empty and null texts each give their own upper case.
TEST(UpperCaseTexts, GiveEachTextsUpperCase) {
    UpperCaseTexts upper;
    const QString headOffice = QStringLiteral("Head Office");
    const QString shared = headOffice;
    QString changing = QStringLiteral("shop");
    EXPECT_EQ(upper(headOffice), QStringLiteral("HEAD OFFICE"));
    EXPECT_EQ(upper(shared), QStringLiteral("HEAD OFFICE"));
    EXPECT_EQ(upper(QStringLiteral("Head office")), QStringLiteral("HEAD OFFICE"));
    EXPECT_EQ(upper(changing), QStringLiteral("SHOP"));
    // The text keeps its length but has new characters, so any earlier answer for it must not be
    // reused.
    changing[0] = u'c';  // same length, and its own characters once changed
    EXPECT_EQ(upper(changing), QStringLiteral("CHOP"));
    // "ß" becomes "SS", so the upper case can be longer than its source.
    EXPECT_EQ(upper(QStringLiteral("stra\u00dfe")), QStringLiteral("STRASSE"));
    // Both the null and the empty text give an empty upper case.
    EXPECT_TRUE(upper(QString()).isEmpty());
    EXPECT_TRUE(upper(QStringLiteral("")).isEmpty());
}
