#pragma once

#include <QHash>
#include <QString>

namespace qm::platform {

// The outcome of reading a secret.
enum class SecretStatus {
    Found,
    NotFound,  // the store works but holds nothing under the key
    Failed     // the store could not be reached or refused; the error text says why
};

// Secrets (the company file password) kept by the operating system's credential store,
// never in the settings file. Every call finishes before it returns.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    virtual SecretStatus read(const QString& key, QString* secret, QString* error) = 0;
    // True when the secret is kept; otherwise *error says why.
    virtual bool write(const QString& key, const QString& secret, QString* error) = 0;
    // True when nothing is kept under the key afterwards (also when nothing was).
    virtual bool remove(const QString& key, QString* error) = 0;
    // Whether a kept secret outlasts this program run (so a copy elsewhere may go).
    virtual bool lasting() const { return true; }
};

// Keeps secrets in memory for this program run only: the fallback where no credential store
// can be reached, and the store of tests.
class MemoryCredentialStore final : public CredentialStore {
public:
    // `lasting`: stands in for a store that outlasts the program run (for tests).
    explicit MemoryCredentialStore(bool lasting = false) : m_lasting(lasting) {}
    bool lasting() const override { return m_lasting; }
    SecretStatus read(const QString& key, QString* secret, QString* error) override {
        const auto it = m_secrets.constFind(key);
        if (it == m_secrets.constEnd())
            return SecretStatus::NotFound;
        *secret = *it;
        return SecretStatus::Found;
    }
    bool write(const QString& key, const QString& secret, QString* error) override {
        m_secrets.insert(key, secret);
        return true;
    }
    bool remove(const QString& key, QString* error) override {
        m_secrets.remove(key);
        return true;
    }

private:
    QHash<QString, QString> m_secrets;
    bool m_lasting = false;
};

}  // namespace qm::platform
