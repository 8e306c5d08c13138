#include "platform/keychainstore.h"

#include <qt6keychain/keychain.h>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace qm::platform {

namespace {

// Where the credential store is reached over the session bus (the Secret Service, KWallet),
// the reason there is none, found the way the bus's clients look for it: its address in the
// environment, the bus socket in the user's runtime folder, or a display to start one for.
// A machine without any of them (a server running scheduled jobs) has no store to ask, and
// asking would only load the store's client libraries to find that out. Empty when a bus may
// be there.
QString NoSessionBusReason() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ||
        !qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")))
        return {};
    return QStringLiteral(
        "There is no session bus to reach it (no DBUS_SESSION_BUS_ADDRESS, no bus in "
        "XDG_RUNTIME_DIR, no display).");
#else
    return {};
#endif
}

// Runs a job to its end. A store that does not answer within two minutes (a locked keyring
// waiting for a prompt nobody sees) counts as unreachable.
bool runJob(QKeychain::Job& job, QString* error) {
    if (const QString reason = NoSessionBusReason(); !reason.isEmpty()) {
        if (error)
            *error = reason;
        return false;
    }
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    if (!finished) {
        if (error)
            *error = QStringLiteral("The credential store did not answer.");
        return false;
    }
    if (job.error() != QKeychain::NoError && error)
        *error = job.errorString();
    return job.error() == QKeychain::NoError;
}

}  // namespace

KeychainStore::KeychainStore(QString service) : m_service(std::move(service)) {}

SecretStatus KeychainStore::read(const QString& key, QString* secret, QString* error) {
    QKeychain::ReadPasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    if (runJob(job, error)) {
        *secret = job.textData();
        return SecretStatus::Found;
    }
    return job.error() == QKeychain::EntryNotFound ? SecretStatus::NotFound : SecretStatus::Failed;
}

bool KeychainStore::write(const QString& key, const QString& secret, QString* error) {
    QKeychain::WritePasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    job.setTextData(secret);
    return runJob(job, error);
}

bool KeychainStore::remove(const QString& key, QString* error) {
    QKeychain::DeletePasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    QString why;
    if (runJob(job, &why) || job.error() == QKeychain::EntryNotFound)
        return true;
    if (error)
        *error = why;
    return false;
}

}  // namespace qm::platform
