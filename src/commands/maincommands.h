#pragma once

#include "platform/ui.h"

#include <QRect>
#include <QString>
#include <functional>

namespace qm {

struct AppState;
class CompanyFile;
class PasswordKeeper;
namespace platform {
class Clock;
class CredentialStore;
class HelpViewer;
class Progress;
}  // namespace platform

// Help topics of the main window.
constexpr int kHelpIdle = 20;
constexpr int kHelpStatements = 100;
constexpr int kHelpInvoices = 120;

// The title of the message a run gets when no company file is open.
inline QString NotConnectedTitle() {
    return QStringLiteral("Not connected");
}

// The company information window: the company name and the last month of the financial year.
class CompanyInformationDialog final : public platform::DialogModel {
public:
    explicit CompanyInformationDialog(AppState& state);

    QString windowName() const override { return QStringLiteral("CompanyInformation"); }
    QString title() const override { return QStringLiteral("Company Information"); }
    // The twelve month names, January first.
    QStringList items() const override;
    // "<month name>" chooses the last month of the year and presses OK; "OK"; "Cancel".
    platform::DialogOutcome applyAnswer(const QString& answer, QString* error) override;
    void cancel() override {}

    QString companyName() const;
    // The chosen last month, 1..12.
    int lastMonth() const { return m_lastMonth; }
    void setLastMonth(int month);
    // "&OK": the month after the chosen one becomes the first month of the financial year.
    void ok();

private:
    AppState& m_state;
    int m_lastMonth = 3;
};

// What the main window does: its load step, the two runs, the set-up menus and Exit. The
// window only shows what this says and forwards its buttons and menus here.
class MainCommands {
public:
    // The statement and invoice runs, once the program has them.
    using Run = std::function<void(AppState&)>;

    MainCommands(AppState& state, CompanyFile& file, platform::Ui& ui, PasswordKeeper* passwords);

    void setStatementRun(Run run) { m_statementRun = std::move(run); }
    void setInvoiceRun(Run run) { m_invoiceRun = std::move(run); }
    // The viewer of the user guide; without one, help tells the user that there is none.
    void setHelpViewer(platform::HelpViewer* viewer) { m_helpViewer = viewer; }
    // Where the mail transport's password is kept (the Mail Settings dialog needs it).
    void setCredentialStore(platform::CredentialStore* store) { m_credentials = store; }

    // Connects to the company file (unless connected) and reads its information.
    void load();
    // The user declined the date format change: the program ends without saving settings.
    bool endRequested() const { return m_endRequested; }

    QString labelText() const;
    static QString StatusText();
    // The status bar's connection panel: whether the company file is open, and its path as
    // typed in Setup / MYOB Connection.
    QString connectionText() const;
    // What the main window says while no company file is open (empty once connected).
    QString connectHint() const;
    bool connected() const;
    int helpContext() const { return m_helpContext; }

    void statements();
    void invoices();
    // Exit: saves the settings file (and the password into the credential store).
    // False, with *error, when the settings could not be written; the program still ends.
    bool exit(QString* error = nullptr);
    // The window is being closed other than by Exit. With settings changed since they were
    // last read or saved, asks "Save the changes to your settings?": Yes saves as Exit does,
    // No forgets them, Cancel keeps the program open (false). True when the window may close.
    bool closeRequested();
    // Whether the settings differ from the ones last read or saved.
    bool settingsChanged() const;

    void companyInformation();
    void formatSelection();
    void companyFileConnection();
    void preferences(int firstTab = 1);
    // The mail transport through which invoice runs send their XML file.
    void mailSettings();
    // File / History: the register of documents written and e-mails sent.
    void history();

    // Help / Contents: the guide's contents page (help context 20).
    void helpContents();
    // F1: the page of the current help context (the run's page while a run is going on).
    void contextHelp();
    // Opens the page of `context` (the windows' own Help buttons).
    void showHelp(int context);

    // The window's last position, kept in the per-user store (never read back).
    static void StoreWindowPosition(const AppState& state, const QRect& geometry, bool minimised);

private:
    // True when connected; otherwise the one message saying so, offering Setup / MYOB
    // Connection (Yes opens it). `command` names what cannot be produced.
    bool requireConnection(const QString& command);
    // The settings as Exit would save them, to tell whether they changed.
    QString settingsSnapshot() const;
    void settingsSaved() { m_savedSettings = settingsSnapshot(); }

    AppState& m_state;
    CompanyFile& m_file;
    platform::Ui& m_ui;
    PasswordKeeper* m_passwords;
    Run m_statementRun;
    Run m_invoiceRun;
    platform::HelpViewer* m_helpViewer = nullptr;
    platform::CredentialStore* m_credentials = nullptr;
    int m_helpContext = kHelpIdle;
    bool m_endRequested = false;
    QString m_savedSettings;
};

}  // namespace qm
