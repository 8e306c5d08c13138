#pragma once

#include "connection/recordset.h"
#include "loaders/datastate.h"
#include "loaders/tables.h"
#include "platform/progress.h"

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

namespace qm {

// Rebuilds state.tables.Cards from every card of the company file, keeping customer cards
// only, in ascending CardRecordID order, their addresses not read yet. Inactive cards are
// dropped unless they are head-office or merchant cards (Kind "HO" / "M", decided through the
// business-type custom list named by StoreBoxNbr). Needs the custom lists loaded. Sets
// CardsLoaded when at least one row was read; then also closes the progress window.
// A failed query raises QueryFailed; the table is then empty and CardsLoaded clear.
void LoadCards(DataState& state, QueryRunner& runner, platform::Progress& progress);

// Above this many batches of cards, a card address read takes every card's addresses in one
// query instead.
constexpr int MaxAddressBatches = 4;

// Reads addresses 1 and 2 of the stored cards at `positions` whose addresses were not read
// yet: their CardRecordIDs in batches (CardAddressesSelect), or every card's in one query when
// there are more than MaxAddressBatches batches of them. The first row of a card and location
// wins; a card without an address there keeps five empty lines. A failed query raises
// QueryFailed and leaves the cards as unread as they were.
void LoadCardAddresses(CardTable& cards, QueryRunner& runner, platform::Progress& progress,
                       const std::vector<qint32>& positions);
// The same for the cards of one group (`cardGroups` by position, as CardGroups gives them)
// and `otherCard` (a position, ignored below 1).
void LoadCardAddresses(DataState& state, QueryRunner& runner, platform::Progress& progress,
                       const std::vector<QString>& cardGroups, const QString& group,
                       qint32 otherCard = 0);

// The position of the stored card with that CardRecordID, or a position below 1.
qint32 FindCard(const CardTable& cards, qint32 cardRecordID);

// The CardRecordIDs, ascending, of the stored cards whose group (`cardGroups`, by position) is
// `group`.
std::vector<qint32> GroupStoredCardIDs(const CardTable& cards,
                                       const std::vector<QString>& cardGroups,
                                       const QString& group);

// The card's group: its value in the custom list numbered GroupBoxNbr; empty when none.
QString CardGroup(const DataState& state, qint32 position);

// Every stored card's group and business type by position (entry 0 empty), as CardGroup and
// CardBusinessType give them, from one pass over the custom lists.
std::vector<QString> CardGroups(const DataState& state);
std::vector<QString> CardBusinessTypes(const DataState& state);
// Both at once (either may be null), in one pass over the cards.
void CardGroupsAndTypes(const DataState& state, std::vector<QString>* groups,
                        std::vector<QString>* types);

// Texts in upper case, each distinct text upper-cased once: the cards' business types share a
// few texts (CardBusinessTypes gives the cards of one value the same text), so a pass comparing
// every card's type in upper case makes no text per card. A text is known by its characters'
// address; the text is held with its upper case, so that address cannot come to hold another.
class UpperCaseTexts {
public:
    const QString& operator()(const QString& text) {
        auto it = m_upper.find(text.constData());
        if (it == m_upper.end() || it->first.size() != text.size())
            it = m_upper.insert(text.constData(), {text, text.toUpper()});
        return it->second;
    }

private:
    QHash<const QChar*, std::pair<QString, QString>> m_upper;
};

// The card's business type: its value in the custom list numbered StoreBoxNbr, or with
// StoreBoxNbr 4 the head-office text (upper case) when the card's notes contain it.
QString CardBusinessType(const DataState& state, qint32 position);

}  // namespace qm
