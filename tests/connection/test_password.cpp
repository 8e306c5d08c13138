// The company file password lives in the credential store, never only in the settings file.
#include "connection/companyfilestate.h"
#include "connection/password.h"
#include "fakes/fakeui.h"
#include "platform/credentialstore.h"
#include "qstringprinter.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace qm;
using qm::testing::FakeUi;

namespace {

// A credential store that cannot be reached.
class BrokenStore : public platform::CredentialStore {
public:
    int calls = 0;
    platform::SecretStatus read(const QString&, QString*, QString* error) override {
        ++calls;
        *error = QStringLiteral("No keychain service available");
        return platform::SecretStatus::Failed;
    }
    bool write(const QString&, const QString&, QString* error) override {
        ++calls;
        *error = QStringLiteral("No keychain service available");
        return false;
    }
    bool remove(const QString&, QString* error) override {
        ++calls;
        *error = QStringLiteral("No keychain service available");
        return false;
    }
};

}  // namespace

TEST(Password, PasswordFromAnOldSettingsFileMovesIntoTheStore) {
    CompanyFileState state;
    state.DataFolder = QStringLiteral("/home/kim/.config/Quillmere");
    state.connection.Password = QStringLiteral("Hunter2;x");
    platform::MemoryCredentialStore store;
    FakeUi ui;
    PasswordKeeper keeper(state, store, ui);
    keeper.LoadPassword();
    QString kept, error;
    ASSERT_EQ(store.read(QStringLiteral("ODBCPassword@/home/kim/.config/Quillmere"), &kept, &error),
              platform::SecretStatus::Found);
    EXPECT_EQ(kept, QStringLiteral("Hunter2;x"));
    EXPECT_TRUE(ui.shown.empty());

    // The next program run reads it back from the store.
    CompanyFileState next;
    next.DataFolder = state.DataFolder;
    PasswordKeeper later(next, store, ui);
    later.LoadPassword();
    EXPECT_EQ(next.connection.Password, QStringLiteral("Hunter2;x"));

    // Another data folder has its own entry.
    CompanyFileState other;
    other.DataFolder = QStringLiteral("/tmp/run");
    PasswordKeeper otherKeeper(other, store, ui);
    otherKeeper.LoadPassword();
    EXPECT_TRUE(other.connection.Password.isEmpty());

    // An emptied password removes the entry.
    next.connection.Password.clear();
    later.SavePassword();
    EXPECT_EQ(store.read(later.key(), &kept, &error), platform::SecretStatus::NotFound);
}

// Once a lasting store holds it, the password leaves the settings file at once: its line is
// emptied and every other byte stays (CR LF and LF lines, a Windows-1252 character). A store
// that lasts only for this run leaves the file alone, or the password would be lost.
TEST(Password, PasswordLeavesTheSettingsFileOnceSafelyStored) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillmere.ini"));
    const QByteArray before =
        "CompanyName=Caf\xe9 R\xfcsi\r\nODBCPassword=Hunter2;x\r\nODBCUserID=Administrator\n"
        "'ODBCPassword=a comment\r\nFirstMonth=7";
    const QByteArray after =
        "CompanyName=Caf\xe9 R\xfcsi\r\nODBCPassword=\r\nODBCUserID=Administrator\n"
        "'ODBCPassword=a comment\r\nFirstMonth=7";
    auto write = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    auto contents = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    for (const bool lasting : {false, true}) {
        write(before);
        CompanyFileState state;
        state.DataFolder = dir.path();
        state.connection.Password = QStringLiteral("Hunter2;x");
        platform::MemoryCredentialStore store(lasting);
        FakeUi ui;
        PasswordKeeper(state, store, ui).LoadPassword();
        EXPECT_EQ(contents(), lasting ? after : before) << lasting;
        EXPECT_EQ(state.connection.Password, QStringLiteral("Hunter2;x"));
        EXPECT_TRUE(ui.shown.empty());
    }

    // A file that cannot be rewritten keeps the password, and the user is told.
    write(before);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool folderLocked = !QFileInfo(dir.path()).isWritable();
    CompanyFileState state;
    state.DataFolder = dir.path();
    state.connection.Password = QStringLiteral("Hunter2;x");
    platform::MemoryCredentialStore store(true);
    FakeUi ui;
    PasswordKeeper(state, store, ui).LoadPassword();
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (folderLocked) {  // the superuser writes anyway
        EXPECT_EQ(contents(), before);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(ui.messages()[0].text.startsWith(
            QStringLiteral("The company file password is now kept in this computer's credential "
                           "store, but it could not be removed from the settings file ")));
    }
}

TEST(Password, UnreachableStoreWithNothingToKeepSaysNothing) {
    CompanyFileState state;
    BrokenStore store;
    FakeUi ui;
    PasswordKeeper keeper(state, store, ui);
    keeper.LoadPassword();
    EXPECT_EQ(store.calls, 1);
    EXPECT_TRUE(state.connection.Password.isEmpty());
    EXPECT_TRUE(ui.shown.empty());
    // Exit without a password ever typed: nothing to keep, so no question about the store.
    keeper.SavePassword();
    keeper.SavePassword();
    EXPECT_EQ(store.calls, 1);
    EXPECT_TRUE(ui.shown.empty());
}

TEST(Password, UnreachableStoreKeepsItForThisRunAndTellsOnce) {
    CompanyFileState state;
    state.DataFolder = QStringLiteral("/d");
    state.connection.Password = QStringLiteral("Hunter2");
    BrokenStore store;
    FakeUi ui;
    PasswordKeeper keeper(state, store, ui);
    keeper.LoadPassword();
    keeper.SavePassword();
    state.connection.Password = QStringLiteral("Changed");
    keeper.SavePassword();
    EXPECT_EQ(store.calls, 3);
    EXPECT_EQ(state.connection.Password, QStringLiteral("Changed"));
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("Password"));
    EXPECT_EQ(messages[0].text,
              PasswordNotKeptMessage(QStringLiteral("No keychain service available")));
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("only until Quillmere ends")));
    EXPECT_FALSE(messages[0].text.contains(QStringLiteral("Hunter2")));
    EXPECT_TRUE(keeper.toldUser());
}
