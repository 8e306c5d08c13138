#pragma once

#include <QString>

namespace qm {

struct ShellState;

namespace platform {
class OutputRegister;
class Ui;
}  // namespace platform

// The register of the program run (none: nothing is recorded) and the totals the run going on
// has reached, which go with every entry it records.
struct RunRecording {
    platform::OutputRegister* Register = nullptr;
    QString Balance;        // the statement balance, plain decimal text
    int InvoiceCount = -1;  // -1: not known
    QString InvoiceTotal;   // plain decimal text

    // Forgets the totals of the run before.
    void clearTotals() {
        Balance.clear();
        InvoiceCount = -1;
        InvoiceTotal.clear();
    }
};

// What an entry is about: the run's group and period.
struct RecordSubject {
    QString Group;
    QString PeriodFrom;
    QString PeriodTo;
};

// Records a file the run has just put in place ("PDF", "EXCEL", "XML") with its size and
// SHA-256 as it is now and the run's totals. A register that cannot keep the entry is
// reported with its reason (title "Register"); the file stays as written.
void RecordDocument(ShellState& state, platform::Ui& ui, const QString& kind, const QString& path,
                    const RecordSubject& subject);

// Records a printout sent to a printer.
void RecordPrintout(ShellState& state, platform::Ui& ui, const QString& printer,
                    const RecordSubject& subject);

// Records an e-mail handed to the mail transport ("sent") or refused by it ("failed", with the
// transport's reason), with the attached file's size and SHA-256.
void RecordMail(ShellState& state, platform::Ui& ui, const QString& to, const QString& subject,
                const QString& attachmentPath, bool sent, const QString& reply,
                const RecordSubject& about);

// The SHA-256 of the file's bytes as lowercase hex, and its size; empty (size -1) when the
// file cannot be read.
QString FileSha256(const QString& path, qint64* size = nullptr);

// Makes the digest ready (its library reads its configuration and loads its implementations on
// first use, about a millisecond), so that a later FileSha256 does not wait for it. Safe to
// call from any thread.
void PrepareFileHashing();

// The register's name of a run: "statements" for "GRST", "invoices" for "INV", else the code.
QString RunNameOf(const QString& reportCode);

}  // namespace qm
