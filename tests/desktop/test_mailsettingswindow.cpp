/*
 * Fills the mail settings window by typing into its fields, then presses OK. It checks that the
 * MailSettingsDialog model behind the window has taken the server, the security choice and the
 * sender. It also checks that the model is marked accepted and that the window has closed.
 */
#include "commands/appstate.h"
#include "desktop/mailsettingswindow.h"
#include "fakes/fakeui.h"
#include "invoices/mailsettings.h"
#include "invoices/mailsettingsdialog.h"
#include "platform/credentialstore.h"
#include "screenshots.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;

TEST(MailSettingsWindow, TypedEntriesReachTheDialogAndOkKeepsThem) {
    QTemporaryDir folder;
    AppState state;
    // The user store file lives in a temporary folder, and the password goes to a credential store
    // kept in memory.
    state.UserStorePath = folder.filePath(QStringLiteral("user-settings.ini"));
    platform::MemoryCredentialStore store;
    qm::testing::FakeUi ui;
    MailSettingsDialog model(state, store, ui);
    desktop::MailSettingsWindow window(model);
    window.show();
    qm::testing::SaveScreenshot(window, QStringLiteral("mail-settings"));

    auto type = [&](const char* name, const char* text) {
        auto* edit = window.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr) << name;
        // Typing key by key goes through the edit's normal input, so whatever the window connects
        // to text changes sees each entry.
        QTest::keyClicks(edit, QString::fromLatin1(text));
    };
    type("TxtServer", "smtp.kowhai.example");
    type("TxtUser", "accounts");
    type("TxtPassword", "s3cret");
    type("TxtSender", "accounts@kowhai.example");
    window.findChild<QComboBox*>(QStringLiteral("CmbSecurity"))
        ->setCurrentText(QStringLiteral("tls"));
    window.findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();

    // On failure, the first message shown through the fake UI is printed to explain why OK was
    // refused.
    EXPECT_TRUE(model.accepted()) << (ui.messages().empty() ? std::string()
                                                            : ui.messages()[0].text.toStdString());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(model.server, QStringLiteral("smtp.kowhai.example"));
    EXPECT_EQ(model.security, MailSecurity::Tls);
    EXPECT_EQ(model.sender, QStringLiteral("accounts@kowhai.example"));
}
