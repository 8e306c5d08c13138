#pragma once

#include "samplecompany/sampledb.h"

#include <QDate>
#include <QString>
#include <array>
#include <vector>

namespace qm::sample {

// Deterministic pseudo-random numbers (SplitMix64): the same seed gives the same file on
// every machine, unlike the standard library's distributions.
class SampleRandom {
public:
    explicit SampleRandom(quint64 seed) : m_state(seed) {}
    quint64 next() {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // A whole number from low to high, both included.
    int between(int low, int high) { return low + int(next() % quint64(high - low + 1)); }
    // True with the given chance in percent.
    bool chance(int percent) { return between(1, 100) <= percent; }

private:
    quint64 m_state;
};

// Tax codes and accounts that the other tables refer to.
inline constexpr int TaxGst = 1;
inline constexpr int TaxExempt = 2;
inline constexpr int TaxZeroRated = 3;
inline constexpr int AccountGstCollected = 5;
inline constexpr int AccountSalesDairy = 20;
inline constexpr int AccountMerchandising = 24;
inline constexpr int AccountConsulting = 25;
inline constexpr int AccountDemonstrations = 26;
inline constexpr int AccountFreight = 27;
inline constexpr qint64 GstRatePercentHundredths = 1500;

// A customer that buys (shops, and the cash sales card).
struct Buyer {
    qint64 cardRecordId = 0;
    QString name;
    int group = -1;           // index into SampleModel::groups; -1 for no group
    int priceLevel = 0;       // 0..5 = levels A..F
    int salespersonId = 0;    // card of the sales representative
    int firstOrderDay = 0;    // day offset of its first order in the history
    int orderInterval = 7;    // days between orders
    bool slowPayer = false;   // leaves invoices unpaid for months
    bool newShop = false;     // has only an order and a quote so far
    bool cashSales = false;   // counter sales, paid at once, no order numbers
    bool headOffice = false;  // billed only for category reviews
    QString poPrefix;         // start of its purchase order numbers
};

struct Group {
    QString name;
    qint64 headOfficeCardId = 0;
};

struct Item {
    qint64 itemId = 0;
    QString number;
    QString name;  // what sale lines show
    QString unit;
    bool byWeight = false;  // sold by the kilogram: quantities with decimals
    bool sold = true;
    bool inclusive = false;  // BaseSellingPrice includes GST
    Amount basePrice;        // as held in the file (GST included when inclusive)
    Amount exclusivePrice;   // without GST
    Amount cost;
    std::array<std::array<Amount, 3>, 6> levelPrices{};  // [level][break], GST exclusive
};

inline constexpr std::array<int, 3> QuantityBreaks = {1, 12, 48};

// What the card and item writers leave for the sales writer.
struct SampleModel {
    QDate today;
    QDate historyStart;  // first day of sales history
    int shopCount = 0;
    bool large = false;
    std::vector<Group> groups;
    std::vector<Buyer> buyers;
    std::vector<qint64> salespeople;
    std::vector<Item> items;
    qint64 nextCardRecordId = 1;
    std::array<int, 5> categoryListIds{};  // item list 1: Dairy, Deli, Bakery, Pantry, Frozen
    std::array<int, 3> storageListIds{};   // item list 2: Chilled, Ambient, Frozen
};

// The writers of each part of the file, called in this order; each adds what later
// writers need to the model. They throw SampleError on failure.
void WriteCompanyTables(SampleDb& db, SampleModel& model);
void WriteCards(SampleDb& db, SampleModel& model);
void WriteItems(SampleDb& db, SampleModel& model);
void WriteSales(SampleDb& db, SampleModel& model);

// The number of shops written by hand (the small sample).
int HandWrittenShopCount();

// The EAN-13 check digit of the first twelve digits of `digits`.
int Ean13CheckDigit(const QString& digits);
// Twelve digits completed with their check digit.
QString WithCheckDigit(const QString& twelveDigits);

}  // namespace qm::sample
