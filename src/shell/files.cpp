/*
 * Checks paths on disk and normalises folder paths. FileExists tests by actually opening the file,
 * so it reports readability, not mere presence.
 */
#include "shell/files.h"

#include <QFile>
#include <QFileInfo>

namespace qm {

bool FileExists(const QString& path, int* errorNumber) {
    if (errorNumber)
        *errorNumber = 0;
    // OpenError is what an empty path or a folder reports, since neither reaches open.
    int error = QFileDevice::OpenError;
    if (!path.isEmpty() && !QFileInfo(path).isDir()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            file.close();
            return true;
        }
        error = file.error();
    }
    if (errorNumber)
        *errorNumber = error;
    return false;
}

bool FolderExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString WithTrailingBackslash(const QString& path) {
    if (path.isEmpty())
        return path;
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == u'/') --end;
    return path.left(end) + u'/';
}

}  // namespace qm
