#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace qm {

struct ShellState;

// The file name of the per-user store inside a data folder given on the command line.
inline QString UserStoreFileName() {
    return QStringLiteral("user-settings.ini");
}

// Opens the per-user settings store (window position, mail transport, date-format choice):
// the INI file at storePath when one is set, so that a run with its own data folder keeps
// everything in that folder; otherwise the platform's own per-user store of the program
// (organisation and application "Quillmere").
std::unique_ptr<QSettings> OpenUserStore(const QString& storePath);
std::unique_ptr<QSettings> OpenUserStore(const ShellState& state);

// The statement workbook layout kept as [Statements] WorkbookLayout = Basic or Full; anything
// else, or nothing, reads as Basic.
enum class WorkbookLayout;
WorkbookLayout LoadWorkbookLayout(QSettings& store);
WorkbookLayout LoadWorkbookLayout(const ShellState& state);
// Stores the layout; true when the store took it.
bool StoreWorkbookLayout(const ShellState& state, WorkbookLayout layout);

// Whether the windows' statement run e-mails each statement to its head office, kept as
// [Statements] EmailToHeadOffice = true or false; nothing reads as false.
bool LoadEmailStatements(QSettings& store);
bool LoadEmailStatements(const ShellState& state);
// Stores the choice; true when the store took it.
bool StoreEmailStatements(const ShellState& state, bool email);

}  // namespace qm
