/*
 * Builds a group's statement e-mail and sends it to the group's head office, both as a standalone
 * call and as one step of a statement run. StatementMailSubject and StatementMailBody compose the
 * text. SendStatementMail finds the head office card, reads its address, asks for confirmation,
 * hands the message to a MailSender and records the attempt. StatementMailStep wraps this:
 * prepare() must run before deliver(), because deliver() does nothing unless prepare() left a
 * sender in m_transport. Every outcome reaches the user through the Ui's messages.
 */
#include "commands/statementmail.h"

#include "commands/appstate.h"
#include "loaders/addresses.h"
#include "loaders/datastate.h"
#include "platform/ui.h"
#include "shell/outputrecords.h"
#include "shell/runfailure.h"

namespace qm {

QString StatementMailSubject(const QString& notesSubject, const QString& companyName,
                             const QString& periodFrom, const QString& periodTo) {
    // A whitespace-only subject counts as absent, but a non-blank one is returned untrimmed. For
    // example, "  " with company C and period P1 to P2 gives "Statement C P1 to P2".
    if (!notesSubject.trimmed().isEmpty())
        return notesSubject;
    return QStringLiteral("Statement %1 %2 to %3").arg(companyName, periodFrom, periodTo);
}

QString StatementMailBody(const QString& companyName, const StatementMailFacts& facts) {
    // CRLF line ends give this layout: the sentence naming the group, a blank line, the balance
    // line, a blank line, then the company name followed by a final line end.
    const QString lineEnd = QStringLiteral("\r\n");
    return QStringLiteral("Please find attached the statement for %1 for the period %2 to %3.")
               .arg(facts.Group, facts.PeriodFrom, facts.PeriodTo) +
           lineEnd + lineEnd + QStringLiteral("Balance: ") + facts.Balance + lineEnd + lineEnd +
           companyName + lineEnd;
}

StatementMailResult SendStatementMail(DataState& state, QueryRunner& runner, platform::Ui& ui,
                                      platform::MailSender& sender, const QString& from,
                                      const StatementMailFacts& facts,
                                      const ConfirmStatementMail& confirm) {
    StatementMailResult result;
    const CardTable& cards = state.tables.Cards;
    // The card position is checked before indexing. A missing card gives NoAddress with HeadOffice
    // left empty, and deliver() relies on that to choose its "no head office" wording.
    if (!cards.contains(facts.HeadOfficeCard)) {
        result.Outcome = StatementMailResult::Outcome::NoAddress;
        result.Problem = QStringLiteral("no head office found for %1").arg(facts.Group);
        return result;
    }
    const CardRow& headOffice = cards[facts.HeadOfficeCard];
    result.HeadOffice = headOffice.Name;
    // LoadEmail fills result.To through its out-parameter. Trimming afterwards makes a
    // whitespace-only address count as missing. HeadOffice is already set here, so the message can
    // name the card.
    LoadEmail(runner, headOffice.CardRecordID, result.To);
    result.To = result.To.trimmed();
    if (result.To.isEmpty()) {
        result.Outcome = StatementMailResult::Outcome::NoAddress;
        result.Problem = QStringLiteral("the head office %1 of %2 has no e-mail address")
                             .arg(headOffice.Name, facts.Group);
        return result;
    }
    // An empty confirm callback sends without asking. Declined returns before anything is sent or
    // recorded.
    if (confirm && !confirm(result.To)) {
        result.Outcome = StatementMailResult::Outcome::Declined;
        result.Problem = QStringLiteral("the statement was kept back");
        return result;
    }
    platform::MailMessage message;
    message.from = from;
    message.to = result.To;
    message.subject =
        StatementMailSubject(LoadEmailSubject(runner, headOffice.CardRecordID),
                             state.company.CompanyName, facts.PeriodFrom, facts.PeriodTo);
    message.body = StatementMailBody(state.company.CompanyName, facts);
    message.attachmentPath = facts.AttachmentPath;

    // RecordMail runs whether or not the transport accepted the message, passing sent.ok and the
    // error. mailHandedOver is called only after a successful send.
    const platform::MailResult sent = sender.send(message);
    RecordMail(state, ui, message.to, message.subject, message.attachmentPath, sent.ok, sent.error,
               {facts.Group, facts.PeriodFrom, facts.PeriodTo});
    if (sent.ok) {
        result.Outcome = StatementMailResult::Outcome::Sent;
        ui.mailHandedOver(message.to, message.subject, message.attachmentPath);
    } else {
        result.Outcome = StatementMailResult::Outcome::Failed;
        // The transport's raw error is kept in Reply apart from Problem, so deliver() can show it
        // on its own line.
        result.Reply = sent.error;
        result.Problem = QStringLiteral("the statement could not be emailed to %1: %2")
                             .arg(message.to, sent.error);
    }
    return result;
}

StatementMailStep::StatementMailStep(AppState& state, QueryRunner& runner, platform::Ui& ui,
                                     TransportFactory transport)
    : m_state(state), m_runner(runner), m_ui(ui), m_transportFactory(std::move(transport)) {}

StatementMailStep::~StatementMailStep() = default;

bool StatementMailStep::prepare() {
    // The transport is reset on every call. If e-mailing is switched off, a sender from an earlier
    // run is not reused, and deliver() then returns at once.
    m_transport = MailTransport();
    if (!m_state.EmailStatements)
        return true;
    // With no factory, the transport stays default with no sender, so the run is refused below.
    if (m_transportFactory)
        m_transport = m_transportFactory();
    if (!m_transport.Sender) {
        // The generic text is used only when the factory gave no Problem of its own.
        const QString problem = m_transport.Problem.isEmpty()
                                    ? QStringLiteral("No mail transport is set up.")
                                    : m_transport.Problem;
        m_ui.message(problem + QStringLiteral("\r\n\r\nUntick \"Email each statement to its "
                                              "Head Office\" to produce statements without "
                                              "sending them."),
                     MailSetupTitle(), platform::Icon::Exclamation);
        return false;
    }
    return true;
}

void StatementMailStep::deliver(const StatementMailFacts& facts, bool printedOnPaper) {
    if (!m_transport.Sender)
        return;
    const QString lineEnd = QStringLiteral("\r\n");
    // An empty path means the run wrote no file. The user is told only when the statement was
    // printed; otherwise nothing is said.
    if (facts.AttachmentPath.isEmpty()) {
        if (printedOnPaper)
            m_ui.message(QStringLiteral("The statement of %1 went to the printer, so it was not "
                                        "emailed.")
                                 .arg(facts.Group) +
                             lineEnd + lineEnd +
                             QStringLiteral("Choose \"PDF file\" in Printer Selection, or an Excel "
                                            "file, to email a statement."),
                         NotSentTitle(), platform::Icon::Information);
        return;
    }
    // The lambda captures facts and m_ui by reference. This is sound because SendStatementMail
    // calls it only while deliver() is still running.
    auto confirm = [&](const QString& to) {
        const QString question =
            QStringLiteral("Please confirm that the statement of %1 should be emailed to:")
                .arg(facts.Group) +
            lineEnd + QStringLiteral("   ") + to + lineEnd + lineEnd +
            QStringLiteral("   Shall we send the file?");
        return m_ui.message(question, ConfirmTitle(), platform::Icon::Question,
                            platform::Buttons::YesNo) == platform::Button::Yes;
    };
    StatementMailResult mail;
    // When the wrapper reports failure, the switch is skipped. Without this, the
    // default-constructed result would read as Failed with an empty address.
    if (!WithRunFailureShown(m_ui, [&] {
            mail = SendStatementMail(m_state, m_runner, m_ui, *m_transport.Sender,
                                     m_transport.SenderAddress, facts, confirm);
        }))
        return;
    switch (mail.Outcome) {
        case StatementMailResult::Outcome::Sent:
            m_ui.message(
                QStringLiteral("The statement of %1 was emailed to %2.").arg(facts.Group, mail.To),
                SentTitle(), platform::Icon::Information);
            break;
        case StatementMailResult::Outcome::Declined:
            // A declined send shows nothing further, since the user chose it.
            break;
        case StatementMailResult::Outcome::NoAddress:
            // An empty HeadOffice means the card itself was missing. A filled one means the card
            // exists but has no address.
            m_ui.message((mail.HeadOffice.isEmpty()
                              ? QStringLiteral("No head office was found for %1, so its statement "
                                               "was not emailed.")
                                    .arg(facts.Group)
                              : QStringLiteral("The head office of %1 (%2) has no email address, "
                                               "so its statement was not emailed.")
                                    .arg(facts.Group, mail.HeadOffice)) +
                             lineEnd + lineEnd +
                             QStringLiteral("Please set up the Email address of the head office "
                                            "card's first address. The statement is in:") +
                             lineEnd + facts.AttachmentPath,
                         NotSentTitle(), platform::Icon::Exclamation);
            break;
        case StatementMailResult::Outcome::Failed:
            m_ui.message(QStringLiteral("The statement of %1 could not be emailed to %2.")
                                 .arg(facts.Group, mail.To) +
                             lineEnd + lineEnd + mail.Reply + lineEnd + lineEnd +
                             QStringLiteral("The statement is in:") + lineEnd +
                             facts.AttachmentPath,
                         NotSentTitle(), platform::Icon::Critical);
            break;
    }
}

}  // namespace qm
