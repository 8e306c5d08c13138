// quillmere [--data-folder DIR] [--now "YYYY-MM-DD HH:MM:SS"]
// The desktop program: start-up, then the main window until the user leaves it. --now fixes
// the runs' clock (today's date, file names), so a run can be repeated exactly.
#include "app/commands.h"
#include "app/runs.h"
#include "commands/appstate.h"
#include "commands/maincommands.h"
#include "connection/companyfile.h"
#include "connection/password.h"
#include "desktop/datasourcewindow.h"
#include "desktop/desktophelpviewer.h"
#include "desktop/mainwindow.h"
#include "desktop/progresswindow.h"
#include "desktop/widgetui.h"
#include "desktop/windows.h"
#include "loaders/progressthrottle.h"
#include "platform/clock.h"
#include "platform/keychainstore.h"
#include "platform/qtoutputdevices.h"
#include "platform/sqlregister.h"
#include "shell/help.h"
#include "shell/startup.h"

#include <QApplication>

namespace qm::app {

namespace {

int RunDesktop(const CommandLine& line) {
    ApplicationArguments arguments;
    QApplication application(arguments.argc, arguments.argv);
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    QApplication::setOrganizationName(QStringLiteral("Quillmere"));
    desktop::RegisterWindows();

    desktop::WidgetUi ui;
    AppState state;
    RunStartup(state, ui, SystemStartupEnvironment(line.dataFolder));
    platform::KeychainStore keychain;
    PasswordKeeper passwords(state, keychain, ui);
    passwords.LoadPassword();

    CompanyFile file(state, ui);
    MainCommands commands(state, file, ui, &passwords);
    // The user guide opens in the system's web browser from the program's own help folder.
    desktop::DesktopHelpViewer helpViewer(HelpFolder(state));
    commands.setHelpViewer(&helpViewer);
    commands.setCredentialStore(&keychain);
    desktop::DataSourceWindow::setHelpHandler(
        [&commands](int context, QWidget*) { commands.showHelp(context); });
    ui.setHelpHandler([&commands](int context) { commands.showHelp(context); });
    platform::SystemClock systemClock;
    std::optional<platform::FixedClock> fixedClock;
    if (line.now)
        fixedClock.emplace(*line.now);
    const platform::Clock& clock =
        fixedClock ? static_cast<const platform::Clock&>(*fixedClock) : systemClock;
    // Every document and e-mail of the program run goes into the data folder's register.
    platform::SqlRegister outputRegister(platform::SqlRegister::PathIn(state.DataFolder), clock);
    QString registerError;
    if (outputRegister.open(&registerError))
        state.Recording.Register = &outputRegister;
    else
        ui.message(QStringLiteral("The register of documents cannot be opened - ") + registerError,
                   QStringLiteral("Register"), platform::Icon::Exclamation);
    desktop::ProgressWindow progressWindow;
    ProgressThrottle progress(progressWindow);
    platform::QtOutputDevices devices;
    commands.setStatementRun(MakeStatementRun(file, ui, clock, progress, devices, &keychain));
    commands.setInvoiceRun(MakeInvoiceRun(file, ui, clock, progress, devices, keychain));
    desktop::MainWindow window(commands);
    ui.setParentWindow(&window);
    window.onClose = [&state](const QRect& geometry, bool minimised) {
        MainCommands::StoreWindowPosition(state, geometry, minimised);
    };
    window.showAndLoad();
    if (commands.endRequested())
        return 0;
    const int status = application.exec();
    state.Recording.Register = nullptr;
    return status;
}

const CommandRegistration registration("desktop", "(no command)      the desktop program",
                                       &RunDesktop);

}  // namespace

}  // namespace qm::app
