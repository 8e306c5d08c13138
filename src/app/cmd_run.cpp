// quillmere [--data-folder DIR] [--now "YYYY-MM-DD HH:MM:SS"] run statements|invoices
//           --answers FILE [--transcript FILE]
// A run of the main window without windows: start-up and the load step exactly as the desktop
// program does them, then the run's command, every window answered from the answers file and
// written to the transcript. The global options may also follow the run's name. The company
// file password comes from the environment variable QUILLMERE_ODBC_PASSWORD when it is set
// (it is kept in memory only), otherwise from the credential store. Exit status: 0 when the run was
// started on a connected company file, 1 when it could not be, 2 and 3 from the answers (a line
// that did not match, answers that ran out), 64 for a bad command line or answers file.
#include "app/commandlineapp.h"
#include "app/commands.h"
#include "app/runs.h"
#include "commands/appstate.h"
#include "commands/maincommands.h"
#include "connection/companyfile.h"
#include "connection/password.h"
#include "platform/credentialstore.h"
#include "platform/keychainstore.h"
#include "platform/progress.h"
#include "platform/qtoutputdevices.h"
#include "platform/scriptedsession.h"
#include "platform/sqlregister.h"
#include "shell/startup.h"

#include <QDateTime>
#include <QTextStream>
#include <functional>

namespace qm::app {

namespace {

// One job of the run command: what it asks of the main window's commands.
struct RunJob {
    const char* name;
    // Whether the run may print pages, by the settings it starts with.
    bool (*mayPrint)(const Settings&);
    std::function<void(MainCommands&, CompanyFile&, platform::Ui&, const platform::Clock&,
                       platform::Progress&, platform::OutputDevices&)>
        start;
};

const RunJob kJobs[] = {
    {"statements", [](const Settings&) { return true; },
     [](MainCommands& commands, CompanyFile& file, platform::Ui& ui, const platform::Clock& clock,
        platform::Progress& progress, platform::OutputDevices& devices) {
         // The mail password of a headless run comes from QUILLMERE_SMTP_PASSWORD only.
         platform::MemoryCredentialStore mailPasswords;
         commands.setStatementRun(
             MakeStatementRun(file, ui, clock, progress, devices, &mailPasswords));
         commands.statements();
     }},
    {"invoices", [](const Settings& s) { return s.XMPrintToPrinter != 0; },
     [](MainCommands& commands, CompanyFile& file, platform::Ui& ui, const platform::Clock& clock,
        platform::Progress& progress, platform::OutputDevices& devices) {
         // The mail password of a headless run comes from QUILLMERE_SMTP_PASSWORD only.
         platform::MemoryCredentialStore mailPasswords;
         commands.setInvoiceRun(MakeInvoiceRun(file, ui, clock, progress, devices, mailPasswords));
         commands.invoices();
     }},
};

// Reads the run's own arguments: the job's name and the options that may follow it.
std::optional<QString> ParseRunArguments(const QStringList& arguments, CommandLine& line,
                                         QString& job) {
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        auto value = [&](QString& target) -> bool {
            if (i + 1 >= arguments.size())
                return false;
            target = arguments[++i];
            return true;
        };
        if (a == QLatin1String("--answers")) {
            if (!value(line.answersFile))
                return QStringLiteral("--answers needs a file");
        } else if (a == QLatin1String("--transcript")) {
            if (!value(line.transcriptFile))
                return QStringLiteral("--transcript needs a file");
        } else if (a == QLatin1String("--data-folder")) {
            if (!value(line.dataFolder))
                return QStringLiteral("--data-folder needs a folder");
        } else if (a == QLatin1String("--now")) {
            QString text;
            if (!value(text))
                return QStringLiteral("--now needs \"YYYY-MM-DD HH:MM:SS\"");
            const QDateTime moment =
                QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!moment.isValid())
                return QStringLiteral("--now needs \"YYYY-MM-DD HH:MM:SS\", not \"%1\"").arg(text);
            line.now = moment;
        } else if (a.startsWith(QLatin1String("--"))) {
            return QStringLiteral("unknown option %1").arg(a);
        } else if (job.isEmpty()) {
            job = a;
        } else {
            return QStringLiteral("run takes one job, not \"%1\"").arg(a);
        }
    }
    if (job.isEmpty())
        return QStringLiteral("run needs a job: statements or invoices");
    return std::nullopt;
}

int RunJobCommand(const CommandLine& given) {
    QTextStream err(stderr);
    CommandLine line = given;
    QString jobName;
    if (const auto error = ParseRunArguments(given.arguments, line, jobName)) {
        err << "quillmere: " << *error << "\n";
        return 64;
    }
    const RunJob* job = nullptr;
    for (const RunJob& candidate : kJobs)
        if (jobName == QLatin1String(candidate.name))
            job = &candidate;
    if (!job) {
        err << "quillmere: unknown job \"" << jobName << "\" for run\n";
        return 64;
    }

    CommandLineApplication();

    platform::ScriptedSession session(
        line.answersFile, line.transcriptFile, line.now,
        platform::ScriptedSession::DefaultTranscript::StandardOutput,
        RunInputFiles(SystemStartupEnvironment(line.dataFolder), *CreateOdbcApi()));
    if (!session.ok())
        return session.finish(0);

    int status = 1;
    {
        platform::Ui& ui = session.ui();
        AppState state;
        RunStartup(state, ui, SystemStartupEnvironment(line.dataFolder));
        // What the run needs later (and the fonts and the printers of a run that may print)
        // loads while it connects and reads.
        platform::QtOutputDevices devices;
        RunWarmUp warmUp(job->mayPrint(state.settings) ? &devices : nullptr);

        // The password given in the environment is kept in memory for this run only;
        // otherwise it comes from the credential store, and an old settings file's one
        // moves there (and out of the file) as in the other commands.
        platform::MemoryCredentialStore memory;
        platform::KeychainStore keychain;
        const QString password = qEnvironmentVariable("QUILLMERE_ODBC_PASSWORD");
        platform::CredentialStore& store =
            password.isEmpty() ? static_cast<platform::CredentialStore&>(keychain) : memory;
        PasswordKeeper passwords(state, store, ui);
        if (!password.isEmpty()) {
            QString ignored;
            memory.write(passwords.key(), password, &ignored);
        }
        passwords.LoadPassword();

        CompanyFile file(state, ui);
        MainCommands commands(state, file, ui, &passwords);
        commands.load();
        if (commands.endRequested() || !state.Connected) {
            err << "quillmere: not connected to the company file\n";
        } else {
            // What the run writes and sends goes into the data folder's register.
            platform::SqlRegister outputRegister(platform::SqlRegister::PathIn(state.DataFolder),
                                                 session.clock());
            QString registerError;
            if (outputRegister.open(&registerError))
                state.Recording.Register = &outputRegister;
            else
                err << "quillmere: the register cannot be opened: " << registerError << "\n";
            platform::SilentProgress progress;
            job->start(commands, file, ui, session.clock(), progress, devices);
            state.Recording.Register = nullptr;
            status = 0;
            // The loaded tables hold nothing but memory, which the system takes back at exit
            // at once: freeing a large file's cards one by one is left out.
            static const LoadedTables* const leftToTheSystem =
                new LoadedTables(std::move(state.tables));
            Q_UNUSED(leftToTheSystem);
        }
        err.flush();
    }
    return session.finish(status);
}

const CommandRegistration registration(
    "run", "run statements|invoices   a run of the main window, answered from --answers FILE",
    &RunJobCommand);

}  // namespace

}  // namespace qm::app
