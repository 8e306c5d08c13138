#pragma once

#include "shell/connectionsettings.h"
#include "shell/settings.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace qm {

struct ShellState;

// The settings file's name inside the data folder.
inline QString SettingsFileName() {
    return QStringLiteral("Quillmere.ini");
}

// The four comment lines the rewrite places between the invoice keys and the statement
// layout keys.
QStringList SettingsCommentLines();

// Applies one line of the settings file to the settings: "key=value" with the key matched
// exactly; a line starting with "'" or holding no "=" is ignored, as is an unknown key or a
// value that cannot be converted (the setting keeps its value). Integers are read by the
// leading-number rule, rounded half to even and kept only inside -32768..32767; booleans
// take "True"/"False" in any case or a number (0 false, else true). The six ODBC keys go to
// the connection settings as text; a password found in an old file is handed over too, so
// the data source logic can move it into the credential store.
void SettingsLineParser(const QString& line, Settings& settings, ConnectionSettings& connection);

// Splits file text into lines (CR LF, LF or CR) and applies each in order.
void ApplySettingsText(const QString& text, Settings& settings, ConnectionSettings& connection);

// Reads the file (UTF-8 after a byte-order mark, Windows-1252 otherwise) and applies every
// line. False, with *error set, when the file cannot be read; the settings are then as before.
bool ReadSettingsFile(const QString& path, Settings& settings, ConnectionSettings& connection,
                      QString* error = nullptr);

// The whole file as the rewrite writes it: keys in their fixed order, the comment lines, each
// line ended by lineEnd. Texts as held, integers in decimal, booleans "True"/"False". The
// password line is always written empty: the password is never kept in this file.
QString SettingsFileText(const Settings& settings, const ConnectionSettings& connection,
                         QStringView lineEnd = u"\r\n");

// The text of the default settings file written on a first start.
QString DefaultSettingsFileText();

// Writes text to path as a settings file (Windows-1252 when every character fits, otherwise
// UTF-8 behind a byte-order mark) through a save file: on any failure the old file stays as it was,
// false is returned and *error says why.
bool WriteSettingsFile(const QString& path, const QString& text, QString* error = nullptr);

// Rewrites "Quillmere.ini" in the data folder from the program's settings. On failure the
// settings of this run are not stored and the previous file is kept.
bool SaveSettingsFile(const ShellState& state, QString* error = nullptr);

// Rewrites the settings file at path with every "ODBCPassword=" line emptied and every other
// byte as it was, through a save file. True also when no line held a password (the file is
// then not touched); false with *error when the file cannot be read or replaced.
bool RemovePasswordFromSettingsFile(const QString& path, QString* error = nullptr);

// Writes the default settings file to path.
bool WriteDefaultSettingsFile(const QString& path, QString* error = nullptr);

}  // namespace qm
