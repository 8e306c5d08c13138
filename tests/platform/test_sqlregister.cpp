// The register in SQLite: entries read back as written, newest first, and a program that dies
// in the middle of an entry leaves the entries before it readable.
#include "platform/sqlregister.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <csignal>

using namespace qm::platform;

namespace {

// Fills every field a document entry carries. The hash is 64 characters, the length of a SHA-256
// hex digest.
RegisterRecord Document(const QString& group, const QString& path) {
    RegisterRecord r;
    r.Run = QStringLiteral("statements");
    r.Group = group;
    r.PeriodFrom = QStringLiteral("01/02/2026");
    r.PeriodTo = QStringLiteral("28/02/2026");
    r.Kind = QStringLiteral("PDF");
    r.Path = path;
    r.Size = 1234;
    r.Sha256 = QStringLiteral("ab").repeated(32);
    r.Balance = QStringLiteral("4521.30");
    r.Outcome = QStringLiteral("written");
    return r;
}

}  // namespace

TEST(SqlRegister, EntriesComeBackNewestFirstWithEveryField) {
    QTemporaryDir dir;
    FixedClock clock(QDateTime(QDate(2026, 3, 2), QTime(6, 0, 0)));
    const QString path = SqlRegister::PathIn(dir.path());
    {
        SqlRegister reg(path, clock);
        QString error;
        ASSERT_TRUE(reg.open(&error)) << error.toStdString();
        RegisterRecord first = Document(QStringLiteral("Kauri"), QStringLiteral("/tmp/k.pdf"));
        ASSERT_TRUE(reg.record(first, &error)) << error.toStdString();
        // After record, the entry holds the row id it was given.
        EXPECT_GT(first.Id, 0);
        // Moving the clock on makes the mail entry the newer one.
        clock.set(QDateTime(QDate(2026, 4, 2), QTime(6, 0, 0)));
        RegisterRecord mail;
        mail.Run = QStringLiteral("statements");
        mail.Kind = QStringLiteral("MAIL");
        mail.Path = QStringLiteral("/tmp/k.pdf");
        mail.Recipients = QStringLiteral("ho@example.net");
        mail.Subject = QString::fromUtf8("Statement – März");
        mail.Outcome = QStringLiteral("failed");
        mail.Reply = QStringLiteral("550 5.1.1 mailbox unavailable");
        ASSERT_TRUE(reg.record(mail, &error)) << error.toStdString();
    }
    SqlRegister reg(path, clock);
    QString error;
    ASSERT_TRUE(reg.open(&error));
    // A null date puts no limit on the result.
    const auto all = reg.entries(QDate(), &error);
    ASSERT_TRUE(all) << error.toStdString();
    ASSERT_EQ(all->size(), 2u);
    const RegisterRecord& mail = (*all)[0];
    EXPECT_EQ(mail.Kind, QStringLiteral("MAIL"));
    EXPECT_EQ(mail.When, QDateTime(QDate(2026, 4, 2), QTime(6, 0, 0)));
    EXPECT_EQ(mail.Subject, QString::fromUtf8("Statement – März"));
    EXPECT_EQ(mail.Reply, QStringLiteral("550 5.1.1 mailbox unavailable"));
    // Size and InvoiceCount were never set on the mail entry, so they come back as -1.
    EXPECT_EQ(mail.Size, -1);
    EXPECT_EQ(mail.InvoiceCount, -1);
    const RegisterRecord& doc = (*all)[1];
    const RegisterRecord expected = Document(QStringLiteral("Kauri"), QStringLiteral("/tmp/k.pdf"));
    EXPECT_EQ(doc.Group, expected.Group);
    EXPECT_EQ(doc.PeriodTo, expected.PeriodTo);
    EXPECT_EQ(doc.Size, expected.Size);
    EXPECT_EQ(doc.Sha256, expected.Sha256);
    EXPECT_EQ(doc.Balance, expected.Balance);

    // A date between the two recording times leaves only the later entry.
    const auto april = reg.entries(QDate(2026, 4, 1), &error);
    ASSERT_TRUE(april);
    ASSERT_EQ(april->size(), 1u);
    EXPECT_EQ((*april)[0].Kind, QStringLiteral("MAIL"));
}

TEST(SqlRegister, AProgramKilledInTheMiddleOfAnEntryLeavesTheOthersReadable) {
    QTemporaryDir dir;
    const QString path = SqlRegister::PathIn(dir.path());
    // The child process is the one that dies, so the test process survives to read the file
    // afterwards.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FixedClock clock(QDateTime(QDate(2026, 3, 2), QTime(6, 0, 0)));
        SqlRegister reg(path, clock);
        QString error;
        // Distinct exit codes show, through the parent's message, which step failed in the child.
        if (!reg.open(&error))
            ::_exit(3);
        for (int i = 0; i < 3; ++i) {
            RegisterRecord r = Document(QStringLiteral("G%1").arg(i), QStringLiteral("/f"));
            if (!reg.record(r, &error))
                ::_exit(4);
        }
        // An entry begun and never finished: the process dies inside its transaction.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        // A separate connection name keeps this raw connection apart from the one the register
        // opened.
        db.setDatabaseName(path);
        db.open();
        // The transaction is never committed, so the row it inserts must not survive the kill.
        db.transaction();
        QSqlQuery(db).exec(QStringLiteral(
            "INSERT INTO register (recorded, run, kind, outcome) VALUES ('x', 'y', 'PDF', 'w')"));
        ::raise(SIGKILL);
        ::_exit(5);
    }
    // If the child exited instead of dying by signal, its exit status is printed to show which
    // step it reached.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);

    FixedClock clock(QDateTime(QDate(2026, 3, 3), QTime(6, 0, 0)));
    SqlRegister reg(path, clock);
    QString error;
    ASSERT_TRUE(reg.open(&error)) << error.toStdString();
    const auto all = reg.entries(QDate(), &error);
    ASSERT_TRUE(all) << error.toStdString();
    // Only the three committed entries are there. They share one recording time, so G2 comes first
    // only by the order in which they were written.
    ASSERT_EQ(all->size(), 3u);
    EXPECT_EQ((*all)[0].Group, QStringLiteral("G2"));
    RegisterRecord next = Document(QStringLiteral("G3"), QStringLiteral("/f"));
    // A new write succeeds, so the killed transaction left the database usable.
    EXPECT_TRUE(reg.record(next, &error)) << error.toStdString();
}
