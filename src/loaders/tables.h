#pragma once

#include "loaders/positiontable.h"
#include "shell/money.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <memory>

namespace qm {

// One value of a MYOB custom list.
struct CustomListRow {
    qint32 CustomListID = 0;
    QString CustomListText;
    int CustomListNumber = 0;  // 1, 2 or 3
    QString CustomListName;
    QString TypeLetter;  // "C", "E", "S", "I", or empty for any other kind of list
};
using CustomListTable = PositionTable<CustomListRow>;

// Five printable address lines; entry 0 unused.
using FiveLineAddress = std::array<QString, 6>;

// A card's addresses at locations 1 and 2 (entry 0 unused), held apart from the card: a card
// whose addresses were never set costs one pointer. Reading a location that was never set
// gives five empty lines.
class CardAddresses {
public:
    CardAddresses() = default;
    CardAddresses(const CardAddresses& other)
        : m_lines(other.m_lines ? std::make_unique<Lines>(*other.m_lines) : nullptr) {}
    CardAddresses& operator=(const CardAddresses& other) {
        if (this != &other)
            m_lines = other.m_lines ? std::make_unique<Lines>(*other.m_lines) : nullptr;
        return *this;
    }
    CardAddresses(CardAddresses&&) noexcept = default;
    CardAddresses& operator=(CardAddresses&&) noexcept = default;

    const FiveLineAddress& operator[](size_t location) const {
        static const FiveLineAddress empty{};
        return m_lines ? (*m_lines)[location] : empty;
    }
    // The location's lines to change; makes room for the addresses on first use.
    FiveLineAddress& operator[](size_t location) {
        if (!m_lines)
            m_lines = std::make_unique<Lines>();
        return (*m_lines)[location];
    }

private:
    using Lines = std::array<FiveLineAddress, 3>;
    std::unique_ptr<Lines> m_lines;
};

// One customer card.
struct CardRow {
    qint32 CardRecordID = 0;
    QString CardIdentification;  // empty for MYOB's "*None"
    QString Name;
    QString FirstName;
    QString LastName;
    QString IsIndividual;  // "Y" or "N" as read
    qint32 CustomList1ID = 0;
    qint32 CustomList2ID = 0;
    qint32 CustomList3ID = 0;
    QString CustomField1;
    QString CustomField2;
    QString CustomField3;
    QString Kind;  // "HO" head office, "M" merchant, empty for a shop
    QString Notes;
    CardAddresses AddressLines;  // locations 1 and 2, once read for the card's run
    bool AddressesRead = false;  // AddressLines hold what the company file has

    // Filled by the statement run.
    Money BroughtForward;
    Money Current;
    Money Month1;
    Money Month2;
    Money Month3Plus;
};
// Positions are in ascending CardRecordID order, so FindCard can halve.
using CardTable = PositionTable<CardRow>;

// One inventory item with its tax-exclusive selling price.
struct ItemRow {
    qint32 ItemID = 0;
    QString ItemNumber;   // trailing blanks removed
    QString Description;  // first 40 characters of the description, or the item name
    QString SellUnitMeasure;
    Money SellingPrice;  // tax-exclusive; base price or the price at BasePriceLevel
    qint32 CustomList1ID = 0;
    qint32 CustomList2ID = 0;
    qint32 CustomList3ID = 0;
    QString CustomField1;
    QString CustomField2;
    QString CustomField3;

    // Work values of the invoice run; loading leaves them at zero.
    std::array<Money, 4> RunAmounts{};
    int RunFlag = 0;
};
// Positions are in ascending ItemID order.
using ItemTable = PositionTable<ItemRow>;

// One open sale listed on a statement.
struct StatementSaleRow {
    qint32 CardPosition = 0;  // in the CardTable
    QString InvoiceNumber;
    QString CustomerPONumber;
    QString InvoiceDate;  // as read
    QString Memo;
    Money OutstandingBalance;
};
using StatementSaleTable = PositionTable<StatementSaleRow>;

// One line of a sale read for the invoice run, carrying its sale's header values.
struct SaleLineRow {
    QString SaleType;  // "I", "S", "P", "T" or "M"
    QString InvoiceStatusID;
    qint32 SaleID = 0;
    qint32 CustomerPosition = 0;  // in the CardTable
    qint32 ItemPosition = 0;      // in the ItemTable; 0 for lines without an item
    qint32 ItemID = 0;
    QString InvoiceDate;    // as read
    QString InvoiceNumber;  // leading zeros removed
    QString Description;    // first 40 characters
    double Quantity = 0.0;
    double TaxExclusiveUnitPrice = 0.0;
    Money TaxExclusiveTotal;
    Money TaxInclusiveTotal;
    Money Cost;  // cost of goods sold in the company's currency
    QString CustomerPONumber;
    QString PromisedDate;  // empty when the sale has none
    QString Comment;
    QString Memo;
    Money TotalLines;       // the sale's tax-exclusive total
    Money TotalTax;         // the sale's tax total
    double Discount = 0.0;  // percent
    qint32 SalespersonID = 0;
    Money SecondTotal;  // the line's tax-inclusive total again
    qint32 LocationID = 0;

    // Work values of the invoice run, set by its quantity pass; loading leaves them at zero.
    Money PriceBeforeDiscount;  // unit price before discount
    Money PriceAfterDiscount;   // unit price after the line discount
};
using SaleLineTable = PositionTable<SaleLineRow>;

// The tables loaded from the company file that live for the whole program run.
struct LoadedTables {
    CustomListTable CustomLists;
    bool CustomListsLoaded = false;
    CardTable Cards;
    bool CardsLoaded = false;  // a complete card load is in Cards
    ItemTable Items;
};

}  // namespace qm
