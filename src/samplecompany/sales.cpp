// Sales history of the sample company: weekly item invoices to every trading shop (monthly
// in large files), credit notes for returns, orders and quotes, counter sales, and a few
// service, professional, time billing and miscellaneous sales. Invoices of the last month
// are open, slow payers leave theirs open for months, older ones are paid.
#include "samplecompany/samplemodel.h"

#include <algorithm>

namespace qm::sample {

namespace {

// Invoices and credits split their total into paid and outstanding. Orders and quotes stay fully
// outstanding.
enum class Kind { Invoice, Credit, Order, Quote };

// type chooses the line table ('I' items, 'S' service, 'P' professional, 'T' time billing,
// anything else misc) and is written as InvoiceTypeID. seed is fixed at planning time, so an
// event's lines do not depend on the sort order or on other events.
struct SaleEvent {
    int day = 0;  // days after the start of the history
    // Index into model.buyers.
    int buyer = 0;
    char type = 'I';
    Kind kind = Kind::Invoice;
    quint64 seed = 0;
};

// lines is the tax-exclusive sum. tax adds each line's GST separately, so it can differ from GST
// on the whole by rounding.
struct Totals {
    Amount lines;
    Amount tax;
    Amount total() const { return lines + tax; }
};

// Uses the shared rate, which is in hundredths of a percent, as PercentOf expects.
Amount gstOn(Amount exclusive) {
    return PercentOf(exclusive, GstRatePercentHundredths);
}

// Keeps one TableWriter per sales table and a running line id for each. All events must go through
// one instance so the line ids stay unique. It also lends planSales its date lookup.
class SalesWriter {
public:
    SalesWriter(SampleDb& db, const SampleModel& model)
        : m_model(model),
          m_sales(db, "Sales"),
          m_itemLines(db, "ItemSaleLines"),
          m_serviceLines(db, "ServiceSaleLines"),
          m_professionalLines(db, "ProfessionalSaleLines"),
          m_timeLines(db, "TimeBillingSaleLines"),
          m_miscLines(db, "MiscSaleLines"),
          m_dayCount(int(model.historyStart.daysTo(model.today))) {
        // Index 0 is historyStart and index dayCount is today. The table runs 31 days beyond that,
        // so any index up to dayCount + 31 is valid.
        for (int d = 0; d <= m_dayCount + 31; ++d) m_dates.push_back(model.historyStart.addDays(d));
    }

    int dayCount() const { return m_dayCount; }
    QDate date(int day) const { return m_dates[size_t(day)]; }

    void write(const SaleEvent& e, qint64 saleId, int invoiceNumber, int poNumber) {
        const Buyer& buyer = m_model.buyers[size_t(e.buyer)];
        // A fresh generator per event. The line functions draw first and the payment roll comes
        // after, so an extra draw in a line function changes which invoices stay open.
        SampleRandom random(e.seed);
        Totals totals;
        switch (e.type) {
            case 'I':
                totals = itemLines(saleId, e, buyer, random);
                break;
            case 'S':
                totals = serviceLines(saleId, e);
                break;
            case 'P':
                totals = professionalLines(saleId, e);
                break;
            case 'T':
                totals = timeBillingLines(saleId, e, random);
                break;
            default:
                totals = miscLines(saleId);
                break;
        }

        // 0 means the sale is dated today.
        const int age = m_dayCount - e.day;
        QString status;
        Amount balance;
        switch (e.kind) {
            case Kind::Order:
                status = QStringLiteral("OR");
                balance = totals.total();
                break;
            case Kind::Quote:
                status = QStringLiteral("Q");
                balance = totals.total();
                break;
            case Kind::Credit:
                // A credit up to 45 days old stays unapplied with its negative total outstanding,
                // so its TotalPaid comes out zero. Older credits close with nothing outstanding.
                if (age <= 45) {
                    status = QStringLiteral("CR");
                    balance = totals.total();  // negative: not yet applied to an invoice
                } else {
                    status = QStringLiteral("C");
                }
                break;
            case Kind::Invoice: {
                // Drawn for every invoice, cash ones included, and also used below for the
                // part-payment test.
                const int r = random.between(1, 100);
                bool open = false;
                // Cash buyers never stay open, and slow payers stay open for 120 days. Anyone else
                // is open at up to 30 days when r > 15 (85 of 100 rolls) and at 31 to 65 days when
                // r <= 12; older invoices are paid.
                if (buyer.cashSales)
                    open = false;
                else if (buyer.slowPayer)
                    open = age <= 120;
                else if (age <= 30)
                    open = r > 15;
                else if (age <= 65)
                    open = r <= 12;
                balance = open ? totals.total() : Amount{};
                // Some open invoices are part paid in round dollars.
                if (open && r % 7 == 0 && totals.total().units > 200000)
                    balance = Amount{totals.total().units / 2 / 10000 * 10000};
                status = open ? QStringLiteral("O") : QStringLiteral("C");
                break;
            }
        }

        QString po;
        // Cash buyers and buyers without a prefix get no PO. The number is the buyer's running
        // event count padded to four digits, so the twelfth event gives "0012".
        if (!buyer.cashSales && !buyer.poPrefix.isEmpty()) {
            // One group writes its order numbers with a hyphen after the store prefix.
            po = buyer.group == 1 ? QStringLiteral("%1-%2")
                                        .arg(buyer.poPrefix)
                                        .arg(poNumber, 4, 10, QLatin1Char('0'))
                                  : QStringLiteral("%1%2")
                                        .arg(buyer.poPrefix)
                                        .arg(poNumber, 4, 10, QLatin1Char('0'));
        }
        QDate promised;
        // 3 + seed % 8 gives 3 to 10 days after the sale.
        if (e.kind == Kind::Order)
            promised = date(e.day).addDays(3 + int(e.seed % 8));

        const bool credit = e.kind == Kind::Credit;
        // TotalPaid is the total minus the balance for invoices and credits, and zero for orders
        // and quotes. The invoice number is zero-padded to eight digits.
        m_sales.set("SaleID", saleId)
            .set("CardRecordID", buyer.cardRecordId)
            .set("InvoiceNumber", QStringLiteral("%1").arg(invoiceNumber, 8, 10, QLatin1Char('0')))
            .set("CustomerPONumber", po)
            .set("InvoiceDate", date(e.day))
            .set("PromisedDate", promised)
            .set("InvoiceTypeID", QString(QChar(e.type)))
            .set("InvoiceStatusID", status)
            .set("IsTaxInclusive", "N")
            .set("TotalLines", totals.lines)
            .set("TotalTax", totals.tax)
            .set("TotalPaid",
                 e.kind == Kind::Invoice || credit ? totals.total() - balance : Amount{})
            .set("OutstandingBalance", balance)
            .set("SalespersonID", buyer.salespersonId)
            .set("Comment", credit            ? QStringLiteral("Returned - damaged in transit")
                            : buyer.cashSales ? QStringLiteral("Paid at the counter")
                            : e.kind == Kind::Quote ? QStringLiteral("Quote valid for 30 days")
                                                    : QStringLiteral("Thank you for your order"))
            .set("Memo",
                 (credit ? QStringLiteral("Credit; ") : QStringLiteral("Sale; ")) + buyer.name)
            .set("CurrencyID", 0)
            .set("TransactionExchangeRate", 1.0)
            .insert();
    }

private:
    Totals itemLines(qint64 saleId, const SaleEvent& e, const Buyer& buyer, SampleRandom& random) {
        const auto& items = m_model.items;
        const bool credit = e.kind == Kind::Credit;
        // Credits carry 1 or 2 lines and other sales 3 to 9 (4 to 10 in large files), capped at
        // the number of items.
        int lineCount = credit          ? random.between(1, 2)
                        : m_model.large ? random.between(4, 10)
                                        : random.between(3, 9);
        lineCount = std::min(lineCount, int(items.size()));
        // Each group stocks most of the range; pick distinct items.
        std::vector<int> chosen;
        // Draws until lineCount distinct indices are chosen. For a buyer with group >= 0,
        // non-credit sales skip every index where i + group is a multiple of five. Group 1, for
        // example, never gets items 4, 9, 14 and so on.
        while (int(chosen.size()) < lineCount) {
            const int i = random.between(0, int(items.size()) - 1);
            if (buyer.group >= 0 && (i + buyer.group) % 5 == 0 && !credit)
                continue;
            if (std::find(chosen.begin(), chosen.end(), i) == chosen.end())
                chosen.push_back(i);
        }
        Totals totals;
        int lineNumber = 0;
        for (int i : chosen) {
            const Item& item = items[size_t(i)];
            // The branches yield 1.50 to 20.00 kg by weight, 1 to 4 cartons, or 6 to 48 other
            // units in steps of 6. Cash buyers then replace this with a smaller amount, and
            // credits with a negative one.
            qint64 quantity;  // hundredths
            if (item.byWeight)
                quantity = random.between(150, 2000);
            else if (item.unit == QLatin1String("CTN"))
                quantity = 100 * random.between(1, 4);
            else
                quantity = 600 * random.between(1, 8);
            if (buyer.cashSales)
                quantity = item.byWeight ? random.between(20, 150) : 100 * random.between(1, 3);
            if (credit)
                quantity = -(item.byWeight ? random.between(50, 200) : 100 * random.between(1, 6));
            const qint64 absQuantity = quantity < 0 ? -quantity : quantity;
            // The break is chosen from the absolute quantity: 48 or more takes the third price and
            // 12 or more the second. 600 × 3 = 1800 hundredths (18 units) gives index 1.
            const int brk = absQuantity >= 4800 ? 2 : absQuantity >= 1200 ? 1 : 0;
            // The model keeps level prices without GST, which is why GST is added for the
            // inclusive unit price.
            const Amount price = item.levelPrices[size_t(buyer.priceLevel)][size_t(brk)];
            int discount = 0;
            // Only charge sales can be discounted: 12 percent of lines, and each of those is 5 or
            // 10 percent off with even odds.
            if (!credit && !buyer.cashSales && random.chance(12))
                discount = random.chance(50) ? 5 : 10;
            // A negative credit quantity makes gross, tax and the totals negative.
            const Amount gross = Extend(quantity, price);
            const Amount exclusive = discount ? PercentOf(gross, (100 - discount) * 100) : gross;
            const Amount tax = gstOn(exclusive);
            totals.lines += exclusive;
            totals.tax += tax;
            m_itemLines.set("SaleLineID", ++m_itemLineId)
                .set("SaleID", saleId)
                .set("LineNumber", ++lineNumber)
                .set("LineTypeID", "X")
                .set("Description", item.name)
                .set("TaxExclusiveTotal", exclusive)
                .set("TaxInclusiveTotal", exclusive + tax)
                .set("JobID", 0)
                .set("TaxCodeID", TaxGst)
                .set("ItemID", item.itemId)
                .set("Quantity", double(quantity) / 100.0)
                .set("TaxExclusiveUnitPrice", price)
                .set("TaxInclusiveUnitPrice", price + gstOn(price))
                .set("Discount", double(discount))
                .set("CostOfGoodsSoldAmount", Extend(quantity, item.cost))
                .set("LocationID", buyer.group == 2 ? 2 : 1)
                .insert();
        }
        return totals;
    }

    Totals serviceLines(qint64 saleId, const SaleEvent& e) {
        Totals totals;
        // The month name ties the merchandising line to the sale date.
        const QString month = date(e.day).toString(QStringLiteral("MMMM yyyy"));
        const struct {
            QString text;
            int account;
            qint64 cents;
        } lines[] = {{QStringLiteral("Merchandising and shelf replenishment - ") + month,
                      AccountMerchandising, 8500},
                     {QStringLiteral("Chilled freight recovery"), AccountFreight, 1250}};
        // Fixed lines of 85.00 and 12.50, each with its own GST.
        int n = 0;
        for (const auto& l : lines) {
            const Amount amount = Amount::cents(l.cents);
            totals.lines += amount;
            totals.tax += gstOn(amount);
            m_serviceLines.set("SaleLineID", ++m_serviceLineId)
                .set("SaleID", saleId)
                .set("LineNumber", ++n)
                .set("LineTypeID", "X")
                .set("Description", l.text)
                .set("TaxExclusiveAmount", amount)
                .set("TaxInclusiveAmount", amount + gstOn(amount))
                .set("AccountID", l.account)
                .set("TaxCodeID", TaxGst)
                .insert();
        }
        return totals;
    }

    Totals professionalLines(qint64 saleId, const SaleEvent& e) {
        // A fixed 650.00 on AccountConsulting.
        const Amount amount = Amount::cents(65000);
        m_professionalLines.set("SaleLineID", ++m_professionalLineId)
            .set("SaleID", saleId)
            .set("LineNumber", 1)
            .set("LineTypeID", "X")
            .set("LineDate", date(e.day))
            .set("Description", "Quarterly category review and range planning")
            .set("TaxExclusiveAmount", amount)
            .set("TaxInclusiveAmount", amount + gstOn(amount))
            .set("AccountID", AccountConsulting)
            .set("TaxCodeID", TaxGst)
            .insert();
        return Totals{amount, gstOn(amount)};
    }

    Totals timeBillingLines(qint64 saleId, const SaleEvent& e, SampleRandom& random) {
        const Amount rate = Amount::cents(4500);
        // A draw of 7 gives 350 hundredths, which Extend bills as 3.5 hours at 45.00.
        const qint64 hours = 50 * random.between(4, 10);  // hundredths: 2 to 5 hours
        const Amount amount = Extend(hours, rate);
        m_timeLines.set("SaleLineID", ++m_timeLineId)
            .set("SaleID", saleId)
            .set("LineNumber", 1)
            .set("LineTypeID", "X")
            .set("LineDate", date(e.day))
            .set("Notes", "In-store tasting demonstration (Saturday)")
            .set("HoursUnits", double(hours) / 100.0)
            .set("TaxExclusiveRate", rate)
            .set("TaxExclusiveAmount", amount)
            .set("TaxInclusiveAmount", amount + gstOn(amount))
            .set("TaxCodeID", TaxGst)
            .insert();
        return Totals{amount, gstOn(amount)};
    }

    Totals miscLines(qint64 saleId) {
        // A fixed 30.00 on AccountFreight.
        const Amount amount = Amount::cents(3000);
        m_miscLines.set("SaleLineID", ++m_miscLineId)
            .set("SaleID", saleId)
            .set("LineNumber", 1)
            .set("LineTypeID", "X")
            .set("Description", "Returnable crate hire")
            .set("TaxExclusiveAmount", amount)
            .set("TaxInclusiveAmount", amount + gstOn(amount))
            .set("AccountID", AccountFreight)
            .set("TaxCodeID", TaxGst)
            .insert();
        return Totals{amount, gstOn(amount)};
    }

    const SampleModel& m_model;
    TableWriter m_sales;
    TableWriter m_itemLines;
    TableWriter m_serviceLines;
    TableWriter m_professionalLines;
    TableWriter m_timeLines;
    TableWriter m_miscLines;
    int m_dayCount;
    std::vector<QDate> m_dates;
    // Line ids start at 0 and are pre-incremented, so each table's first line id is 1.
    qint64 m_itemLineId = 0;
    qint64 m_serviceLineId = 0;
    qint64 m_professionalLineId = 0;
    qint64 m_timeLineId = 0;
    qint64 m_miscLineId = 0;
};

// A trading day on or after `day`: nobody orders on a Sunday.
int tradingDay(const SalesWriter& w, int day) {
    // Qt numbers Sunday 7; such a day moves to the Monday. The result can be one past the last
    // day, which add then drops.
    return w.date(day).dayOfWeek() == Qt::Sunday ? day + 1 : day;
}

std::vector<SaleEvent> planSales(const SampleModel& model, const SalesWriter& w) {
    std::vector<SaleEvent> events;
    SampleRandom random(0x5A1E5ULL);
    const int last = w.dayCount();
    // Drops days outside 0 to last. A seed is drawn only for kept events, so the seed stream
    // depends on which events fall in range.
    auto add = [&](int day, int buyer, char type, Kind kind) {
        if (day < 0 || day > last)
            return;
        events.push_back(SaleEvent{day, buyer, type, kind, random.next()});
    };
    for (int b = 0; b < int(model.buyers.size()); ++b) {
        const Buyer& buyer = model.buyers[size_t(b)];
        if (buyer.headOffice) {
            // Category reviews, billed to the head office once a quarter.
            for (int day = 20; day <= last; day += 91)
                add(tradingDay(w, day), b, 'P', Kind::Invoice);
            continue;
        }
        if (buyer.newShop) {
            // A new shop: its first order is on the way and a quote for a wider range.
            add(std::max(0, last - 10), b, 'I', Kind::Quote);
            add(std::max(0, last - 2), b, 'I', Kind::Order);
            continue;
        }
        for (int day = buyer.firstOrderDay; day <= last; day += buyer.orderInterval) {
            const int d = tradingDay(w, day);
            add(d, b, 'I', Kind::Invoice);
            // About 10 percent of charge invoices get a credit 2 to 5 days later; one that lands
            // after today is dropped.
            if (!buyer.cashSales && random.chance(10))
                add(d + random.between(2, 5), b, 'I', Kind::Credit);
        }
        if (buyer.cashSales)
            continue;
        // Buyers at indexes 1, 7, 13 and so on get an order in the last four days; indexes 2, 11,
        // 20 and so on get a quote.
        if (b % 6 == 1)
            add(std::max(0, last - int(random.between(0, 4))), b, 'I', Kind::Order);
        if (b % 9 == 2)
            add(std::max(0, last - int(random.between(3, 25))), b, 'I', Kind::Quote);
        // Services for the hand-written groups only, so large files stay item-heavy.
        if (buyer.group < 0 || buyer.group > 3)
            continue;
        // Covers eight months from the first of historyStart's month. In month 0 that first can
        // lie before the history starts, giving a negative day that add drops; add also drops
        // months past today. Group 0 and 2 buyers get a service sale on the 2nd, even-indexed
        // group 1 buyers time billing on the 13th, and every third group 3 buyer a misc sale on
        // the 26th.
        for (int m = 0; m <= 7; ++m) {
            const QDate first =
                QDate(model.historyStart.year(), model.historyStart.month(), 1).addMonths(m);
            const int day = int(model.historyStart.daysTo(first));
            if (buyer.group == 0 || buyer.group == 2)
                add(day + 1, b, 'S', Kind::Invoice);
            if (buyer.group == 1 && b % 2 == 0)
                add(day + 12, b, 'T', Kind::Invoice);
            if (buyer.group == 3 && b % 3 == 0)
                add(day + 25, b, 'M', Kind::Invoice);
        }
    }
    // Events with the same day and buyer keep their planning order.
    std::stable_sort(events.begin(), events.end(), [](const SaleEvent& a, const SaleEvent& b) {
        if (a.day != b.day)
            return a.day < b.day;
        return a.buyer < b.buyer;
    });
    return events;
}

}  // namespace

// model.buyers and model.items must be filled first. Sale ids start at 1, invoice numbers at 12001
// and each buyer's PO count at 1, all following the sorted order.
void WriteSales(SampleDb& db, SampleModel& model) {
    SalesWriter writer(db, model);
    std::vector<SaleEvent> events = planSales(model, writer);
    std::vector<int> poNumbers(model.buyers.size(), 0);
    qint64 saleId = 0;
    int invoiceNumber = 12000;
    for (const SaleEvent& e : events)
        writer.write(e, ++saleId, ++invoiceNumber, ++poNumbers[size_t(e.buyer)]);
}

}  // namespace qm::sample
