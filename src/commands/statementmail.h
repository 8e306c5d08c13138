#pragma once

#include "platform/mailsender.h"

#include <QString>

namespace qm {

struct DataState;
class QueryRunner;
namespace platform {
class Ui;
}

// A group's statement as it goes to the group's head office by e-mail.
struct StatementMailFacts {
    QString Group;
    qint32 HeadOfficeCard = 0;  // card position
    QString PeriodFrom;         // as the statement shows them
    QString PeriodTo;
    QString Balance;         // plain decimal text, as the register keeps it
    QString AttachmentPath;  // the statement's file
};

// The subject: the text the head office's notes give after EMAIL SUBJECT (between double
// quotes), else "Statement <company> <period>" with the period as "<from> to <to>".
QString StatementMailSubject(const QString& notesSubject, const QString& companyName,
                             const QString& periodFrom, const QString& periodTo);

// The plain-text body: the group, the period and the balance.
QString StatementMailBody(const QString& companyName, const StatementMailFacts& facts);

// How sending one statement went.
struct StatementMailResult {
    enum class Outcome { Sent, NoAddress, Failed } Outcome = Outcome::Failed;
    QString To;
    QString Problem;  // why it was not sent
};

// Sends the statement to the head office's e-mail address (the one held with its first
// address) from `from` through `sender`, and records the send or the transport's refusal in
// the register. A head office without an address is not sent anything (and not recorded as a
// send): the result says so. A failed query raises QueryFailed.
StatementMailResult SendStatementMail(DataState& state, QueryRunner& runner, platform::Ui& ui,
                                      platform::MailSender& sender, const QString& from,
                                      const StatementMailFacts& facts);

}  // namespace qm
