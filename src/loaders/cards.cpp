/*
 * Loads the customer cards into the card table and answers per-card questions from the custom
 * lists: a card's group, its business type, and whether it is a merchant or head office. LoadCards
 * must run first. The 1-based positions it gives, in CardRecordID order, index the per-card
 * vectors here, which keep slot 0 empty. Addresses are read later and only for the cards asked
 * for, either in keyed batches or, for many cards, in one scan of the whole address table. Each
 * card's AddressesRead flag keeps it from being read twice.
 */
#include "loaders/cards.h"

#include "loaders/addresses.h"
#include "loaders/columnsearch.h"
#include "loaders/customlists.h"
#include "loaders/fieldreads.h"
#include "loaders/keyedreads.h"
#include "loaders/progressthrottle.h"

#include <QHash>
#include <algorithm>

namespace qm {

namespace {

// Picks one of a card's three list keys by list number; any number other than 1 to 3 gives key 0.
qint32 ListKey(qint32 list1, qint32 list2, qint32 list3, int listNumber) {
    switch (listNumber) {
        case 1:
            return list1;
        case 2:
            return list2;
        case 3:
            return list3;
        default:
            return 0;
    }
}

qint32 ListKey(const CardRow& card, int listNumber) {
    return ListKey(card.CustomList1ID, card.CustomList2ID, card.CustomList3ID, listNumber);
}

// "M" for a merchant, "HO" for a head office, by the key of the business-type list: the first
// business-type value with the key that is either of them decides.
QHash<qint32, QString> CardKinds(const DataState& state) {
    QHash<qint32, QString> kinds;
    const int listNumber = state.settings.StoreBoxNbr;
    if (listNumber < 1 || listNumber > 3)
        return kinds;
    const QString headOffice = state.settings.HeadOfficeText.toUpper();
    for (const CustomListRow& entry : state.tables.CustomLists) {
        // Once a key has a kind, later values with that key are skipped, but a value whose text is
        // neither word does not block a later one. MERCHANT is tested first, so a head-office text
        // of MERCHANT still gives M.
        if (entry.CustomListNumber != listNumber || kinds.contains(entry.CustomListID))
            continue;
        const QString text = entry.CustomListText.toUpper();
        if (text == QStringLiteral("MERCHANT"))
            kinds.insert(entry.CustomListID, QStringLiteral("M"));
        else if (headOffice == text)
            kinds.insert(entry.CustomListID, QStringLiteral("HO"));
    }
    return kinds;
}

// The text of every value of one list by key, the last value with a key winning.
QHash<qint32, QString> ListTexts(const CustomListTable& lists, int listNumber) {
    QHash<qint32, QString> texts;
    for (const CustomListRow& row : lists)
        if (row.CustomListNumber == listNumber)
            texts.insert(row.CustomListID, row.CustomListText);
    return texts;
}

}  // namespace

void LoadCards(DataState& state, QueryRunner& runner, platform::Progress& progress) {
    CardTable& cards = state.tables.Cards;
    // The table is cleared and marked unloaded before the query, so a read that throws never
    // leaves it marked loaded.
    cards.clear();
    state.tables.CardsLoaded = false;

    const QString sql = QStringLiteral(
                            "SELECT CardRecordID, CardTypeID, CardIdentification, Name, LastName, "
                            "FirstName, IsInactive, IsIndividual, ") +
                        QStringLiteral(
                            "CustomList1ID, CustomList2ID, CustomList3ID, CustomField1, "
                            "CustomField2, CustomField3, Notes ") +
                        QStringLiteral("FROM MYOB.Cards ORDER by CardRecordID ;");
    const QHash<qint32, QString> kinds = CardKinds(state);
    const int kindList = state.settings.StoreBoxNbr;
    ProgressThrottle bar(progress);
    bar.setCaption(QStringLiteral("Reading Cards ..."));
    bar.setValue(0);
    bar.show();
    // The cards are taken in pieces as they are fetched, each kept card made in its place in
    // the table: the whole result is never held and no card is copied.
    int rowsFound = 0;
    int rowsRead = 0;
    const CardRow* before = nullptr;  // the card kept before, whose texts a card may share
    const auto take = [&](RecordSet& rs) {
        // rowCount is per piece, so the bar's maximum grows as pieces arrive; rowsRead counts
        // every row fetched, kept or not.
        rowsFound += rs.rowCount();
        bar.setMaximum(rowsFound);
        for (; !rs.eof(); rs.moveNext()) {
            ++rowsRead;
            bar.setValue(rowsRead);
            bar.processEvents();

            const qint32 list1 = qint32(rs.integer(QStringLiteral("CustomList1ID")));
            const qint32 list2 = qint32(rs.integer(QStringLiteral("CustomList2ID")));
            const qint32 list3 = qint32(rs.integer(QStringLiteral("CustomList3ID")));
            const QString kind = kinds.value(ListKey(list1, list2, list3, kindList));
            // An inactive card is kept only when its business-type value makes it a merchant or
            // head office. Only customer cards (CardTypeID C) enter the table, so positions count
            // kept customers only.
            const bool keep = !(rs.textIs(QStringLiteral("IsInactive"), QLatin1StringView("Y")) &&
                                kind.isEmpty());
            const qint32 cardRecordID = qint32(rs.integer(QStringLiteral("CardRecordID")));
            const bool customer = rs.textIs(QStringLiteral("CardTypeID"), QLatin1StringView("C"));
            if (!customer || !keep)
                continue;

            CardRow& card = cards.append();
            card.CardRecordID = cardRecordID;
            card.CustomList1ID = list1;
            card.CustomList2ID = list2;
            card.CustomList3ID = list3;
            card.Kind = kind;
            card.CardIdentification = rs.text(QStringLiteral("CardIdentification"));
            // A card ID of *None is stored as empty text.
            if (card.CardIdentification == QStringLiteral("*None"))
                card.CardIdentification.clear();
            // Texts repeated from the card before (or, for the last name, from the name)
            // share that text.
            static const CardRow none;
            // The first card has no card before it, so it is compared with an empty static row.
            const CardRow& last = before ? *before : none;
            card.Name = rs.text(QStringLiteral("Name"));
            card.FirstName = rs.text(QStringLiteral("FirstName"));
            card.LastName = rs.text(QStringLiteral("LastName"), card.Name);
            card.IsIndividual = rs.text(QStringLiteral("IsIndividual"), last.IsIndividual);
            card.CustomField1 = rs.text(QStringLiteral("CustomField1"), last.CustomField1);
            card.CustomField2 = rs.text(QStringLiteral("CustomField2"), last.CustomField2);
            card.CustomField3 = rs.text(QStringLiteral("CustomField3"), last.CustomField3);
            card.Notes = rs.text(QStringLiteral("Notes"));
            before = &card;
        }
    };
    try {
        RunRequiredQueryInPieces(runner, sql, take);
    } catch (...) {
        cards.clear();  // a load that fails leaves no cards, not the ones read before it failed
        throw;
    }

    // Rows fetched, not cards kept, decide this: a result whose rows were all skipped still counts
    // as loaded, while a result with no rows leaves CardsLoaded false and the bar is not closed
    // here.
    if (rowsRead > 0) {
        if (bar.isShown())
            bar.close();
        state.tables.CardsLoaded = true;
    }
}

void LoadCardAddresses(CardTable& cards, QueryRunner& runner, platform::Progress& progress,
                       const std::vector<qint32>& positions) {
    // Positions outside the table and cards already read are skipped; sort and unique drop
    // repeats, so each card is queried once.
    std::vector<qint32> ids;
    for (const qint32 position : positions)
        if (cards.contains(position) && !cards[position].AddressesRead)
            ids.push_back(cards[position].CardRecordID);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (ids.empty())
        return;
    // Beyond MaxKeysPerQuery keys in each of MaxAddressBatches keyed queries, one scan of the
    // whole address table is used instead.
    const bool wholeFile = ids.size() > size_t(MaxKeysPerQuery) * MaxAddressBatches;

    ProgressThrottle bar(progress);
    bar.setCaption(QStringLiteral("Reading Addresses ..."));
    bar.setValue(0);
    bar.show();
    // The first row of a card and location wins, as when each card's address is read alone.
    std::vector<std::array<bool, 3>> seen(size_t(cards.count()) + 1, {false, false, false});
    int rowsFound = 0;
    int rowsRead = 0;
    const auto take = [&](RecordSet& rs) {
        rowsFound += rs.rowCount();
        bar.setMaximum(rowsFound);
        for (; !rs.eof(); rs.moveNext()) {
            bar.setValue(++rowsRead);
            bar.processEvents();
            const qint64 location = rs.integer(QStringLiteral("Location"));
            // Rows for other locations are ignored, and so are rows for cards not in the table
            // (FindCard below 1), such as non-customers in a whole-table scan.
            if (location < 1 || location > 2)
                continue;
            const qint32 position =
                FindCard(cards, qint32(rs.integer(QStringLiteral("CardRecordID"))));
            if (position < 1 || seen[size_t(position)][size_t(location)])
                continue;
            seen[size_t(position)][size_t(location)] = true;
            cards[position].AddressLines[size_t(location)] = AddressFromRow(rs);
        }
    };
    if (wholeFile) {
        // Every card's lines are emptied first, so a card with no address row ends with empty
        // lines, and in a whole-table read, cards already read are read again.
        for (CardRow& card : cards) card.AddressLines = CardAddresses();
        RunRequiredQueryInPieces(runner, CardAddressesSql(), take);
        // AddressesRead is set only after the query returns; a query that throws leaves the flags
        // false, so a later call reads those cards again.
        for (CardRow& card : cards) card.AddressesRead = true;
    } else {
        // Each id came from a position in the table, so FindCard finds it.
        for (const qint32 id : ids) cards[FindCard(cards, id)].AddressLines = CardAddresses();
        RunRequiredKeyedSelect(runner, CardAddressesSelect(), ids, take);
        for (const qint32 id : ids) cards[FindCard(cards, id)].AddressesRead = true;
    }
    if (bar.isShown())
        bar.close();
}

void LoadCardAddresses(DataState& state, QueryRunner& runner, platform::Progress& progress,
                       const std::vector<QString>& cardGroups, const QString& group,
                       qint32 otherCard) {
    std::vector<qint32> positions;
    // Position 0 of cardGroups is skipped. otherCard is added even when it is already in the
    // group, since the call below drops repeats.
    for (qint32 position = 1; position < qint32(cardGroups.size()); ++position)
        if (cardGroups[size_t(position)] == group)
            positions.push_back(position);
    if (otherCard >= 1)
        positions.push_back(otherCard);
    LoadCardAddresses(state.tables.Cards, runner, progress, positions);
}

qint32 FindCard(const CardTable& cards, qint32 cardRecordID) {
    return FindByField(cards, &CardRow::CardRecordID, cardRecordID, cards.count());
}

std::vector<qint32> GroupStoredCardIDs(const CardTable& cards,
                                       const std::vector<QString>& cardGroups,
                                       const QString& group) {
    std::vector<qint32> ids;
    // Cards past the end of cardGroups belong to no group; the ids come in table order.
    for (qint32 position = 1; position <= cards.count(); ++position)
        if (size_t(position) < cardGroups.size() && cardGroups[size_t(position)] == group)
            ids.push_back(cards[position].CardRecordID);
    return ids;
}

QString CardGroup(const DataState& state, qint32 position) {
    const int listNumber = state.settings.GroupBoxNbr;
    // Only group lists 1 to 3 are used; any other setting, or a position outside the table, gives
    // an empty group.
    if (listNumber < 1 || listNumber > 3 || !state.tables.Cards.contains(position))
        return {};
    return CustomListValueText(state.tables.CustomLists,
                               ListKey(state.tables.Cards[position], listNumber), listNumber);
}

void CardGroupsAndTypes(const DataState& state, std::vector<QString>* groups,
                        std::vector<QString>* types) {
    const CardTable& cards = state.tables.Cards;
    const Settings& settings = state.settings;
    // Both vectors are sized and emptied before the settings are checked, so a caller always gets
    // slot 0 plus one empty entry per card, even when groups or types are off.
    const size_t size = size_t(cards.count()) + 1;
    if (groups)
        groups->assign(size, QString());
    if (types)
        types->assign(size, QString());
    const int groupList = settings.GroupBoxNbr;
    // Groups are off unless GroupBoxNbr is 1 to 3; types are off unless StoreBoxType is CL.
    if (groupList < 1 || groupList > 3)
        groups = nullptr;
    const int typeList = settings.StoreBoxNbr;
    if (settings.StoreBoxType != QStringLiteral("CL"))
        types = nullptr;
    // With StoreBoxNbr outside 1 to 3, each card's type comes from CardBusinessType, which
    // searches the notes for setting 4.
    const bool typeByList = typeList >= 1 && typeList <= 3;
    const QHash<qint32, QString> groupTexts =
        groups ? ListTexts(state.tables.CustomLists, groupList) : QHash<qint32, QString>();
    const QHash<qint32, QString> typeTexts = types && typeByList
                                                 ? ListTexts(state.tables.CustomLists, typeList)
                                                 : QHash<qint32, QString>();
    if (!groups && !types)
        return;
    // One pass over the cards for both: a large file's card table is read from memory once.
    qint32 position = 0;
    for (const CardRow& card : cards) {
        ++position;
        if (groups)
            (*groups)[size_t(position)] = groupTexts.value(ListKey(card, groupList));
        if (types)
            (*types)[size_t(position)] = typeByList ? typeTexts.value(ListKey(card, typeList))
                                                    : CardBusinessType(state, position);
    }
}

std::vector<QString> CardGroups(const DataState& state) {
    std::vector<QString> groups;
    CardGroupsAndTypes(state, &groups, nullptr);
    return groups;
}

std::vector<QString> CardBusinessTypes(const DataState& state) {
    std::vector<QString> types;
    CardGroupsAndTypes(state, nullptr, &types);
    return types;
}

QString CardBusinessType(const DataState& state, qint32 position) {
    const Settings& settings = state.settings;
    if (settings.StoreBoxType != QStringLiteral("CL") || !state.tables.Cards.contains(position))
        return {};
    const CardRow& card = state.tables.Cards[position];
    if (settings.StoreBoxNbr >= 1 && settings.StoreBoxNbr <= 3)
        return CustomListValueText(state.tables.CustomLists, ListKey(card, settings.StoreBoxNbr),
                                   settings.StoreBoxNbr);
    // Setting 4 marks head offices by their notes, and the match is returned in upper case: with
    // head-office text Head Office, notes "main head office store" give HEAD OFFICE. No match
    // gives empty.
    if (settings.StoreBoxNbr == 4) {
        const QString headOffice = settings.HeadOfficeText.toUpper();
        if (card.Notes.toUpper().contains(headOffice))
            return headOffice;
    }
    return {};
}

}  // namespace qm
