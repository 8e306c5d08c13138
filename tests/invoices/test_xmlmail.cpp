/*
 * Tests the steps that email the finished XML document: the two-question confirmation, the send
 * through a MailSender, mail settings kept in a per-user INI store, the report of what is still to
 * set up, and reading the password. The fake UI answers message boxes from a queue of buttons, and
 * RecordingSender keeps every message it is handed. ConfirmXmlMail alternates between the first
 * question and the "Making sure" question until it reaches a decision or the UI asks the run to
 * stop. The password is looked for first in an environment variable and then in a credential store
 * keyed by server and user.
 */
#include "invoices/mailsettings.h"
#include "invoices/xmlmail.h"
#include "loaders/datastate.h"
#include "platform/credentialstore.h"
#include "shell/errors.h"

#include "fakes/fakeui.h"

#include <gtest/gtest.h>
#include <QSettings>
#include <QTemporaryDir>

namespace qm {
namespace {

using platform::Button;

const QString Address = QStringLiteral("orders@freshfoods.example");
// The address is indented by ten spaces and the lines end in CRLF; the box text must match
// exactly.
const QString FirstQuestion = QStringLiteral(
    "Please confirm that the XML file should be emailed to:\r\n"
    "          orders@freshfoods.example\r\n\r\n"
    "          Shall we send the file?");
const QString SecondQuestion = QStringLiteral(
    "The file will NOT be sent - is this correct?\r\n\r\n"
    "   (if you answer YES then the file will NOT be sent)\r\n");

// Records what it was asked to send and answers with a fixed result.
class RecordingSender : public platform::MailSender {
public:
    // Every message gets the same result. The default is success with no error text; a test can
    // replace it with a failure.
    platform::MailResult send(const platform::MailMessage& message) override {
        sent.push_back(message);
        return result;
    }
    std::vector<platform::MailMessage> sent;
    platform::MailResult result{true, {}};
};

// The body is filled in by XmlMailMessage itself; the test below expects "XML file attached".
platform::MailMessage Message() {
    return XmlMailMessage(QStringLiteral("accounts@quillmere.example"), Address,
                          QStringLiteral("Invoices for Fresh Foods"),
                          QStringLiteral("/data/out/INV_TEST_20261205T090434.XML"));
}

// No to the first question leads to the second. No to the second, which means "do send after all",
// returns to the first. So the boxes alternate, with the first question at even positions, and Yes
// on the fifth box, a first question, gives Send.
TEST(ConfirmXmlMail, NoThenNoReturnsToTheFirstQuestion) {
    testing::FakeUi ui;
    ui.buttons = {Button::No, Button::No, Button::No, Button::No, Button::Yes};
    EXPECT_EQ(ConfirmXmlMail(ui, Address), XmlMailDecision::Send);
    const auto shown = ui.messages();
    ASSERT_EQ(shown.size(), 5u);
    for (size_t i = 0; i < shown.size(); ++i) {
        const bool first = i % 2 == 0;
        EXPECT_EQ(shown[i].text, first ? FirstQuestion : SecondQuestion) << i;
        EXPECT_EQ(shown[i].title,
                  first ? QStringLiteral("Email XML file") : QStringLiteral("Making sure"))
            << i;
        EXPECT_EQ(shown[i].buttons, platform::Buttons::YesNo);
    }
}

// No to the first question and then Yes to the second confirms that the file will not be sent.
TEST(ConfirmXmlMail, YesInTheSecondBoxMeansNoSend) {
    testing::FakeUi ui;
    ui.buttons = {Button::No, Button::Yes};
    EXPECT_EQ(ConfirmXmlMail(ui, Address), XmlMailDecision::NoSend);
    EXPECT_EQ(ui.messages().size(), 2u);
}

// A user interface whose answers ran out: it says No to everything and asks the run to stop.
class StoppingUi : public testing::FakeUi {
public:
    platform::Button showMessage(const platform::MessageRequest& request) override {
        FakeUi::showMessage(request);
        return Button::No;
    }
    // After two boxes the UI asks to stop, which ends the question loop instead of leaving it
    // alternating for ever.
    bool stopRequested() const override { return shown.size() >= 2; }
};

TEST(ConfirmXmlMail, EndsWithoutSendingWhenTheRunMustStop) {
    StoppingUi ui;
    EXPECT_EQ(ConfirmXmlMail(ui, Address), XmlMailDecision::NoSend);
    EXPECT_EQ(ui.messages().size(), 2u);
}

// ConfirmAndSendXml also reports each sent mail to the UI. The fake keeps each one as recipient,
// subject and attachment path joined by '|'.
TEST(ConfirmAndSendXml, SendsTheFileWhenConfirmed) {
    testing::FakeUi ui;
    ui.buttons = {Button::Yes};
    RecordingSender sender;
    EXPECT_EQ(ConfirmAndSendXml(ui, sender, Message()), XmlMailDecision::Send);
    ASSERT_EQ(sender.sent.size(), 1u);
    const auto& m = sender.sent[0];
    EXPECT_EQ(m.from, QStringLiteral("accounts@quillmere.example"));
    EXPECT_EQ(m.to, Address);
    EXPECT_EQ(m.subject, QStringLiteral("Invoices for Fresh Foods"));
    EXPECT_EQ(m.body, QStringLiteral("XML file attached"));
    EXPECT_EQ(m.attachmentPath, QStringLiteral("/data/out/INV_TEST_20261205T090434.XML"));
    EXPECT_EQ(ui.mails, QStringList{Address + QStringLiteral("|Invoices for Fresh Foods|/data/out/"
                                                             "INV_TEST_20261205T090434.XML")});
}

// The sender is never called when the user settles on not sending.
TEST(ConfirmAndSendXml, NothingIsSentWhenTheUserSaysNotTo) {
    testing::FakeUi ui;
    ui.buttons = {Button::No, Button::Yes};
    RecordingSender sender;
    EXPECT_EQ(ConfirmAndSendXml(ui, sender, Message()), XmlMailDecision::NoSend);
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_TRUE(ui.mails.isEmpty());
}

// No buttons are queued, yet the send is still attempted, as the raised error shows. A failed send
// throws RunError with the recipient and the sender's reason, and nothing is reported to the UI as
// sent.
TEST(ConfirmAndSendXml, SendFailureIsAnErrorOfTheRun) {
    testing::FakeUi ui;
    RecordingSender sender;
    sender.result = {false, QStringLiteral("Couldn't connect to server")};
    try {
        ConfirmAndSendXml(ui, sender, Message());
        FAIL() << "no error raised";
    } catch (const RunError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("The XML file could not be emailed to "
                                                  "orders@freshfoods.example: Couldn't connect "
                                                  "to server"));
    }
    EXPECT_TRUE(ui.mails.isEmpty());
}

// Settings saved and loaded again compare equal. No key in the file contains "assword", so no
// password entry, in either case of the first letter, is written to the store.
TEST(MailSettings, KeptInThePerUserStore) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("user-settings.ini"));
    MailSettings s;
    s.Server = QStringLiteral("smtp.example.net");
    s.Port = 2525;
    s.Security = MailSecurity::Tls;
    s.User = QStringLiteral("quill");
    s.SenderAddress = QStringLiteral("accounts@quillmere.example");
    {
        QSettings store(path, QSettings::IniFormat);
        SaveMailSettings(store, s);
    }
    QSettings store(path, QSettings::IniFormat);
    EXPECT_EQ(LoadMailSettings(store), s);
    EXPECT_FALSE(store.allKeys().join(u' ').contains(QStringLiteral("assword")));
}

// An empty store gives STARTTLS with the default port 587. A security word that is not recognised
// clears SecurityKnown, and a port that is not a number loads as -1. With TLS and no port, the
// effective port is 465.
TEST(MailSettings, DefaultsAndUnknownValues) {
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("u.ini")), QSettings::IniFormat);
    MailSettings empty = LoadMailSettings(store);
    EXPECT_EQ(empty.Security, MailSecurity::StartTls);
    EXPECT_EQ(empty.effectivePort(), 587);
    store.setValue(QStringLiteral("Mail/Security"), QStringLiteral("SSL3"));
    store.setValue(QStringLiteral("Mail/Port"), QStringLiteral("smtp"));
    const MailSettings odd = LoadMailSettings(store);
    EXPECT_FALSE(odd.SecurityKnown);
    EXPECT_EQ(odd.Port, -1);
    store.setValue(QStringLiteral("Mail/Security"), QStringLiteral("TLS"));
    store.remove(QStringLiteral("Mail/Port"));
    EXPECT_EQ(LoadMailSettings(store).effectivePort(), 465);
}

// The second argument says whether a password is available. Here each gap adds its own line: no
// server, a port above 65535, unknown security, no sender, and user quill without a password.
TEST(MailSetupProblem, NamesEverythingStillToSetUp) {
    MailSettings s;
    s.Port = 70000;
    s.SecurityKnown = false;
    s.User = QStringLiteral("quill");
    EXPECT_EQ(MailSetupProblem(s, false),
              QStringLiteral("The XML file is to be emailed, but sending email is not set up.\r\n"
                             "Please set up in Setup / Mail Settings:\r\n"
                             "   - the mail server (SMTP) name\r\n"
                             "   - a mail server port from 1 to 65535\r\n"
                             "   - the connection security (none, STARTTLS or TLS)\r\n"
                             "   - the sender's email address\r\n"
                             "   - the mail password of user quill (for scripted runs: the "
                             "environment variable QUILLMERE_SMTP_PASSWORD)\r\n"));
    EXPECT_EQ(MailSetupTitle(), QStringLiteral("Email not set up"));

    // Without a user no password line is produced. A sender address that carries a CR LF and an
    // extra header is reported as a bad sender address.
    s = MailSettings();
    s.Server = QStringLiteral("smtp.example.net");
    s.SenderAddress = QStringLiteral("accounts@quillmere.example");
    EXPECT_EQ(MailSetupProblem(s, false), QString());  // no user: no password needed
    s.User = QStringLiteral("quill");
    EXPECT_EQ(MailSetupProblem(s, true), QString());
    s.SenderAddress = QStringLiteral("accounts@quillmere.example\r\nBcc: x@y");
    EXPECT_TRUE(MailSetupProblem(s, true).contains(QStringLiteral("the sender's email address")));
}

// A credential store that cannot be reached.
class BrokenStore : public platform::CredentialStore {
public:
    platform::SecretStatus read(const QString&, QString*, QString* error) override {
        *error = QStringLiteral("no secret service on the session bus");
        return platform::SecretStatus::Failed;
    }
    bool write(const QString&, const QString&, QString*) override { return false; }
    bool remove(const QString&, QString*) override { return false; }
};

// The environment variable is cleared so the credential store is the only source of the password.
// SaveMailSettings writes to the state's UserStorePath, which CheckMailTransport then reads. The
// results go from "server missing", to "password missing" with an empty password, to no problem
// once the store holds an entry under MailPasswordKey. With a failing store, the problem text ends
// with the store's own reason.
TEST(CheckMailTransport, ReadsTheUserStoreAndThePassword) {
    QTemporaryDir dir;
    DataState state;
    state.UserStorePath = dir.filePath(QStringLiteral("user-settings.ini"));
    qunsetenv(MailPasswordVariable());
    platform::MemoryCredentialStore store;

    MailTransportCheck check = CheckMailTransport(state, store);
    EXPECT_TRUE(check.Problem.contains(QStringLiteral("the mail server (SMTP) name")));

    MailSettings s;
    s.Server = QStringLiteral("smtp.example.net");
    s.User = QStringLiteral("quill");
    s.SenderAddress = QStringLiteral("accounts@quillmere.example");
    SaveMailSettings(state, s);
    check = CheckMailTransport(state, store);
    EXPECT_TRUE(check.Problem.contains(QStringLiteral("the mail password of user quill")));
    EXPECT_TRUE(check.Password.isEmpty());

    QString error;
    ASSERT_TRUE(store.write(MailPasswordKey(s), QStringLiteral("pw-1"), &error));
    check = CheckMailTransport(state, store);
    EXPECT_EQ(check.Problem, QString());
    EXPECT_EQ(check.Settings, s);
    EXPECT_EQ(check.Password, QStringLiteral("pw-1"));

    BrokenStore broken;
    check = CheckMailTransport(state, broken);
    EXPECT_TRUE(check.Problem.endsWith(QStringLiteral(
        "; the credential store did not answer: no secret service on the session bus\r\n")))
        << check.Problem.toStdString();
}

// Only a single address with one '@' and text on both sides is accepted. Empty text, a missing or
// doubled '@', CR LF, a display name with angle brackets, and a comma-separated list are all
// refused.
TEST(IsPlainMailAddress, RejectsWhatCouldAddAHeader) {
    EXPECT_TRUE(IsPlainMailAddress(QStringLiteral("a.b+c@example.co.nz")));
    EXPECT_FALSE(IsPlainMailAddress(QStringLiteral("")));
    EXPECT_FALSE(IsPlainMailAddress(QStringLiteral("example.com")));
    EXPECT_FALSE(IsPlainMailAddress(QStringLiteral("@example.com")));
    EXPECT_FALSE(IsPlainMailAddress(QStringLiteral("a@")));
    EXPECT_FALSE(IsPlainMailAddress(QStringLiteral("a@b@c")));
    EXPECT_FALSE(IsPlainMailAddress(QStringLiteral("a@b.com\r\nBcc: c@d")));
    EXPECT_FALSE(IsPlainMailAddress(QStringLiteral("Name <a@b.com>")));
    EXPECT_FALSE(IsPlainMailAddress(QStringLiteral("a@b.com, c@d.com")));
}

// A missing password is not an error: false comes back with no error text.
TEST(ReadMailPassword, EnvironmentFirstThenCredentialStore) {
    MailSettings s;
    s.Server = QStringLiteral("smtp.example.net");
    s.User = QStringLiteral("quill");
    platform::MemoryCredentialStore store;
    QString password, error;
    qunsetenv(MailPasswordVariable());
    EXPECT_FALSE(ReadMailPassword(s, store, &password, &error));
    EXPECT_TRUE(error.isEmpty());

    ASSERT_TRUE(store.write(MailPasswordKey(s), QStringLiteral("from-store"), &error));
    EXPECT_TRUE(ReadMailPassword(s, store, &password, &error));
    EXPECT_EQ(password, QStringLiteral("from-store"));

    // The environment variable wins over the stored entry. It is cleared again so later tests
    // start without it.
    qputenv(MailPasswordVariable(), "from-environment");
    EXPECT_TRUE(ReadMailPassword(s, store, &password, &error));
    EXPECT_EQ(password, QStringLiteral("from-environment"));
    qunsetenv(MailPasswordVariable());

    // The store key depends on the server as well as the user, so the entry written for the first
    // server is not found.
    s.Server = QStringLiteral("other.example.net");  // each server and user has its own entry
    EXPECT_FALSE(ReadMailPassword(s, store, &password, &error));
}

}  // namespace
}  // namespace qm
