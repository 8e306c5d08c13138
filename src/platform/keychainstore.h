#pragma once

#include "platform/credentialstore.h"

namespace qm::platform {

// The operating system's credential store through QtKeychain (the Secret Service on Linux,
// the Keychain on macOS, the Credential Manager on Windows). Secrets are never written in
// clear text as a fallback. Each call runs its job to the end in a local event loop, so it
// needs a QCoreApplication.
class KeychainStore final : public CredentialStore {
public:
    explicit KeychainStore(QString service = QStringLiteral("Quillmere"));

    SecretStatus read(const QString& key, QString* secret, QString* error) override;
    bool write(const QString& key, const QString& secret, QString* error) override;
    bool remove(const QString& key, QString* error) override;

private:
    QString m_service;
};

}  // namespace qm::platform
