#pragma once

#include "invoices/mailsettings.h"
#include "platform/mailsender.h"

#include <QString>
#include <functional>
#include <memory>

namespace qm {

struct AppState;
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
    enum class Outcome { Sent, NoAddress, Declined, Failed } Outcome = Outcome::Failed;
    QString To;
    QString HeadOffice;  // the head office card's name; empty when none was found
    QString Problem;     // why it was not sent
    QString Reply;    // the transport's reason when it refused the message
};

// Asked with the address before the statement goes; false keeps it back.
using ConfirmStatementMail = std::function<bool(const QString& to)>;

// Sends the statement to the head office's e-mail address (the one held with its first
// address) from `from` through `sender`, and records the send or the transport's refusal in
// the register. A head office without an address is not sent anything (and not recorded as a
// send): the result says so; so is a statement `confirm` keeps back. A failed query raises
// QueryFailed.
StatementMailResult SendStatementMail(DataState& state, QueryRunner& runner, platform::Ui& ui,
                                      platform::MailSender& sender, const QString& from,
                                      const StatementMailFacts& facts,
                                      const ConfirmStatementMail& confirm = {});

// The e-mail step of the windows' statement run, on when Preferences asks for each statement
// to be e-mailed to its head office: the mail transport is checked before anything is
// written; once the run has put its PDF file or workbook on disk, the statement goes to the
// head office after the user confirms the address, and the outcome is shown (and recorded).
class StatementMailStep {
public:
    // Gives the mail transport; asked by prepare() when statements are to be e-mailed.
    using TransportFactory = std::function<MailTransport()>;

    StatementMailStep(AppState& state, QueryRunner& runner, platform::Ui& ui,
                      TransportFactory transport);
    ~StatementMailStep();
    StatementMailStep(const StatementMailStep&) = delete;
    StatementMailStep& operator=(const StatementMailStep&) = delete;

    // After Preferences closed with OK: true when the run may go on (statements are not to be
    // e-mailed, or the transport is ready); otherwise the user is told what is not set up
    // (title "Email not set up") and the run is to stop before it writes anything.
    bool prepare();
    // After the run: e-mails the file it completed. A statement printed on paper is not sent
    // (the user is told); a run that wrote nothing sends nothing.
    void deliver(const StatementMailFacts& facts, bool printedOnPaper);

    // The titles of the step's messages.
    static QString ConfirmTitle() { return QStringLiteral("Email Statement"); }
    static QString SentTitle() { return QStringLiteral("Statement Emailed"); }
    static QString NotSentTitle() { return QStringLiteral("Statement Not Emailed"); }

private:
    AppState& m_state;
    QueryRunner& m_runner;
    platform::Ui& m_ui;
    TransportFactory m_transportFactory;
    MailTransport m_transport;  // opened by prepare() when mail is to go
};

}  // namespace qm
