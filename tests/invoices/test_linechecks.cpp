/*
 * Exercises the sale-line checks of an invoice run. CheckRows gathers item, order-number and
 * store-ID problems into one CRLF-separated text and sums each customer's tax-exclusive totals.
 * CheckQuantitiesAndPrices lists zero quantities and fills each line's before- and after-discount
 * prices. BuildLineValues turns one line into the values an invoice is written from, so tests that
 * read prices run CheckQuantitiesAndPrices first. Tables are 1-based and item position 0 on a line
 * means no item; the remaining tests pin the EAN-13 check, the barcode field choice and the money
 * and decimal texts.
 */
#include "invoices/linechecks.h"

#include "shell/textutil.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// A small invoice run: two shops, three items, sale lines added per test.
class LineChecks : public ::testing::Test {
protected:
    // Barcodes are read from CustomField1 and conversion texts from CustomField2, matching where
    // addItem stores them; only the eggs carry a conversion text and only the pie has no sell
    // unit.
    void SetUp() override {
        settings.BarcodeField = QStringLiteral("Fld1");
        settings.ConversionField = 2;

        addItem(QStringLiteral("APL"), QStringLiteral("Apples"), QStringLiteral("kg"),
                QStringLiteral("4006381333931"), QString(), Money::fromUnits(3));
        addItem(QStringLiteral("EGG"), QStringLiteral("Eggs dozen"), QStringLiteral("EA"),
                QStringLiteral("9780306406157"), QStringLiteral("1 EA = 0.45"),
                Money::fromUnits(5));
        // No sell unit here, so CheckRows fills one in once a line sells this item.
        addItem(QStringLiteral("PIE"), QStringLiteral("Mince pie"), QString(),
                QStringLiteral("9501101530003"), QString(), Money::fromUnits(2));

        addCard(QStringLiteral("S001"), QStringLiteral("Fresh Foods Hillcrest"));
        addCard(QStringLiteral("S002"), QStringLiteral("Fresh Foods Frankton"));
    }

    // The ItemID is derived from the table's count right after the append, and the barcode and
    // conversion texts go into the first two custom fields.
    void addItem(const QString& number, const QString& name, const QString& unit,
                 const QString& barcode, const QString& conversion, Money price) {
        ItemRow& item = items.append();
        item.ItemID = items.count() * 10;
        item.ItemNumber = number;
        item.Description = name;
        item.SellUnitMeasure = unit;
        item.CustomField1 = barcode;
        item.CustomField2 = conversion;
        item.SellingPrice = price;
    }

    // CardRecordID is the table's count after the append; cards take customer positions 1 and 2.
    void addCard(const QString& id, const QString& name) {
        CardRow& card = cards.append();
        card.CardRecordID = cards.count();
        card.CardIdentification = id;
        card.Name = name;
    }

    // Every line has unit price 10, with totals derived from the quantity: 2.0 gives 20
    // tax-exclusive and 23 tax-inclusive. The default order number is numeric, so only tests that
    // pass another see order-number problems. The returned reference lets a test adjust the row
    // after it is added.
    SaleLineRow& addLine(qint32 customer, qint32 item, const QString& invoice, double quantity,
                         const QString& order = QStringLiteral("4501")) {
        SaleLineRow& row = lines.append();
        row.SaleType = QStringLiteral("I");
        row.CustomerPosition = customer;
        row.ItemPosition = item;
        row.InvoiceNumber = invoice;
        row.InvoiceDate = QStringLiteral("05/03/2026");
        row.Quantity = quantity;
        row.TaxExclusiveUnitPrice = 10.0;
        row.TaxExclusiveTotal = Money::fromDouble(quantity * 10.0);
        row.TaxInclusiveTotal = Money::fromDouble(quantity * 11.5);
        row.TotalLines = Money::fromUnits(100);
        row.CustomerPONumber = order;
        return row;
    }

    Settings settings;
    ItemTable items;
    CardTable cards;
    SaleLineTable lines;
};

// The three valid codes are the barcodes SetUp stores on the items, so the fixture's items start
// with no barcode problem.
TEST(IsValidEan13, JudgesLengthAndCheckDigit) {
    const std::pair<const char*, bool> cases[] = {
        {"4006381333931", true},
        {"9780306406157", true},
        {"9501101530003", true},
        {"4006381333932", false},  // wrong check digit
        {"400638133393", false},   // 12 digits, whatever they are
        {"000000000000", false},
        {"40063813339310", false},  // 14
        {"", false},
        {"A006381333935", true},   // a letter among the first twelve counts as 0
        {"400638133393X", false},  // the check character must be the digit
        {"0000000000000", true},
    };
    for (const auto& [code, valid] : cases)
        EXPECT_EQ(IsValidEan13(QString::fromLatin1(code)), valid) << code;
}

// BarcodeField picks the item field. Nbr reads ItemNumber and Fld1 to Fld3 read the custom fields,
// while an empty or unknown name gives an empty barcode rather than failing.
TEST_F(LineChecks, BarcodeOfFollowsTheSetting) {
    // Distinct texts in fields 2 and 3 make each setting give a different result.
    items[1].CustomField2 = QStringLiteral("two");
    items[1].CustomField3 = QStringLiteral("three");
    const std::pair<const char*, const char*> cases[] = {
        {"Nbr", "APL"}, {"Fld1", "4006381333931"}, {"Fld2", "two"}, {"Fld3", "three"}, {"", ""},
        {"Fld4", ""},
    };
    for (const auto& [field, barcode] : cases) {
        settings.BarcodeField = QString::fromLatin1(field);
        EXPECT_EQ(BarcodeOf(settings, items[1]), QString::fromLatin1(barcode)) << field;
    }
}

// Customer 1 totals 2×10 + 3×10 = 50 and customer 2 totals 1.5×10 = 15, the tax-exclusive amounts.
// The totals hold 3 entries for two cards, so index 0 is present alongside positions 1 and 2.
TEST_F(LineChecks, CleanRowsGiveNoProblemsAndCustomerTotals) {
    addLine(1, 1, QStringLiteral("101"), 2.0);
    addLine(1, 2, QStringLiteral("101"), 3.0);
    addLine(2, 1, QStringLiteral("102"), 1.5);
    const RowChecks checks = CheckRows(settings, lines, items, cards);
    EXPECT_EQ(checks.ProblemText, QString());
    ASSERT_EQ(checks.CustomerTotals.size(), 3u);
    EXPECT_EQ(checks.CustomerTotals[1], Money::fromUnits(50));
    EXPECT_EQ(checks.CustomerTotals[2], Money::fromUnits(15));
    // An item without a sell unit is sold by the run's unit.
    EXPECT_EQ(items[3].SellUnitMeasure, QString());
    // Item 3 is only now on a line; the first CheckRows left its unit empty. So CheckRows writes
    // into the item table, and only for items that are sold.
    addLine(2, 3, QStringLiteral("102"), 1.0);
    CheckRows(settings, lines, items, cards);
    EXPECT_EQ(items[3].SellUnitMeasure, QStringLiteral("KG"));
}

// Each sale row without an order number adds its own problem line, so one invoice of three rows is
// reported three times; AllowBlankOrders silences all of them.
TEST_F(LineChecks, ThreeRowsWithoutOrderNumberGiveThreeLines) {
    for (int i = 0; i < 3; ++i) addLine(1, 1, QStringLiteral("205"), 1.0, QString());
    EXPECT_EQ(CheckRows(settings, lines, items, cards).ProblemText,
              QStringLiteral("No Customer Order No for invoice 205\r\n"
                             "No Customer Order No for invoice 205\r\n"
                             "No Customer Order No for invoice 205\r\n"));
    settings.AllowBlankOrders = true;
    EXPECT_EQ(CheckRows(settings, lines, items, cards).ProblemText, QString());
}

// A hyphen, parentheses, a currency sign and a comma still count as numeric, but "PO 77" does not,
// so only invoice 303 is reported.
TEST_F(LineChecks, OrderNumbersMustBeNumericText) {
    addLine(1, 1, QStringLiteral("301"), 1.0, QStringLiteral("1234-5"));
    addLine(1, 1, QStringLiteral("302"), 1.0, QStringLiteral("($1,234.5)"));
    addLine(1, 1, QStringLiteral("303"), 1.0, QStringLiteral("PO 77"));
    settings.AllowBlankOrders = true;  // has no bearing on a filled-in order number
    EXPECT_EQ(CheckRows(settings, lines, items, cards).ProblemText,
              QStringLiteral("Order No is not numeric for invoice 303\r\n"));
}

// All four lines sell the zero-priced eggs, yet the problem appears once. The wording names the
// base price level by default and the configured letter once BasePriceLevel is set.
TEST_F(LineChecks, ZeroPriceIsReportedOncePerItem) {
    items[2].SellingPrice = Money();
    // i % 2 + 1 alternates customers 1 and 2 while the invoice numbers run 400 to 403.
    for (int i = 0; i < 4; ++i) addLine(i % 2 + 1, 2, QString::number(400 + i), 1.0);
    EXPECT_EQ(CheckRows(settings, lines, items, cards).ProblemText,
              QStringLiteral("No Base Sell Price Sell Price for Item EGG - Eggs dozen\r\n"));
    settings.BasePriceLevel = QStringLiteral("C");
    EXPECT_EQ(CheckRows(settings, lines, items, cards).ProblemText,
              QStringLiteral("No Level C Sell Price for Item EGG - Eggs dozen\r\n"));
}

// Each item is sold on two lines yet reported once. An empty barcode gives "No Barcode", while a
// wrong length or a wrong check digit gives "Invalid Barcode".
TEST_F(LineChecks, BarcodeProblems) {
    items[1].CustomField1 = QString();                        // empty
    items[2].CustomField1 = QStringLiteral("978030640615");   // 12 digits
    items[3].CustomField1 = QStringLiteral("9501101530004");  // wrong check digit
    for (int item = 1; item <= 3; ++item) {
        addLine(1, item, QStringLiteral("501"), 1.0);
        addLine(2, item, QStringLiteral("502"), 1.0);
    }
    EXPECT_EQ(CheckRows(settings, lines, items, cards).ProblemText,
              QStringLiteral("No Barcode for Item APL - Apples\r\n"
                             "Invalid Barcode for Item EGG - Eggs dozen\r\n"
                             "Invalid Barcode for Item PIE - Mince pie\r\n"));
}

// Problems are grouped by kind in a fixed order: price, barcode, order number, store ID. Line
// order does not decide it, since the eggs line is added first yet the apples price problem leads.
// Customer 2's missing store ID appears once though three lines name that customer.
TEST_F(LineChecks, AllFourChecksInTheirOrder) {
    cards[2].CardIdentification = QString();
    items[1].SellingPrice = Money();
    items[2].CustomField1 = QString();
    addLine(2, 2, QStringLiteral("601"), 1.0, QString());
    addLine(2, 1, QStringLiteral("601"), 1.0, QString());
    // Neither the missing item nor the zero quantity adds to CheckRows' text, and the default
    // order number raises nothing; zero quantities are CheckQuantitiesAndPrices' concern.
    addLine(2, 0, QStringLiteral("602"), 0.0);  // a line without an item
    EXPECT_EQ(CheckRows(settings, lines, items, cards).ProblemText,
              QStringLiteral("No Base Sell Price Sell Price for Item APL - Apples\r\n"
                             "No Barcode for Item EGG - Eggs dozen\r\n"
                             "No Customer Order No for invoice 601\r\n"
                             "No Customer Order No for invoice 601\r\n"
                             "No Store ID found for Customer Fresh Foods Frankton\r\n"));
}

// Only an exact zero quantity is listed, so 0.004 passes. The before-discount price is
// TaxExclusiveUnitPrice, and Discount is a percentage: 12 × (1 − 12.5/100) = 10.5, which is 105000
// raw. A line without an item is still listed for its zero quantity, and both its prices are reset
// to zero, overwriting the 9 set here.
TEST_F(LineChecks, QuantityPassListsOnlyExactZeroAndSetsPrices) {
    addLine(1, 1, QStringLiteral("701"), 0.0);
    addLine(1, 1, QStringLiteral("702"), 0.004);
    SaleLineRow& discounted = addLine(1, 2, QStringLiteral("703"), 3.0);
    discounted.TaxExclusiveUnitPrice = 12.0;
    discounted.Discount = 12.5;
    SaleLineRow& noItem = addLine(1, 0, QStringLiteral("704"), 0.0);
    noItem.PriceBeforeDiscount = Money::fromUnits(9);

    EXPECT_EQ(CheckQuantitiesAndPrices(lines),
              QStringLiteral("No Quantity for invoice 701\r\nNo Quantity for invoice 704\r\n"));
    EXPECT_EQ(lines[1].PriceBeforeDiscount, Money::fromUnits(10));
    EXPECT_EQ(lines[1].PriceAfterDiscount, Money::fromUnits(10));
    EXPECT_EQ(lines[3].PriceBeforeDiscount, Money::fromUnits(12));
    EXPECT_EQ(lines[3].PriceAfterDiscount, Money::fromRaw(105000));  // 12 - 1.50
    EXPECT_EQ(lines[4].PriceBeforeDiscount, Money());
    EXPECT_EQ(lines[4].PriceAfterDiscount, Money());
}

// One weight case: the item position, the eggs' conversion text, the sale quantity, and the unit
// code, weight text and weight number BuildLineValues must give.
struct WeightCase {
    const char* name;
    qint32 item;
    const char* conversion;  // conversion text of the EA item; nullptr keeps it
    double quantity;
    const char* uomCode;
    const char* weightText;
    double weightValue;
};

// Cases share one fixture in order, so a conversion text set by a case stays for later ones. For
// kg items the weight is the quantity rounded to hundredths, 0.125 giving 0.13. For other units it
// is the quantity times the number after '=': 3 × 0.45 = 1.35 and 2 × 12 = 24. No '=' or no text
// gives factor 1, and nothing after '=' gives factor 0.
TEST_F(LineChecks, WeightAndUnitOfEachLine) {
    const WeightCase cases[] = {
        {"2.5 kg", 1, nullptr, 2.5, "KG", "2.5", 2.5},
        {"0.004 kg rounds to nothing", 1, nullptr, 0.004, "KG", "0", 0.0},
        {"0.125 kg", 1, nullptr, 0.125, "KG", "0.13", 0.13},
        {"credit of 2.5 kg", 1, nullptr, -2.5, "KG", "-2.5", -2.5},
        {"3 EA at 1 EA = 0.45", 2, nullptr, 3.0, "Retail Unit", "1.35", 1.35},
        {"Pack=12", 2, "Pack=12", 2.0, "Retail Unit", "24", 24.0},
        {"Pack 12 has no equals sign", 2, "Pack 12", 2.0, "Retail Unit", "2", 2.0},
        {"nothing after the equals sign", 2, "Pack=", 2.0, "Retail Unit", "0", 0.0},
        {"no conversion text", 2, "", 3.0, "Retail Unit", "3", 3.0},
    };
    for (const WeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty line table so its single line sits at position 1, the one
        // BuildLineValues reads.
        lines.clear();
        if (c.conversion)
            items[2].CustomField2 = QString::fromLatin1(c.conversion);
        addLine(1, c.item, QStringLiteral("901"), c.quantity);
        CheckQuantitiesAndPrices(lines);
        const LineValues v = BuildLineValues(settings, QStringLiteral("DMY"), lines, 1, items);
        EXPECT_EQ(v.UomCode, QString::fromLatin1(c.uomCode));
        EXPECT_EQ(v.WeightText, QString::fromLatin1(c.weightText));
        EXPECT_DOUBLE_EQ(v.WeightValue, c.weightValue);
    }
}

// ConversionField 0 selects no custom field, so the eggs' conversion text is ignored and 3 EA
// weigh 3.
TEST_F(LineChecks, ConversionFieldOutsideOneToThreeGivesFactorOne) {
    settings.ConversionField = 0;
    addLine(1, 2, QStringLiteral("902"), 3.0);
    const LineValues v = BuildLineValues(settings, QStringLiteral("DMY"), lines, 1, items);
    EXPECT_EQ(v.UomCode, QStringLiteral("Retail Unit"));
    EXPECT_EQ(v.WeightText, QStringLiteral("3"));
}

// Discount 12.5 gives rate 0.125 and price 12 × 0.875 = 10.5, so the line price is 3 × 10.5 =
// 31.5. GST is total minus amount, 36.23 − 31.5 = 4.73, and the order number keeps only its
// digits, 1234-5 becoming 12345.
TEST_F(LineChecks, LineValuesOfADiscountedLine) {
    SaleLineRow& row = addLine(2, 2, QStringLiteral("1001"), 3.0, QStringLiteral("1234-5"));
    row.InvoiceDate = QStringLiteral("05/03/2026");
    row.TaxExclusiveUnitPrice = 12.0;
    row.Discount = 12.5;
    row.TaxExclusiveTotal = Money::fromDouble(31.5);
    row.TaxInclusiveTotal = Money::fromDouble(36.23);
    CheckQuantitiesAndPrices(lines);
    const LineValues v = BuildLineValues(settings, QStringLiteral("DMY"), lines, 1, items);
    EXPECT_EQ(v.InvoiceDateIso, QStringLiteral("2026-03-05"));
    EXPECT_FALSE(v.IsCredit);
    EXPECT_EQ(v.OrderNumberDigits, QStringLiteral("12345"));
    EXPECT_EQ(v.Barcode, QStringLiteral("9780306406157"));
    EXPECT_EQ(v.ItemName, QStringLiteral("Eggs dozen"));
    EXPECT_EQ(v.WholeQuantity, 3);
    EXPECT_EQ(v.PriceBeforeDiscount, Money::fromUnits(12));
    EXPECT_EQ(v.Price, Money::fromDouble(10.5));
    EXPECT_TRUE(v.HasDiscount);
    EXPECT_DOUBLE_EQ(v.DiscountRate, 0.125);
    EXPECT_EQ(v.LinePrice, Money::fromDouble(31.5));
    EXPECT_EQ(v.Amount, Money::fromDouble(31.5));
    EXPECT_EQ(v.Total, Money::fromDouble(36.23));
    EXPECT_EQ(v.Gst, Money::fromDouble(4.73));
}

// A negative quantity marks a credit and keeps its sign in the whole quantity and the line price;
// with no discount, price equals the before-discount price. LinePrice is quantity times price
// rounded to cents, not the stored total: 1 × 0.125 gives 0.13 though TaxExclusiveTotal stays
// 27.5. A quantity of 2.75 gives whole quantity 2, so the fraction is dropped.
TEST_F(LineChecks, LineWithoutDiscountAndCreditLines) {
    SaleLineRow& row = addLine(1, 1, QStringLiteral("1101"), -2.0);
    row.TotalLines = Money::fromUnits(-20);
    SaleLineRow& part = addLine(1, 1, QStringLiteral("1102"), 2.75);
    part.TaxExclusiveUnitPrice = 0.125;  // 0.125 x 1 = 0.125 rounds away from zero
    part.Quantity = 1.0;
    addLine(1, 1, QStringLiteral("1103"), 2.75);
    CheckQuantitiesAndPrices(lines);

    const LineValues credit = BuildLineValues(settings, QStringLiteral("DMY"), lines, 1, items);
    EXPECT_TRUE(credit.IsCredit);
    EXPECT_EQ(credit.WholeQuantity, -2);
    EXPECT_EQ(credit.Price, credit.PriceBeforeDiscount);
    EXPECT_FALSE(credit.HasDiscount);
    EXPECT_EQ(credit.LinePrice, Money::fromUnits(-20));

    EXPECT_EQ(BuildLineValues(settings, QStringLiteral("DMY"), lines, 2, items).LinePrice,
              Money::fromDouble(0.13));
    EXPECT_EQ(BuildLineValues(settings, QStringLiteral("DMY"), lines, 3, items).WholeQuantity, 2);
}

// The same day/month text reads day-first under DMY and month-first under MDY, giving two
// different ISO dates.
TEST_F(LineChecks, DatesAreReadInTheCompanyFilesOrder) {
    addLine(1, 1, QStringLiteral("1201"), 1.0).InvoiceDate = QStringLiteral("05/03/2026");
    EXPECT_EQ(BuildLineValues(settings, QStringLiteral("DMY"), lines, 1, items).InvoiceDateIso,
              QStringLiteral("2026-03-05"));
    EXPECT_EQ(BuildLineValues(settings, QStringLiteral("MDY"), lines, 1, items).InvoiceDateIso,
              QStringLiteral("2026-05-03"));
}

// Weights are the quantity rounded to hundredths, written as plain decimal text; only a unit
// that upper-cases to exactly "KG" counts as the run's unit.
TEST_F(LineChecks, WeightTextsAndUnitsOverManyQuantities) {
    // Large, half-cent and tiny quantities, then 858 steps of 0.007 from −3 to 2.999, are compared
    // with DecimalText of RoundToPlaces, so weight texts must match those helpers exactly.
    std::vector<double> quantities = {123456789.125, -123456789.125, 999999999.99, 1e9,
                                      -1e9,          0.005,          -0.005,       1.005,
                                      2.675,         1e-9,           0.015,        1234.565};
    for (int k = -3000; k <= 3000; k += 7) quantities.push_back(k / 1000.0);
    for (const double quantity : quantities) {
        lines.clear();
        addLine(1, 1, QStringLiteral("1301"), quantity);
        const LineValues v = BuildLineValues(settings, QStringLiteral("DMY"), lines, 1, items);
        EXPECT_EQ(v.WeightText, DecimalText(RoundToPlaces(quantity, 2))) << quantity;
    }
    // Any mixed case of exactly "kg" gives KG. A trailing space, an extra letter, a lone K or a
    // look-alike character all fall back to Retail Unit.
    const struct {
        const char16_t* unit;
        const char* code;
    } units[] = {{u"kg", "KG"},
                 {u"Kg", "KG"},
                 {u"kG", "KG"},
                 {u"KG ", "Retail Unit"},
                 {u"KGS", "Retail Unit"},
                 {u"K", "Retail Unit"},
                 {u"\u212Ag", "Retail Unit"}};  // the Kelvin sign stays itself upper-cased
    for (const auto& u : units) {
        items[1].SellUnitMeasure = QString::fromUtf16(u.unit);
        lines.clear();
        addLine(1, 1, QStringLiteral("1302"), 1.0);
        EXPECT_EQ(BuildLineValues(settings, QStringLiteral("DMY"), lines, 1, items).UomCode,
                  QString::fromLatin1(u.code))
            << u.code;
    }
}

// The document's amounts: CurrencyText padded by the rule of PadDecimals.
TEST(InvoiceNumbers, DocumentAmountsArePaddedCurrencyTexts) {
    // Raw values are ten-thousandths and include both int64 limits, each written with 0 to 4
    // padded places. WriteCurrencyText returns the end of what it wrote, and only the bytes up to
    // it are compared.
    const qint64 raws[] = {0,      1,      -1,      10,        -10,       100,
                           1000,   -1000,  5000,    12345,     -12345,    10000,
                           -10000, 123400, 1234567, -99990000, INT64_MAX, INT64_MIN};
    for (const qint64 raw : raws) {
        for (int places = 0; places <= 4; ++places) {
            QString expected = CurrencyText(Money::fromRaw(raw));
            PadDecimals(expected, places);
            char text[CurrencyTextRoom];
            const QByteArray actual(text,
                                    WriteCurrencyText(text, Money::fromRaw(raw), places) - text);
            EXPECT_EQ(actual, expected.toLatin1()) << raw << " " << places;
        }
    }
}

// CurrencyText drops trailing zeros and a bare point, and raw 1 prints as 0.0001, so Money keeps
// four decimals. 7/100 × 100 need not be exactly 7 in binary, yet DecimalText prints 7.
TEST(InvoiceNumbers, CurrencyAndDecimalTexts) {
    EXPECT_EQ(CurrencyText(Money::fromUnits(12)), QStringLiteral("12"));
    EXPECT_EQ(CurrencyText(Money::fromDouble(12.5)), QStringLiteral("12.5"));
    EXPECT_EQ(CurrencyText(Money::fromDouble(-0.25)), QStringLiteral("-0.25"));
    EXPECT_EQ(CurrencyText(Money::fromRaw(1)), QStringLiteral("0.0001"));
    EXPECT_EQ(CurrencyText(Money()), QStringLiteral("0"));
    EXPECT_EQ(DecimalText(0.5), QStringLiteral("0.5"));
    EXPECT_EQ(DecimalText(-0.5), QStringLiteral("-0.5"));
    EXPECT_EQ(DecimalText(7.0 / 100.0 * 100.0), QStringLiteral("7"));
}

}  // namespace
}  // namespace qm
