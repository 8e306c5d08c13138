/*
 * Reads the sales of one sale type for an invoice run, and their lines, into a SaleLineTable.
 * ReadInvoiceSales selects sales by type, status and date range, and by the cards of a selected
 * group when one applies; each row becomes a SaleRead entry. The entries are sorted by SaleID and
 * passed to ReadLinesInOrder. It reads lines in batches of up to MaxKeysPerQuery sales and appends
 * them, with each sale's notes and messages, in that sale order. ReadLine maps one line row
 * according to the sale type. DataProblem and MoneyOverflow stop the run; other exceptions become
 * messages.
 */
#include "loaders/salelines.h"

#include "loaders/cards.h"
#include "loaders/columnsearch.h"
#include "loaders/customlists.h"
#include "loaders/fieldreads.h"
#include "loaders/keyedreads.h"
#include "loaders/progressthrottle.h"
#include "shell/errors.h"
#include "shell/textutil.h"

#include <QHash>

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

namespace qm {

namespace {

// One sale type: its InvoiceTypeID letter, the word shown in progress captions, its line table and
// the columns that table adds.
struct SaleTypeInfo {
    const char* letter;
    const char* progressName;
    const char* lineTable;
    std::vector<const char*> columns;  // after SaleID, SaleLineID, LineNumber, JobID
};

// Searches the five known types in turn and returns nullptr for any other letter.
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
    // An empty sale type means item sales.
    return saleType.isEmpty() ? QStringLiteral("I") : saleType;
}

QString Description(const std::exception& error) {
    // A RunError carries its own description; other exceptions fall back to what(), read in the
    // local 8-bit encoding.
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

// Reads one line into `row`; false when the line is not kept. `owner` names the sale
// (SaleOwner) in a data problem.
bool ReadLine(const DataState& state, QueryRunner& runner, const SaleHeader& sale,
              const QString& owner, const RecordSet& rs, SaleLineRow& row,
              QString& zeroQuantityNotes) {
    // The sale's header fields are copied into every line, so each line row stands on its own in
    // the table.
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
        const double unitPrice = NumberField(rs, QStringLiteral("TaxExclusiveUnitPrice"), owner);
        const qint32 itemID = qint32(rs.integer(QStringLiteral("ItemID")));
        const ItemTable& items = state.tables.Items;
        // A line whose ItemID is not in the loaded item table is dropped without a message.
        const qint32 itemPosition = FindByField(items, &ItemRow::ItemID, itemID, items.count());
        if (itemPosition < 1)
            return false;

        const double quantity = QuantityField(rs, QStringLiteral("Quantity"), owner);
        const Money amount = MoneyField(rs, QStringLiteral("TaxInclusiveTotal"), owner);
        double cost = LeadingNumberField(rs, QStringLiteral("CostOfGoodsSoldAmount"));
        // A foreign-currency cost is converted by the sale's rate: a cost of 50.00 at rate 0.8
        // gives 62.50. ReadInvoiceSales turns a stored rate of 0 into 1.
        if (sale.ExchangeRate != 0.0 && sale.ExchangeRate != 1.0)
            cost = RoundToPlaces(cost / sale.ExchangeRate, 2);
        const double discount = NumberField(rs, QStringLiteral("Discount"), owner);

        // A line is dropped only when both its quantity and its inclusive total are zero. A note
        // is added only in the "INV" report, and only when the line had a positive unit price.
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
        row.TaxExclusiveTotal = MoneyField(rs, QStringLiteral("TaxExclusiveTotal"), owner);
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
    const Money amount = MoneyField(rs, QStringLiteral("TaxExclusiveAmount"), owner);
    // Other lines with a zero tax-exclusive amount are dropped, with no note.
    if (amount.isZero())
        return false;
    // Time billing takes its quantity from HoursUnits and its text from Notes. Miscellaneous lines
    // select no description column. Service and professional lines use Description.
    if (type == QStringLiteral("T")) {
        row.Quantity = QuantityField(rs, QStringLiteral("HoursUnits"), owner);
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
    // SqlQuoted is applied to every value placed between quotes.
    sql += QStringLiteral("WHERE InvoiceTypeID = '") +
           SqlQuoted(EffectiveSaleType(query.SaleType)) + QStringLiteral("' ");
    const QString& status = query.StatusSelector;
    // An empty selector or "B" excludes 'Q'. "I" also excludes 'OR'. "OR" and "Q" select only that
    // status. Any other value adds no status condition.
    if (status.isEmpty() || status == QStringLiteral("B"))
        sql += QStringLiteral("AND InvoiceStatusID <> 'Q' ");
    else if (status == QStringLiteral("I"))
        sql += QStringLiteral("AND InvoiceStatusID <> 'OR' AND InvoiceStatusID <> 'Q' ");
    else if (status == QStringLiteral("OR"))
        sql += QStringLiteral("AND InvoiceStatusID = 'OR' ");
    else if (status == QStringLiteral("Q"))
        sql += QStringLiteral("AND InvoiceStatusID = 'Q' ");
    // Both period bounds are inclusive. The statement ends with " ;", which InvoiceSalesSelect
    // removes.
    sql += QStringLiteral("AND (InvoiceDate >= '") + SqlQuoted(query.PeriodFromSql) +
           QStringLiteral("' AND InvoiceDate <= '") + SqlQuoted(query.PeriodToSql) +
           QStringLiteral("' ) ;");
    return sql;
}

KeyedSelect SaleLinesSelect(const QString& saleType) {
    const SaleTypeInfo* type = FindSaleType(saleType);
    // An unknown type gives a KeyedSelect with an empty head, and callers test for that.
    if (!type)
        return {};
    QString sql = QStringLiteral("SELECT ");
    for (const char* column : {"SaleID, ", "SaleLineID, ", "LineNumber, ", "JobID, "})
        sql += QLatin1String(column);
    const auto& columns = type->columns;
    // Every column but the last is followed by ", " and the last by a space. For "M" this gives
    // "SELECT SaleID, SaleLineID, LineNumber, JobID, TaxExclusiveAmount FROM MYOB.MiscSaleLines ".
    for (auto it = columns.begin(); it != columns.end(); ++it)
        sql += QLatin1String(*it) +
               (it + 1 == columns.end() ? QStringLiteral(" ") : QStringLiteral(", "));
    sql += QStringLiteral("FROM ") + QLatin1String(type->lineTable) + QStringLiteral(" ");
    // A service line looks up its account with a query of its own while the lines are read.
    const bool inPieces = saleType != QLatin1String("S");
    // This head has no WHERE clause and passes false, as the card select below does;
    // InvoiceSalesSelect, whose head has one, passes true.
    return KeyedSelect{sql, false, QStringLiteral("SaleID"), inPieces};
}

QString SaleLinesSql(const QString& saleType, qint32 saleID) {
    const KeyedSelect select = SaleLinesSelect(saleType);
    // Empty for an unknown type; ReadBasicInvoiceLines uses the result only as that test.
    if (select.head.isEmpty())
        return {};
    return KeyedSelectSql(select, KeyListForm::OneByOne, &saleID, 1);
}

KeyedSelect InvoiceSalesSelect(const InvoiceSaleQuery& query) {
    QString head = InvoiceSalesSql(query);
    // Dropping the final character leaves the head ending after the period test, ready for the
    // condition on CardRecordID.
    head.chop(1);  // the closing ";"
    return KeyedSelect{head, true, QStringLiteral("CardRecordID")};
}

std::optional<std::vector<qint32>> GroupCardRecordIDs(const DataState& state, QueryRunner& runner,
                                                      const QString& group, bool* failed) {
    *failed = false;
    const int listNumber = state.settings.GroupBoxNbr;
    // No group, or a GroupBoxNbr outside 1..3, gives nullopt. The caller then reads every sale of
    // the period with no card filter.
    if (group.isEmpty() || listNumber < 1 || listNumber > 3)
        return std::nullopt;
    // The list values whose text is the group, by the rule that gives a card its group.
    std::vector<qint32> listIDs;
    for (const CustomListRow& row : state.tables.CustomLists)
        if (row.CustomListNumber == listNumber && row.CustomListText == group)
            listIDs.push_back(row.CustomListID);
    // Sorted and deduplicated so each key goes into the query only once.
    std::sort(listIDs.begin(), listIDs.end());
    listIDs.erase(std::unique(listIDs.begin(), listIDs.end()), listIDs.end());
    // An ID is dropped unless CustomListValueText, asked for that ID under this list number,
    // returns the same text as the row that matched.
    listIDs.erase(std::remove_if(listIDs.begin(), listIDs.end(),
                                 [&](qint32 id) {
                                     return CustomListValueText(state.tables.CustomLists, id,
                                                                listNumber) != group;
                                 }),
                  listIDs.end());

    std::vector<qint32> cardIDs;
    // Cards are matched on the chosen list's column, for example CustomList2ID when GroupBoxNbr is
    // 2, keyed by the list IDs found above.
    const KeyedSelect select{QStringLiteral("SELECT CardRecordID FROM MYOB.Cards "), false,
                             QStringLiteral("CustomList%1ID").arg(listNumber)};
    *failed = !RunKeyedSelect(runner, select, listIDs, [&](RecordSet& rs) {
        for (; !rs.eof(); rs.moveNext())
            cardIDs.push_back(qint32(rs.integer(QStringLiteral("CardRecordID"))));
    });
    // The IDs are returned even after a failed read; the caller checks failed and then reads
    // nothing.
    std::sort(cardIDs.begin(), cardIDs.end());
    cardIDs.erase(std::unique(cardIDs.begin(), cardIDs.end()), cardIDs.end());
    return cardIDs;
}

namespace {

// One sale row read: a sale taken, a customer that cannot be found, or a row that could not be
// read; put out in the sales' order.
struct SaleRead {
    qint32 saleID = 0;  // sales are taken in order of SaleID
    SaleHeader header;
    QString problem;  // the message for a sale that is not taken
    // Set when the sales row itself could not be read. problem then holds the exception's
    // description, and the entry is reported as an error rather than as a plain message.
    bool unreadable = false;

    bool taken() const { return problem.isEmpty(); }
};

// Reads the lines of the taken sales a batch of sales at a time and puts out, in the entries'
// order, each sale's lines, zero-quantity notes and line failures, and each problem message.
// `bar`, when given, shows the line rows read so far against the rows the batches found.
void ReadLinesInOrder(const DataState& state, QueryRunner& runner, platform::Ui& ui,
                      const std::vector<SaleRead>& entries, SaleLineTable& lines,
                      QString& zeroQuantityNotes, platform::Progress* bar = nullptr) {
    // What one sale's lines gave, held until the sales before it have been put out.
    struct SaleLines {
        QString owner;              // the sale's name in a data problem, made with its first line
        int first = -1, last = -1;  // its kept lines in `kept`, chained by `nextKept`
        QString notes;
        QStringList errors;
    };
    // The kept lines of a batch in the order read, whatever their sales; the room is reused by
    // the next batch, so no line is moved more than once on its way into `lines`.
    std::vector<SaleLineRow> kept;
    // Example: rows read for sales 7, 5 and 7 give kept = [a, b, c] and nextKept = [2, -1, -1].
    // Sale 7 has first 0 and last 2, and sale 5 has first 1. Each sale's lines thus come out in
    // read order without sorting.
    std::vector<int> nextKept;  // each kept line's next line of the same sale, or -1
    int rowsFound = 0;
    int rowsRead = 0;
    // first and end bound a batch's entries. Untaken entries in that range are put out with the
    // batch, which keeps every message in sale order.
    size_t first = 0;
    while (first < entries.size()) {
        // The next batch: entries up to MaxKeysPerQuery taken sales.
        QHash<qint32, size_t> indexOfSale;
        std::vector<qint32> saleIDs;
        size_t end = first;
        QString saleType;
        for (; end < entries.size(); ++end) {
            if (!entries[end].taken())
                continue;
            // The limit is checked only when another taken sale is reached, so untaken entries
            // after the last taken one still join this batch.
            if (int(saleIDs.size()) == MaxKeysPerQuery)
                break;
            const SaleHeader& sale = entries[end].header;
            // The select is built from the first sale's type; the entries from ReadInvoiceSales
            // all share one type.
            if (saleIDs.empty())
                saleType = sale.SaleType;
            indexOfSale.insert(sale.SaleID, end);
            saleIDs.push_back(sale.SaleID);
        }
        // read has one slot for every entry in the range, taken or not, indexed by the entry's
        // position minus first.
        std::vector<SaleLines> read(end - first);
        kept.clear();
        nextKept.clear();
        if (!saleIDs.empty()) {
            const KeyedSelect select = SaleLinesSelect(saleType);
            if (select.head.isEmpty()) {
                // The unknown type is reported once, and the whole read stops here, leaving later
                // entries unprocessed.
                ReportLineError(ui, QStringLiteral("Unknown sale type '%1'").arg(saleType));
                return;
            }
            // A failed query has been reported by the connection; the batch's sales then have
            // no lines, even when some came before the failure.
            const bool batchRead = RunKeyedSelect(runner, select, saleIDs, [&](RecordSet& rs) {
                // Each result set adds its rows to the maximum, so the bar's end moves out as
                // further pieces of a keyed select arrive.
                rowsFound += rs.rowCount();
                if (bar)
                    bar->setMaximum(rowsFound);
                for (; !rs.eof(); rs.moveNext()) {
                    if (bar) {
                        bar->setValue(++rowsRead);
                        bar->processEvents();
                    }
                    try {
                        const auto it =
                            indexOfSale.constFind(qint32(rs.integer(QStringLiteral("SaleID"))));
                        // A row whose SaleID is not in this batch is skipped.
                        if (it == indexOfSale.constEnd())
                            continue;
                        SaleLines& saleLines = read[*it - first];
                        try {
                            const SaleHeader& sale = entries[*it].header;
                            // The owner text is built once per sale, at its first line.
                            if (saleLines.owner.isEmpty())
                                saleLines.owner = SaleOwner(sale.InvoiceNumber, sale.InvoiceDate);
                            SaleLineRow row;
                            if (ReadLine(state, runner, sale, saleLines.owner, rs, row,
                                         saleLines.notes)) {
                                const int index = int(kept.size());
                                kept.push_back(std::move(row));
                                nextKept.push_back(-1);
                                // Appends to the sale's chain by linking from its last kept line,
                                // or starts the chain if there is none.
                                if (saleLines.last >= 0)
                                    nextKept[size_t(saleLines.last)] = index;
                                else
                                    saleLines.first = index;
                                saleLines.last = index;
                            }
                        } catch (const DataProblem&) {
                            throw;  // a value read wrongly stops the run
                        } catch (const MoneyOverflow& error) {
                            const SaleHeader& sale = entries[*it].header;
                            // The overflow is rethrown with the sale's name added; the outer
                            // handler then passes it on unchanged.
                            throw MoneyOverflow(error.description() + QStringLiteral(" in the ") +
                                                SaleOwner(sale.InvoiceNumber, sale.InvoiceDate));
                        } catch (const std::exception& error) {
                            // Any other failure of a single line is stored and reported when the
                            // sale's turn comes.
                            saleLines.errors << Description(error);
                        }
                    } catch (const DataProblem&) {
                        throw;
                    } catch (const MoneyOverflow&) {
                        throw;
                    } catch (const std::exception& error) {
                        // The outer handler catches failures that happen before the sale is known,
                        // such as reading SaleID, and reports them at once, out of sale order.
                        ReportLineError(ui, Description(error));
                    }
                }
            });
            // Resetting the slots drops the lines, notes and errors gathered before the failure.
            // Lines already in kept are then no longer reached.
            if (!batchRead)
                read.assign(end - first, SaleLines());
        }
        for (size_t i = first; i < end; ++i) {
            const SaleRead& entry = entries[i];
            // Unreadable rows go out as error messages and sales without a customer as plain
            // messages. Taken sales go out as their lines, followed by their notes and line
            // errors.
            if (entry.unreadable) {
                ReportSaleError(ui, entry.problem);
            } else if (!entry.taken()) {
                ui.message(entry.problem);
            } else {
                SaleLines& saleLines = read[i - first];
                // Lines are moved out of kept, which is cleared before the next batch.
                for (int k = saleLines.first; k >= 0; k = nextKept[size_t(k)])
                    lines.append() = std::move(kept[size_t(k)]);
                zeroQuantityNotes += saleLines.notes;
                for (const QString& error : saleLines.errors) ReportLineError(ui, error);
            }
        }
        first = end;
    }
}

}  // namespace

void ReadBasicInvoiceLines(const DataState& state, QueryRunner& runner, platform::Ui& ui,
                           const SaleHeader& sale, SaleLineTable& lines,
                           QString& zeroQuantityNotes) {
    // SaleLinesSql serves only to check the sale type here. The lines are read through
    // ReadLinesInOrder as a one-sale batch with no progress bar.
    if (SaleLinesSql(sale.SaleType, sale.SaleID).isEmpty()) {
        ReportLineError(ui, QStringLiteral("Unknown sale type '%1'").arg(sale.SaleType));
        return;
    }
    SaleRead entry;
    entry.header = sale;
    ReadLinesInOrder(state, runner, ui, {entry}, lines, zeroQuantityNotes);
}

void ReadInvoiceSales(DataState& state, QueryRunner& runner, platform::Ui& ui,
                      platform::Progress& progress, const InvoiceSaleQuery& query,
                      const std::vector<QString>& cardGroups, SaleLineTable& lines,
                      QString& zeroQuantityNotes) {
    // The table is emptied first, so an unknown type or a failed query leaves no lines from an
    // earlier run.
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

    std::vector<SaleRead> read;
    int rowsFound = 0;
    int rowsRead = 0;
    // Handles each result set, whether from the single query or from any piece of the keyed
    // select, and appends entries to read.
    const auto readRows = [&](RecordSet& rs) {
        rowsFound += rs.rowCount();
        for (; !rs.eof(); rs.moveNext()) {
            // The maximum is set again on every row because each later result set raises
            // rowsFound.
            bar.setMaximum(rowsFound);
            SaleRead entry;
            try {
                entry.saleID = qint32(rs.integer(QStringLiteral("SaleID")));
                SaleHeader& sale = entry.header;
                const qint32 cardRecordID = qint32(rs.integer(QStringLiteral("CardRecordID")));
                const qint32 position = FindCard(state.tables.Cards, cardRecordID);
                // A row is dropped without an entry only when its card is found and that card's
                // group differs from SelectedGroup. A position past the end of cardGroups counts
                // as an empty group: position 3 with cardGroups of size 3 compares empty text with
                // SelectedGroup. A row whose card is not found is never dropped here.
                const bool otherGroup = position >= 1 && (size_t(position) < cardGroups.size()
                                                              ? cardGroups[size_t(position)]
                                                              : QString()) != query.SelectedGroup;
                if (!otherGroup) {
                    sale.SaleType = saleType;
                    sale.InvoiceDate = DateFieldText(rs, QStringLiteral("InvoiceDate"), dateOrder);
                    sale.SaleID = qint32(rs.integer(QStringLiteral("SaleID")));
                    const QString invoiceNumber = rs.text(QStringLiteral("InvoiceNumber"));
                    // owner uses the raw invoice number, before leading zeros are removed below.
                    const QString owner = SaleOwner(invoiceNumber, sale.InvoiceDate);
                    // Every sale of the document needs a real date.
                    if (!SaleDateField(rs, QStringLiteral("InvoiceDate"), dateOrder, owner)
                             .isValid())
                        throw DataProblem(
                            QStringLiteral("The ") + owner +
                            QStringLiteral(" in the company file has no InvoiceDate"));
                    sale.SalespersonID = qint32(rs.integer(QStringLiteral("SalespersonID")));
                    sale.Comment = rs.text(QStringLiteral("Comment"));
                    sale.Memo = rs.text(QStringLiteral("Memo"));
                    sale.TotalLines = MoneyField(rs, QStringLiteral("TotalLines"), owner);
                    sale.TotalTax = MoneyField(rs, QStringLiteral("TotalTax"), owner);
                    sale.InvoiceStatusID = rs.text(QStringLiteral("InvoiceStatusID"));
                    // A sale whose card is not found keeps its header but records a problem, so it
                    // is later reported instead of having its lines read.
                    if (position < 1) {
                        entry.problem = QStringLiteral("Can't find Customer for Sale ") +
                                        sale.InvoiceDate + QStringLiteral(" ") + invoiceNumber;
                    } else {
                        sale.CustomerPosition = position;
                        sale.CustomerPONumber = rs.text(QStringLiteral("CustomerPONumber"));
                        sale.PromisedDate =
                            DateFieldText(rs, QStringLiteral("PromisedDate"), dateOrder);
                        sale.InvoiceNumber = WithoutLeadingZeros(invoiceNumber);
                        sale.ExchangeRate =
                            NumberField(rs, QStringLiteral("TransactionExchangeRate"), owner);
                        // A stored rate of zero is treated as 1, which makes ReadLine skip the
                        // cost conversion.
                        if (sale.ExchangeRate == 0.0)
                            sale.ExchangeRate = 1.0;
                        sale.OutstandingBalance =
                            MoneyField(rs, QStringLiteral("OutstandingBalance"), owner);
                    }
                    read.push_back(std::move(entry));
                }
            } catch (const DataProblem&) {
                throw;  // a value read wrongly stops the run
            } catch (const MoneyOverflow&) {
                throw;
            } catch (const std::exception& error) {
                // If the failure came before SaleID was read, saleID stays 0 and the entry sorts
                // before every sale.
                entry.problem = Description(error);
                entry.unreadable = true;
                read.push_back(std::move(entry));
            }
            // Dropped rows and problem rows count towards progress as well.
            ++rowsRead;
            bar.setValue(rowsRead);
            bar.processEvents();
        }
    };

    // A failed query has been reported by the connection; nothing is read then.
    bool failed = false;
    const auto groupCards = GroupCardRecordIDs(state, runner, query.SelectedGroup, &failed);
    if (!failed) {
        // With a group, the sales are selected by the group's card IDs; otherwise one query covers
        // the whole period.
        if (groupCards) {
            failed = !RunKeyedSelect(runner, InvoiceSalesSelect(query), *groupCards, readRows);
        } else if (auto rs = runner.RunQuery(InvoiceSalesSql(query))) {
            readRows(*rs);
        } else {
            failed = true;
        }
    }
    // A failed read discards entries already gathered, so nothing is reported or read for the run.
    if (failed)
        read.clear();

    // Sorting puts entries in SaleID order whatever order the queries returned them in. The sort
    // is stable, so entries with equal IDs, such as several at 0, keep their read order.
    std::stable_sort(read.begin(), read.end(),
                     [](const SaleRead& a, const SaleRead& b) { return a.saleID < b.saleID; });
    if (std::any_of(read.begin(), read.end(),
                    [](const SaleRead& entry) { return entry.taken(); })) {
        bar.setCaption(QStringLiteral("Reading ") + QLatin1String(type->progressName) +
                       QStringLiteral(" sale lines ..."));
        // Maximum and value are reset for the line phase. The new caption makes the next
        // processEvents go through at once.
        bar.setMaximum(0);
        bar.setValue(0);
        bar.processEvents();
    }
    ReadLinesInOrder(state, runner, ui, read, lines, zeroQuantityNotes, &bar);
    if (bar.isShown())
        bar.close();

    // With Debug set to "ON" in any letter case, the number of lines read is shown; the text says
    // item sales whatever the type.
    if (state.settings.Debug.compare(QStringLiteral("ON"), Qt::CaseInsensitive) == 0)
        ui.message(QStringLiteral("Read ") + QString::number(lines.count()) +
                   QStringLiteral(" item sales ") + QStringLiteral("\r\n"));
}

}  // namespace qm
