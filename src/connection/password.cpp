/*
 * Keeps the company file password in a credential store entry named after the data folder, so it
 * does not have to stay in the settings file. LoadPassword runs first: it either moves a password
 * from the settings into the store or fills the settings from the store, and it records what the
 * store holds in m_kept. SavePassword compares against m_kept, so it writes only after a real
 * change. Every store failure goes through tellOnce, which shows the warning at most once per
 * PasswordKeeper.
 */
#include "connection/password.h"

#include "connection/companyfilestate.h"
#include "platform/credentialstore.h"
#include "platform/ui.h"
#include "shell/files.h"
#include "shell/settingsfile.h"

namespace qm {

QString PasswordNotKeptMessage(const QString& storeError) {
    QString text = QStringLiteral(
        "The company file password cannot be kept in this computer's credential store, so it "
        "is kept only until Quillmere ends.\r\nEnter it again in the data source window the "
        "next time you start Quillmere.");
    // A store that gives no reason leaves the message without its trailing "said:" paragraph.
    if (!storeError.isEmpty())
        text += QStringLiteral("\r\n\r\nThe credential store said: ") + storeError;
    return text;
}

QString PasswordStillInFileMessage(const QString& path, const QString& error) {
    return QStringLiteral(
               "The company file password is now kept in this computer's credential "
               "store, but it could not be removed from the settings file %1: %2")
        .arg(path, error);
}

PasswordKeeper::PasswordKeeper(CompanyFileState& state, platform::CredentialStore& store,
                               platform::Ui& ui)
    : m_state(state), m_store(store), m_ui(ui) {}

QString PasswordKeeper::key() const {
    // For example, data folder "C:\Data" gives "ODBCPassword@C:\Data", and each folder gets its
    // own entry.
    return QStringLiteral("ODBCPassword@") + m_state.DataFolder;
}

void PasswordKeeper::LoadPassword() {
    QString& password = m_state.connection.Password;
    QString error;
    if (!password.isEmpty()) {
        // On a failed write m_kept is left unchanged, so a later SavePassword with the same
        // password tries the store again.
        if (!m_store.write(key(), password, &error)) {
            tellOnce(error);
            return;
        }
        m_kept = password;
        if (m_store.lasting()) {
            // Safely kept: the clear-text copy leaves the settings file now, not at Exit.
            const QString path = WithTrailingBackslash(m_state.DataFolder) + SettingsFileName();
            if (!RemovePasswordFromSettingsFile(path, &error))
                m_ui.message(PasswordStillInFileMessage(path, error), QStringLiteral("Password"),
                             platform::Icon::Exclamation);
        }
        return;
    }
    // A store that cannot be read leaves the password empty; the user hears about the store
    // only when there is a password it cannot keep.
    QString stored;
    // Any status other than Found leaves both the password and m_kept empty, with no message.
    if (m_store.read(key(), &stored, &error) == platform::SecretStatus::Found) {
        password = stored;
        m_kept = stored;
    }
}

void PasswordKeeper::SavePassword() {
    const QString& password = m_state.connection.Password;
    // This also covers an empty password when nothing was kept, so a user without a password never
    // touches the store.
    if (password == m_kept)
        return;
    QString error;
    // An empty password deletes the entry instead of writing an empty secret.
    const bool kept =
        password.isEmpty() ? m_store.remove(key(), &error) : m_store.write(key(), password, &error);
    if (kept)
        m_kept = password;
    else
        tellOnce(error);
}

void PasswordKeeper::tellOnce(const QString& error) {
    // After the first warning, later failures are ignored without any message.
    if (m_told)
        return;
    m_told = true;
    m_ui.message(PasswordNotKeptMessage(error), QStringLiteral("Password"),
                 platform::Icon::Exclamation);
}

}  // namespace qm
