#include "platform/safefile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#endif

namespace qm::platform {

namespace {

// Flushes the file's data to the medium; the system's reason on failure, else empty.
QString SyncHandle(int handle) {
#ifdef Q_OS_UNIX
    if (handle >= 0 && ::fsync(handle) != 0 && errno != EINVAL && errno != ENOTSUP)
        return QString::fromLocal8Bit(std::strerror(errno));
#elif defined(Q_OS_WIN)
    if (handle >= 0 && ::_commit(handle) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
#else
    Q_UNUSED(handle);
#endif
    return {};
}

// Makes a rename inside the folder last across a power cut (best effort: not every file
// system lets a folder be synced).
void SyncFolder(const QString& folder) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

}  // namespace

// Forwards every write to SafeFile::write, so a write that stops short fails as a whole.
class SafeFile::Device final : public QIODevice {
public:
    explicit Device(SafeFile& file) : m_file(file) { QIODevice::open(WriteOnly | Unbuffered); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (m_file.write(QByteArray::fromRawData(data, qsizetype(size))))
            return size;
        setErrorString(m_file.m_writeError);
        return -1;
    }

private:
    SafeFile& m_file;
};

SafeFile::SafeFile(const QString& path) : m_path(path) {}

SafeFile::~SafeFile() {
    cancel();
}

bool SafeFile::open(QString* error) {
    m_file = std::make_unique<QSaveFile>(m_path);
    m_written = 0;
    m_shortWrite = false;
    m_writeError.clear();
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = m_file->errorString();
        m_file.reset();
        return false;
    }
    m_device = std::make_unique<Device>(*this);
    return true;
}

QIODevice& SafeFile::device() {
    return *m_device;
}

bool SafeFile::write(const QByteArray& bytes) {
    if (!m_file || m_shortWrite)
        return false;
    // A write the system cuts short is tried again for the rest: that either goes on or
    // fails with the system's reason ("No space left on device", "File too large").
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 count = m_file->write(bytes.constData() + done, bytes.size() - done);
        if (count <= 0) {
            m_shortWrite = true;
            m_writeError = failureText();
            return false;
        }
        done += count;
    }
    m_written += done;
    return true;
}

QString SafeFile::failureText() const {
    if (!m_writeError.isEmpty())
        return m_writeError;
    if (m_file && m_file->error() != QFileDevice::NoError)
        return m_file->errorString();
    return QStringLiteral("The file %1 could not be written in full.").arg(m_path);
}

bool SafeFile::commit(QString* error) {
    if (!m_file) {
        if (error)
            *error = QStringLiteral("The file %1 is not open.").arg(m_path);
        return false;
    }
    // Every write went through the device unbuffered, so its position is the count of bytes
    // accepted, and the file on disk must hold exactly that many.
    QString why;
    if (m_shortWrite || m_file->error() != QFileDevice::NoError)
        why = failureText();
    else if (m_file->size() != m_written || m_file->pos() != m_written)
        why = QStringLiteral("The file %1 could not be written in full.").arg(m_path);
    else
        why = SyncHandle(m_file->handle());
    if (why.isEmpty() && !m_file->commit())
        why = m_file->errorString().isEmpty() ? failureText() : m_file->errorString();
    else if (!why.isEmpty())
        m_file->cancelWriting();
    m_device.reset();
    m_file.reset();
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    SyncFolder(QFileInfo(m_path).absolutePath());
    return true;
}

void SafeFile::cancel() {
    m_device.reset();
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
}

bool WriteFileSafely(const QString& path, const QByteArray& bytes, QString* error) {
    SafeFile file(path);
    if (!file.open(error))
        return false;
    if (!file.write(bytes)) {
        QString why;
        file.commit(&why);  // refuses, and says why
        if (error)
            *error = why;
        return false;
    }
    return file.commit(error);
}

bool SyncFileToDisk(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QString why = SyncHandle(file.handle());
    if (!why.isEmpty() && error)
        *error = why;
    return why.isEmpty();
}

void SyncFolderOf(const QString& path) {
    SyncFolder(QFileInfo(path).absolutePath());
}

namespace {

// A leftover of a save last written more than ten minutes ago: no save going on now in another
// program run still writes it.
bool IsStaleLeftover(const QFileInfo& file) {
    return file.lastModified().toUTC() < QDateTime::currentDateTimeUtc().addSecs(-600);
}

}  // namespace

void RemoveStaleTemporaryFiles(const QString& folder, const QString& nameFilter) {
    const QFileInfoList leftovers =
        QDir(folder).entryInfoList({nameFilter}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& leftover : leftovers)
        if (IsStaleLeftover(leftover))
            QFile::remove(leftover.absoluteFilePath());
}

void RemoveStaleSaveTemporaries(const QString& folder, const QRegularExpression& targetName) {
    const QRegularExpression temporary(
        QStringLiteral("\\A(?:%1)\\.[A-Za-z0-9]{6}\\z").arg(targetName.pattern()));
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& file : files)
        if (temporary.match(file.fileName()).hasMatch() && IsStaleLeftover(file))
            QFile::remove(file.absoluteFilePath());
}

bool IsSameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    struct stat first {};
    struct stat second {};
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
#else
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() &&
           first.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#endif
}

}  // namespace qm::platform
