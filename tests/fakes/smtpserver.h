/*
 * Gives end-to-end tests a real mail server to send to. FreePort picks a loopback port, and the
 * SmtpServer constructor starts aiosmtpd on it with the sink as handler, polling with Accepts
 * until the port takes connections; ready() reports whether that happened. Received mail is read
 * back as JSON files from the server's temporary folder through message() and messageCount(), and
 * both the folder and the process live as long as the object.
 */
#pragma once

// An SMTP server for tests: aiosmtpd on 127.0.0.1 with the tests' mail sink
// (tests/platform/smtpsink.py), which writes every message it receives into a folder.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

namespace qm::testing {

// A TCP port on 127.0.0.1 that nothing listens on at the moment.
inline int FreePort() {
    // Binding to port 0 lets the kernel pick an unused port, which getsockname then reports; the
    // socket is closed before returning, so the port is only free, not reserved. Returns 0 when
    // binding or reading the address fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

inline bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An SMTP server on 127.0.0.1 (aiosmtpd) that writes what it receives into a folder.
class SmtpServer {
public:
    explicit SmtpServer(const QStringList& tlsArguments = {}) {
        m_port = FreePort();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Puts the test data's platform folder on the module path so the `-c smtpsink.Sink`
        // handler can be imported.
        environment.insert(QStringLiteral("PYTHONPATH"),
                           QStringLiteral(QUILLMERE_TEST_DATA "/platform"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(
            QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral("-m"), QStringLiteral("aiosmtpd"), QStringLiteral("-n"),
                        QStringLiteral("-l"), QStringLiteral("127.0.0.1:%1").arg(m_port)} +
                tlsArguments +
                QStringList{QStringLiteral("-c"), QStringLiteral("smtpsink.Sink"),
                            m_folder.path()});
        // Polls every 100 ms for up to 20 seconds and stops early once the process has exited; if
        // the port never accepts, ready() stays false.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 20000 && m_process.state() != QProcess::NotRunning) {
            if (Accepts(m_port)) {
                m_ready = true;
                break;
            }
            QThread::msleep(100);
        }
    }
    // Asks the server to stop, and kills it if it has not exited within 5 seconds.
    ~SmtpServer() {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool ready() const { return m_ready; }
    int port() const { return m_port; }

    // The n-th message received (1-based), waiting a little for it to be written.
    QJsonObject message(int n) const {
        // If message-N.json has not appeared after 10 seconds, ReadFile gives an empty array and
        // the result is an empty JSON object.
        const QString path = m_folder.filePath(QStringLiteral("message-%1.json").arg(n));
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(path) && timer.elapsed() < 10000) QThread::msleep(50);
        return QJsonDocument::fromJson(ReadFile(path)).object();
    }
    int messageCount() const {
        return int(QDir(m_folder.path())
                       .entryList({QStringLiteral("message-*.json")}, QDir::Files)
                       .size());
    }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
    bool m_ready = false;
};

}  // namespace qm::testing
