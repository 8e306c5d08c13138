/*
 * Runs the connection-settings dialog. load() copies the stored settings and the installed drivers
 * whose names start with "MYO" into the dialog's fields. testConnection() or close() write them
 * back with collect() and reopen the company file through CompanyFile, then read the company
 * information. applyAnswer() drives the same dialog from a text answer of semicolon-separated
 * steps. A reconnect whose company information asks to end the program sets a flag that
 * RunDataSourceDialog reports to its caller. MYOX data files are refused before any setting is
 * written back.
 */
#include "connection/datasourcedialog.h"

#include "connection/companyfile.h"
#include "connection/companyfilestate.h"
#include "connection/readcompanyinfo.h"
#include "shell/files.h"

#include <QFileInfo>

namespace qm {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Tests the last four characters in any case, so "x.myox" and "X.MYOX" match while "x.myox.bak"
// does not.
bool endsWithMyox(const QString& path) {
    return path.endsWith(QLatin1String("MYOX"), Qt::CaseInsensitive);
}

// The folder and file-name parts of a path ("/" or "\" separates them).
std::pair<QString, QString> splitPath(const QString& path) {
    // Whichever separator comes last wins, so "C:/a\b.myo" splits into "C:/a\" and "b.myo". The
    // folder keeps its trailing separator, so folder + name rebuilds the path.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    if (cut < 0)
        return {QString(), path};
    return {path.left(cut + 1), path.mid(cut + 1)};
}

bool canWriteToFolder(const QString& folder) {
    const QFileInfo info(folder);
    // An empty folder is refused first. A missing or unwritable folder is not used as the browse
    // start.
    return !folder.isEmpty() && info.isDir() && info.isWritable();
}

struct Step {
    QString keyword;  // lower case
    QString value;
};

// Splits "A x; B \"y;z\"" into steps; an unclosed quote is an error.
std::optional<std::vector<Step>> parseSteps(const QString& answer, QString* error) {
    std::vector<Step> steps;
    QStringList pieces;
    QString current;
    bool quoted = false;
    // A quote toggles quoting and stays in the text, and only a semicolon outside quotes ends a
    // piece. Example: User a; Password "env:X;Y" gives two pieces, the second keeping "env:X;Y" in
    // its quotes.
    for (const QChar c : answer) {
        if (c == u'"')
            quoted = !quoted;
        if (c == u';' && !quoted) {
            pieces << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (quoted) {
        *error = QStringLiteral("a quote is not closed");
        return std::nullopt;
    }
    // The last piece is always added, and empty pieces are skipped below, so a trailing ";" is
    // harmless.
    pieces << current;
    for (const QString& piece : pieces) {
        const QString text = piece.trimmed();
        if (text.isEmpty())
            continue;
        // The keyword ends at the first space (tabs do not count). Example: Datafile C:\a b.myo
        // gives keyword "datafile" and value "C:\a b.myo", and a value wrapped in quotes loses
        // just the outer pair.
        const qsizetype blank = text.indexOf(u' ');
        Step step;
        step.keyword = (blank < 0 ? text : text.left(blank)).toLower();
        step.value = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
        if (step.value.size() >= 2 && step.value.startsWith(u'"') && step.value.endsWith(u'"'))
            step.value = step.value.mid(1, step.value.size() - 2);
        steps.push_back(step);
    }
    return steps;
}

}  // namespace

DataSourceDialog::DataSourceDialog(CompanyFileState& state, CompanyFile& file, platform::Ui& ui)
    : m_state(state), m_file(file), m_ui(ui) {}

QString DataSourceDialog::DataFileFilter() {
    // The SQLite files of the sample company file are offered beside the company files.
    return QStringLiteral(
        "MYOB Data files(*.MYO;*.sqlite;*.db)|*.MYO*;*.sqlite;*.db|"
        "All Files (*.*)|*.*");
}

QString DataSourceDialog::ProductFilter() {
    return QStringLiteral("MYOB programs(*.EXE)|*.EXE");
}

void DataSourceDialog::load() {
    ConnectionSettings& s = m_state.connection;
    // Any mode other than DSN, including an empty one, becomes Direct. It is written into the
    // shared settings immediately, not at collect().
    if (s.Mode != QLatin1String("DSN"))
        s.Mode = QStringLiteral("Direct");

    m_drivers.clear();
    m_driverIndex = -1;
    // A driver is listed only if its description starts with "MYO" in any case.
    for (const auto& driver : m_file.Drivers())
        if (driver.description.startsWith(QLatin1String("MYO"), Qt::CaseInsensitive))
            m_drivers << driver.description;

    // With no driver, the data file is cleared and Test is disabled. The other fields keep their
    // earlier values, and close() only clears the data file again.
    if (m_drivers.isEmpty()) {
        m_ui.message(QStringLiteral("No ODBC drivers found") + CrLf +
                         QStringLiteral("Please install the MYOB ODBC driver") + CrLf,
                     QStringLiteral("ODBC Driver"), platform::Icon::Critical);
        s.DataFile.clear();
        m_testEnabled = false;
        return;
    }
    m_testEnabled = true;
    dataFile = s.DataFile;
    userId = s.UserId.isEmpty() ? QStringLiteral("Administrator") : s.UserId;
    password = s.Password;
    product = s.HostExePath;
    // A stored driver missing from the list selects the first entry: indexOf gives -1, which is
    // raised to 0.
    m_driverIndex = std::max<int>(0, int(m_drivers.indexOf(s.Driver)));
    // Driver and Product can be changed only while the data file is not a MYOX file.
    m_detailsEnabled = !endsWithMyox(dataFile);
    m_companyName = m_state.company.CompanyName;
    m_fileName = splitPath(s.DataFile).second;
}

bool DataSourceDialog::selectDriver(const QString& name) {
    const int index = int(m_drivers.indexOf(name));
    if (index < 0)
        return false;
    m_driverIndex = index;
    return true;
}

std::optional<QString> DataSourceDialog::browse(const QString& current, const QString& filter) {
    const auto [folder, name] = splitPath(current);
    platform::FileRequest request;
    request.filter = filter;
    // The stored folder is the start point only when it is writable, and the stored file is
    // preselected only when it exists.
    if (canWriteToFolder(folder))
        request.initialFolder = folder;
    if (!name.isEmpty() && FileExists(folder + name))
        request.initialFile = folder + name;
    return m_ui.chooseOpenFile(request);
}

void DataSourceDialog::browseDataFile() {
    const auto chosen = browse(dataFile, DataFileFilter());
    if (!chosen)
        return;
    dataFile = *chosen;
    m_fileName = splitPath(dataFile).second;
    // Choosing a non-MYOX file enables Driver and Product, while choosing a MYOX file leaves them
    // as they were.
    if (!endsWithMyox(splitPath(dataFile).second))
        m_detailsEnabled = true;
}

void DataSourceDialog::browseProduct() {
    const auto chosen = browse(product, ProductFilter());
    if (chosen)
        product = *chosen;
}

// Returns true after telling the user, so callers stop before collect() writes anything.
bool DataSourceDialog::refuseMyox() {
    if (!endsWithMyox(dataFile))
        return false;
    m_ui.message(QStringLiteral("The ODBC Driver can not open MYOX files") + CrLf +
                     QStringLiteral("Please select a v19 MYO file") + CrLf,
                 QStringLiteral("Wrong file type"));
    return true;
}

void DataSourceDialog::collect() {
    ConnectionSettings& s = m_state.connection;
    s.UserId = userId;
    s.Password = password;
    s.DataFile = dataFile;
    // An out-of-range index leaves the stored driver unchanged.
    if (m_driverIndex >= 0 && m_driverIndex < m_drivers.size())
        s.Driver = m_drivers[m_driverIndex];
    s.HostExePath = product;
}

void DataSourceDialog::reconnect() {
    // Close() clears the Connected flag first, because OpenCompanyFile does nothing while it is
    // set.
    m_file.Close();
    m_file.OpenCompanyFile();
    if (m_file.Connected()) {
        const CompanyInfoOutcome outcome = ReadCompanyFileInfo(m_state, m_file, m_ui);
        if (outcome == CompanyInfoOutcome::EndProgram)
            m_endProgram = true;
        else if (outcome == CompanyInfoOutcome::Invalid)
            m_file.Close();
    }
}

void DataSourceDialog::testConnection() {
    m_companyName.clear();
    if (refuseMyox())
        return;
    collect();
    // One message for the test: its outcome, with the driver's reason when it failed.
    m_file.setConnectFailuresShown(false);
    reconnect();
    m_file.setConnectFailuresShown(true);
    if (m_endProgram)
        return;
    const bool connected = m_file.Connected();
    if (connected) {
        m_ui.message(QStringLiteral("Successful connection to data file"));
    } else {
        // An empty reason means no open attempt failed, as when Direct settings are incomplete, so
        // a fill-in hint is shown instead.
        QString reason = m_file.connectFailureMessage();
        if (reason.isEmpty())
            reason = QStringLiteral(
                "Please fill in the company file (Datafile), Product, the user ID and the "
                "driver, then test the connection again.");
        m_ui.message(reason, QStringLiteral("Connection not made"), platform::Icon::Critical);
    }
    if (connected) {
        m_companyName = m_state.company.CompanyName;
        // In DSN mode no data file is typed in, so the file name shown is blank.
        m_fileName = m_state.connection.Mode == QLatin1String("Direct")
                         ? splitPath(m_state.connection.DataFile).second
                         : QString();
    }
}

bool DataSourceDialog::close() {
    // With no drivers there is nothing to connect with: the data file is cleared and the dialog
    // may close.
    if (m_drivers.isEmpty()) {
        m_state.connection.DataFile.clear();
        return true;
    }
    if (refuseMyox())
        return false;
    collect();
    reconnect();
    return true;
}

platform::DialogOutcome DataSourceDialog::applyAnswer(const QString& answer, QString* error) {
    using platform::DialogOutcome;
    const auto steps = parseSteps(answer, error);
    if (!steps)
        return DialogOutcome::Rejected;
    if (steps->empty()) {
        *error = QStringLiteral("the answer names no step");
        return DialogOutcome::Rejected;
    }
    // Check every step before doing any, so a refused answer changes nothing.
    const QStringList known = {
        QStringLiteral("user"),          QStringLiteral("password"), QStringLiteral("driver"),
        QStringLiteral("product"),       QStringLiteral("datafile"), QStringLiteral("browsedata"),
        QStringLiteral("browseproduct"), QStringLiteral("test"),     QStringLiteral("close")};
    for (size_t i = 0; i < steps->size(); ++i) {
        const Step& step = (*steps)[i];
        if (!known.contains(step.keyword)) {
            *error = QStringLiteral(
                         "unknown step \"%1\" (User, Password, Driver, Product, "
                         "Datafile, BrowseData, BrowseProduct, Test, Close)")
                         .arg(step.keyword);
            return DialogOutcome::Rejected;
        }
        // Close ends the answer because it returns from the loop below, so a step after it would
        // never run.
        if (step.keyword == QLatin1String("close") && i + 1 != steps->size()) {
            *error = QStringLiteral("Close must be the last step");
            return DialogOutcome::Rejected;
        }
        if (step.keyword == QLatin1String("driver") && !m_drivers.contains(step.value)) {
            *error = QStringLiteral("the driver list has no entry \"%1\"").arg(step.value);
            return DialogOutcome::Rejected;
        }
        if (step.keyword == QLatin1String("test") && !m_testEnabled) {
            *error = QStringLiteral("Test Connection is not available");
            return DialogOutcome::Rejected;
        }
        // A password is never taken as literal text. The value must be "env:NAME" with NAME set,
        // and the password is read from that variable when the step runs.
        if (step.keyword == QLatin1String("password") &&
            (!step.value.startsWith(QLatin1String("env:")) ||
             !qEnvironmentVariableIsSet(step.value.mid(4).toLocal8Bit().constData()))) {
            *error = QStringLiteral(
                "a password is given as env:NAME, naming an environment "
                "variable that is set");
            return DialogOutcome::Rejected;
        }
    }
    for (const Step& step : *steps) {
        const QString& k = step.keyword;
        if (k == QLatin1String("user")) {
            userId = step.value;
        } else if (k == QLatin1String("password")) {
            password = qEnvironmentVariable(step.value.mid(4).toLocal8Bit().constData());
        } else if (k == QLatin1String("datafile")) {
            dataFile = step.value;
        } else if (k == QLatin1String("browsedata")) {
            browseDataFile();
        } else if (k == QLatin1String("driver") || k == QLatin1String("product") ||
                   k == QLatin1String("browseproduct")) {
            // Checked while the steps run, not in the checking pass, because an earlier BrowseData
            // step in the same answer can enable these fields. A rejection here leaves the earlier
            // steps applied.
            if (!m_detailsEnabled) {
                *error = QStringLiteral("the driver list and Product are disabled");
                return DialogOutcome::Rejected;
            }
            if (k == QLatin1String("driver"))
                selectDriver(step.value);
            else if (k == QLatin1String("product"))
                product = step.value;
            else
                browseProduct();
        } else if (k == QLatin1String("test")) {
            testConnection();
            // When the company information asked to end the program, the dialog is accepted at
            // once and later steps are skipped.
            if (m_endProgram)
                return DialogOutcome::Accepted;
        } else if (k == QLatin1String("close")) {
            // close() returns false only for a refused MYOX file, which keeps the dialog open.
            return close() ? DialogOutcome::Accepted : DialogOutcome::StillOpen;
        }
    }
    // An answer without Close leaves the dialog open after its steps have run.
    return DialogOutcome::StillOpen;
}

bool RunDataSourceDialog(CompanyFileState& state, CompanyFile& file, platform::Ui& ui) {
    DataSourceDialog dialog(state, file, ui);
    dialog.load();
    ui.showDialog(dialog);
    // False when a reconnect inside the dialog asked to end the program.
    return !dialog.endProgramRequested();
}

}  // namespace qm
