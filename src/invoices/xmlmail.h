#pragma once

#include "platform/mailsender.h"

#include <QString>
#include <functional>

namespace qm {

namespace platform {
class Ui;
}

enum class XmlMailDecision { Send, NoSend };

// Asks whether the XML file should be emailed to `address`. Answering No asks again whether
// the file should really not be sent; No there goes back to the first question, so the
// dialogue only ends with Yes in either box (or when the user interface asks the run to
// stop, which counts as not sending).
XmlMailDecision ConfirmXmlMail(platform::Ui& ui, const QString& address);

// The message that carries the XML file to the head office.
platform::MailMessage XmlMailMessage(const QString& from, const QString& to, const QString& subject,
                                     const QString& attachmentPath);

// What the transport made of a message, told before the run goes on.
using MailOutcome =
    std::function<void(const platform::MailMessage& message, const platform::MailResult& result)>;

// The confirmation dialogue and, when confirmed, the sending of the file through `sender`;
// `outcome`, when given, hears how the send went. Returns the decision. A failed send raises
// RunError naming the recipient and the reason; the file itself is left as it is.
XmlMailDecision ConfirmAndSendXml(platform::Ui& ui, platform::MailSender& sender,
                                  const platform::MailMessage& message,
                                  const MailOutcome& outcome = {});

}  // namespace qm
