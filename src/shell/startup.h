#pragma once

#include "shell/connectionsettings.h"

#include <QString>
#include <QStringList>

namespace qm {

struct ShellState;
namespace platform {
class Ui;
}

// Where the settings file lives, chosen from the operating system's product name.
enum class DataFolderChoice {
    FixedFolder,  // the fixed per-user folder (every current system)
    AppFolder     // the application's own folder (the two oldest Windows releases)
};

// The product name as start-up shortens it: a name containing "XP" becomes "XP", then one
// containing "Vista" becomes "Vista", then a leading "Microsoft" is dropped (the blank after
// it stays).
QString ShortenOsProductName(const QString& productName);

// The data folder choice for a product name as read from the system (not yet shortened):
// the application folder for "XP" and "Vista", the fixed folder for anything else,
// including an empty name.
DataFolderChoice ChooseDataFolder(const QString& productName);

// The operating system's product name from the Windows registry; empty on any failure and
// on systems without a registry.
QString ReadOsProductName();

// What start-up needs from the machine it runs on.
struct StartupEnvironment {
    QString appFolder;           // folder of the executable
    QString fixedFolder;         // the fixed per-user data folder
    QString dataFolderOverride;  // from the command line; empty when not given
    QString osProductName;       // as read from the system
};

// The environment of this program run: the executable's folder, the per-user configuration
// folder ".../Quillmere" and the system's product name.
StartupEnvironment SystemStartupEnvironment(const QString& dataFolderOverride);

// The data folder start-up settles on (no trailing separator): the command line's folder, or
// the fixed per-user folder, or on the oldest systems the application folder.
QString StartupDataFolder(const StartupEnvironment& environment);

// The files a program run reads and never writes: the settings file in the data folder start-up
// settles on and the company file that file names (either may not exist yet). `connection`,
// when given, receives the connection settings read from that file.
QStringList ProgramInputFiles(const StartupEnvironment& environment,
                              ConnectionSettings* connection = nullptr);

// Runs the program's start-up: chooses and creates the data folder (moving a settings file
// left in the application folder by an older installation), writes the default settings file
// when there is none, reads the settings file into state, shows the "App Path" message when
// Debug is "ON", repairs missing and out-of-range settings and fills the month tables.
// A failure of one step is absorbed and start-up goes on with the next.
void RunStartup(ShellState& state, platform::Ui& ui, const StartupEnvironment& environment);

// The repairs start-up makes to the settings just read (each test on the value read).
void RepairSettings(ShellState& state);

}  // namespace qm
