#pragma once

#include <QByteArray>
#include <QString>

namespace qm {

// Opens the file for reading and closes it again at once: true when that worked, false on
// any failure (missing file, bad path, no permission, a folder). On failure *errorNumber,
// when given, receives the failure's QFileDevice::FileError code; on success it is 0.
bool FileExists(const QString& path, int* errorNumber = nullptr);

// Whether the path names an existing folder.
bool FolderExists(const QString& path);

// The folder path with exactly one trailing "/": an empty text stays empty, otherwise every
// trailing "/" is removed and one is appended.
QString WithTrailingBackslash(const QString& path);

}  // namespace qm
