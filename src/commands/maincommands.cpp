/*
 * Implements the main window's commands and its company information dialog. MainCommands holds
 * references to the shared AppState, the company file and the UI. load() connects, reads the
 * company information, then records a snapshot of the settings as Exit would write them;
 * settingsChanged compares against that snapshot so closeRequested knows whether to ask. Both runs
 * pass requireConnection, set the report code and help context, and call the Run set from outside.
 * Help requests pass a help context to the shared help viewer.
 */
#include "commands/maincommands.h"

#include "commands/appstate.h"
#include "commands/historydialog.h"
#include "commands/preferencesdialog.h"
#include "connection/companyfile.h"
#include "connection/datasourcedialog.h"
#include "connection/password.h"
#include "connection/readcompanyinfo.h"
#include "invoices/mailsettingsdialog.h"
#include "platform/credentialstore.h"
#include "shell/help.h"
#include "shell/settingsfile.h"
#include "shell/userstore.h"
#include "shell/version.h"
#include "statements/formatsdialog.h"

#include <QSettings>

namespace qm {

CompanyInformationDialog::CompanyInformationDialog(AppState& state) : m_state(state) {
    // The dialog works with the last month of the financial year, while the settings keep the
    // first. FirstMonth 7 gives last month 6, and FirstMonth 1, or any value outside 2..12, gives
    // 12.
    const int first = m_state.settings.FirstMonth;
    m_lastMonth = first >= 2 && first <= 12 ? first - 1 : 12;
}

QStringList CompanyInformationDialog::items() const {
    QStringList months;
    // LongMonthName is read from index 1, so items() has January at index 0 and applyAnswer adds 1
    // to the index it finds.
    for (int m = 1; m <= 12; ++m) months << m_state.LongMonthName[size_t(m)];
    return months;
}

QString CompanyInformationDialog::companyName() const {
    return m_state.company.CompanyName;
}

void CompanyInformationDialog::setLastMonth(int month) {
    if (month >= 1 && month <= 12)
        m_lastMonth = month;
}

void CompanyInformationDialog::ok() {
    // The inverse of the constructor: last month 12 wraps to first month 1, and last month 6 gives
    // 7.
    m_state.settings.FirstMonth = m_lastMonth == 12 ? 1 : m_lastMonth + 1;
}

platform::DialogOutcome CompanyInformationDialog::applyAnswer(const QString& answer,
                                                              QString* error) {
    const QString text = answer.trimmed();
    if (text.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0)
        return platform::DialogOutcome::Rejected;
    if (text.compare(QLatin1String("OK"), Qt::CaseInsensitive) != 0) {
        // Any answer other than OK or Cancel must be exactly one of the twelve names, letter case
        // included. A match chooses that month and then acts as OK.
        const int index = items().indexOf(text);
        if (index < 0) {
            if (error)
                *error = QStringLiteral("\"%1\" is not a month name").arg(text);
            return platform::DialogOutcome::Rejected;
        }
        setLastMonth(index + 1);
    }
    ok();
    return platform::DialogOutcome::Accepted;
}

MainCommands::MainCommands(AppState& state, CompanyFile& file, platform::Ui& ui,
                           PasswordKeeper* passwords)
    : m_state(state), m_file(file), m_ui(ui), m_passwords(passwords) {}

void MainCommands::load() {
    if (!m_state.Connected) {
        m_file.OpenCompanyFile();
        if (m_state.Connected) {
            // Company information is read only right after a successful open. EndProgram sets the
            // flag the caller checks through endRequested, and an invalid file is closed again,
            // leaving the program unconnected.
            const CompanyInfoOutcome outcome = ReadCompanyFileInfo(m_state, m_file, m_ui);
            if (outcome == CompanyInfoOutcome::EndProgram)
                m_endRequested = true;
            else if (outcome == CompanyInfoOutcome::Invalid)
                m_file.Close();
        }
    }
    // What the company file set at loading is not a change of the user's.
    settingsSaved();
}

bool MainCommands::connected() const {
    return m_state.Connected;
}

QString MainCommands::connectionText() const {
    const QString& path = m_state.connection.DataFile;
    if (m_state.Connected)
        return QStringLiteral("Connected: ") +
               (path.isEmpty() ? m_state.company.CompanyName : path);
    return path.isEmpty() ? QStringLiteral("Not connected: no company file chosen")
                          : QStringLiteral("Not connected: ") + path;
}

QString MainCommands::connectHint() const {
    if (m_state.Connected)
        return QString();
    return (m_state.connection.DataFile.isEmpty()
                ? QStringLiteral("Quillmere is not connected to a company file yet.\n")
                : QStringLiteral("Quillmere could not open its company file.\n")) +
           QStringLiteral("Choose it in Setup / MYOB Connection, or click Connect.");
}

bool MainCommands::requireConnection(const QString& command) {
    if (m_state.Connected)
        return true;
    const QString crLf = QStringLiteral("\r\n");
    const QString& path = m_state.connection.DataFile;
    platform::MessageRequest request;
    request.title = NotConnectedTitle();
    request.text =
        QStringLiteral(
            "Quillmere is not connected to a company file, so %1 cannot be "
            "produced.")
            .arg(command) +
        crLf + crLf +
        (path.isEmpty() ? QStringLiteral("No company file has been chosen yet.")
                        : QStringLiteral("The company file %1 could not be opened.").arg(path)) +
        crLf + crLf + QStringLiteral("Open Setup / MYOB Connection now?");
    request.buttons = platform::Buttons::YesNo;
    request.icon = platform::Icon::Exclamation;
    request.helpContext = kHelpGettingStarted;
    // The help context is switched to getting started for as long as the message is up, so F1
    // pressed then opens that page. It is restored afterwards.
    const int context = m_helpContext;
    m_helpContext = kHelpGettingStarted;
    const platform::Button answer = m_ui.showMessage(request);
    m_helpContext = context;
    if (answer == platform::Button::Yes)
        companyFileConnection();
    // Always false, even after Yes has opened the connection dialog, so the command that asked
    // stops and must be started again.
    return false;
}

QString MainCommands::labelText() const {
    return m_state.company.CompanyName.isEmpty() ? QStringLiteral("Quillmere")
                                                 : m_state.company.CompanyName;
}

QString MainCommands::StatusText() {
    return QStringLiteral("Quillmere v") + ProgramVersion();
}

void MainCommands::statements() {
    if (!requireConnection(QStringLiteral("statements")))
        return;
    m_helpContext = kHelpStatements;
    m_state.ReportCode = QStringLiteral("GRST");
    Settings& s = m_state.settings;
    // StatementFormat 0 means no format has been chosen: the user is sent to format selection and
    // the run does not start.
    if (s.StatementFormat == 0) {
        m_ui.message(QStringLiteral("Please select a Statement Format\r\n\r\n"
                                    "Use Setup / Statement Formats\r\n\r\n"),
                     QStringLiteral("Select a format"));
        formatSelection();
        return;
    }
    // True for an empty text or one made only of spaces; tabs and other whitespace count as
    // content.
    auto blank = [](const QString& text) {
        qsizetype i = 0;
        while (i < text.size() && text[i] == u' ') ++i;
        return i == text.size();
    };
    if (blank(s.GroupBoxText) || blank(s.StoreBoxText)) {
        m_ui.message(QStringLiteral("Please set up your Group definitions.\r\n\r\n"
                                    "Use Setup / Preferences / Groups\r\n\r\n"),
                     QStringLiteral("Setting up Preferences"));
        preferences();
        return;
    }
    // Reset to -1 before every run, so no value left by an earlier run carries into this one.
    s.PrintToPrinter = -1;
    if (m_statementRun) {
        m_statementRun(m_state);
    } else {
        m_ui.message(QStringLiteral("Statements cannot be produced by this version of "
                                    "Quillmere yet."),
                     QStringLiteral("Statements"), platform::Icon::Information);
    }
    // The help context returns to idle only after the run returns, so F1 during the run opens the
    // statements page.
    m_helpContext = kHelpIdle;
}

void MainCommands::invoices() {
    if (!requireConnection(QStringLiteral("invoices")))
        return;
    m_helpContext = kHelpInvoices;
    m_state.ReportCode = QStringLiteral("INV");
    m_state.settings.PrintToPrinter = -1;
    if (m_invoiceRun) {
        m_invoiceRun(m_state);
    } else {
        m_ui.message(QStringLiteral("Electronic invoices cannot be produced by this version of "
                                    "Quillmere yet."),
                     QStringLiteral("Invoices"), platform::Icon::Information);
    }
    m_helpContext = kHelpIdle;
}

bool MainCommands::exit(QString* error) {
    // The password is saved before the settings file, so it is kept even when writing the settings
    // fails. The snapshot is refreshed only after a successful save, so settingsChanged stays true
    // on failure.
    if (m_passwords)
        m_passwords->SavePassword();
    if (!SaveSettingsFile(m_state, error))
        return false;
    settingsSaved();
    return true;
}

QString MainCommands::settingsSnapshot() const {
    // The connection password is part of the snapshot, so changing only the password still counts
    // as a change.
    return SettingsFileText(m_state.settings, m_state.connection) + u'\n' +
           m_state.connection.Password;
}

bool MainCommands::settingsChanged() const {
    return settingsSnapshot() != m_savedSettings;
}

bool MainCommands::closeRequested() {
    if (!settingsChanged())
        return true;
    const platform::Button answer = m_ui.message(
        QStringLiteral("Save the changes to your settings?"), QStringLiteral("Quillmere"),
        platform::Icon::Question, platform::Buttons::YesNoCancel);
    // No skips saving and lets the window close. Yes saves through exit and keeps the window open
    // when that fails.
    if (answer == platform::Button::Cancel)
        return false;
    if (answer == platform::Button::Yes) {
        QString error;
        if (!exit(&error)) {
            m_ui.message(QStringLiteral("The settings could not be saved.\r\n\r\n") + error,
                         QStringLiteral("Quillmere"), platform::Icon::Critical);
            return false;
        }
    }
    return true;
}

void MainCommands::companyInformation() {
    CompanyInformationDialog dialog(m_state);
    m_ui.showDialog(dialog);
}

void MainCommands::formatSelection() {
    FormatsDialog dialog(m_state.settings, m_ui);
    dialog.setHelpHandler([this](int topic) { showHelp(topic); });
    m_ui.showDialog(dialog);
}

void MainCommands::companyFileConnection() {
    if (!RunDataSourceDialog(m_state, m_file, m_ui))
        m_endRequested = true;
}

void MainCommands::preferences(int firstTab) {
    PreferencesDialog dialog(m_state, m_file, m_ui, firstTab);
    dialog.open();
    m_ui.showDialog(dialog);
}

void MainCommands::helpContents() {
    showHelp(kHelpContents);
}

void MainCommands::contextHelp() {
    showHelp(m_helpContext);
}

void MainCommands::showHelp(int context) {
    ShowHelpTopic(m_ui, m_helpViewer, HelpFolder(m_state), context);
}

void MainCommands::mailSettings() {
    // Without a credential store set, the dialog gets a store that lives only for this call. A
    // password entered there is gone once the dialog closes.
    platform::MemoryCredentialStore runOnly;
    MailSettingsDialog dialog(m_state, m_credentials ? *m_credentials : runOnly, m_ui);
    m_ui.showDialog(dialog);
}

void MainCommands::history() {
    HistoryDialog dialog(m_state, m_ui);
    dialog.setHelpHandler([this] { showHelp(kHelpHistory); });
    // The window is shown only when the register could be read; otherwise load has already told
    // the user why.
    if (dialog.load())
        m_ui.showDialog(dialog);
}

void MainCommands::StoreWindowPosition(const AppState& state, const QRect& geometry,
                                       bool minimised) {
    // A minimised window's geometry is not written, so the store keeps the last position recorded
    // while not minimised.
    if (minimised)
        return;
    auto store = OpenUserStore(state);
    store->beginGroup(QStringLiteral("Settings"));
    store->setValue(QStringLiteral("MainLeft"), QString::number(geometry.left()));
    store->setValue(QStringLiteral("MainTop"), QString::number(geometry.top()));
    store->setValue(QStringLiteral("MainWidth"), QString::number(geometry.width()));
    store->setValue(QStringLiteral("MainHeight"), QString::number(geometry.height()));
    store->endGroup();
    // The values are written as text under the Settings group; sync writes them out at once.
    store->sync();
}

}  // namespace qm
