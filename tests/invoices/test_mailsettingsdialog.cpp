/*
 * Tests the mail settings dialog by feeding it scripted answers through applyAnswer. Each test
 * then checks what LoadMailSettings reads back from the user settings file, what the in-memory
 * credential store holds under MailPasswordKey, and which messages FakeUi shows. The fixture gives
 * each test a fresh temporary folder and puts the password in an environment variable, so answers
 * name it as env:NAME instead of carrying it. Answers end in Accepted, in StillOpen when a check
 * shown to the user refuses OK, or in Rejected for Cancel and for text outside the answer grammar.
 */
#include "invoices/mailsettingsdialog.h"
#include "loaders/datastate.h"
#include "platform/credentialstore.h"

#include "fakes/fakeui.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace qm {
namespace {

using platform::DialogOutcome;

class MailSettingsDialogTest : public ::testing::Test {
protected:
    // The settings file lives in the temporary folder, so whether it exists shows whether anything
    // was kept. The password variable is removed again in TearDown so it cannot reach other tests.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        state.UserStorePath = dir.filePath(QStringLiteral("user-settings.ini"));
        qputenv("QM_TEST_SMTP_PASSWORD", "pa55-w0rd!");
    }
    void TearDown() override { qunsetenv("QM_TEST_SMTP_PASSWORD"); }

    // A missing file reads as empty, so isEmpty also covers a file that was never written.
    QByteArray storeFile() const {
        QFile file(state.UserStorePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Anything but Found gives an empty string, so empty means never stored or forgotten. The key
    // is derived from the settings, so settings for another server look up another entry.
    QString kept(const MailSettings& s) {
        QString secret, error;
        return store.read(MailPasswordKey(s), &secret, &error) == platform::SecretStatus::Found
                   ? secret
                   : QString();
    }

    QTemporaryDir dir;
    DataState state;
    platform::MemoryCredentialStore store;
    testing::FakeUi ui;
};

// Server, port, security, user and sender go to the settings file and the password goes only to
// the credential store; the file must not contain even part of it.
TEST_F(MailSettingsDialogTest, ScriptedAnswerKeepsSettingsAndPasswordApart) {
    MailSettingsDialog dialog(state, store, ui);
    QString error;
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Server smtp.example.net; Port 2525; Security tls; "
                                                "User quill; Sender accounts@quillmere.example; "
                                                "Password env:QM_TEST_SMTP_PASSWORD; OK"),
                                 &error),
              DialogOutcome::Accepted)
        << error.toStdString();
    EXPECT_TRUE(dialog.accepted());

    const MailSettings s = LoadMailSettings(state);
    EXPECT_EQ(s.Server, QStringLiteral("smtp.example.net"));
    EXPECT_EQ(s.Port, 2525);
    EXPECT_EQ(s.Security, MailSecurity::Tls);
    EXPECT_EQ(s.User, QStringLiteral("quill"));
    EXPECT_EQ(s.SenderAddress, QStringLiteral("accounts@quillmere.example"));
    EXPECT_EQ(kept(s), QStringLiteral("pa55-w0rd!"));
    EXPECT_FALSE(storeFile().isEmpty());
    EXPECT_FALSE(storeFile().contains("pa55"));

    // Shown again, the dialog starts from what was kept.
    MailSettingsDialog again(state, store, ui);
    EXPECT_EQ(again.server, QStringLiteral("smtp.example.net"));
    EXPECT_EQ(again.port, QStringLiteral("2525"));
    EXPECT_EQ(again.security, MailSecurity::Tls);
    // The dialog knows a password is kept without loading it into the typed field, which stays
    // empty.
    EXPECT_TRUE(again.passwordKept());
    EXPECT_TRUE(again.typedPassword.isEmpty());
}

TEST_F(MailSettingsDialogTest, PasswordFollowsTheServerAndCanBeForgotten) {
    MailSettingsDialog first(state, store, ui);
    QString error;
    ASSERT_EQ(first.applyAnswer(QStringLiteral("Server a.example.net; User quill; Sender "
                                               "x@example.net; Password env:QM_TEST_SMTP_PASSWORD; "
                                               "OK"),
                                &error),
              DialogOutcome::Accepted);
    MailSettings old = LoadMailSettings(state);

    // This answer changes only the server. The kept password must follow to the new server's key,
    // and the old server's entry must be gone.
    MailSettingsDialog moved(state, store, ui);
    ASSERT_EQ(moved.applyAnswer(QStringLiteral("Server b.example.net; OK"), &error),
              DialogOutcome::Accepted);
    const MailSettings now = LoadMailSettings(state);
    EXPECT_EQ(kept(now), QStringLiteral("pa55-w0rd!"));
    EXPECT_EQ(kept(old), QString());

    MailSettingsDialog forget(state, store, ui);
    // "Password -" removes the kept password for the current settings.
    ASSERT_EQ(forget.applyAnswer(QStringLiteral("Password -; OK"), &error),
              DialogOutcome::Accepted);
    EXPECT_EQ(kept(now), QString());
}

TEST_F(MailSettingsDialogTest, OkRefusesEntriesThatCannotWorkAndKeepsNothing) {
    struct Case {
        const char* answer;
        const char* message;
    };
    // Each answer fails one check: no server, a port above 65535 or not a number (both give one
    // message), and a sender holding two addresses.
    const Case cases[] = {
        {"Sender a@example.net; OK", "Please enter the name of the mail (SMTP) server"},
        {"Server smtp.example.net; Port 70000; Sender a@example.net; OK",
         "The port must be a number from 1 to 65535, or empty for the usual port"},
        {"Server smtp.example.net; Port 25x; Sender a@example.net; OK",
         "The port must be a number from 1 to 65535, or empty for the usual port"},
        {"Server smtp.example.net; Sender \"a@example.net; b@example.net\"; OK",
         "Please enter the sender's email address, for example accounts@example.co.nz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // A fresh FakeUi per case, so exactly one message belongs to this answer.
        testing::FakeUi localUi;
        MailSettingsDialog dialog(state, store, localUi);
        QString error;
        EXPECT_EQ(dialog.applyAnswer(QString::fromUtf8(c.answer), &error),
                  DialogOutcome::StillOpen);
        ASSERT_EQ(localUi.messages().size(), 1u);
        EXPECT_EQ(localUi.messages()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(localUi.messages()[0].title, QStringLiteral("Mail Settings"));
        EXPECT_FALSE(QFile::exists(state.UserStorePath));
    }
}

TEST_F(MailSettingsDialogTest, AnswersOutsideTheGrammarChangeNothing) {
    // An unset variable is refused with the same words as a literal password.
    const std::pair<const char*, const char*> cases[] = {
        {"Host smtp.example.net; OK", "unknown step \"host\""},
        {"OK; Server smtp.example.net", "OK must be the last step"},
        {"Security ssl; OK", "the security is none, starttls or tls"},
        {"Password hunter2; OK", "a password is given as env:NAME"},
        {"Password env:QM_NOT_SET_ANYWHERE; OK", "a password is given as env:NAME"},
        {"", "the answer names no step"},
    };
    for (const auto& [answer, problem] : cases) {
        SCOPED_TRACE(answer);
        MailSettingsDialog dialog(state, store, ui);
        QString error;
        EXPECT_EQ(dialog.applyAnswer(QString::fromUtf8(answer), &error), DialogOutcome::Rejected);
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(problem))) << error.toStdString();
        // Even steps before the bad one, such as the server after OK, are not applied.
        EXPECT_TRUE(dialog.server.isEmpty());
        // The error text must not repeat the password given in the answer.
        EXPECT_FALSE(error.contains(QStringLiteral("hunter2")));
    }
    MailSettingsDialog dialog(state, store, ui);
    QString error;
    // Cancel writes nothing. Later, an answer without OK leaves the dialog open.
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Cancel"), &error), DialogOutcome::Rejected);
    EXPECT_FALSE(dialog.accepted());
    EXPECT_FALSE(QFile::exists(state.UserStorePath));
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Server smtp.example.net"), &error),
              DialogOutcome::StillOpen);
}

}  // namespace
}  // namespace qm
