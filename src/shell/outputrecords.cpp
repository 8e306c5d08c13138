/*
 * Writes entries to the run's register of documents for files written, printouts and e-mails, each
 * stamped with the run's name, group, period and the totals held in ShellState's Recording. Each
 * Record function fills the fields particular to its kind and hands the entry to Store, which adds
 * the shared fields. Store records nothing when no register is set. File entries carry a SHA-256
 * that FileSha256 reads from the file at recording time through OpenSSL.
 */
#include "shell/outputrecords.h"

#include "platform/outputregister.h"
#include "platform/ui.h"
#include "shell/shellstate.h"

#include <QFile>
#include <memory>

#include <openssl/evp.h>

namespace qm {

namespace {

// The entry is taken by value and completed here, so callers fill only what is particular to their
// kind. A failed record is shown to the user and does not stop the run.
void Store(ShellState& state, platform::Ui& ui, platform::RegisterRecord entry,
           const RecordSubject& subject) {
    platform::OutputRegister* reg = state.Recording.Register;
    if (!reg)
        return;
    entry.Run = RunNameOf(state.ReportCode);
    entry.Group = subject.Group;
    entry.PeriodFrom = subject.PeriodFrom;
    entry.PeriodTo = subject.PeriodTo;
    entry.Balance = state.Recording.Balance;
    entry.InvoiceCount = state.Recording.InvoiceCount;
    entry.InvoiceTotal = state.Recording.InvoiceTotal;
    QString error;
    if (!reg->record(entry, &error))
        ui.message(QStringLiteral("The register of documents could not be written - ") + error,
                   QStringLiteral("Register"), platform::Icon::Exclamation);
}

}  // namespace

void RecordDocument(ShellState& state, platform::Ui& ui, const QString& kind, const QString& path,
                    const RecordSubject& subject) {
    platform::RegisterRecord entry;
    entry.Kind = kind;
    entry.Path = path;
    // An unreadable or missing file still gets an entry, with an empty hash and size -1.
    entry.Sha256 = FileSha256(path, &entry.Size);
    entry.Outcome = QStringLiteral("written");
    Store(state, ui, entry, subject);
}

void RecordPrintout(ShellState& state, platform::Ui& ui, const QString& printer,
                    const RecordSubject& subject) {
    platform::RegisterRecord entry;
    entry.Kind = QStringLiteral("PRINT");
    entry.Path = printer;
    entry.Outcome = QStringLiteral("printed");
    Store(state, ui, entry, subject);
}

void RecordMail(ShellState& state, platform::Ui& ui, const QString& to, const QString& subject,
                const QString& attachmentPath, bool sent, const QString& reply,
                const RecordSubject& about) {
    platform::RegisterRecord entry;
    entry.Kind = QStringLiteral("MAIL");
    entry.Path = attachmentPath;
    // A mail without an attachment has an empty path, so its hash is empty and its size -1.
    entry.Sha256 = FileSha256(attachmentPath, &entry.Size);
    entry.Recipients = to;
    entry.Subject = subject;
    entry.Outcome = sent ? QStringLiteral("sent") : QStringLiteral("failed");
    entry.Reply = reply;
    Store(state, ui, entry, about);
}

void PrepareFileHashing() {
    // The context is created, set up for SHA-256 and thrown away; only the library's first-use
    // loading it triggers is wanted.
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    if (context)
        EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
}

QString FileSha256(const QString& path, qint64* size) {
    if (size)
        *size = -1;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    // OpenSSL's digest uses the processor's SHA instructions where it has them: a large
    // invoice document is hashed many times faster than by the general implementation.
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return QString();
    // The file is read in 64 KiB pieces, so a large document is never held whole in memory.
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 count = file.read(chunk.data(), chunk.size());
        // A read error mid-file gives an empty result, never the hash of the part read.
        if (count < 0)
            return QString();
        if (count == 0)
            break;
        if (EVP_DigestUpdate(context.get(), chunk.constData(), size_t(count)) != 1)
            return QString();
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return QString();
    // The size is given only after the digest succeeded; on every earlier exit it stays -1.
    if (size)
        *size = file.size();
    // toHex gives lowercase, so the 32-byte SHA-256 digest becomes 64 characters.
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), qsizetype(length)).toHex());
}

QString RunNameOf(const QString& reportCode) {
    if (reportCode == QLatin1String("GRST"))
        return QStringLiteral("statements");
    if (reportCode == QLatin1String("INV"))
        return QStringLiteral("invoices");
    // Unknown codes pass through unchanged, so the register still names the run.
    return reportCode;
}

}  // namespace qm
