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

const QString LineEnd = QStringLiteral("\r\n");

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

// Factor of a conversion text: the number after the first "=" ("1 EA = 0.45" gives 0.45,
// "Pack=" gives 0); 1 when there is no "=".
double ConversionFactor(const QString& text) {
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        return 1.0;
    return ReadLeadingNumber(QStringView(text).mid(equals + 1));
}

}  // namespace

bool IsValidEan13(QStringView code) {
    if (code.size() != 13)
        return false;
    auto digit = [](QChar c) { return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0; };
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += digit(code[i]) * (i % 2 == 0 ? 1 : 3);
    const int check = (10 - sum % 10) % 10;
    return digit(code[12]) == check && code[12].isDigit();
}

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
        if (item.SellUnitMeasure.isEmpty())
            item.SellUnitMeasure = InvoiceDefaultUnit();
    }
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
        if (!IsValidEan13(barcode) && !itemReported[position]) {
            problems += QStringLiteral("Invalid Barcode for Item ") + ItemLabel(item) + LineEnd;
            itemReported[position] = true;
        }
    }
    clearItemMarks();

    // Order numbers, on every row.
    for (const SaleLineRow& row : lines) {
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
        ForSale(row, [&] { result.CustomerTotals[position] += row.TaxExclusiveTotal; });
    }
    return result;
}

QString CheckQuantitiesAndPrices(SaleLineTable& lines) {
    QString problems;
    for (SaleLineRow& row : lines) {
        if (row.Quantity == 0.0)
            problems += QStringLiteral("No Quantity for invoice ") + row.InvoiceNumber + LineEnd;
        if (row.ItemPosition > 0) {
            const double unitPrice = row.TaxExclusiveUnitPrice;
            ForSale(row, [&] {
                row.PriceBeforeDiscount = Money::fromDouble(unitPrice);
                row.PriceAfterDiscount = Money::fromDouble(unitPrice) -
                                         Money::fromDouble(row.Discount / 100.0 * unitPrice);
            });
        } else {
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
    const QString day = monthFirst ? date.mid(3, 2) : date.mid(0, 2);
    const QString month = monthFirst ? date.mid(0, 2) : date.mid(3, 2);
    v.InvoiceDateIso = date.mid(6, 4) + u'-' + month + u'-' + day;

    v.IsCredit = row.TotalLines.isNegative();
    for (const QChar c : row.CustomerPONumber)
        if (c >= u'0' && c <= u'9')
            v.OrderNumberDigits += c;

    v.WeightValue = RoundToPlaces(row.Quantity, 2);
    v.WeightText = DecimalText(v.WeightValue);
    v.UomCode = item.SellUnitMeasure.toUpper();
    if (v.UomCode != InvoiceDefaultUnit()) {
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
    v.WholeQuantity = qint64(std::floor(row.Quantity));

    v.Barcode = BarcodeOf(settings, item);
    v.ItemName = item.Description;

    v.PriceBeforeDiscount = row.PriceBeforeDiscount;
    v.Price = row.PriceAfterDiscount;
    v.DiscountRate = row.Discount / 100.0;
    v.HasDiscount = v.Price < v.PriceBeforeDiscount;
    v.LinePrice = Money::fromDouble(RoundToPlaces(v.Price.toDouble() * row.Quantity, 2));

    v.Amount = row.TaxExclusiveTotal;
    v.Total = row.TaxInclusiveTotal;
    v.Gst = v.Total - v.Amount;
    return v;
}

QString DecimalText(double number) {
    QString text = PlainDecimalText(number);
    if (text.startsWith(u'.'))
        text.prepend(u'0');
    else if (text.startsWith(u"-."))
        text.insert(1, u'0');
    return text;
}

QString CurrencyText(Money value) {
    QString text = value.toString(4);
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    if (text == u"-0")
        text = QStringLiteral("0");
    return text;
}

}  // namespace qm
