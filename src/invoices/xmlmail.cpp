/*
 * Asks the user to confirm that the XML file is to be emailed, builds the message that carries it,
 * and sends it once confirmed. ConfirmAndSendXml runs the confirmation first and sends only on
 * Send. It reports the result to the optional outcome callback before a failure is raised as
 * RunError. Only after a successful send does it tell the user interface that the mail was handed
 * over.
 */
#include "invoices/xmlmail.h"

#include "platform/ui.h"
#include "shell/errors.h"

namespace qm {

XmlMailDecision ConfirmXmlMail(platform::Ui& ui, const QString& address) {
    using platform::Button;
    using platform::Buttons;
    const QString lineEnd = QStringLiteral("\r\n");
    const QString indent(10, u' ');
    const QString question =
        QStringLiteral("Please confirm that the XML file should be emailed to:") + lineEnd +
        indent + address + lineEnd + lineEnd + indent + QStringLiteral("Shall we send the file?");
    const QString makingSure =
        QStringLiteral("The file will NOT be sent - is this correct?") + lineEnd + lineEnd +
        QStringLiteral("   (if you answer YES then the file will NOT be sent)") + lineEnd;
    // The loop ends only on Yes in either box, or when a stop is requested after No in both.
    for (;;) {
        if (ui.message(question, QStringLiteral("Email XML file"), platform::Icon::None,
                       Buttons::YesNo) == Button::Yes)
            return XmlMailDecision::Send;
        if (ui.message(makingSure, QStringLiteral("Making sure"), platform::Icon::None,
                       Buttons::YesNo) == Button::Yes)
            return XmlMailDecision::NoSend;
        if (ui.stopRequested())
            return XmlMailDecision::NoSend;
    }
}

platform::MailMessage XmlMailMessage(const QString& from, const QString& to, const QString& subject,
                                     const QString& attachmentPath) {
    platform::MailMessage message;
    message.from = from;
    message.to = to;
    message.subject = subject;
    message.body = QStringLiteral("XML file attached");
    message.attachmentPath = attachmentPath;
    return message;
}

XmlMailDecision ConfirmAndSendXml(platform::Ui& ui, platform::MailSender& sender,
                                  const platform::MailMessage& message,
                                  const MailOutcome& outcome) {
    if (ConfirmXmlMail(ui, message.to) == XmlMailDecision::NoSend)
        return XmlMailDecision::NoSend;
    const platform::MailResult result = sender.send(message);
    // The callback hears failed sends too, because it runs before the throw.
    if (outcome)
        outcome(message, result);
    if (!result.ok)
        throw RunError(QStringLiteral("The XML file could not be emailed to ") + message.to +
                       QStringLiteral(": ") + result.error);
    // This is reached only when the transport reported success.
    ui.mailHandedOver(message.to, message.subject, message.attachmentPath);
    return XmlMailDecision::Send;
}

}  // namespace qm
