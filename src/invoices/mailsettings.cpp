/*
 * Reads and writes the mail settings in a QSettings store under the Mail/ keys, finds the mail
 * password, and builds the text that stops an invoice run when mail cannot be sent. The password
 * comes from the environment variable or, failing that, the credential store. CheckMailTransport
 * ties these together: it loads the settings through the per-user store and reads the password
 * only when a user is set. It then passes any store error to MailSetupProblem and drops the
 * password from the result when a problem is found.
 */
#include "invoices/mailsettings.h"

#include "loaders/datastate.h"
#include "platform/credentialstore.h"
#include "shell/userstore.h"

#include <QSettings>
#include <QStringList>

namespace qm {

namespace {

const QString KeyServer = QStringLiteral("Mail/Server");
const QString KeyPort = QStringLiteral("Mail/Port");
const QString KeySecurity = QStringLiteral("Mail/Security");
const QString KeyUser = QStringLiteral("Mail/User");
const QString KeySender = QStringLiteral("Mail/SenderAddress");

}  // namespace

MailSettings LoadMailSettings(QSettings& store) {
    MailSettings s;
    s.Server = store.value(KeyServer).toString().trimmed();
    bool ok = false;
    // Port keeps three states. A number that parses is used as is, an empty or missing entry
    // becomes 0 (the usual port), and any other text becomes -1, which MailSetupProblem reports as
    // out of range. For example "587" gives 587, "" gives 0 and "abc" gives -1.
    const int port = store.value(KeyPort).toString().trimmed().toInt(&ok);
    s.Port = ok ? port : (store.value(KeyPort).toString().trimmed().isEmpty() ? 0 : -1);
    const QString security = store.value(KeySecurity).toString();
    // A blank security entry falls back to STARTTLS. An entry ParseMailSecurity does not know
    // leaves Security at its default but clears SecurityKnown, so the problem text asks for it.
    if (security.trimmed().isEmpty()) {
        s.Security = MailSecurity::StartTls;
    } else if (const auto parsed = ParseMailSecurity(security)) {
        s.Security = *parsed;
    } else {
        s.SecurityKnown = false;
    }
    s.User = store.value(KeyUser).toString().trimmed();
    s.SenderAddress = store.value(KeySender).toString().trimmed();
    return s;
}

void SaveMailSettings(QSettings& store, const MailSettings& settings) {
    store.setValue(KeyServer, settings.Server);
    store.setValue(KeyPort, settings.Port);
    store.setValue(KeySecurity, MailSecurityText(settings.Security));
    store.setValue(KeyUser, settings.User);
    store.setValue(KeySender, settings.SenderAddress);
    // sync() writes the store out at once rather than leaving it to QSettings to do later.
    store.sync();
}

MailSettings LoadMailSettings(const DataState& state) {
    return LoadMailSettings(*OpenUserStore(state));
}

void SaveMailSettings(const DataState& state, const MailSettings& settings) {
    SaveMailSettings(*OpenUserStore(state), settings);
}

QString MailPasswordKey(const MailSettings& settings) {
    return QStringLiteral("SMTPPassword:") + settings.User + u'@' + settings.Server;
}

bool ReadMailPassword(const MailSettings& settings, platform::CredentialStore& store,
                      QString* password, QString* error) {
    error->clear();
    // The variable wins over the credential store whenever it is set, even to an empty string, so
    // a scripted run needs no stored password.
    if (qEnvironmentVariableIsSet(MailPasswordVariable())) {
        *password = qEnvironmentVariable(MailPasswordVariable());
        return true;
    }
    switch (store.read(MailPasswordKey(settings), password, error)) {
        case platform::SecretStatus::Found:
            return true;
        case platform::SecretStatus::NotFound:
            // A missing entry is not an error: the text is cleared so the problem names only the
            // missing password, while Failed keeps the store's reason.
            error->clear();
            return false;
        case platform::SecretStatus::Failed:
            return false;
    }
    return false;
}

QString MailSetupProblem(const MailSettings& settings, bool passwordAvailable) {
    return MailSetupProblem(settings, passwordAvailable, QString());
}

MailTransportCheck CheckMailTransport(const DataState& state, platform::CredentialStore& store) {
    MailTransportCheck check;
    check.Settings = LoadMailSettings(state);
    // With no user the server takes mail without logging in, so no password is looked for and
    // havePassword stays true.
    bool havePassword = true;
    QString storeError;
    if (!check.Settings.User.isEmpty())
        havePassword = ReadMailPassword(check.Settings, store, &check.Password, &storeError);
    check.Problem = MailSetupProblem(check.Settings, havePassword, storeError);
    // A password is handed back only in a result that can send mail.
    if (!check.Problem.isEmpty())
        check.Password.clear();
    return check;
}

QString MailSetupProblem(const MailSettings& settings, bool passwordAvailable,
                         const QString& storeError) {
    QStringList missing;
    if (settings.Server.isEmpty())
        missing << QStringLiteral("the mail server (SMTP) name");
    // 0 stands for the usual port and passes. Any other value outside 1..65535 is reported,
    // including the -1 of an unreadable entry.
    if (settings.Port != 0 && (settings.Port < 1 || settings.Port > 65535))
        missing << QStringLiteral("a mail server port from 1 to 65535");
    if (!settings.SecurityKnown)
        missing << QStringLiteral("the connection security (none, STARTTLS or TLS)");
    if (!IsPlainMailAddress(settings.SenderAddress))
        missing << QStringLiteral("the sender's email address");
    if (!settings.User.isEmpty() && !passwordAvailable)
        missing << QStringLiteral("the mail password of user ") + settings.User +
                       QStringLiteral(" (for scripted runs: the environment variable ") +
                       QString::fromLatin1(MailPasswordVariable()) + u')' +
                       (storeError.isEmpty()
                            ? QString()
                            : QStringLiteral("; the credential store did not answer: ") +
                                  storeError);
    if (missing.isEmpty())
        return {};

    // The message uses CRLF line ends and lists each missing item indented under the request to
    // set it up.
    const QString lineEnd = QStringLiteral("\r\n");
    QString text = QStringLiteral(
                       "The XML file is to be emailed, but sending email is not set "
                       "up.") +
                   lineEnd + QStringLiteral("Please set up in Setup / Mail Settings:") + lineEnd;
    for (const QString& item : missing) text += QStringLiteral("   - ") + item + lineEnd;
    return text;
}

}  // namespace qm
