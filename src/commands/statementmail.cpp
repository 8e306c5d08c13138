#include "commands/statementmail.h"

#include "loaders/addresses.h"
#include "loaders/datastate.h"
#include "platform/ui.h"
#include "shell/outputrecords.h"

namespace qm {

QString StatementMailSubject(const QString& notesSubject, const QString& companyName,
                             const QString& periodFrom, const QString& periodTo) {
    if (!notesSubject.trimmed().isEmpty())
        return notesSubject;
    return QStringLiteral("Statement %1 %2 to %3").arg(companyName, periodFrom, periodTo);
}

QString StatementMailBody(const QString& companyName, const StatementMailFacts& facts) {
    const QString lineEnd = QStringLiteral("\r\n");
    return QStringLiteral("Please find attached the statement for %1 for the period %2 to %3.")
               .arg(facts.Group, facts.PeriodFrom, facts.PeriodTo) +
           lineEnd + lineEnd + QStringLiteral("Balance: ") + facts.Balance + lineEnd + lineEnd +
           companyName + lineEnd;
}

StatementMailResult SendStatementMail(DataState& state, QueryRunner& runner, platform::Ui& ui,
                                      platform::MailSender& sender, const QString& from,
                                      const StatementMailFacts& facts) {
    StatementMailResult result;
    const CardTable& cards = state.tables.Cards;
    if (!cards.contains(facts.HeadOfficeCard)) {
        result.Outcome = StatementMailResult::Outcome::NoAddress;
        result.Problem = QStringLiteral("no head office found for %1").arg(facts.Group);
        return result;
    }
    const CardRow& headOffice = cards[facts.HeadOfficeCard];
    LoadEmail(runner, headOffice.CardRecordID, result.To);
    result.To = result.To.trimmed();
    if (result.To.isEmpty()) {
        result.Outcome = StatementMailResult::Outcome::NoAddress;
        result.Problem = QStringLiteral("the head office %1 of %2 has no e-mail address")
                             .arg(headOffice.Name, facts.Group);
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

    const platform::MailResult sent = sender.send(message);
    RecordMail(state, ui, message.to, message.subject, message.attachmentPath, sent.ok, sent.error,
               {facts.Group, facts.PeriodFrom, facts.PeriodTo});
    if (sent.ok) {
        result.Outcome = StatementMailResult::Outcome::Sent;
        ui.mailHandedOver(message.to, message.subject, message.attachmentPath);
    } else {
        result.Outcome = StatementMailResult::Outcome::Failed;
        result.Problem = QStringLiteral("the statement could not be emailed to %1: %2")
                             .arg(message.to, sent.error);
    }
    return result;
}

}  // namespace qm
