/*
 * Checks and formats the sale lines of an electronic invoice run. CheckRows makes separate passes
 * over the lines for prices, barcodes, order numbers and store IDs. It gathers the problem text
 * and each customer's total, and fills blank sell units on the items. CheckQuantitiesAndPrices
 * reports zero quantities and sets each row's prices before and after discount. BuildLineValues
 * then reads those prices and the filled units to turn one row into the values of a document line.
 * The text helpers write decimals and money amounts with only the digits they need.
 */
#include "invoices/linechecks.h"

#include "invoices/identity.h"
#include "loaders/fieldreads.h"
#include "shell/errors.h"
#include "shell/leadingnumber.h"
#include "shell/textutil.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// Each problem line in the stop text ends with a carriage return and line feed.
const QString LineEnd = QStringLiteral("\r\n");

// Gives the label used in problem lines, for example "A100 - Widget".
QString ItemLabel(const ItemRow& item) {
    return item.ItemNumber + QStringLiteral(" - ") + item.Description;
}

// The item's conversion text by ConversionField (1, 2 or 3); empty for any other setting.
QString ConversionText(const Settings& settings, const ItemRow& item) {
    switch (settings.ConversionField) {
        case 1:
            return item.CustomField1;
        case 2:
            return item.CustomField2;
        case 3:
            return item.CustomField3;
        default:
            return {};
    }
}

// Whether the unit is the run's default unit once upper-cased: only "k" and "g" in either
// case upper-case to "K" and "G", and no other text upper-cases to two letters.
bool IsDefaultUnit(const QString& unit) {
    return unit.size() == 2 && (unit[0] == u'K' || unit[0] == u'k') &&
           (unit[1] == u'G' || unit[1] == u'g');
}

// DecimalText of a number rounded to hundredths (RoundToPlaces(x, 2)): that is n / 100 for a
// whole n, correctly rounded, so n comes back exactly from the number times 100; below 10^15
// the decimal n / 100 has at most 15 significant digits, which is exactly what the
// fifteen-digit text of the double shows.
QString HundredthsText(double rounded) {
    // A value that is not a number fails the comparison below, as does one of 10^15 hundredths or
    // more, and falls back to the plain decimal text.
    const double hundredths = std::round(std::fabs(rounded) * 100.0);
    if (!(hundredths < 1.0e15))
        return DecimalText(rounded);
    // This scales hundredths to Money's raw units and puts the sign back, so 1.8 gives 180
    // hundredths and the text "1.8".
    const auto raw = qint64(hundredths) * (Money::Scale / 100);
    return CurrencyText(Money::fromRaw(rounded < 0 ? -raw : raw));
}

// Factor of a conversion text: the number after the first "=" ("1 EA = 0.45" gives 0.45,
// "Pack=" gives 0); 1 when there is no "=".
double ConversionFactor(const QString& text) {
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        return 1.0;
    return ReadLeadingNumber(QStringView(text).mid(equals + 1));
}

}  // namespace

// Check digit example: for the first twelve digits of "1234567890128", the weights 1,3,1,3,...
// give a sum of 92, and (10 - 2) % 10 = 8 matches the last digit. Any non-digit among the first
// twelve counts as 0. The thirteenth character must be a real digit.
bool IsValidEan13(QStringView code) {
    if (code.size() != 13)
        return false;
    auto digit = [](QChar c) { return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0; };
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += digit(code[i]) * (i % 2 == 0 ? 1 : 3);
    const int check = (10 - sum % 10) % 10;
    return digit(code[12]) == check && code[12].isDigit();
}

// The BarcodeField setting picks the item field. Any other setting gives an empty barcode, which
// CheckRows reports as "No Barcode".
QString BarcodeOf(const Settings& settings, const ItemRow& item) {
    const QString& field = settings.BarcodeField;
    if (field == u"Nbr")
        return item.ItemNumber;
    if (field == u"Fld1")
        return item.CustomField1;
    if (field == u"Fld2")
        return item.CustomField2;
    if (field == u"Fld3")
        return item.CustomField3;
    return {};
}

RowChecks CheckRows(const Settings& settings, const SaleLineTable& lines, ItemTable& items,
                    const CardTable& cards) {
    RowChecks result;
    QString& problems = result.ProblemText;
    // Item positions are used as indexes up to count(), hence the extra slot. The marks make each
    // item appear at most once per check, however many lines use it.
    std::vector<bool> itemReported(size_t(items.count()) + 1, false);
    auto clearItemMarks = [&itemReported] {
        std::fill(itemReported.begin(), itemReported.end(), false);
    };

    // Prices.
    const QString level = settings.BasePriceLevel.isEmpty()
                              ? QStringLiteral("Base Sell Price")
                              : QStringLiteral("Level ") + settings.BasePriceLevel;
    for (const SaleLineRow& row : lines) {
        if (!items.contains(row.ItemPosition))
            continue;
        ItemRow& item = items[row.ItemPosition];
        if (item.SellingPrice.isZero() && !itemReported[size_t(row.ItemPosition)]) {
            problems += QStringLiteral("No ") + level + QStringLiteral(" Sell Price for Item ") +
                        ItemLabel(item) + LineEnd;
            itemReported[size_t(row.ItemPosition)] = true;
        }
        // Filling the blank unit here changes the item itself, which is why items is not const.
        // BuildLineValues later sees the default unit for these items.
        if (item.SellUnitMeasure.isEmpty())
            item.SellUnitMeasure = InvoiceDefaultUnit();
    }
    // The marks are cleared between checks, so one item can be reported both for its price and for
    // its barcode.
    clearItemMarks();

    // Barcodes.
    for (const SaleLineRow& row : lines) {
        if (!items.contains(row.ItemPosition))
            continue;
        const ItemRow& item = items[row.ItemPosition];
        const auto position = size_t(row.ItemPosition);
        const QString barcode = BarcodeOf(settings, item);
        if (barcode.isEmpty() && !itemReported[position]) {
            problems += QStringLiteral("No Barcode for Item ") + ItemLabel(item) + LineEnd;
            itemReported[position] = true;
        }
        // An empty barcode was already marked above, so it is not reported a second time as
        // invalid.
        if (!IsValidEan13(barcode) && !itemReported[position]) {
            problems += QStringLiteral("Invalid Barcode for Item ") + ItemLabel(item) + LineEnd;
            itemReported[position] = true;
        }
    }
    clearItemMarks();

    // Order numbers, on every row.
    for (const SaleLineRow& row : lines) {
        // This check runs per row, so an invoice with several bad lines repeats its message.
        if (row.CustomerPONumber.isEmpty()) {
            if (!settings.AllowBlankOrders)
                problems += QStringLiteral("No Customer Order No for invoice ") +
                            row.InvoiceNumber + LineEnd;
        } else if (!IsNumericText(row.CustomerPONumber)) {
            problems += QStringLiteral("Order No is not numeric for invoice ") + row.InvoiceNumber +
                        LineEnd;
        }
    }

    // Store IDs, and each customer's total of line amounts.
    result.CustomerTotals.assign(size_t(cards.count()) + 1, Money());
    std::vector<bool> customerReported(size_t(cards.count()) + 1, false);
    for (const SaleLineRow& row : lines) {
        if (!cards.contains(row.CustomerPosition))
            continue;
        const auto position = size_t(row.CustomerPosition);
        const CardRow& card = cards[row.CustomerPosition];
        if (card.CardIdentification.isEmpty() && !customerReported[position]) {
            problems += QStringLiteral("No Store ID found for Customer ") + card.Name + LineEnd;
            customerReported[position] = true;
        }
        // The tax-exclusive total reaches the customer's sum only when ForSale runs the callback.
        ForSale(row, [&] { result.CustomerTotals[position] += row.TaxExclusiveTotal; });
    }
    return result;
}

QString CheckQuantitiesAndPrices(SaleLineTable& lines) {
    QString problems;
    // Both prices are set on every row, so later readers never see a stale price.
    for (SaleLineRow& row : lines) {
        if (row.Quantity == 0.0)
            problems += QStringLiteral("No Quantity for invoice ") + row.InvoiceNumber + LineEnd;
        if (row.ItemPosition > 0) {
            const double unitPrice = row.TaxExclusiveUnitPrice;
            ForSale(row, [&] {
                row.PriceBeforeDiscount = Money::fromDouble(unitPrice);
                // The discount is a percentage: a unit price of 10.00 with Discount 15 gives 10.00
                // - 1.50 = 8.50.
                row.PriceAfterDiscount = Money::fromDouble(unitPrice) -
                                         Money::fromDouble(row.Discount / 100.0 * unitPrice);
            });
        } else {
            // Rows without an item position carry zero prices.
            row.PriceBeforeDiscount = Money();
            row.PriceAfterDiscount = Money();
        }
    }
    return problems;
}

LineValues BuildLineValues(const Settings& settings, const QString& dateOrder,
                           const SaleLineTable& lines, qint32 position, const ItemTable& items) {
    const SaleLineRow& row = lines[position];
    const ItemRow& item = items.value(row.ItemPosition);
    LineValues v;

    // Dates are held in the company file's order; the document always wants year-month-day.
    const QString& date = row.InvoiceDate;
    const bool monthFirst = dateOrder == u"MDY";
    const qsizetype dayAt = monthFirst ? 3 : 0;
    const qsizetype monthAt = monthFirst ? 0 : 3;
    // Dates are laid out as two-digit fields at 0 and 3 and a year at 6..9. "DD/MM/YYYY", or
    // "MM/DD/YYYY" under MDY, becomes "YYYY-MM-DD". Text of ten characters or more is copied
    // straight into a buffer. Shorter text goes through mid() so it never reads past its end.
    if (date.size() >= 10) {
        v.InvoiceDateIso.resize(10);
        QChar* iso = v.InvoiceDateIso.data();
        const QChar* text = date.constData();
        std::copy(text + 6, text + 10, iso);
        iso[4] = u'-';
        std::copy(text + monthAt, text + monthAt + 2, iso + 5);
        iso[7] = u'-';
        std::copy(text + dayAt, text + dayAt + 2, iso + 8);
    } else {
        v.InvoiceDateIso = date.mid(6, 4) + u'-' + date.mid(monthAt, 2) + u'-' + date.mid(dayAt, 2);
    }

    v.IsCredit = row.TotalLines.isNegative();
    const QString& order = row.CustomerPONumber;
    // A fully numeric order number, or an empty one, is kept as it is. Otherwise only its digits
    // are kept, so "PO-123" gives "123".
    if (std::all_of(order.begin(), order.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        v.OrderNumberDigits = order;
    } else {
        for (const QChar c : order)
            if (c >= u'0' && c <= u'9')
                v.OrderNumberDigits += c;
    }

    v.WeightValue = RoundToPlaces(row.Quantity, 2);
    // A kg item keeps its quantity rounded to hundredths. Any other unit is converted by the
    // item's factor: a quantity of 4 with "1 EA = 0.45" gives 1.8.
    if (IsDefaultUnit(item.SellUnitMeasure)) {
        v.WeightText = HundredthsText(v.WeightValue);
        v.UomCode = InvoiceDefaultUnit();
    } else {
        const double factor = ConversionFactor(ConversionText(settings, item));
        const Money weight = Money::fromDouble(RoundToPlaces(v.WeightValue * factor, 2));
        v.WeightValue = weight.toDouble();
        v.WeightText = CurrencyText(weight);
        v.UomCode = QStringLiteral("Retail Unit");
    }
    // The loaders refuse quantities the document cannot carry; one that got here anyway stops
    // the run rather than being cut to fit.
    if (!std::isfinite(row.Quantity) || std::fabs(row.Quantity) > MaxLineQuantity)
        throw DataProblem(QStringLiteral("The ") + SaleOwner(row.InvoiceNumber, row.InvoiceDate) +
                          QStringLiteral(" has a quantity the document cannot carry: ") +
                          QString::number(row.Quantity, 'g', 17));
    // This is the floor of the quantity, so -2.5 gives -3.
    v.WholeQuantity = qint64(std::floor(row.Quantity));

    v.Barcode = BarcodeOf(settings, item);
    v.ItemName = item.Description;

    v.PriceBeforeDiscount = row.PriceBeforeDiscount;
    v.Price = row.PriceAfterDiscount;
    v.DiscountRate = row.Discount / 100.0;
    // HasDiscount is true only when the discounted price is strictly lower. A zero or negative
    // discount leaves it false.
    v.HasDiscount = v.Price < v.PriceBeforeDiscount;
    // The line price is rounded to hundredths: 8.50 times a quantity of 3 gives 25.50.
    v.LinePrice = Money::fromDouble(RoundToPlaces(v.Price.toDouble() * row.Quantity, 2));

    v.Amount = row.TaxExclusiveTotal;
    v.Total = row.TaxInclusiveTotal;
    // GST is the difference between the tax-inclusive and tax-exclusive totals of the row.
    v.Gst = v.Total - v.Amount;
    return v;
}

QString DecimalText(double number) {
    // A missing leading zero is added, so ".5" gives "0.5" and "-.5" gives "-0.5".
    QString text = PlainDecimalText(number);
    if (text.startsWith(u'.'))
        text.prepend(u'0');
    else if (text.startsWith(u"-."))
        text.insert(1, u'0');
    return text;
}

namespace {

// CurrencyText written into `out` (room for Money::MaxChars); returns its length.
int CurrencyChars(Money value, char* out) {
    int length = value.toChars(out, 4);  // always holds a point
    while (out[length - 1] == '0') --length;
    if (out[length - 1] == '.')
        --length;
    if (length == 2 && out[0] == '-' && out[1] == '0') {
        out[0] = '0';
        length = 1;
    }
    return length;
}

}  // namespace

QString CurrencyText(Money value) {
    char text[Money::MaxChars];
    // The text is built in a stack buffer of Money::MaxChars and copied into the QString.
    return QString::fromLatin1(text, CurrencyChars(value, text));
}

char* WriteCurrencyText(char* out, Money value, int places) {
    const int length = CurrencyChars(value, out);
    char* end = out + length;
    // This searches backwards for the decimal point. A point of -1 means the text is a whole
    // number.
    int point = length - 1;
    while (point >= 0 && out[point] != '.') --point;
    // The padding of PadDecimals.
    if (point < 0) {
        // A whole number gets a point and zeros only for one or two places, so "3" with 2 gives
        // "3.00". Other place counts leave it bare.
        if (places == 1 || places == 2) {
            *end++ = '.';
            for (int k = 0; k < places; ++k) *end++ = '0';
        }
    } else if (length - point - 1 == 1) {
        // One decimal is padded up to the places: "1.8" with 2 gives "1.80". Two or more decimals
        // are left as they are.
        for (int k = 1; k < places; ++k) *end++ = '0';
    }
    // Returns the end of the written characters; no terminating NUL is written.
    return end;
}

}  // namespace qm
