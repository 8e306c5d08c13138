#pragma once

#include <QString>

namespace qm::platform {

// One e-mail the program sends: a plain text body and at most one attached file.
struct MailMessage {
    QString from;  // sender's address
    QString to;    // recipient's address
    QString subject;
    QString body;            // plain text
    QString attachmentPath;  // full path of the file to attach; empty for none
};

// The outcome of handing a message to the mail transport.
struct MailResult {
    bool ok = false;
    QString error;  // why it failed; never holds a password
};

// Sends e-mail. Every call finishes (delivered to the transport or failed) before it returns.
class MailSender {
public:
    virtual ~MailSender() = default;
    virtual MailResult send(const MailMessage& message) = 0;
};

}  // namespace qm::platform
