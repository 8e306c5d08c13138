#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace qm::app {

// The program's command line: global options, then an optional command and its arguments.
//   quillmere [--data-folder DIR] [--now "YYYY-MM-DD HH:MM:SS"] [--answers FILE]
//             [--transcript FILE] [COMMAND [ARGS...]]
struct CommandLine {
    QString dataFolder;              // empty: the platform's per-user folder
    std::optional<QDateTime> now;    // fixes the program's clock
    QString answersFile;             // scripted answers for every window shown
    QString transcriptFile;          // JSON Lines record of the windows shown
    QString command;                 // empty: the desktop program
    QStringList arguments;           // after the command
};

using CommandFunction = int (*)(const CommandLine&);

// The arguments a command hands to its Qt application object: the program's name only, since
// the command line has been read already. Must outlive the application object.
struct ApplicationArguments {
    int argc = 1;
    char name[10] = "quillmere";
    char* argv[2] = {name, nullptr};
};

// Each command's source file registers itself with a static instance of this.
struct CommandRegistration {
    CommandRegistration(const char* name, const char* usage, CommandFunction function);
};

}  // namespace qm::app
