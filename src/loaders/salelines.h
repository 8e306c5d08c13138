#pragma once

#include "connection/keyedselect.h"
#include "connection/recordset.h"
#include "loaders/datastate.h"
#include "loaders/tables.h"
#include "platform/progress.h"
#include "platform/ui.h"
#include "shell/money.h"

#include <QString>
#include <optional>
#include <vector>

namespace qm {

// Which sales ReadInvoiceSales selects.
struct InvoiceSaleQuery {
    QString SaleType;        // "I" item, "S" service, "P" professional, "T" time billing,
                             // "M" miscellaneous; empty means "I"
    QString StatusSelector;  // "I" invoices; "OR" orders; "Q" quotes; "B" or empty: all but
                             // quotes; anything else: every status
    QString PeriodFromSql;   // "yyyy-mm-dd"
    QString PeriodToSql;     // "yyyy-mm-dd"
    QString SelectedGroup;   // only sales of customers of this group are taken
};

// The header values of one sale that every line row of it carries.
struct SaleHeader {
    QString SaleType;
    QString InvoiceStatusID;
    qint32 SaleID = 0;
    double ExchangeRate = 1.0;  // 0 is read as 1
    qint32 CustomerPosition = 0;
    QString InvoiceDate;
    QString InvoiceNumber;  // leading zeros already removed
    QString CustomerPONumber;
    QString PromisedDate;
    QString Comment;
    QString Memo;
    qint32 SalespersonID = 0;
    Money OutstandingBalance;
    Money TotalLines;
    Money TotalTax;
};

// The statement text ReadInvoiceSales runs.
QString InvoiceSalesSql(const InvoiceSaleQuery& query);

// InvoiceSalesSql as the head of a select completed with a list of cards.
KeyedSelect InvoiceSalesSelect(const InvoiceSaleQuery& query);

// The select that reads the lines of sales of the given type ("I", "S", "P", "T", "M") for a
// list of SaleIDs; an empty head for any other type.
KeyedSelect SaleLinesSelect(const QString& saleType);

// The statement text that reads the lines of one sale of the given type; empty for any other
// type.
QString SaleLinesSql(const QString& saleType, qint32 saleID);

// The CardRecordIDs of every card of the company file (any kind, active or not) whose group
// custom list holds `group`, from one query over the cards by the group's list values.
// Nothing (read every card's sales) when the group is empty or no group list is set; an
// empty list when no list value has the group's text. *failed is set after a failed query,
// which the runner has shown.
std::optional<std::vector<qint32>> GroupCardRecordIDs(const DataState& state, QueryRunner& runner,
                                                      const QString& group, bool* failed);

// Reads the sales of the period of one type and status of the cards of the selected group
// (see GroupCardRecordIDs), a few hundred cards per query, and appends one row to `lines` per
// line of every sale whose customer is a stored card of that group (`cardGroups` holds every
// card's group by card position), reading the lines a few hundred sales per query. Sales are
// taken in order of SaleID (the order they were entered in), their lines in the order read. `lines`
// is emptied first. A sale of a card of the group that is not a stored card is reported and
// skipped; a line of an unknown item is skipped. Item lines without quantity and amount but with a
// unit price add "Zero quantity found in invoice <number>" CR LF to `zeroQuantityNotes` during an
// "INV" run. Failures are reported to the user here and reading goes on with the next sale or line.
void ReadInvoiceSales(DataState& state, QueryRunner& runner, platform::Ui& ui,
                      platform::Progress& progress, const InvoiceSaleQuery& query,
                      const std::vector<QString>& cardGroups, SaleLineTable& lines,
                      QString& zeroQuantityNotes);

// Appends the lines of one sale to `lines` by the rules above, from one query. Failures are
// reported to the user and reading goes on with the next line.
void ReadBasicInvoiceLines(const DataState& state, QueryRunner& runner, platform::Ui& ui,
                           const SaleHeader& sale, SaleLineTable& lines,
                           QString& zeroQuantityNotes);

}  // namespace qm
