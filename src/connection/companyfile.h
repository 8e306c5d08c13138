#pragma once

#include "connection/odbcapi.h"
#include "connection/recordset.h"
#include "shell/connectionsettings.h"

#include <QString>
#include <algorithm>
#include <memory>
#include <vector>

namespace qm {

struct CompanyFileState;
struct StartupEnvironment;
namespace platform {
class Ui;
}

// The program's one connection to the company file. The program makes one instance at
// start-up, next to its CompanyFileState, and hands it to everything that reads the company file as
// a QueryRunner&. It reads the connection settings from CompanyFileState::connection, keeps
// CompanyFileState::Connected in step with the open connection and builds record sets in
// CompanyFileState::DateOrder. Failures are shown through the Ui with the program's fixed messages.
class CompanyFile : public QueryRunner {
public:
    CompanyFile(CompanyFileState& state, platform::Ui& ui,
                std::unique_ptr<OdbcApi> odbc = CreateOdbcApi());
    ~CompanyFile() override;
    CompanyFile(const CompanyFile&) = delete;
    CompanyFile& operator=(const CompanyFile&) = delete;

    // Opens the connection from the connection settings unless it is open already. Incomplete
    // Direct settings leave the program unconnected without a message; a failing open shows
    // the connection failure message (critical icon). The caller reads the company file
    // information after a successful open.
    void OpenCompanyFile();
    // Closes the connection if it is open and clears CompanyFileState::Connected.
    void Close();
    bool Connected() const;

    // The complete result, or nullptr after a failure that has been shown to the user.
    std::unique_ptr<RecordSet> RunQuery(const QString& sql) override;
    // As RunQuery, but a refusal in the syntax-error class is not shown (see QueryRunner).
    std::unique_ptr<RecordSet> TryQuery(const QString& sql, bool* refused) override;
    // The rows in pieces of pieceRows() rows while they are fetched (see QueryRunner).
    bool RunQueryInPieces(const QString& sql,
                          const std::function<void(RecordSet&)>& piece) override;
    // As TryQuery, with the rows in pieces (see QueryRunner).
    bool TryQueryInPieces(const QString& sql, bool* refused,
                          const std::function<void(RecordSet&)>& piece) override;
    int pieceRows() const { return m_pieceRows; }
    void setPieceRows(int rows) { m_pieceRows = std::max(rows, 1); }
    // Passes the note to the Ui's transcript.
    void Note(const QString& text) override;

    // Every installed ODBC driver, in the driver manager's order.
    std::vector<OdbcDriverInfo> Drivers();
    // The message, SQLSTATE and native code of the last failed open or query.
    const OdbcFailure& lastFailure() const { return m_lastFailure; }
    // The connection string of the last open attempt, the password left out (for support).
    const QString& lastConnectionTarget() const { return m_lastTarget; }
    CompanyFileState& state() { return m_state; }
    platform::Ui& ui() { return m_ui; }

    // Whether a failing open shows its message (on by default). A caller that reports the
    // outcome itself turns it off and shows connectFailureMessage() instead.
    void setConnectFailuresShown(bool shown) { m_showConnectFailures = shown; }
    // The message of the last failed open: the company file as typed and the driver's reason
    // (the password left out). Empty when no open was attempted or it succeeded.
    QString connectFailureMessage() const;

private:
    bool open(const QString& connectionString, const QString& attachFile);
    void showConnectFailure();
    // Clears the last failure; false with it filled when there is no connection.
    bool readyToRun();
    QString dateOrder() const;
    // Runs the SQL; nullptr with m_lastFailure filled when it failed (nothing shown).
    std::unique_ptr<RecordSet> execute(const QString& sql);
    void showQueryFailure();
    // Runs the SQL handing its rows to `piece`; false with m_lastFailure filled when it failed
    // (nothing shown). *handedOver tells whether any piece reached `piece`.
    bool readInPieces(const QString& sql, const std::function<void(RecordSet&)>& piece,
                      bool* handedOver);

    CompanyFileState& m_state;
    platform::Ui& m_ui;
    std::unique_ptr<OdbcApi> m_odbc;
    std::unique_ptr<OdbcSession> m_session;
    OdbcFailure m_lastFailure;
    QString m_lastTarget;
    QString m_lastDataFile;  // the company file of the last open attempt, as typed
    bool m_connectFailed = false;
    bool m_showConnectFailures = true;
    int m_pieceRows = 256;
};

// ---- The connection rules, as text ----

// "Sorry, error connecting to MYOB database.", what could not be opened, what to check, then
// "The error is - " followed by the driver's description. `dataFile` is the company file as
// the user typed it (empty for a data source): the message says whether it exists.
QString ConnectFailureMessage(const QString& description, const QString& dataFile = {});
// Shown for a query the company file user may not run.
QString RestrictedUserMessage();
// "An error has occurred - " followed by the description.
QString QueryFailureMessage(const QString& description);

// A connection-string value as written after "KEY=": a value holding ";", "{" or "}" or
// beginning or ending with a blank is wrapped in braces with every "}" doubled, so it can
// never end its attribute or add another; any other value is written as it is.
QString OdbcAttributeValue(const QString& value);
// A driver name inside the braces of "Driver={...}": every "}" doubled.
QString OdbcBracedName(const QString& name);

// The Direct connection string: driver, type, user, password, data file, host program, then
// the fixed network, time-out and no-prompt attributes, each ending in "; ".
QString DirectConnectionString(const ConnectionSettings& settings);

// The data source a DSN-mode connection uses: the first one set up for the driver, else the
// first one of a company file driver; nullptr when there is none.
const OdbcDataSourceInfo* ChooseDataSource(const std::vector<OdbcDataSourceInfo>& sources,
                                           const QString& driver);
// In DSN mode, the company file the data source of the connection settings names (its
// "Database" entry), found without connecting; empty in Direct mode or when it names none.
QStringList DataSourceFiles(OdbcApi& odbc, const ConnectionSettings& connection);

// The files a program run reads and never writes (ProgramInputFiles), and in DSN mode the
// company file that the data source of the settings names.
QStringList RunInputFiles(const StartupEnvironment& environment, OdbcApi& odbc);

// Whether the driver library (a driver's "Driver=" attribute or a library path given as
// the driver name) is the SQLite ODBC driver, which stands in for the company file driver.
bool IsSqliteDriverLibrary(const QString& library);
// The connection string the SQLite driver understands: an in-memory main database.
QString SqliteStandInConnectionString(const QString& driver);
// Attaches the data file read-only under the schema name "MYOB", so every "MYOB."-qualified
// table resolves. The path is sent as a SQLite URI inside an SQL string literal.
QString SqliteAttachStatement(const QString& dataFile);
// The URI of the data file inside that statement (percent-encoded, read-only).
QString SqliteAttachUri(const QString& dataFile);

// A query refused with the driver's "syntax error or access violation" class (SQLSTATE 42xxx,
// or 37000 from ODBC 2 drivers): what the company file driver answers when the company file
// user may not read the data.
bool IsRestrictedUserFailure(const OdbcFailure& failure);

}  // namespace qm
