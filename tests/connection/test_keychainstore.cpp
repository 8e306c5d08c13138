// The operating system's credential store through QtKeychain. Needs a session bus with an
// unlocked keyring (scripts/test starts one).
#include "platform/keychainstore.h"
#include "qstringprinter.h"

#include <gtest/gtest.h>
#include <QUuid>
#include <optional>
#include <vector>

using namespace qm::platform;

// Skipped without a session bus; otherwise a round trip on a store named with a fresh UUID, so
// runs never share entries.
TEST(KeychainStore, WritesReadsAndRemovesASecret) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus: run under dbus-run-session with an unlocked keyring";
    KeychainStore store(QStringLiteral("Quillmere test ") + QUuid::createUuid().toString());
    const QString key = QStringLiteral("ODBCPassword@/tmp/test");
    QString secret, error;
    ASSERT_EQ(store.read(key, &secret, &error), SecretStatus::NotFound) << error.toStdString();
    // Non-ASCII text, a semicolon and braces, to check that the value comes back unchanged.
    ASSERT_TRUE(store.write(key, QStringLiteral("p\u00e4ss; {word}"), &error))
        << error.toStdString();
    ASSERT_EQ(store.read(key, &secret, &error), SecretStatus::Found) << error.toStdString();
    EXPECT_TRUE(secret == QStringLiteral("p\u00e4ss; {word}"));  // never printed
    ASSERT_TRUE(store.remove(key, &error)) << error.toStdString();
    EXPECT_EQ(store.read(key, &secret, &error), SecretStatus::NotFound);
    // Removing a key that is already gone still reports success.
    EXPECT_TRUE(store.remove(key, &error));
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// Without a session bus no store can answer: every call says so at once, and nothing is kept.
TEST(KeychainStore, WithoutASessionBusEveryCallFailsWithTheReason) {
    // Clears these three variables, keeping any earlier values so they can be restored.
    const QByteArray names[] = {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "XDG_RUNTIME_DIR"};
    std::vector<std::optional<QByteArray>> kept;
    for (const QByteArray& name : names) {
        kept.push_back(qEnvironmentVariableIsSet(name.constData())
                           ? std::optional<QByteArray>(qgetenv(name.constData()))
                           : std::nullopt);
        qunsetenv(name.constData());
    }
    KeychainStore store(QStringLiteral("Quillmere test ") + QUuid::createUuid().toString());
    const QString key = QStringLiteral("ODBCPassword@/tmp/test");
    QString secret, readError, writeError, removeError;
    const SecretStatus read = store.read(key, &secret, &readError);
    const bool written = store.write(key, QStringLiteral("secret"), &writeError);
    const bool removed = store.remove(key, &removeError);
    // Restores only the variables that were set before, and does so before any expectation runs.
    for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i])
            qputenv(names[i].constData(), *kept[i]);

    EXPECT_EQ(read, SecretStatus::Failed);
    EXPECT_TRUE(secret.isEmpty());
    EXPECT_FALSE(written);
    EXPECT_FALSE(removed);
    // Each call's error names the missing session bus as its reason.
    for (const QString& error : {readError, writeError, removeError})
        EXPECT_TRUE(error.contains(QStringLiteral("no session bus"))) << error.toStdString();
}
#endif
