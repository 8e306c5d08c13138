// "quillmere statements --email" against an SMTP server on 127.0.0.1: one message per head
// office with its statement attached, the subject rule, a head office without an address
// skipped, a refused recipient recorded as failed, and the register's view of all of it.
#include "app/batchfixture.h"
#include "fakes/smtpserver.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QJsonObject>

namespace {

// A data folder whose mail settings name no server.
using NoMailServer = qm::testing::BatchCommandTest;
using qm::testing::Result;
using qm::testing::SmtpServer;

// Hex SHA-256 of the bytes, compared with the register's "sha256" field.
QString Sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Points the data folder at a local SMTP server. It then edits the sample company so that one head
// office has no address, one address is refused and one group's notes name no subject.
class BatchMail : public qm::testing::BatchCommandTest {
protected:
    void SetUp() override {
        BatchCommandTest::SetUp();
        // The server must be listening before its port is written into the mail settings.
        ASSERT_TRUE(server.ready());
        useMailServer(server.port());
        // Tui Corner Stores' head office has no e-mail address, Southern Alps' is refused by
        // the server, and Harbourside's notes name no subject.
        const QString headOffice =
            QStringLiteral("(SELECT CardRecordID FROM Cards WHERE CardIdentification = '%1')");
        // Clears the e-mail of the address at location 1 of the card with this identification, so
        // this head office has no address to send to.
        changeCompany(QStringLiteral("UPDATE Address SET Email = '' WHERE Location = 1 AND "
                                     "CardRecordID = ") +
                      headOffice.arg(QStringLiteral("94-7788")));
        // Gives this head office an address the server refuses, so its send ends in a recorded
        // failure.
        changeCompany(QStringLiteral("UPDATE Address SET Email = 'refused@southernalps.co.nz' "
                                     "WHERE Location = 1 AND CardRecordID = ") +
                      headOffice.arg(QStringLiteral("96-3301")));
        // Replaces these notes with text that names no subject, so this group's message falls back
        // to the built subject.
        changeCompany(
            QStringLiteral("UPDATE Customers SET Notes = 'Head office, Auckland.' WHERE "
                           "CardIdentification = '94-1234'"));
    }

    // The file name an all-groups run gives a group's February statement in the output folder.
    QString pdfOf(const char* group) const {
        return QDir(out).filePath(QString::fromUtf8(group) + QStringLiteral(" 2026-02.pdf"));
    }

    SmtpServer server;
};

}  // namespace

// All groups are sent by e-mail in one run: two delivered, one refused, one with no address, and
// every statement file still written.
TEST_F(BatchMail, EveryHeadOfficeWithAnAddressGetsItsStatement) {
    QString output;
    const Result r = batch(
        {QStringLiteral("statements"), QStringLiteral("--all-groups"), QStringLiteral("--period"),
         QStringLiteral("2026-02"), QStringLiteral("--out"), out, QStringLiteral("--email")},
        &output);
    // Two groups were not sent: the run says so and ends with status 1.
    EXPECT_EQ(r.status, 1) << r.errors.toStdString();
    // The message puts the head office between these two parts, so each part is checked on its
    // own.
    EXPECT_TRUE(r.errors.contains(QLatin1String("Tui Corner Stores: the head office")) &&
                r.errors.contains(QLatin1String("has no e-mail address; not sent")))
        << r.errors.toStdString();
    EXPECT_TRUE(r.errors.contains(QLatin1String("refused@southernalps.co.nz")))
        << r.errors.toStdString();
    // Both undelivered groups are listed on one stopped line.
    EXPECT_TRUE(
        r.errors.contains(QLatin1String("stopped: Southern Alps Supermarkets, Tui Corner Stores")))
        << r.errors.toStdString();

    // Every statement was written; two were delivered, each with its own file.
    struct Expected {
        const char* group;
        const char* to;
        QString subject;
    };
    // The group whose notes name no subject gets "Statement", the company name and the period. The
    // other group's subject does not follow that pattern.
    const Expected delivered[] = {
        {"Harbourside Grocers", "invoices@harbourside.co.nz",
         QStringLiteral("Statement Kowhai Valley Foods Ltd 01/02/2026 to 28/02/2026")},
        {"Kauri Fresh Markets", "ap@kaurifresh.co.nz",
         QStringLiteral("KVF EDI invoices for Kauri Fresh")},
    };
    // The refused recipient and the head office without an address add no message, so only two
    // arrive.
    ASSERT_EQ(server.messageCount(), 2);
    // The server's message order is not relied on. Each message is matched to its expected group
    // by its first recipient.
    for (int n = 1; n <= 2; ++n) {
        const QJsonObject mail = server.message(n);
        const QString to = mail.value(QStringLiteral("rcpt_tos")).toArray().first().toString();
        const Expected* expected = nullptr;
        for (const Expected& e : delivered)
            if (to == QLatin1String(e.to))
                expected = &e;
        ASSERT_TRUE(expected) << to.toStdString();
        // Every message comes from the sender the fixture's mail settings give.
        EXPECT_EQ(mail.value(QStringLiteral("mail_from")).toString(),
                  QStringLiteral("accounts@kowhai.example"));
        const QJsonObject headers = mail.value(QStringLiteral("headers")).toObject();
        EXPECT_EQ(headers.value(QStringLiteral("Subject")).toString(), expected->subject);
        const QString body = mail.value(QStringLiteral("body")).toString();
        EXPECT_TRUE(body.contains(QLatin1String("01/02/2026 to 28/02/2026"))) << body.toStdString();
        EXPECT_TRUE(body.contains(QLatin1String("Balance: "))) << body.toStdString();
        const QJsonArray attachments = mail.value(QStringLiteral("attachments")).toArray();
        ASSERT_EQ(attachments.size(), 1);
        // The attachment is read from the path the server saved it to.
        const QByteArray sent =
            read(attachments[0].toObject().value(QStringLiteral("path")).toString());
        EXPECT_TRUE(sent.startsWith("%PDF"));
        // The attachment's bytes must equal the statement written to the output folder.
        EXPECT_TRUE(sent == read(pdfOf(expected->group))) << expected->group;
    }
    // The undelivered groups still have their statements on disk.
    for (const char* group : {"Southern Alps Supermarkets", "Tui Corner Stores"})
        EXPECT_TRUE(read(pdfOf(group)).startsWith("%PDF")) << group;

    // The register: four statements, two sends and one refusal with the server's reply.
    QJsonArray entries = history();
    int written = 0, sent = 0, failed = 0;
    for (const auto& value : entries) {
        const QJsonObject e = value.toObject();
        const QString outcome = e.value(QStringLiteral("outcome")).toString();
        const QString path = e.value(QStringLiteral("path")).toString();
        // Every entry's digest must match its file now, before any file is changed below.
        EXPECT_EQ(e.value(QStringLiteral("sha256")).toString(), Sha256(read(path)));
        // The group without an address has only its PDF entry; no MAIL entry is recorded, because
        // no send was tried.
        if (e.value(QStringLiteral("group")).toString() == QLatin1String("Tui Corner Stores")) {
            EXPECT_EQ(e.value(QStringLiteral("kind")).toString(), QStringLiteral("PDF"));
        }
        if (outcome == QLatin1String("written")) {
            ++written;
        } else if (outcome == QLatin1String("sent")) {
            ++sent;
            EXPECT_EQ(e.value(QStringLiteral("kind")).toString(), QStringLiteral("MAIL"));
        } else if (outcome == QLatin1String("failed")) {
            ++failed;
            EXPECT_EQ(e.value(QStringLiteral("recipients")).toString(),
                      QStringLiteral("refused@southernalps.co.nz"));
            EXPECT_TRUE(
                e.value(QStringLiteral("reply")).toString().contains(QLatin1String("550 5.1.1")))
                << e.value(QStringLiteral("reply")).toString().toStdString();
        }
    }
    // Four written, two sent and one failed. The skipped group adds nothing beyond its written
    // file.
    EXPECT_EQ(written, 4);
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(failed, 1);

    // Sent twice shows both sends; a statement changed since shows that it no longer matches.
    const Result again = batch({QStringLiteral("statements"), QStringLiteral("--group"),
                                QStringLiteral("Kauri Fresh Markets"), QStringLiteral("--period"),
                                QStringLiteral("2026-02"), QStringLiteral("--out"), out,
                                QStringLiteral("--email"), QStringLiteral("--replace")});
    EXPECT_EQ(again.status, 0) << again.errors.toStdString();
    {
        // Appending bytes changes this file's digest, so the register must now report it as
        // changed.
        QFile file(pdfOf("Harbourside Grocers"));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\n% changed\n");
    }
    entries = history();
    int kauriSends = 0;
    for (const auto& value : entries) {
        const QJsonObject e = value.toObject();
        // Sends are counted by recipient, which picks out both runs' entries for this head office.
        if (e.value(QStringLiteral("recipients")).toString() ==
            QLatin1String("ap@kaurifresh.co.nz"))
            ++kauriSends;
        if (e.value(QStringLiteral("path")).toString() == pdfOf("Harbourside Grocers")) {
            EXPECT_EQ(e.value(QStringLiteral("file")).toString(), QStringLiteral("changed"));
        }
    }
    EXPECT_EQ(kauriSends, 2);
    QString listing;
    // The plain history listing turns a changed digest into a readable warning.
    ASSERT_EQ(batch({QStringLiteral("history")}, &listing).status, 0);
    EXPECT_TRUE(listing.contains(QLatin1String("SHA-256 no longer matches")))
        << listing.toStdString();
}

namespace {

// The windows' statement run with "Email each statement to its Head Office" ticked.
struct WindowsMailCase {
    const char* group;
    const char* confirm;   // the answer to "Email Statement"; null: not asked
    const char* outcome;   // the title of the message that ends the run; null: none
    const char* says;      // what that message says
    const char* recorded;  // the register's outcome of the e-mail; null: no e-mail entry
};

}  // namespace

TEST_F(BatchMail, TheWindowsRunEmailsEachStatementItWritesWhenPreferencesAskForIt) {
    // Four cases: confirmed and sent; confirmed but refused; no address, so never asked; and
    // declined, so nothing is sent and nothing is recorded.
    const WindowsMailCase cases[] = {
        {"Kauri Fresh Markets", "Yes", "Statement Emailed", "was emailed to ap@kaurifresh.co.nz",
         "sent"},
        {"Southern Alps Supermarkets", "Yes", "Statement Not Emailed", "550 5.1.1", "failed"},
        {"Tui Corner Stores", nullptr, "Statement Not Emailed", "has no email address", nullptr},
        {"Harbourside Grocers", "No", nullptr, nullptr, nullptr},
    };
    ASSERT_TRUE(QDir().mkpath(out));
    // Each group is a separate windows run into the same output folder.
    for (const WindowsMailCase& c : cases) {
        SCOPED_TRACE(c.group);
        const QString pdf = pdfOf(c.group);
        // The preferences tick the option to e-mail each statement, then press OK.
        const QString before = QStringLiteral(
                                   "Preferences: ChkEmailStmt=True; OK\n"
                                   "DateRangeMth: Year ending March 2026; February; February\n"
                                   "Filter2: %1\n"
                                   "FilterTickBoxes: All\n")
                                   .arg(QString::fromUtf8(c.group));
        QString after = QStringLiteral("SelectPrinter: PDF ") + pdf +
                        QStringLiteral("\nMessage \"PDF File Created\": OK\n");
        // The confirmation answer is added only when the run is expected to ask.
        if (c.confirm)
            after += QStringLiteral("Message \"Email Statement\": %1\n")
                         .arg(QString::fromUtf8(c.confirm));
        // A declined send ends with no closing message, so none is answered.
        if (c.outcome)
            after += QStringLiteral("Message \"%1\": OK\n").arg(QString::fromUtf8(c.outcome));
        const Result r = windowsStatements(before, after);
        ASSERT_EQ(r.status, 0) << r.errors.toStdString() << r.transcript.toStdString();
        EXPECT_TRUE(read(pdf).startsWith("%PDF"));
        // Where a closing message is expected, its text must appear in the transcript.
        if (c.says)
            EXPECT_TRUE(r.transcript.contains(QString::fromUtf8(c.says)))
                << r.transcript.toStdString();
        // The address is asked for only once the statement is complete on disk.
        if (c.confirm)
            EXPECT_LT(r.transcript.indexOf(QLatin1String("PDF File Created")),
                      r.transcript.indexOf(QLatin1String("Email Statement")));
    }

    // One message went: Kauri Fresh's statement, with its subject and its file's bytes.
    ASSERT_EQ(server.messageCount(), 1);
    // Only the confirmed and accepted send reached the server.
    const QJsonObject mail = server.message(1);
    EXPECT_EQ(mail.value(QStringLiteral("rcpt_tos")).toArray().first().toString(),
              QStringLiteral("ap@kaurifresh.co.nz"));
    EXPECT_EQ(mail.value(QStringLiteral("headers"))
                  .toObject()
                  .value(QStringLiteral("Subject"))
                  .toString(),
              QStringLiteral("KVF EDI invoices for Kauri Fresh"));
    const QJsonArray attachments = mail.value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(read(attachments[0].toObject().value(QStringLiteral("path")).toString()),
              read(pdfOf("Kauri Fresh Markets")));

    // The register: the send and the refusal with the server's reply, nothing for the others.
    for (const WindowsMailCase& c : cases) {
        // history() is read afresh for each case, and only MAIL entries of that case's group are
        // counted.
        int mails = 0;
        for (const auto& value : history()) {
            const QJsonObject e = value.toObject();
            if (e.value(QStringLiteral("kind")).toString() != QLatin1String("MAIL") ||
                e.value(QStringLiteral("group")).toString() != QLatin1String(c.group))
                continue;
            ++mails;
            // Reached only when a MAIL entry exists; the count check below then fails any case
            // that expects none.
            EXPECT_EQ(e.value(QStringLiteral("outcome")).toString(), QString::fromUtf8(c.recorded));
            EXPECT_EQ(e.value(QStringLiteral("path")).toString(), pdfOf(c.group));
            EXPECT_EQ(e.value(QStringLiteral("sha256")).toString(), Sha256(read(pdfOf(c.group))));
            if (QLatin1String(c.recorded) == QLatin1String("failed"))
                EXPECT_TRUE(e.value(QStringLiteral("reply"))
                                .toString()
                                .contains(QLatin1String("550 5.1.1")));
        }
        // A case with no expected outcome must leave no MAIL entry at all.
        EXPECT_EQ(mails, c.recorded ? 1 : 0) << c.group;
    }

    // The choice is the windows' own: a command-line run without --email sends nothing.
    const Result quiet = batch({QStringLiteral("statements"), QStringLiteral("--group"),
                                QStringLiteral("Kauri Fresh Markets"), QStringLiteral("--period"),
                                QStringLiteral("2026-02"), QStringLiteral("--pdf"),
                                dir.filePath(QStringLiteral("quiet.pdf"))});
    // The e-mail preference from the windows runs does not carry into a command-line run without
    // --email.
    EXPECT_EQ(quiet.status, 0) << quiet.errors.toStdString();
    // Still the single message sent before.
    EXPECT_EQ(server.messageCount(), 1);

    // A workbook goes the same way, once it is saved.
    const QString workbook = QDir(out).filePath(QStringLiteral("kauri.xlsx"));
    // CmbOutput switches the run to a workbook. The e-mail question comes only after the workbook
    // is saved and its created message is confirmed.
    const Result excel =
        command({QStringLiteral("run"), QStringLiteral("statements")},
                QStringLiteral("Preferences: ChkEmailStmt=True; CmbOutput=Excel File; OK\n"
                               "DateRangeMth: Year ending March 2026; February; February\n"
                               "Filter2: Kauri Fresh Markets\n"
                               "FilterTickBoxes: All\n"
                               "Message \"Output File\": OK\n"
                               "Save: ") +
                    workbook +
                    QStringLiteral("\nMessage \"Excel File Created\": OK\n"
                                   "Message \"Email Statement\": Yes\n"
                                   "Message \"Statement Emailed\": OK\n"));
    ASSERT_EQ(excel.status, 0) << excel.errors.toStdString() << excel.transcript.toStdString();
    // The second message carries the workbook.
    ASSERT_EQ(server.messageCount(), 2);
    const QJsonArray sheets = server.message(2).value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(sheets.size(), 1);
    const QByteArray sentWorkbook =
        read(sheets[0].toObject().value(QStringLiteral("path")).toString());
    // The attachment is a workbook (ZIP, "PK") equal to the saved file.
    EXPECT_TRUE(sentWorkbook.startsWith("PK"));
    EXPECT_EQ(sentWorkbook, read(workbook));
}

// Without a mail server set up the windows' run stops before it writes anything.
TEST_F(NoMailServer, TheWindowsRunThatIsToEmailStopsBeforeWritingAnything) {
    // With the e-mail option ticked and no server set up, the run shows one message and ends with
    // status 0.
    const Result r = command({QStringLiteral("run"), QStringLiteral("statements")},
                             QStringLiteral("Preferences: ChkEmailStmt=True; OK\n"
                                            "Message \"Email not set up\": OK\n"));
    EXPECT_EQ(r.status, 0) << r.errors.toStdString() << r.transcript.toStdString();
    // The transcript names the preference that caused the stop.
    EXPECT_TRUE(r.transcript.contains(QLatin1String("Email each statement to its Head Office")))
        << r.transcript.toStdString();
    // An empty register shows the run wrote nothing.
    EXPECT_TRUE(history().isEmpty());
}
