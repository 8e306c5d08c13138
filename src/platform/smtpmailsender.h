#pragma once

#include "platform/clock.h"
#include "platform/mailsender.h"
#include "platform/mailtransport.h"

namespace qm::platform {

// Sends mail to an SMTP server with libcurl: a plain text body and one attached file as a
// MIME message, with Date and Message-ID headers of its own. The connection is plain,
// upgraded with STARTTLS (which must succeed) or TLS from the start, as the settings say;
// server certificates are checked against the system's trusted authorities. Logs in when a
// user is set. Error texts never contain the password.
class SmtpMailSender final : public MailSender {
public:
    SmtpMailSender(MailSettings settings, QString password, const Clock& clock);

    MailResult send(const MailMessage& message) override;

    // Seconds to wait for the connection and for the whole conversation.
    void setTimeouts(int connectSeconds, int totalSeconds);

    // Trusts the certificate authorities of this PEM file instead of the system's (a company's
    // own mail server certificate authority).
    void setCertificateAuthorities(const QString& pemFile) { m_caFile = pemFile; }

    // The server's address as libcurl is given it ("smtp://host:port" or "smtps://...").
    QString url() const;

private:
    MailSettings m_settings;
    QString m_password;
    const Clock& m_clock;
    int m_connectTimeout = 30;
    int m_totalTimeout = 300;
    QString m_caFile;
};

// A header value made safe for one header line: line breaks become blanks, and text beyond
// ASCII is carried as an RFC 2047 encoded word.
QByteArray MailHeaderValue(const QString& value);

}  // namespace qm::platform
