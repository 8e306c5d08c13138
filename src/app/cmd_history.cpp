// quillmere [--data-folder DIR] history [--since YYYY-MM-DD] [--json]
// The register of what the program produced and sent, newest first: when, which run, group
// and period, the file with its size and SHA-256, the totals, the recipients and the outcome.
// Each file is read again: one changed since it was recorded shows that its SHA-256 no longer
// matches, one removed shows that it is missing. --json prints one JSON array for scripts.
// Exit status: 0 listed (also when the register is empty), 1 when the register cannot be
// read, 64 for a bad command line.
#include "app/commands.h"
#include "commands/appstate.h"
#include "commands/historydialog.h"
#include "platform/batchui.h"
#include "platform/clock.h"
#include "platform/sqlregister.h"
#include "shell/startup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <cstdio>

namespace qm::app {

namespace {

// The same text serves as the registered help line and as the tail of the usage printed for a bad
// command line.
const char kUsage[] = "history [--since YYYY-MM-DD] [--json]";

// Builds one record's JSON object: an empty text becomes JSON null rather than "", and so does a
// negative size or invoice count. The "file" key carries the state HistoryDialog::FileState gives
// the file.
QJsonObject ToJson(const platform::RegisterRecord& e) {
    QJsonObject o;
    auto text = [&o](const char* key, const QString& value) {
        o.insert(QLatin1String(key), value.isEmpty() ? QJsonValue() : QJsonValue(value));
    };
    o.insert(QStringLiteral("id"), e.Id);
    text("when", e.When.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    text("run", e.Run);
    text("group", e.Group);
    text("period_from", e.PeriodFrom);
    text("period_to", e.PeriodTo);
    text("kind", e.Kind);
    text("path", e.Path);
    // A negative size stands for no size recorded.
    o.insert(QStringLiteral("size"), e.Size >= 0 ? QJsonValue(double(e.Size)) : QJsonValue());
    text("sha256", e.Sha256);
    text("balance", e.Balance);
    o.insert(QStringLiteral("invoice_count"),
             e.InvoiceCount >= 0 ? QJsonValue(e.InvoiceCount) : QJsonValue());
    text("invoice_total", e.InvoiceTotal);
    text("recipients", e.Recipients);
    text("subject", e.Subject);
    text("outcome", e.Outcome);
    text("reply", e.Reply);
    text("file", HistoryDialog::FileState(e));
    return o;
}

// Prints a header line, then an indented path line with size and SHA-256, then indented balance,
// invoice, subject and reply lines, each only when it holds a value.
void PrintLine(QTextStream& out, const platform::RegisterRecord& e) {
    out << e.When.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << "  " << e.Run << "  "
        << e.Group << "  " << e.PeriodFrom << " to " << e.PeriodTo << "  " << e.Kind << "  "
        << e.Outcome;
    if (!e.Recipients.isEmpty())
        out << " to " << e.Recipients;
    out << "\n    " << e.Path;
    if (e.Size >= 0)
        out << "  " << e.Size << " bytes  SHA-256 " << e.Sha256;
    // Only the states "changed" and "missing" add a note; any other state prints nothing more.
    const QString state = HistoryDialog::FileState(e);
    if (state == QLatin1String("changed"))
        out << "  (changed since: SHA-256 no longer matches)";
    else if (state == QLatin1String("missing"))
        out << "  (missing)";
    out << "\n";
    if (!e.Balance.isEmpty())
        out << "    balance " << e.Balance << "\n";
    if (e.InvoiceCount >= 0)
        out << "    " << e.InvoiceCount << " invoices, total " << e.InvoiceTotal << "\n";
    if (!e.Subject.isEmpty())
        out << "    subject: " << e.Subject << "\n";
    if (!e.Reply.isEmpty())
        out << "    reply: " << e.Reply << "\n";
}

// Reads its own arguments before any Qt application or start-up exists, so a bad command line
// returns 64 at once; the loop stops at the first problem, and --since or --data-folder given as
// the last argument, with no value after it, falls through to the unknown-argument error.
int RunHistory(const CommandLine& line) {
    QTextStream err(stderr);
    QString dataFolder = line.dataFolder;
    QDate since;
    bool json = false;
    QString problem;
    const QStringList& args = line.arguments;
    for (int i = 0; i < args.size() && problem.isEmpty(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("--since") && i + 1 < args.size()) {
            // `++i` consumes the value; an invalid date keeps that value for the error text.
            since = QDate::fromString(args[++i], QStringLiteral("yyyy-MM-dd"));
            if (!since.isValid())
                problem = QStringLiteral("--since takes YYYY-MM-DD, not \"%1\"").arg(args[i]);
        } else if (a == QLatin1String("--data-folder") && i + 1 < args.size()) {
            // A relative folder is made absolute against the current directory.
            dataFolder = QFileInfo(args[++i]).absoluteFilePath();
        } else {
            problem = QStringLiteral("unknown option or argument \"%1\"").arg(a);
        }
    }
    if (!problem.isEmpty()) {
        err << "quillmere: " << problem << "\n"
            << "usage: quillmere [--data-folder DIR] " << kUsage << "\n";
        return 64;
    }

    ApplicationArguments arguments;
    QCoreApplication application(arguments.argc, arguments.argv);
    // Start-up messages go to standard error with the program's prefix.
    platform::BatchUi ui([&err](const QString& text) { err << "quillmere: " << text << "\n"; });
    AppState state;
    // When --since was not given, `since` stays a null QDate.
    RunStartup(state, ui, SystemStartupEnvironment(dataFolder));

    const QString path = platform::SqlRegister::PathIn(state.DataFolder);
    std::vector<platform::RegisterRecord> entries;
    // Without a register file there is nothing to list, and the run ends with status 0 without
    // opening a register.
    if (QFileInfo::exists(path)) {
        platform::SystemClock clock;
        platform::SqlRegister reg(path, clock);
        QString error;
        std::optional<std::vector<platform::RegisterRecord>> read;
        // When opening fails, `read` stays empty and `error` holds the open's text, so both
        // failures end in status 1.
        if (reg.open(&error))
            read = reg.entries(since, &error);
        if (!read) {
            err << "quillmere: the register cannot be read: " << error << "\n";
            return 1;
        }
        entries = std::move(*read);
    }

    QTextStream out(stdout);
    if (json) {
        QJsonArray list;
        for (const auto& e : entries) list.append(ToJson(e));
        // An empty register still prints a valid array, "[]".
        out << QJsonDocument(list).toJson(QJsonDocument::Indented);
    } else {
        for (const auto& e : entries) PrintLine(out, e);
    }
    return 0;
}

const CommandRegistration registration("history", kUsage, &RunHistory);

}  // namespace

}  // namespace qm::app
