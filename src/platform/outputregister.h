#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace qm::platform {

// One entry of the register of what the program produced and sent: a document written or
// printed, or an e-mail handed to the mail transport (or refused by it).
struct RegisterRecord {
    qint64 Id = 0;   // given by the register
    QDateTime When;  // given by the register, from the program's clock
    QString Run;     // "statements" or "invoices"
    QString Group;
    QString PeriodFrom;  // dates as the run shows them
    QString PeriodTo;
    QString Kind;           // "PDF", "EXCEL", "XML", "PRINT" or "MAIL"
    QString Path;           // the file (for a printout: the printer's name)
    qint64 Size = -1;       // bytes; -1 when not a file
    QString Sha256;         // lowercase hex; empty when not a file
    QString Balance;        // statement balance, plain decimal text; empty when none
    int InvoiceCount = -1;  // -1 when not an invoice run
    QString InvoiceTotal;   // plain decimal text
    QString Recipients;     // e-mail addresses, separated by ", "
    QString Subject;
    QString Outcome;  // "written", "printed", "sent" or "failed"
    QString Reply;    // why it failed (the mail server's reply)
};

// Where the runs record what they produced. record() keeps the entry whole or not at all.
class OutputRegister {
public:
    virtual ~OutputRegister() = default;
    // Stores the entry (Id and When are filled in). False, with the reason in *error, when
    // the entry could not be stored.
    virtual bool record(RegisterRecord& entry, QString* error) = 0;
    // The entries recorded on or after the day `since` (all when it is null), newest first;
    // nothing, with the reason, when the register cannot be read.
    virtual std::optional<std::vector<RegisterRecord>> entries(const QDate& since,
                                                               QString* error) = 0;
};

}  // namespace qm::platform
