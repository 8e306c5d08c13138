// The company file password lives in the credential store, never only in the settings file.
#include "connection/companyfilestate.h"
#include "connection/password.h"
#include "fakes/fakeui.h"
#include "platform/credentialstore.h"
#include "qstringprinter.h"

#include <gtest/gtest.h>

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

TEST(Password, UnreachableStoreWithNothingToKeepSaysNothing) {
    CompanyFileState state;
    BrokenStore store;
    FakeUi ui;
    PasswordKeeper keeper(state, store, ui);
    keeper.LoadPassword();
    EXPECT_EQ(store.calls, 1);
    EXPECT_TRUE(state.connection.Password.isEmpty());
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
