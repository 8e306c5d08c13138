#pragma once

#include <QString>
#include <optional>

class QSettings;

namespace qm {

struct AppState;
namespace platform {
class CredentialStore;
}

// How the connection to the mail server is protected.
enum class MailSecurity {
    None,      // plain SMTP
    StartTls,  // plain connection upgraded with STARTTLS, which must succeed
    Tls        // TLS from the first byte (SMTPS)
};

// "none", "starttls", "tls".
QString MailSecurityText(MailSecurity security);
// The security of its text (letter case ignored), or nothing for any other text.
std::optional<MailSecurity> ParseMailSecurity(const QString& text);
// The usual port of each kind: 25, 587, 465.
int DefaultMailPort(MailSecurity security);

// The mail transport that sends the XML file to the head office, kept in the per-user
// settings store. The password is not here: it lives in the credential store, or for
// scripted runs in the environment variable QUILLMERE_SMTP_PASSWORD.
struct MailSettings {
    QString Server;
    int Port = 0;  // 0: the usual port of the security kind
    MailSecurity Security = MailSecurity::StartTls;
    bool SecurityKnown = true;  // false when the store holds a kind the program does not know
    QString User;               // empty: the server takes mail without logging in
    QString SenderAddress;

    // The port to connect to.
    int effectivePort() const { return Port == 0 ? DefaultMailPort(Security) : Port; }
    bool operator==(const MailSettings&) const = default;
};

MailSettings LoadMailSettings(QSettings& store);
void SaveMailSettings(QSettings& store, const MailSettings& settings);
// The same through the program's per-user store.
MailSettings LoadMailSettings(const AppState& state);
void SaveMailSettings(const AppState& state, const MailSettings& settings);

// The environment variable a scripted run can give the mail password in.
inline const char* MailPasswordVariable() {
    return "QUILLMERE_SMTP_PASSWORD";
}

// The credential store entry of the mail password of this server and user.
QString MailPasswordKey(const MailSettings& settings);

// The mail password: QUILLMERE_SMTP_PASSWORD when it is set, otherwise the credential store's
// entry. False when neither holds one; *error then says why the store did not answer, if it
// failed.
bool ReadMailPassword(const MailSettings& settings, platform::CredentialStore& store,
                      QString* password, QString* error);

// Empty when mail can be sent with these settings; otherwise the message that stops an
// invoice run that is to send its XML file, naming everything still to set up.
// `passwordAvailable` tells whether a password was found for a server that needs one.
QString MailSetupProblem(const MailSettings& settings, bool passwordAvailable);
// The same, naming why the credential store gave no password when it failed to answer.
QString MailSetupProblem(const MailSettings& settings, bool passwordAvailable,
                         const QString& storeError);
// The title of that message.
inline QString MailSetupTitle() {
    return QStringLiteral("Email not set up");
}

// What an invoice run that is to email its XML file needs from the mail transport.
struct MailTransportCheck {
    MailSettings Settings;
    QString Password;  // empty when the server takes mail without logging in
    QString Problem;   // empty when mail can be sent; otherwise the message to stop with
};

// Reads the mail settings of the per-user store and the password (environment variable or
// credential store) and says whether mail can be sent. A credential store that fails to
// answer is named in the problem text (its error text never holds a password).
MailTransportCheck CheckMailTransport(const AppState& state, platform::CredentialStore& store);

// True when the text looks like one plain e-mail address: something, "@", something, and
// nothing that could end or add a mail header (line breaks, "<", ">", ",", ";", blanks).
bool IsPlainMailAddress(const QString& address);

}  // namespace qm
