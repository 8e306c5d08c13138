#pragma once

#include <QString>
#include <optional>

namespace qm::platform {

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

// The mail transport: the server the program sends its mail through, kept in the per-user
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

// True when the text looks like one plain e-mail address: something, "@", something, and
// nothing that could end or add a mail header (line breaks, "<", ">", ",", ";", blanks).
bool IsPlainMailAddress(const QString& address);

}  // namespace qm::platform
