#pragma once

#include "invoices/listing.h"
#include "loaders/tables.h"

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <optional>

namespace qm::testing {

// The value of a printed amount: "1,234.50", "(12.00)" for a credit; nothing for other text.
inline std::optional<Money> PrintedAmount(const QString& text) {
    static const QRegularExpression amount(QStringLiteral(R"(^\(?[\d,]*\.\d\d\)?$)"));
    if (!amount.match(text).hasMatch())
        return std::nullopt;
    const std::optional<Money> value =
        Money::parse(QString(text).remove(QRegularExpression(QStringLiteral("[,()]"))));
    if (value && text.startsWith(QLatin1Char('(')))
        return -*value;
    return value;
}

// Writes a made-up listing after OpenListing: customers of one to nine invoices of one to six
// lines each, amounts of every size (some over 98,000, a credit now and then), in whole cents
// so that the printed figures add up exactly; with `longTexts` long item names, comments and
// customer addresses. Ends the listing; returns the number of customers.
inline int WriteMadeUpListing(InvoiceListing& listing, int invoices, bool longTexts) {
    int customers = 0;
    int invoice = 0;
    for (int customer = 0; invoice < invoices; ++customer) {
        CardRow card;
        card.Name = QStringLiteral("Kauri Fresh Store %1").arg(customer + 1);
        card.CardIdentification = QStringLiteral("CUS%1").arg(customer + 100);
        if (longTexts) {
            card.AddressLines[1][1] =
                QStringLiteral("Unit %1, The Long Industrial Estate Building Number Seventeen")
                    .arg(customer);
            card.AddressLines[1][2] =
                QStringLiteral("Corner of Great South Road and Te Rapa Road, Frankton Junction");
            card.AddressLines[1][3] = QStringLiteral("Hamilton North Industrial Zone 3200");
        }
        const int count = std::min(1 + customer % 9, invoices - invoice);
        for (int i = 0; i < count; ++i, ++invoice) {
            listing.StartInvoice(
                QStringLiteral("%1/02/2026").arg(1 + invoice % 28, 2, 10, QLatin1Char('0')),
                QStringLiteral("%1").arg(20000 + invoice, 8, 10, QLatin1Char('0')),
                QStringLiteral("PO%1").arg(700 + invoice),
                longTexts ? QStringLiteral("Delivered to the back door; please ring the bell "
                                           "twice and wait for the night manager")
                          : QStringLiteral("Weekly order"));
            if (i == 0)
                listing.StartCustomer(card);
            for (int line = 0; line < 1 + (invoice * 7) % 6; ++line) {
                const qint64 cents = ((invoice * 37 + line * 11) % 900 + 3) * 100 + line * 7 +
                                     (invoice % 5 == 0 ? 9800000 : 0);
                const int sign = invoice % 11 == 7 ? -1 : 1;
                ListingAmounts a;
                a.Weight = Money::fromRaw(sign * ((1 + line) * 10000 + (invoice % 3) * 2500));
                a.Amount = Money::fromRaw(sign * cents * 100);
                a.Total = Money::fromRaw(sign * cents * 115 / 100 * 100);
                a.Gst = a.Total - a.Amount;
                listing.AddLine(
                    QStringLiteral("ITEM%1").arg(line + 1),
                    longTexts ? QStringLiteral("Premium Free Range Chicken Breast Fillets Skin "
                                               "Off %1 kg Catering Pack")
                                    .arg(line + 1)
                              : QStringLiteral("Chicken Breast %1 kg").arg(line + 1),
                    a);
            }
            listing.EndInvoice();
        }
        listing.EndCustomer();
        ++customers;
    }
    listing.EndListing(invoices);
    return customers;
}

}  // namespace qm::testing
