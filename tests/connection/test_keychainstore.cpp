// The operating system's credential store through QtKeychain. Needs a session bus with an
// unlocked keyring (scripts/test starts one).
#include "platform/keychainstore.h"
#include "qstringprinter.h"

#include <gtest/gtest.h>
#include <QUuid>

using namespace qm::platform;

TEST(KeychainStore, WritesReadsAndRemovesASecret) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus: run under dbus-run-session with an unlocked keyring";
    KeychainStore store(QStringLiteral("Quillmere test ") + QUuid::createUuid().toString());
    const QString key = QStringLiteral("ODBCPassword@/tmp/test");
    QString secret, error;
    ASSERT_EQ(store.read(key, &secret, &error), SecretStatus::NotFound) << error.toStdString();
    ASSERT_TRUE(store.write(key, QStringLiteral("p\u00e4ss; {word}"), &error))
        << error.toStdString();
    ASSERT_EQ(store.read(key, &secret, &error), SecretStatus::Found) << error.toStdString();
    EXPECT_TRUE(secret == QStringLiteral("p\u00e4ss; {word}"));  // never printed
    ASSERT_TRUE(store.remove(key, &error)) << error.toStdString();
    EXPECT_EQ(store.read(key, &secret, &error), SecretStatus::NotFound);
    EXPECT_TRUE(store.remove(key, &error));
}
