// quillmere [--data-folder DIR] [--answers FILE] [--transcript FILE] settings
// Starts up as the program does (writing the default settings file when there is none,
// reading it and repairing it) and prints the settings the program would run with, in the
// settings file's own layout. No window is opened; a message shown during start-up is
// answered from the answers file and recorded in the transcript (standard error unless
// --transcript names a file), so that standard output holds only the settings.
#include "app/commands.h"
#include "commands/appstate.h"
#include "connection/companyfile.h"
#include "platform/scriptedsession.h"
#include "shell/settingsfile.h"
#include "shell/startup.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace qm::app {

namespace {

int RunSettings(const CommandLine& line) {
    ApplicationArguments arguments;
    QCoreApplication application(arguments.argc, arguments.argv);
    QTextStream err(stderr);

    if (!line.arguments.isEmpty()) {
        err << "quillmere: settings takes no arguments\n";
        return 64;
    }

    platform::ScriptedSession session(
        line.answersFile, line.transcriptFile, line.now,
        platform::ScriptedSession::DefaultTranscript::StandardError,
        RunInputFiles(SystemStartupEnvironment(line.dataFolder), *CreateOdbcApi()));
    if (!session.ok())
        return session.finish(64);

    {
        platform::ScriptedUi& ui = session.ui();
        AppState state;
        RunStartup(state, ui, SystemStartupEnvironment(line.dataFolder));

        QTextStream out(stdout);
        out << SettingsFileText(state.settings, state.connection, u"\n");
        out.flush();
    }
    return session.finish(0);
}

static CommandRegistration registration("settings",
                                        "settings    print the settings the program starts with",
                                        RunSettings);

}  // namespace

}  // namespace qm::app
