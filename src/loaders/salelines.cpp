#include "loaders/salelines.h"

#include "loaders/cards.h"
#include "loaders/columnsearch.h"
#include "loaders/fieldreads.h"
#include "loaders/progressthrottle.h"
#include "shell/textutil.h"

#include <exception>
#include <vector>

namespace qm {

namespace {

struct SaleTypeInfo {
    const char* letter;
    const char* progressName;
    const char* lineTable;
    std::vector<const char*> columns;  // after SaleID, SaleLineID, LineNumber, JobID
};

const SaleTypeInfo* FindSaleType(const QString& letter) {
    static const SaleTypeInfo types[] = {
        {"I",
         "Item",
         "MYOB.ItemSaleLines",
         {"ItemID", "Quantity", "Description", "TaxExclusiveUnitPrice", "TaxInclusiveUnitPrice",
          "TaxExclusiveTotal", "TaxInclusiveTotal", "CostOfGoodsSoldAmount", "Discount",
          "LocationID"}},
        {"S",
         "Service",
         "MYOB.ServiceSaleLines",
         {"AccountID", "Description", "TaxExclusiveAmount"}},
        {"P", "Professional", "MYOB.ProfessionalSaleLines", {"Description", "TaxExclusiveAmount"}},
        {"T",
         "Time Billing",
         "MYOB.TimeBillingSaleLines",
         {"HoursUnits", "Notes", "TaxExclusiveAmount"}},
        {"M", "Miscellaneous", "MYOB.MiscSaleLines", {"TaxExclusiveAmount"}},
    };
    for (const SaleTypeInfo& type : types)
        if (letter == QLatin1String(type.letter))
            return &type;
    return nullptr;
}

QString EffectiveSaleType(const QString& saleType) {
    return saleType.isEmpty() ? QStringLiteral("I") : saleType;
}

QString Description(const std::exception& error) {
    if (const auto* runError = dynamic_cast<const RunError*>(&error))
        return runError->description();
    return QString::fromLocal8Bit(error.what());
}

void ReportSaleError(platform::Ui& ui, const QString& description) {
    ui.message(QStringLiteral("An error has occurred - ") + description,
               QStringLiteral("Error Message"));
}

void ReportLineError(platform::Ui& ui, const QString& description) {
    ui.message(QStringLiteral("In ReadBasicInvoiceLines ") + QStringLiteral("\r\n") +
                   QStringLiteral("An error has occurred - ") + description,
               QStringLiteral("Error Message"));
}

// Reads one line into `row`; false when the line is not kept.
bool ReadLine(const DataState& state, QueryRunner& runner, const SaleHeader& sale,
              const RecordSet& rs, SaleLineRow& row, QString& zeroQuantityNotes) {
    const QString& type = sale.SaleType;
    row.SaleType = type;
    row.InvoiceStatusID = sale.InvoiceStatusID;
    row.SaleID = sale.SaleID;
    row.CustomerPosition = sale.CustomerPosition;
    row.InvoiceDate = sale.InvoiceDate;
    row.InvoiceNumber = sale.InvoiceNumber;
    row.CustomerPONumber = sale.CustomerPONumber;
    row.PromisedDate = sale.PromisedDate;
    row.Comment = sale.Comment;
    row.Memo = sale.Memo;
    row.SalespersonID = sale.SalespersonID;

    if (type == QStringLiteral("I")) {
        const double unitPrice = rs.real(QStringLiteral("TaxExclusiveUnitPrice"));
        const qint32 itemID = qint32(rs.integer(QStringLiteral("ItemID")));
        const ItemTable& items = state.tables.Items;
        const qint32 itemPosition = FindByField(items, &ItemRow::ItemID, itemID, items.count());
        if (itemPosition < 1)
            return false;

        const double quantity = LeadingNumberField(rs, QStringLiteral("Quantity"));
        const Money amount = rs.money(QStringLiteral("TaxInclusiveTotal"));
        double cost = LeadingNumberField(rs, QStringLiteral("CostOfGoodsSoldAmount"));
        if (sale.ExchangeRate != 0.0 && sale.ExchangeRate != 1.0)
            cost = RoundToPlaces(cost / sale.ExchangeRate, 2);
        const double discount = rs.real(QStringLiteral("Discount"));

        if (quantity == 0.0 && amount.isZero()) {
            if (state.ReportCode == QStringLiteral("INV") && unitPrice > 0.0)
                zeroQuantityNotes += QStringLiteral("Zero quantity found in invoice ") +
                                     sale.InvoiceNumber + QStringLiteral("\r\n");
            return false;
        }
        row.ItemPosition = itemPosition;
        row.ItemID = itemID;
        row.Description = rs.text(QStringLiteral("Description")).left(40);
        row.Quantity += quantity;
        row.TaxExclusiveUnitPrice = unitPrice;
        row.TaxExclusiveTotal = rs.money(QStringLiteral("TaxExclusiveTotal"));
        row.TaxInclusiveTotal = amount;
        row.Cost += Money::fromDouble(cost);
        row.TotalLines = sale.TotalLines;
        row.TotalTax = sale.TotalTax;
        row.Discount = discount;
        row.SecondTotal = amount;
        row.LocationID = qint32(rs.integer(QStringLiteral("LocationID")));
        return true;
    }

    // Service, professional, time billing and miscellaneous lines carry a tax-exclusive
    // amount only; their tax-inclusive columns stay zero.
    if (type == QStringLiteral("S")) {
        const QString accountSql = QStringLiteral("SELECT AccountID, AccountNumber  ") +
                                   QStringLiteral("FROM MYOB.Accounts WHERE AccountID = ") +
                                   QString::number(rs.integer(QStringLiteral("AccountID"))) +
                                   QStringLiteral(" ;");
        if (auto account = runner.RunQuery(accountSql); account && !account->eof())
            account->text(QStringLiteral("AccountNumber"));
    }
    const Money amount = rs.money(QStringLiteral("TaxExclusiveAmount"));
    if (amount.isZero())
        return false;
    if (type == QStringLiteral("T")) {
        row.Quantity = LeadingNumberField(rs, QStringLiteral("HoursUnits"));
        row.Description = rs.text(QStringLiteral("Notes")).left(40);
    } else if (type != QStringLiteral("M")) {
        row.Description = rs.text(QStringLiteral("Description")).left(40);
    }
    row.TaxExclusiveTotal = amount;
    return true;
}

}  // namespace

QString InvoiceSalesSql(const InvoiceSaleQuery& query) {
    QString sql = QStringLiteral("SELECT ");
    for (const char* column :
         {"SaleID, ", "CardRecordID, ", "InvoiceDate, ", "InvoiceNumber, ", "InvoiceTypeID, ",
          "InvoiceStatusID, ", "CustomerPONumber, ", "SalespersonID, ", "PromisedDate, ",
          "TotalLines, ", "TotalTax, ", "OutstandingBalance, ", "Comment, ", "Memo, ",
          "CurrencyID, ", "TransactionExchangeRate "})
        sql += QLatin1String(column);
    sql += QStringLiteral("FROM MYOB.Sales ");
    sql += QStringLiteral("WHERE InvoiceTypeID = '") +
           SqlQuoted(EffectiveSaleType(query.SaleType)) + QStringLiteral("' ");
    const QString& status = query.StatusSelector;
    if (status.isEmpty() || status == QStringLiteral("B"))
        sql += QStringLiteral("AND InvoiceStatusID <> 'Q' ");
    else if (status == QStringLiteral("I"))
        sql += QStringLiteral("AND InvoiceStatusID <> 'OR' AND InvoiceStatusID <> 'Q' ");
    else if (status == QStringLiteral("OR"))
        sql += QStringLiteral("AND InvoiceStatusID = 'OR' ");
    else if (status == QStringLiteral("Q"))
        sql += QStringLiteral("AND InvoiceStatusID = 'Q' ");
    sql += QStringLiteral("AND (InvoiceDate >= '") + SqlQuoted(query.PeriodFromSql) +
           QStringLiteral("' AND InvoiceDate <= '") + SqlQuoted(query.PeriodToSql) +
           QStringLiteral("' ) ;");
    return sql;
}

QString SaleLinesSql(const QString& saleType, qint32 saleID) {
    const SaleTypeInfo* type = FindSaleType(saleType);
    if (!type)
        return {};
    QString sql = QStringLiteral("SELECT ");
    for (const char* column : {"SaleID, ", "SaleLineID, ", "LineNumber, ", "JobID, "})
        sql += QLatin1String(column);
    const auto& columns = type->columns;
    for (auto it = columns.begin(); it != columns.end(); ++it)
        sql += QLatin1String(*it) +
               (it + 1 == columns.end() ? QStringLiteral(" ") : QStringLiteral(", "));
    sql += QStringLiteral("FROM ") + QLatin1String(type->lineTable) + QStringLiteral(" ");
    sql += QStringLiteral("WHERE SaleID = ") + QString::number(saleID) + QStringLiteral(" ;");
    return sql;
}

void ReadBasicInvoiceLines(const DataState& state, QueryRunner& runner, platform::Ui& ui,
                           const SaleHeader& sale, SaleLineTable& lines,
                           QString& zeroQuantityNotes) {
    const QString sql = SaleLinesSql(sale.SaleType, sale.SaleID);
    if (sql.isEmpty()) {
        ReportLineError(ui, QStringLiteral("Unknown sale type '%1'").arg(sale.SaleType));
        return;
    }
    // A failed query has been reported by the connection; the sale then has no lines.
    auto rs = runner.RunQuery(sql);
    if (!rs)
        return;
    for (; !rs->eof(); rs->moveNext()) {
        try {
            SaleLineRow row;
            if (ReadLine(state, runner, sale, *rs, row, zeroQuantityNotes))
                lines.append() = std::move(row);
        } catch (const std::exception& error) {
            ReportLineError(ui, Description(error));
        }
    }
}

void ReadInvoiceSales(DataState& state, QueryRunner& runner, platform::Ui& ui,
                      platform::Progress& progress, const InvoiceSaleQuery& query,
                      const std::vector<QString>& cardGroups, SaleLineTable& lines,
                      QString& zeroQuantityNotes) {
    lines.clear();
    const QString saleType = EffectiveSaleType(query.SaleType);
    const SaleTypeInfo* type = FindSaleType(saleType);
    if (!type) {
        ReportSaleError(ui, QStringLiteral("Unknown sale type '%1'").arg(saleType));
        return;
    }
    const QString dateOrder = EffectiveDateOrder(state.DateOrder);

    ProgressThrottle bar(progress);
    bar.setCaption(QStringLiteral("Reading ") + QLatin1String(type->progressName) +
                   QStringLiteral(" sales ..."));
    bar.setValue(0);
    bar.show();
    // A failed query has been reported by the connection; nothing is read then.
    auto rs = runner.RunQuery(InvoiceSalesSql(query));

    int rowsRead = 0;
    if (rs && rs->rowCount() > 0) {
        for (; !rs->eof(); rs->moveNext()) {
            if (rowsRead == 0)
                bar.setMaximum(rs->rowCount());
            try {
                SaleHeader sale;
                sale.SaleType = saleType;
                sale.InvoiceDate = DateFieldText(*rs, QStringLiteral("InvoiceDate"), dateOrder);
                sale.SaleID = qint32(rs->integer(QStringLiteral("SaleID")));
                const qint32 cardRecordID = qint32(rs->integer(QStringLiteral("CardRecordID")));
                const QString invoiceNumber = rs->text(QStringLiteral("InvoiceNumber"));
                sale.SalespersonID = qint32(rs->integer(QStringLiteral("SalespersonID")));
                sale.Comment = rs->text(QStringLiteral("Comment"));
                sale.Memo = rs->text(QStringLiteral("Memo"));
                sale.TotalLines = rs->money(QStringLiteral("TotalLines"));
                sale.TotalTax = rs->money(QStringLiteral("TotalTax"));
                sale.InvoiceStatusID = rs->text(QStringLiteral("InvoiceStatusID"));

                const qint32 position = FindCard(state.tables.Cards, cardRecordID);
                bool taken = true;
                if (position < 1) {
                    taken = false;
                    ui.message(QStringLiteral("Can't find Customer for Sale ") + sale.InvoiceDate +
                               QStringLiteral(" ") + invoiceNumber);
                } else {
                    const QString group = size_t(position) < cardGroups.size()
                                              ? cardGroups[size_t(position)]
                                              : QString();
                    if (group != query.SelectedGroup)
                        taken = false;
                }
                if (taken) {
                    sale.CustomerPosition = position;
                    sale.CustomerPONumber = rs->text(QStringLiteral("CustomerPONumber"));
                    sale.PromisedDate =
                        DateFieldText(*rs, QStringLiteral("PromisedDate"), dateOrder);
                    sale.InvoiceNumber = WithoutLeadingZeros(invoiceNumber);
                    sale.ExchangeRate = rs->real(QStringLiteral("TransactionExchangeRate"));
                    if (sale.ExchangeRate == 0.0)
                        sale.ExchangeRate = 1.0;
                    sale.OutstandingBalance = rs->money(QStringLiteral("OutstandingBalance"));
                    ReadBasicInvoiceLines(state, runner, ui, sale, lines, zeroQuantityNotes);
                }
            } catch (const std::exception& error) {
                ReportSaleError(ui, Description(error));
            }
            ++rowsRead;
            bar.setValue(rowsRead);
            bar.processEvents();
        }
    }
    if (bar.isShown())
        bar.close();

    if (state.settings.Debug.compare(QStringLiteral("ON"), Qt::CaseInsensitive) == 0)
        ui.message(QStringLiteral("Read ") + QString::number(lines.count()) +
                   QStringLiteral(" item sales ") + QStringLiteral("\r\n"));
}

}  // namespace qm
