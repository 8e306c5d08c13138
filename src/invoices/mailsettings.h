#pragma once

#include "platform/mailsender.h"
#include "platform/mailtransport.h"

#include <QString>
#include <memory>
#include <optional>

class QSettings;

namespace qm {

struct DataState;
namespace platform {
class CredentialStore;
}

// The mail transport's own settings type lives with the transport.
using platform::DefaultMailPort;
using platform::IsPlainMailAddress;
using platform::MailSecurity;
using platform::MailSecurityText;
using platform::MailSettings;
using platform::ParseMailSecurity;

MailSettings LoadMailSettings(QSettings& store);
void SaveMailSettings(QSettings& store, const MailSettings& settings);
// The same through the program's per-user store.
MailSettings LoadMailSettings(const DataState& state);
void SaveMailSettings(const DataState& state, const MailSettings& settings);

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
MailTransportCheck CheckMailTransport(const DataState& state, platform::CredentialStore& store);

// The mail transport a run sends its file with.
struct MailTransport {
    std::unique_ptr<platform::MailSender> Sender;  // null when mail cannot be sent
    QString SenderAddress;
    QString Problem;  // when Sender is null: the message naming what to set up
};

}  // namespace qm
