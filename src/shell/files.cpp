#include "shell/files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qm {

bool FileExists(const QString& path, int* errorNumber)
{
    if (errorNumber) *errorNumber = 0;
    int error = QFileDevice::OpenError;
    if (!path.isEmpty() && !QFileInfo(path).isDir()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            file.close();
            return true;
        }
        error = file.error();
    }
    if (errorNumber) *errorNumber = error;
    return false;
}

bool FolderExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString WithTrailingBackslash(const QString& path)
{
    if (path.isEmpty()) return path;
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == u'/') --end;
    return path.left(end) + u'/';
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    // Unbuffered, so that a short write shows in write()'s count: a buffered save file can
    // lose the tail of a short write and still commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error) *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush() || file.size() != bytes.size()) {
        if (error)
            *error = file.error() != QFileDevice::NoError
                         ? file.errorString()
                         : QStringLiteral("Could not write the whole file %1").arg(path);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace qm
