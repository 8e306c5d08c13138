#pragma once

#include "app/commands.h"
#include "commands/appstate.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>
#include <optional>

namespace qm {
class CompanyFile;
class MainCommands;
class PasswordKeeper;
namespace platform {
class BatchUi;
class Clock;
class MemoryCredentialStore;
class SqlRegister;
}  // namespace platform
}  // namespace qm

namespace qm::app {

// Exit statuses of the command-line runs.
enum BatchStatus {
    kDone = 0,
    kStopped = 1,      // a run stopped with a message, or could not start
    kNothingToDo = 2,  // no entries for the period, no customers with a balance
    kBadCommandLine = 64,
};

// The options of "statements" and "invoices" as given.
struct BatchOptions {
    QString dataFolder;
    std::optional<QDateTime> now;
    QString group;
    bool allGroups = false;
    QString period;  // "YYYY-MM" or "<date>-<date>" in the company's date order
    int format = 0;  // 0: the settings' own
    QString pdf, xlsx, outDir, printer;
    bool email = false;
    bool replace = false;
    // invoices
    QString customers;    // empty: all
    QString listing;      // "summary", "detail" or empty: the settings' own
    QString listingFile;  // empty: a PDF file beside the document
    bool send = false;
};

// Reads the command's own arguments (the global options may follow the command too). An
// error text when they are not a valid command line.
std::optional<QString> ParseStatementOptions(const CommandLine& line, BatchOptions& options);
std::optional<QString> ParseInvoiceOptions(const CommandLine& line, BatchOptions& options);

extern const char kStatementsUsage[];
extern const char kInvoicesUsage[];

// Prints why the command line is refused and the command's usage line; the exit status 64.
int RefuseCommandLine(const QString& error, const char* usage);

// The period as the run's date dialog takes it.
struct PeriodAnswer {
    QString window;  // "DateRangeMth" or "DateRange"
    QString answer;
    QString nameText;  // for file names: "2026-11" or "2026-11-01 2026-11-30"
};

// Resolves the period option against the company's date order and financial year; the date
// dialog the settings choose is used for a month, Date Range for two dates. An error text when
// the period is not a valid one.
std::optional<QString> ResolvePeriod(const QString& period, AppState& state, PeriodAnswer& out);

// A file-name-safe form of a group's name: characters a file name cannot hold, and dots,
// become "_".
QString FileNamePart(const QString& text);

// Everything a command-line run holds: the Qt application, the non-interactive answerer, the
// clock, the program state started up and connected, and the register.
class BatchSession {
public:
    explicit BatchSession(const BatchOptions& options);
    ~BatchSession();

    // Starts up, connects and opens the register; false (reported) when any of it fails.
    bool start();

    // Prints a line to standard error, prefixed with the program's name and `context`.
    void report(const QString& line);
    void setContext(const QString& context) { m_context = context; }

    AppState& state() { return m_state; }
    platform::BatchUi& ui() { return *m_ui; }
    const platform::Clock& clock() const { return *m_clock; }
    CompanyFile& file() { return *m_file; }
    MainCommands& commands() { return *m_commands; }

    // The groups that have a head office, sorted. Nothing (reported) when the company file
    // could not be read.
    std::optional<QStringList> GroupsWithHeadOffice();

    // The status of the run that just ended on the answerer: stopped, nothing to do, or done
    // when it wrote a file of one of `kinds` (a printout needs none).
    int RunStatus(const QStringList& kinds, bool printed);

private:
    BatchOptions m_options;
    QTextStream m_err;
    QString m_context;
    std::unique_ptr<platform::BatchUi> m_ui;
    std::unique_ptr<platform::Clock> m_clock;
    AppState m_state;
    std::unique_ptr<platform::MemoryCredentialStore> m_store;
    std::unique_ptr<PasswordKeeper> m_passwords;
    std::unique_ptr<CompanyFile> m_file;
    std::unique_ptr<MainCommands> m_commands;
    std::unique_ptr<platform::SqlRegister> m_register;
};

// The file a run writes: kept when it exists unless `replace`. False (reported) when kept.
bool MayWrite(BatchSession& session, const QString& path, bool replace);

}  // namespace qm::app
