// quillmere [--data-folder DIR] [--answers FILE] [--transcript FILE] settings
// Starts up as the program does (writing the default settings file when there is none,
// reading it and repairing it) and prints the settings the program would run with, in the
// settings file's own layout. No window is opened; a message shown during start-up is
// answered from the answers file and recorded in the transcript (standard error unless
// --transcript names a file), so that standard output holds only the settings.
#include "app/commands.h"
#include "platform/answersfile.h"
#include "platform/scriptedui.h"
#include "shell/appstate.h"
#include "shell/settingsfile.h"
#include "shell/startup.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace qm::app {

namespace {

int RunSettings(const CommandLine& line)
{
    int argc = 1;
    char name[] = "quillmere";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    QTextStream err(stderr);

    if (!line.arguments.isEmpty()) {
        err << "quillmere: settings takes no arguments\n";
        return 64;
    }

    std::vector<platform::AnswerEntry> answers;
    if (!line.answersFile.isEmpty()) {
        QString error;
        const auto read = platform::ReadAnswersFile(line.answersFile, &error);
        if (!read) {
            err << "quillmere: " << error << "\n";
            return 64;
        }
        answers = *read;
    }

    QFile transcript;
    if (line.transcriptFile.isEmpty() || line.transcriptFile == QLatin1String("-")) {
        if (!transcript.open(stderr, QIODevice::WriteOnly)) {
            err << "quillmere: cannot write the transcript to standard error\n";
            return 64;
        }
    } else {
        transcript.setFileName(line.transcriptFile);
        if (!transcript.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            err << "quillmere: cannot write the transcript " << line.transcriptFile << ": "
                << transcript.errorString() << "\n";
            return 64;
        }
    }

    int status = 0;
    {
        platform::ScriptedUi ui(std::move(answers), &transcript);
        AppState state;
        RunStartup(state, ui, SystemStartupEnvironment(line.dataFolder));

        QTextStream out(stdout);
        out << SettingsFileText(state.settings, state.connection, u"\n");
        out.flush();

        status = ui.exitStatus();
        if (!ui.problem().isEmpty()) {
            err.flush();
            transcript.flush();
            err << "quillmere: " << ui.problem() << "\n";
        }
    }
    return status;
}

static CommandRegistration registration(
    "settings", "settings    print the settings the program starts with", RunSettings);

}  // namespace

}  // namespace qm::app
