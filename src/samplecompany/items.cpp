// The sample company's product range: dairy, deli, bakery, pantry and frozen lines with
// EAN-13 barcodes (item custom field 1), weight conversions (custom field 2) and six price
// levels with quantity breaks.
#include "samplecompany/samplemodel.h"

#include <iterator>

namespace qm::sample {

namespace {

enum Category { Dairy, Deli, Bakery, Pantry, Frozen };
enum Storage { Chilled, Ambient, Freezer };

// Rows are read in table order, and a row's position sets its item id, its barcode and its random
// draws. Inserting a row therefore renumbers and re-rolls every row after it.
struct ItemRow {
    const char* number;
    const char* name;
    const char* description;  // shown instead of the name when not empty
    // Compared upper-cased against "KG" to decide weight selling, so "kg" counts too. The sales
    // code matches "CTN" exactly, with no case folding.
    const char* unit;
    qint64 priceCents;  // base selling price; includes GST when `inclusive`
    bool inclusive;
    const char* conversion;  // weight of one selling unit in kilograms; empty for KG items
    // category indexes model.categoryListIds and chooses the income account. storage indexes
    // model.storageListIds.
    int category;
    int storage;
    const char* shelfLife;
    // Rows with sold false get no barcode and no ItemPrices rows, and they are left out of
    // model.items, so sales never choose them.
    bool sold;
};

// The conversion strings are copied verbatim into CustomField2; nothing here parses them.
const ItemRow Items[] = {
    {"KV-1001", "Greek Yoghurt Natural 500g", "", "EA", 485, false, "1 EA = 0.5", Dairy, Chilled,
     "28 days", true},
    {"KV-1002", "Greek Yoghurt Honey 500g", "", "EA", 510, false, "1 EA = 0.5", Dairy, Chilled,
     "28 days", true},
    {"KV-1003", "Greek Yoghurt Natural 1kg", "", "EA", 840, false, "1 EA = 1.0", Dairy, Chilled,
     "28 days", true},
    {"KV-1010", "Cottage Cheese 250g", "", "EA", 320, false, "1 EA = 0.25", Dairy, Chilled,
     "21 days", true},
    {"KV-1011", "Cream Cheese Plain 250g", "", "Ea", 395, false, "1 Ea = 0.25", Dairy, Chilled,
     "42 days", true},
    {"KV-1020", "Aged Cheddar Block", "", "KG", 1890, false, "", Dairy, Chilled, "180 days", true},
    {"KV-1021", "Smoked Gouda Wheel", "", "kg", 2450, false, "", Dairy, Chilled, "120 days", true},
    {"KV-1022", "Feta in Brine 450g", "", "EA", 760, false, "1 EA = 0.45", Dairy, Chilled,
     "90 days", true},
    {"KV-1023", "Halloumi 200g", "", "EA", 620, false, "1 EA = 0.2", Dairy, Chilled, "60 days",
     true},
    {"KV-1030", "Butter Salted 500g", "", "EA", 540, false, "1 EA = 0.5", Dairy, Chilled, "90 days",
     true},
    {"KV-1031", "Cultured Butter 250g", "", "EA", 563, true, "1 EA = 0.25", Dairy, Chilled,
     "90 days", true},
    {"KV-2001", "Sourdough Loaf 800g", "", "EA", 650, false, "1 EA = 0.8", Bakery, Ambient,
     "5 days", true},
    {"KV-2002", "Rye Loaf 750g", "", "EA", 680, false, "1 EA = 0.75", Bakery, Ambient, "7 days",
     true},
    {"KV-2003", "Ciabatta Rolls 6pk", "", "PKT", 520, false, "PKT=0.54", Bakery, Ambient, "4 days",
     true},
    {"KV-2004", "Hot Cross Buns 6pk", "", "PKT", 600, false, "1 PKT = 0.42", Bakery, Ambient,
     "5 days", true},
    {"KV-2010", "Brioche Burger Buns 4pk", "", "PKT", 460, false, "1 PKT = 0.3", Bakery, Ambient,
     "7 days", true},
    {"KV-2050 ", "Butter Croissants 12x60g", "", "CTN", 1440, false, "1 CTN = 0.72", Bakery,
     Freezer, "90 days", true},
    {"KV-3001", "Hummus Classic 200g", "", "EA", 360, false, "1 EA = 0.2", Deli, Chilled, "30 days",
     true},
    {"KV-3002", "Hummus Beetroot 200g", "", "EA", 380, false, "1 EA = 0.2", Deli, Chilled,
     "30 days", true},
    {"KV-3003", "Basil Pesto 190g", "", "EA", 550, false, "1 EA = 0.19", Deli, Chilled, "45 days",
     true},
    {"KV-3004", "Tzatziki 250g", "", "EA", 390, false, "1 EA = 0.25", Deli, Chilled, "21 days",
     true},
    {"KV-3010", "Smoked Salmon Pate 150g", "", "EA", 794, true, "1 EA = 0.15", Deli, Chilled,
     "21 days", true},
    {"KV-3020", "Shaved Ham Manuka Smoked", "", "KG", 2200, false, "", Deli, Chilled, "14 days",
     true},
    {"KV-3021", "Pastrami Sliced", "", "KG", 3250, false, "", Deli, Chilled, "14 days", true},
    {"KV-3022", "Roast Chicken Breast Sliced", "", "KG", 2800, false, "", Deli, Chilled, "10 days",
     true},
    {"KV-4001", "Manuka Honey UMF 10+ 250g", "", "EA", 2490, true, "1 EA = 0.25", Pantry, Ambient,
     "3 years", true},
    {"KV-4002", "Clover Honey 500g", "", "EA", 920, true, "1 EA = 0.5", Pantry, Ambient, "2 years",
     true},
    {"KV-4003", "Feijoa Chutney 300g", "", "EA", 640, false, "1 EA = 0.3", Pantry, Ambient,
     "1 year", true},
    {"KV-4004", "Kawakawa Herbal Tea 20 bags", "", "EA", 750, true, "1 EA = 0.04", Pantry, Ambient,
     "2 years", true},
    {"KV-4005", "Olive Oil Extra Virgin 500ml", "", "EA", 1290, false, "1 EA = 0.46", Pantry,
     Ambient, "18 months", true},
    {"KV-4006", "Crackers Sea Salt 150g", "", "EA", 420, false, "1 EA = 0.15", Pantry, Ambient,
     "9 months", true},
    {"KV-4010", "Pantry Gift Box",
     "Pantry Gift Box - honey, chutney, pesto, crackers, tea and olive oil (six jars, gift "
     "wrapped)",
     "CTN", 4500, false, "1 CTN = 2.1", Pantry, Ambient, "9 months", true},
    {"KV-5001", "Frozen Mixed Berries 1kg", "", "EA", 1150, true, "1 EA = 1", Frozen, Freezer,
     "18 months", true},
    {"KV-5002", "Kumara Fries 750g", "", "EA", 590, false, "1 EA = 0.75", Frozen, Freezer,
     "12 months", true},
    {"KV-5003", "Beef & Kumara Pie 250g", "", "EA", 470, false, "1 EA = 0.25", Frozen, Freezer,
     "6 months", true},
    {"KV-5004", "Vegetarian Lasagne 1.2kg", "", "EA", 1490, false, "1 EA = 1.2", Frozen, Freezer,
     "6 months", true},
    {"KV-5010", "Ice Cream Hokey Pokey 2L", "", "EA", 980, false, "1 EA = 1.1", Frozen, Freezer,
     "12 months", true},
    {"KV-9001", "Shipping Cartons 600x400", "", "EA", 0, false, "", Pantry, Ambient, "", false},
    {"KV-9002", "Chiller Gel Pads", "", "EA", 0, false, "", Frozen, Freezer, "", false},
};

// Price levels A to F in percent of the base price, and the quantity break reductions.
constexpr int LevelPercent[6] = {100, 97, 95, 93, 90, 85};
// A level and a break combine by subtraction. Level B (97) with the third break (6) gives 91
// percent of the base price; level F with the third break gives 79 percent.
constexpr int BreakReduction[3] = {0, 3, 6};

}  // namespace

// Writes one Items row per table entry and 18 ItemPrices rows per sold entry, and fills
// model.items, which the sales item lines pick from. model.categoryListIds and
// model.storageListIds must already hold the custom list ids.
void WriteItems(SampleDb& db, SampleModel& model) {
    TableWriter items(db, "Items");
    TableWriter prices(db, "ItemPrices");
    // One fixed-seed stream for the whole table: each row draws one on-hand quantity, in table
    // order.
    SampleRandom random(0x17E45ULL);
    int sequence = 0;
    for (const ItemRow& row : Items) {
        ++sequence;
        Item item;
        // The first row gets 1010, the second 1020, and so on.
        item.itemId = sequence * 10 + 1000;  // keys as a company file hands them out: gaps
        item.number = QLatin1String(row.number);
        const QString description = QLatin1String(row.description);
        // The model name prefers the long description, so invoice lines show it. The ItemName
        // column still gets the short name.
        item.name = description.isEmpty() ? QLatin1String(row.name) : description;
        item.unit = QLatin1String(row.unit);
        item.byWeight = item.unit.toUpper() == QLatin1String("KG");
        item.sold = row.sold;
        item.inclusive = row.inclusive;
        item.basePrice = Amount::cents(row.priceCents);
        // Cost and sales both work from this GST-free amount.
        item.exclusivePrice = row.inclusive ? ExclusiveOfGst(item.basePrice) : item.basePrice;
        // PercentOf takes hundredths of a percent, so 6200 is 62 percent of the exclusive price.
        item.cost = PercentOf(item.exclusivePrice, 6200);
        // Built from basePrice, so for inclusive items these still contain GST. They go to
        // ItemPrices in that form and are converted only after those rows are written.
        for (int level = 0; level < 6; ++level)
            for (int b = 0; b < 3; ++b)
                item.levelPrices[size_t(level)][size_t(b)] =
                    PercentOf(item.basePrice, (LevelPercent[level] - BreakReduction[b]) * 100);

        // The barcode is the fixed eight-digit prefix plus the sequence padded to four digits,
        // twelve digits in all, then the check digit. Sequence 7 contributes "0007".
        const bool withBarcode = row.sold;
        const double onHand = row.sold ? random.between(40, 900) : random.between(200, 2000);
        // ValueOnHand multiplies the whole-number part of onHand by the cost units, then rounds to
        // cents. Dairy and Deli both post to AccountSalesDairy; Bakery, Pantry and Frozen post to
        // the three ids after it.
        items.set("ItemID", item.itemId)
            .set("ItemNumber", item.number)
            .set("ItemName", QLatin1String(row.name))
            .set("ItemDescription", description.isEmpty() ? QLatin1String(row.name) : description)
            .set("UseDescription", description.isEmpty() ? "N" : "Y")
            .set("IsInactive", "N")
            .set("ItemIsSold", row.sold ? "Y" : "N")
            .set("ItemIsBought", "Y")
            .set("ItemIsInventoried", "Y")
            .set("QuantityOnHand", onHand)
            .set("ValueOnHand", RoundToCents(Amount{qint64(onHand) * item.cost.units}))
            .set("BaseSellingPrice", item.basePrice)
            .set("SellUnitMeasure", item.unit)
            .set("SellUnitQuantity", 1)
            .set("PriceIsInclusive", row.inclusive ? "Y" : "N")
            .set("SellTaxCodeID", TaxGst)
            .set("IncomeAccountID", AccountSalesDairy + (row.category == Bakery   ? 1
                                                         : row.category == Pantry ? 2
                                                         : row.category == Frozen ? 3
                                                                                  : 0))
            .set("CustomList1ID", model.categoryListIds[size_t(row.category)])
            .set("CustomList2ID", model.storageListIds[size_t(row.storage)])
            .set("CustomField1",
                 withBarcode
                     ? WithCheckDigit(
                           QStringLiteral("94219029%1").arg(sequence, 4, 10, QLatin1Char('0')))
                     : QString())
            .set("CustomField2", QLatin1String(row.conversion))
            .set("CustomField3", QLatin1String(row.shelfLife))
            .insert();

        // Everything below applies to sold items only.
        if (!row.sold)
            continue;
        for (int level = 0; level < 6; ++level) {
            for (int b = 0; b < 3; ++b) {
                // ItemPriceID continues from the rows this writer has already inserted, so ids run
                // 1, 2, 3 across all items: 6 levels × 3 breaks = 18 per sold item.
                prices.set("ItemPriceID", prices.rowsWritten() + 1)
                    .set("ItemID", item.itemId)
                    .set("QuantityBreak", b + 1)
                    .set("QuantityBreakAmount", double(QuantityBreaks[size_t(b)]))
                    .set("PriceLevel", QString(QChar('A' + level)))
                    .set("PriceLevelNameID", QStringLiteral("PL%1").arg(QChar('A' + level)))
                    .set("SellingPrice", item.levelPrices[size_t(level)][size_t(b)])
                    .set("PriceIsInclusive", row.inclusive ? "Y" : "N")
                    .insert();
            }
        }
        // Level prices as the sales charge them: without GST.
        if (item.inclusive)
            for (auto& level : item.levelPrices)
                for (Amount& price : level) price = ExclusiveOfGst(price);
        // Only sold items are added, in table order. An index into model.items therefore counts
        // sold rows only, not the rows of Items.
        model.items.push_back(item);
    }
}

}  // namespace qm::sample
