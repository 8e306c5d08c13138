#pragma once

#include <QString>

namespace qm {

struct CompanyFileState;
namespace platform {
class CredentialStore;
class Ui;
}  // namespace platform

// Keeps the company file password in the operating system's credential store instead of the
// settings file. One entry per data folder, so each settings file has its own password.
// Where no credential store can be reached the password is kept in ConnectionSettings for this
// program run only, and the user is told so once per program run.
class PasswordKeeper {
public:
    PasswordKeeper(CompanyFileState& state, platform::CredentialStore& store, platform::Ui& ui);

    // At start-up, after the settings file is read. A password found in the settings file is
    // moved into the credential store and, once a lasting store holds it, the settings file is
    // rewritten at once without it (the user is told when that fails);
    // otherwise the stored password is put into ConnectionSettings::Password (none when the
    // store cannot be read).
    void LoadPassword();
    // Keeps ConnectionSettings::Password in the credential store (an empty password removes
    // the entry). Called where the settings are saved. Does nothing when the password is the
    // one already kept (or there is none and none was kept), so a user who never typed a
    // password never hears about the store.
    void SavePassword();

    // The entry's key for the current data folder.
    QString key() const;
    bool toldUser() const { return m_told; }

private:
    void tellOnce(const QString& error);

    CompanyFileState& m_state;
    platform::CredentialStore& m_store;
    platform::Ui& m_ui;
    QString m_kept;  // the password the store holds for this data folder, as far as known
    bool m_told = false;
};

// The message shown when the password is in the credential store but the settings file could
// not be rewritten without it.
QString PasswordStillInFileMessage(const QString& path, const QString& error);

// The message shown once when the credential store cannot keep the password.
QString PasswordNotKeptMessage(const QString& storeError);

}  // namespace qm
