/*
 * Builds the connection strings and user messages for reaching the company file over ODBC, and
 * implements CompanyFile, which holds one session and runs queries through it. OpenCompanyFile
 * picks Direct or DSN mode from the settings and builds a connection string. For a SQLite driver
 * it builds an in-memory string plus an ATTACH of the data file. It then hands these to open(),
 * which stores the session and sets CompanyFileState::Connected. Every query passes through
 * readyToRun() and then execute() or readInPieces(), which fill m_lastFailure. The Run* methods
 * show each failure, while the Try* methods stay silent for a restricted-user refusal.
 */
#include "connection/companyfile.h"

#include "connection/companyfilestate.h"
#include "platform/ui.h"
#include "shell/startup.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace qm {

namespace {

// Message paragraphs are joined with CR LF, and two in a row leave a blank line between them.
const QString CrLf = QStringLiteral("\r\n");

// Case-insensitive prefix test for ChooseDataSource's second pass, so "myo..." and "MYO..." driver
// names both qualify.
bool startsWithMyo(const QString& description) {
    return description.startsWith(QLatin1String("MYO"), Qt::CaseInsensitive);
}

// Never let the password reach a message: a driver that repeats the connection string in
// its error text gets it masked.
QString withoutPassword(QString text, const QString& password) {
    // With no password there is nothing to mask. An empty password would otherwise encode to
    // "PWD=" and turn every bare "PWD=" into "PWD=****".
    if (password.isEmpty())
        return text;
    // The password is encoded exactly as DirectConnectionString writes it, so a braced value such
    // as {a;b} is matched whole, braces included.
    const QString attribute = QStringLiteral("PWD=") + OdbcAttributeValue(password);
    text.replace(attribute, QStringLiteral("PWD=****"), Qt::CaseInsensitive);
    return text;
}

}  // namespace

// With a data file, the text names it and says whether it exists on disk at this moment. Without
// one (DSN mode), a general hint is given. Example: a missing "C:\a.myo" gives the apology, "The
// company file C:\a.myo cannot be found.", the setup hint, then "The error is - " and the
// description.
QString ConnectFailureMessage(const QString& description, const QString& dataFile) {
    QString text = QStringLiteral("Sorry, error connecting to MYOB database.") + CrLf + CrLf;
    if (dataFile.isEmpty()) {
        text += QStringLiteral("Please check the data source and your connection and try again.");
    } else {
        text += (QFileInfo::exists(dataFile)
                     ? QStringLiteral("The company file %1 could not be opened.")
                     : QStringLiteral("The company file %1 cannot be found."))
                    .arg(dataFile) +
                CrLf + CrLf +
                QStringLiteral(
                    "Please check the company file, the user ID and the password in "
                    "Setup / MYOB Connection and try again.");
    }
    return text + CrLf + CrLf + QStringLiteral("The error is - ") + description;
}

QString RestrictedUserMessage() {
    return QStringLiteral("UserID restrictions in MYOB prevent access to the data");
}

QString QueryFailureMessage(const QString& description) {
    return QStringLiteral("An error has occurred - ") + description;
}

// Example: "pa;ss" is not plain and becomes "{pa;ss}", "a}b" becomes "{a}}b}", and "abc" or the
// empty string come back unchanged. The isEmpty test guards front() and back(), which must not be
// called on an empty string.
QString OdbcAttributeValue(const QString& value) {
    const bool plain = !value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') &&
                       (value.isEmpty() || (!value.front().isSpace() && !value.back().isSpace()));
    if (plain)
        return value;
    QString escaped = value;
    escaped.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + escaped + u'}';
}

// Unlike OdbcAttributeValue, it adds no braces itself; the caller writes the surrounding "{" and
// "}".
QString OdbcBracedName(const QString& name) {
    QString escaped = name;
    escaped.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return escaped;
}

// Each value goes through OdbcAttributeValue, so a password like "x;DATABASE=y" stays one braced
// value instead of adding a second DATABASE attribute. withoutPassword and open() find the
// password by this same "PWD=" plus encoded form.
QString DirectConnectionString(const ConnectionSettings& s) {
    return QStringLiteral("Driver=") + u'{' + OdbcBracedName(s.Driver) + u'}' +
           QStringLiteral("; TYPE=MYOB; ") + QStringLiteral("UID=") + OdbcAttributeValue(s.UserId) +
           QStringLiteral("; ") + QStringLiteral("PWD=") + OdbcAttributeValue(s.Password) +
           QStringLiteral("; ") + QStringLiteral("DATABASE=") + OdbcAttributeValue(s.DataFile) +
           QStringLiteral("; ") + QStringLiteral("HOST_EXE_PATH=") +
           OdbcAttributeValue(s.HostExePath) + QStringLiteral("; ") +
           QStringLiteral("Network_Protocol=TCPIP; ") + QStringLiteral("SQL_LOGIN_TIMEOUT=90; ") +
           QStringLiteral("Driver_Completion=Driver_NoPrompt; ");
}

// Only the file-name part is tested, so a folder named sqlite higher up the path does not count.
// An empty library gives an empty name and false.
bool IsSqliteDriverLibrary(const QString& library) {
    return QFileInfo(library).fileName().contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
}

QString SqliteStandInConnectionString(const QString& driver) {
    // No blank before "Database": the SQLite driver would read the whole string as a file name.
    // "StepAPI=1" has the driver hand rows over as SQLite steps through them; without it the
    // driver copies a query's whole result before the first row, a copy as large as the file's
    // card table.
    return QStringLiteral("Driver={") + OdbcBracedName(driver) +
           QStringLiteral("};Database=:memory:;StepAPI=1;");
}

QString SqliteAttachUri(const QString& dataFile) {
    // A SQLite URI: "%", "?" and "#" (and everything else outside the unreserved set) are
    // percent-encoded, so the path can neither end early nor add URI parameters.
    const QString path = QDir::cleanPath(QFileInfo(dataFile).absoluteFilePath());
    // Only "/" is left unencoded, keeping the folder separators readable. The "?mode=ro" query
    // makes SQLite open the attached file read-only.
    return QStringLiteral("file:") +
           QString::fromLatin1(QUrl::toPercentEncoding(path, QByteArrayLiteral("/"))) +
           QStringLiteral("?mode=ro");
}

QString SqliteAttachStatement(const QString& dataFile) {
    QString uri = SqliteAttachUri(dataFile);
    // Any single quote is doubled so the value cannot close the SQL string literal it is placed
    // in.
    uri.replace(QStringLiteral("'"), QStringLiteral("''"));
    return QStringLiteral("ATTACH DATABASE '") + uri + QStringLiteral("' AS MYOB");
}

// The company file driver answers a query its user may not run with the OLE DB code
// 0x80040E14 (DB_E_ERRORSINCOMMAND). Through ODBC that arrives as the "syntax error or access
// violation" class: SQLSTATE 42xxx from ODBC 3 drivers, 37000 from ODBC 2 drivers.
bool IsRestrictedUserFailure(const OdbcFailure& failure) {
    // One record in the class is enough. An empty record list gives false.
    for (const auto& record : failure.records) {
        if (record.sqlState.startsWith(QLatin1String("42")) ||
            record.sqlState == QLatin1String("37000"))
            return true;
    }
    return false;
}

CompanyFile::CompanyFile(CompanyFileState& state, platform::Ui& ui, std::unique_ptr<OdbcApi> odbc)
    : m_state(state), m_ui(ui), m_odbc(std::move(odbc)) {}

CompanyFile::~CompanyFile() {
    m_session.reset();
}

bool CompanyFile::Connected() const {
    // Requires this object's session as well as the shared flag, so a state marked connected
    // without a session here still counts as closed.
    return m_state.Connected && m_session != nullptr;
}

std::vector<OdbcDriverInfo> CompanyFile::Drivers() {
    return m_odbc->drivers();
}

void CompanyFile::Close() {
    m_session.reset();
    m_state.Connected = false;
}

void CompanyFile::OpenCompanyFile() {
    // Returns at once while the shared flag is set, even with no session here. A reopen needs
    // Close() first, as DataSourceDialog::reconnect does.
    if (m_state.Connected)
        return;
    // Clears the previous attempt's results, so a failed or skipped open leaves no stale file
    // list, version or country behind.
    m_connectFailed = false;
    m_state.DataSourceFiles.clear();
    m_state.company.DataBaseVersion.clear();
    m_state.company.DataFileCountry.clear();

    ConnectionSettings& s = m_state.connection;
    // A data file path containing "MYOX" anywhere, or a driver name with both "MYOB_" and "_20",
    // forces DSN mode. The forced mode is written back into the shared settings.
    if (s.DataFile.toUpper().contains(QLatin1String("MYOX")))
        s.Mode = QStringLiteral("DSN");
    const QString driverUpper = s.Driver.toUpper();
    if (driverUpper.contains(QLatin1String("MYOB_")) && driverUpper.contains(QLatin1String("_20")))
        s.Mode = QStringLiteral("DSN");

    if (s.Mode == QLatin1String("Direct")) {
        // Incomplete Direct settings return without calling open(). m_connectFailed then stays
        // false and connectFailureMessage() gives an empty text.
        if (s.DataFile.isEmpty() || s.UserId.isEmpty() || s.HostExePath.isEmpty() ||
            s.Driver.isEmpty())
            return;
        // The driver's library decides the form of the connection: the SQLite driver that
        // stands in for the company file driver gets its own form, every other driver the
        // company file driver's.
        QString library;
        // If several drivers share the description, the last one wins. A driver given as a path
        // (containing "/") that matches no description is taken as the library itself.
        for (const auto& driver : m_odbc->drivers())
            if (driver.description == s.Driver)
                library = driver.library();
        if (library.isEmpty() && s.Driver.contains(u'/'))
            library = s.Driver;
        if (IsSqliteDriverLibrary(library))
            open(SqliteStandInConnectionString(s.Driver), s.DataFile);
        else
            open(DirectConnectionString(s), QString());
    } else if (s.Mode == QLatin1String("DSN")) {
        const auto sources = m_odbc->dataSources();
        // With no matching source, the name is empty and "DSN=;" is still tried, so the failure
        // reaches the user through open().
        const OdbcDataSourceInfo* source = ChooseDataSource(sources, s.Driver);
        if (source && !source->database.isEmpty())
            m_state.DataSourceFiles << source->database;
        const QString name = source ? source->name : QString();
        // After a successful open, the database the session reports is added too, unless it is
        // empty or already listed from the data source entry.
        if (open(QStringLiteral("DSN=") + OdbcAttributeValue(name) + u';', QString())) {
            const QString opened = m_session->databaseName();
            if (!opened.isEmpty() && !m_state.DataSourceFiles.contains(opened))
                m_state.DataSourceFiles << opened;
        }
    }
}

// Exact driver matches are searched first, then any source whose driver has the prefix. The
// pointer points into `sources` and is valid only while that vector lives, which is why callers
// keep it in a local.
const OdbcDataSourceInfo* ChooseDataSource(const std::vector<OdbcDataSourceInfo>& sources,
                                           const QString& driver) {
    for (const auto& source : sources)
        if (source.driver == driver)
            return &source;
    for (const auto& source : sources)
        if (startsWithMyo(source.driver))
            return &source;
    return nullptr;
}

QStringList RunInputFiles(const StartupEnvironment& environment, OdbcApi& odbc) {
    ConnectionSettings connection;
    // The settings are read into a local, so the running program's state is untouched.
    const QStringList inputs = ProgramInputFiles(environment, &connection);
    return inputs + DataSourceFiles(odbc, connection);
}

QStringList DataSourceFiles(OdbcApi& odbc, const ConnectionSettings& connection) {
    if (connection.Mode != QLatin1String("DSN"))
        return {};
    const auto sources = odbc.dataSources();
    const OdbcDataSourceInfo* source = ChooseDataSource(sources, connection.Driver);
    if (!source || source->database.isEmpty())
        return {};
    return {source->database};
}

bool CompanyFile::open(const QString& connectionString, const QString& attachFile) {
    // The data file is remembered only in Direct mode. In DSN mode it stays empty, so the failure
    // message takes the data-source form.
    m_lastDataFile = m_state.connection.Mode == QLatin1String("Direct")
                         ? m_state.connection.DataFile
                         : QString();
    // Set before trying and cleared only at the end of a success, so every early return leaves the
    // attempt marked failed.
    m_connectFailed = true;
    // The stored target has the password masked case-sensitively, matching exactly the text
    // DirectConnectionString produced.
    m_lastTarget = connectionString;
    const QString password = m_state.connection.Password;
    if (!password.isEmpty())
        m_lastTarget.replace(QStringLiteral("PWD=") + OdbcAttributeValue(password),
                             QStringLiteral("PWD=****"));
    // Reset so that a failure shown now carries only this attempt's diagnostics.
    m_lastFailure = OdbcFailure();
    std::unique_ptr<OdbcSession> session = m_odbc->connect(connectionString, &m_lastFailure);
    if (!session) {
        showConnectFailure();
        return false;
    }
    // If the ATTACH fails, the new session is destroyed on return and any previous m_session is
    // kept.
    if (!attachFile.isEmpty()) {
        OdbcResult ignored;
        if (!session->execute(SqliteAttachStatement(attachFile), &ignored, &m_lastFailure)) {
            showConnectFailure();
            return false;
        }
    }
    m_session = std::move(session);
    m_state.Connected = true;
    setKeyListForm(KeyListForm::InList);
    m_connectFailed = false;
    return true;
}

QString CompanyFile::connectFailureMessage() const {
    if (!m_connectFailed)
        return QString();
    QString description = withoutPassword(m_lastFailure.description(), m_state.connection.Password);
    // The driver quotes the file as the program handed it over; the user knows it as typed.
    if (!m_lastDataFile.isEmpty())
        description.replace(SqliteAttachUri(m_lastDataFile), m_lastDataFile);
    return ConnectFailureMessage(description, m_lastDataFile);
}

void CompanyFile::showConnectFailure() {
    // When turned off, the failure stays recorded in m_connectFailed and m_lastFailure for
    // connectFailureMessage().
    if (m_showConnectFailures)
        m_ui.message(connectFailureMessage(), QString(), platform::Icon::Critical);
}

bool CompanyFile::readyToRun() {
    // Clearing first means a failure description never carries a previous query's records.
    m_lastFailure = OdbcFailure();
    if (Connected())
        return true;
    // The made-up record has no SQLSTATE, so IsRestrictedUserFailure is false for it and the
    // general query message is shown.
    m_lastFailure =
        OdbcFailure{{OdbcDiagnostic{QString(), 0,
                                    QStringLiteral("Operation is not allowed when the connection "
                                                   "to the company file is closed.")}}};
    return false;
}

QString CompanyFile::dateOrder() const {
    // Any value other than "MDY", including an empty one, gives "DMY".
    return m_state.DateOrder == QLatin1String("MDY") ? QStringLiteral("MDY")
                                                     : QStringLiteral("DMY");
}

std::unique_ptr<RecordSet> CompanyFile::execute(const QString& sql) {
    if (!readyToRun())
        return nullptr;
    OdbcResult result;
    if (!m_session->execute(sql, &result, &m_lastFailure))
        return nullptr;
    return std::make_unique<RecordSet>(
        RecordSet::fromRows(std::move(result.columns), std::move(result.rows), dateOrder()));
}

bool CompanyFile::readInPieces(const QString& sql, const std::function<void(RecordSet&)>& piece,
                               bool* handedOver) {
    *handedOver = false;
    if (!readyToRun())
        return false;
    const QString order = dateOrder();
    return m_session->executeInPieces(
        sql, m_pieceRows,
        [&](OdbcResult& rows) {
            RecordSet set =
                RecordSet::fromRows(std::move(rows.columns), std::move(rows.rows), order);
            *handedOver = true;
            piece(set);
            rows.rows = set.takeRows();  // its room serves the next piece
        },
        &m_lastFailure);
}

bool CompanyFile::RunQueryInPieces(const QString& sql,
                                   const std::function<void(RecordSet&)>& piece) {
    bool handedOver = false;
    const bool ok = readInPieces(sql, piece, &handedOver);
    if (!ok)
        showQueryFailure();
    return ok;
}

bool CompanyFile::TryQueryInPieces(const QString& sql, bool* refused,
                                   const std::function<void(RecordSet&)>& piece) {
    bool handedOver = false;
    const bool ok = readInPieces(sql, piece, &handedOver);
    *refused = !ok && !handedOver && Connected() && IsRestrictedUserFailure(m_lastFailure);
    if (!ok && !*refused)
        showQueryFailure();
    return ok;
}

void CompanyFile::showQueryFailure() {
    // The restricted-user text needs an open connection as well as a 42xxx or 37000 record.
    // Anything else shows the driver's description with the password masked.
    if (Connected() && IsRestrictedUserFailure(m_lastFailure))
        m_ui.message(RestrictedUserMessage());
    else
        m_ui.message(QueryFailureMessage(
            withoutPassword(m_lastFailure.description(), m_state.connection.Password)));
}

std::unique_ptr<RecordSet> CompanyFile::RunQuery(const QString& sql) {
    auto result = execute(sql);
    if (!result)
        showQueryFailure();
    return result;
}

std::unique_ptr<RecordSet> CompanyFile::TryQuery(const QString& sql, bool* refused) {
    auto result = execute(sql);
    *refused = !result && Connected() && IsRestrictedUserFailure(m_lastFailure);
    if (!result && !*refused)
        showQueryFailure();
    return result;
}

void CompanyFile::Note(const QString& text) {
    m_ui.note(text);
}

}  // namespace qm
