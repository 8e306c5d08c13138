#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;
class QRegularExpression;
class QSaveFile;

namespace qm::platform {

// A file that replaces the one at its path only once it is complete on disk. Its device is
// unbuffered, so a write that stops short (disk full, file size limit, a read-only medium)
// shows in that write's count and is remembered; commit() then refuses. commit() also checks
// that the file on disk holds every byte written, syncs it, renames it into place and syncs
// the folder. Until commit() succeeds the earlier file of that name stays as it was; a file
// never committed is discarded, also by the destructor.
class SafeFile {
public:
    explicit SafeFile(const QString& path);
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Creates the temporary file beside the target; false with the system's reason.
    bool open(QString* error);
    // The device to write through (write-only, each write goes out whole or fails with the
    // system's reason); valid after a successful open().
    QIODevice& device();
    // Writes all of bytes; false (and the file spoiled for commit) when fewer went out.
    bool write(const QByteArray& bytes);
    // Puts the complete file in place; false with the system's reason otherwise, the earlier
    // file then untouched and the temporary file gone.
    bool commit(QString* error);
    // Discards what was written.
    void cancel();

    const QString& path() const { return m_path; }

private:
    class Device;
    QString failureText() const;

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<Device> m_device;
    QString m_writeError;
    qint64 m_written = 0;
    bool m_shortWrite = false;
};

// Replaces the file at path with bytes through a SafeFile; false with *error on failure.
bool WriteFileSafely(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Syncs a file another library wrote to the medium; false with the system's reason.
bool SyncFileToDisk(const QString& path, QString* error);
// Makes a rename into the folder of path last across a power cut (best effort).
void SyncFolderOf(const QString& path);

// Removes the temporary files of saves that never finished (a program killed while saving)
// from the folder: files whose names match the filter and that were last written more than
// ten minutes ago, so a save going on now in another program run keeps its file.
void RemoveStaleTemporaryFiles(const QString& folder, const QString& nameFilter);

// Removes from the folder the temporaries a save file leaves when the program is killed while
// saving on a system without nameless temporary files: files named after a target (a whole
// name matching targetName) with "." and six letters or digits added, last written more than
// ten minutes ago. Only for targets whose names no user would give a file of their own.
void RemoveStaleSaveTemporaries(const QString& folder, const QRegularExpression& targetName);

// Whether the two paths name the same existing file (links followed, compared by device and
// file number where the system has them). A path that does not exist is never the same.
bool IsSameFile(const QString& a, const QString& b);

}  // namespace qm::platform
