// "quillmere company": start-up, connection and company information as the main window's load
// step does them, through the real driver manager and SQLite ODBC driver.
#include "qstringprinter.h"
#include "sqlitefixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const QString CompanySql = QStringLiteral(R"(
CREATE TABLE DataFileInformation (CompanyName VARCHAR(52), CurrentFinancialYear INTEGER,
  LastMonthInFinancialYear INTEGER, Phone VARCHAR(21), FaxNumber VARCHAR(21), Email VARCHAR(255),
  Address VARCHAR(255), GSTRegistrationNumber VARCHAR(19), UseMultipleCurrencies VARCHAR(1),
  DataBaseVersion VARCHAR(10), DataFileCountry VARCHAR(3), SerialNumber VARCHAR(20));
INSERT INTO DataFileInformation VALUES ('Rata Bakery Supplies', 2025, 12, '03 555 0199', '',
  'office@rata.example', 'PO Box 12' || char(10) || 'Christchurch 8140', '111-222-333', 'N',
  '9.2', 'NZ', 'never read');
CREATE TABLE TaxCodes (TaxCodeID INTEGER, TaxCode VARCHAR(3), TaxCollectedAccountID INTEGER,
  TaxPaidAccountID INTEGER, TaxPercentageRate DECIMAL(19,4));
INSERT INTO TaxCodes VALUES (7, 'GST', 21, 22, '15.0000');
)");

// What one run of the program leaves behind: its exit code (-1 when it did not exit normally), its
// standard output, and the text of its transcript file.
struct CommandRun {
    int status = -1;
    QString out;
    QString transcript;
};

class CompanyCommand : public ::testing::Test {
protected:
    // Each test gets its own folder holding a data folder, a SQLite company file and the default
    // settings file made by a first "settings" run.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        driver = qm::testing::SqliteOdbcDriverName();
        // The test fails, rather than skips, when no SQLite ODBC driver is found.
        ASSERT_FALSE(driver.isEmpty());
        data = dir.filePath(QStringLiteral("data"));
        company = dir.filePath(QStringLiteral("rata.db"));
        // WriteSqliteFile returns empty text on success, so any SQLite error appears in the
        // failure.
        ASSERT_EQ(qm::testing::WriteSqliteFile(company, CompanySql), QString());
        // The first run writes the default settings file.
        run({QStringLiteral("settings")});
        ASSERT_TRUE(QFile::exists(data + QStringLiteral("/Quillmere.ini")));
    }

    // Sets the four connection keys in the settings file and leaves every other line, the password
    // included, as it was. Because the file is split and rejoined on CRLF, its bytes change only
    // where a key is replaced. A key that is not present is not added.
    void setConnection(const QString& dataFile, const QString& driverName) {
        QFile file(data + QStringLiteral("/Quillmere.ini"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        file.close();
        for (QString& line : lines) {
            if (line.startsWith(QLatin1String("ODBCUserID=")))
                line = QStringLiteral("ODBCUserID=Administrator");
            if (line.startsWith(QLatin1String("ODBCDataFile=")))
                line = QStringLiteral("ODBCDataFile=") + dataFile;
            if (line.startsWith(QLatin1String("ODBCProduct=")))
                line = QStringLiteral("ODBCProduct=/opt/myob/MYOBP.exe");
            if (line.startsWith(QLatin1String("ODBCDriver=")))
                line = QStringLiteral("ODBCDriver=") + driverName;
        }
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join(QStringLiteral("\r\n")).toUtf8());
    }

    // Runs the program with the test's data folder and a transcript file in the test folder.
    // Answers are written to a file and passed only when the text is not null, so an empty or
    // comment-only text still gives the run an answers file.
    CommandRun run(QStringList arguments, const QString& answers = QString()) {
        QStringList args = {QStringLiteral("--data-folder"), data};
        const QString transcriptPath = dir.filePath(QStringLiteral("transcript.jsonl"));
        args << QStringLiteral("--transcript") << transcriptPath;
        if (!answers.isNull()) {
            const QString answersPath = dir.filePath(QStringLiteral("answers.txt"));
            QFile f(answersPath);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(answers.toUtf8());
            f.close();
            args << QStringLiteral("--answers") << answersPath;
        }
        args << arguments;
        QProcess process;
        process.start(QStringLiteral(QUILLMERE_BINARY), args);
        // Waits at most 60 seconds, then reads whatever the process left.
        process.waitForFinished(60000);
        CommandRun r;
        // A crash or a kill gives -1, the same as the default, so it never passes a check for 0 or
        // 1.
        r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.out = QString::fromUtf8(process.readAllStandardOutput());
        QFile t(transcriptPath);
        // An absent or unreadable transcript leaves the text empty.
        if (t.open(QIODevice::ReadOnly))
            r.transcript = QString::fromUtf8(t.readAll());
        return r;
    }

    QTemporaryDir dir;
    QString driver, data, company;
};

}  // namespace

TEST_F(CompanyCommand, PrintsTheCompanyFileInformation) {
    setConnection(company, driver);
    // The first run asks about the short-date format unless the locale's is "dd/MM/yyyy".
    const CommandRun first =
        run({QStringLiteral("company")},
            QStringLiteral("# the question is asked only when the locale needs it\n"));
    // Whether the first run asked is read from its transcript. Only then is the run repeated with
    // the answer Yes, so the test passes under any locale.
    const bool asked = first.transcript.contains(QStringLiteral("Date Format Error"));
    const CommandRun r = asked ? run({QStringLiteral("company")},
                                     QStringLiteral("Message \"Date Format Error\": Yes\n"))
                               : first;
    ASSERT_EQ(r.status, 0) << r.transcript.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Company name: Rata Bakery Supplies\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("Address line 1: PO Box 12\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("Address line 2: Christchurch 8140\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("Financial year: 2025\n")));
    // December as the last month of the financial year makes January the first.
    EXPECT_TRUE(r.out.contains(QStringLiteral("First month: 1\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("GST number: 111-222-333\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("Date order: DMY\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral(
        "Tax code 1: GST 15.0000% (ID 7, collected account 21, paid account 22)\n")));
    EXPECT_FALSE(r.out.contains(QStringLiteral("Serial number")));  // version 9

    // The accepted format counts on later runs: no question, no answers needed.
    const CommandRun later = run({QStringLiteral("company")}, QStringLiteral("# none\n"));
    EXPECT_EQ(later.status, 0) << later.transcript.toStdString();
    // A run after the format was accepted must not ask the question again.
    EXPECT_FALSE(later.transcript.contains(QStringLiteral("Date Format Error")));
}

// One "company" run moves a password found in an old settings file into the credential store
// and out of the file at once.
TEST_F(CompanyCommand, PasswordInAnOldSettingsFileLeavesIt) {
    // The credential store is reached over the session bus, so without one the test is skipped
    // rather than failed.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus: run under dbus-run-session with an unlocked keyring";
    setConnection(company, driver);
    const QString path = data + QStringLiteral("/Quillmere.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // The default file must hold an empty password line for the replacement below to take hold.
    ASSERT_TRUE(bytes.contains("\r\nODBCPassword=\r\n"));
    bytes.replace("\r\nODBCPassword=\r\n", "\r\nODBCPassword=s3cret-Rata\r\n");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    const CommandRun r = run({QStringLiteral("company")},
                             QStringLiteral("# the date question, when the locale needs it\n"
                                            "Message \"Date Format Error\": Yes\n"));
    // With the password moved into the store, no password question appears in the transcript.
    EXPECT_FALSE(r.transcript.contains(QStringLiteral("\"title\":\"Password\"")))
        << r.transcript.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray now = file.readAll();
    EXPECT_FALSE(now.contains("s3cret-Rata"));
    EXPECT_TRUE(now.contains("\r\nODBCPassword=\r\n"));
    // Reverts the password edit on the saved copy, so comparing it with the file now checks that
    // only the password was removed.
    bytes.replace("\r\nODBCPassword=s3cret-Rata\r\n", "\r\nODBCPassword=\r\n");
    EXPECT_EQ(now, bytes);  // nothing else changed
}

TEST_F(CompanyCommand, ConnectionFailureIsShownAndFails) {
    // The named data file does not exist; the run must fail with status 1, print nothing on
    // standard output, and show the critical connection message.
    setConnection(dir.filePath(QStringLiteral("missing.db")), driver);
    const CommandRun r = run({QStringLiteral("company")}, QStringLiteral("Message: OK\n"));
    EXPECT_EQ(r.status, 1) << r.transcript.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.transcript.contains(
        QStringLiteral("Sorry, error connecting to MYOB database.\\r\\n\\r\\nThe company file ")))
        << r.transcript.toStdString();
    EXPECT_TRUE(r.transcript.contains(QStringLiteral("\"icon\":\"critical\"")));
    // The failed connection attempt must not leave a company file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.db"))));

    // Incomplete details: no attempt and no message, still not connected.
    setConnection(QString(), driver);
    // With no data file set, the details are incomplete: status 1 and an empty transcript, since
    // no message is shown.
    const CommandRun none = run({QStringLiteral("company")}, QStringLiteral("# none\n"));
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.transcript.isEmpty()) << none.transcript.toStdString();
}

// Company information that cannot be worked with gives one clear message and no connection,
// and the settings file stays as it was.
TEST_F(CompanyCommand, ImpossibleCompanyInformationIsRefused) {
    const QString settingsPath = data + QStringLiteral("/Quillmere.ini");
    auto settingsBytes = [&] {
        QFile file(settingsPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Each case appends one statement to the company SQL. Expected texts are written as the JSON
    // transcript holds them, with quotes and line breaks escaped by backslashes. The cases mark
    // the limits: no row, a year of 0, a year of the largest 32-bit integer, a NULL year (shown as
    // empty quotes), and a last month of 13.
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"DELETE FROM DataFileInformation",
         "The company file holds no company information (DataFileInformation is empty)."},
        {"UPDATE DataFileInformation SET CurrentFinancialYear = 0",
         "The company file's current financial year \\\"0\\\" is not a year from 1900 to 9999."},
        {"UPDATE DataFileInformation SET CurrentFinancialYear = 2147483647",
         "The company file's current financial year \\\"2147483647\\\" is not a year from 1900 "
         "to 9999."},
        {"UPDATE DataFileInformation SET CurrentFinancialYear = NULL",
         "The company file's current financial year \\\"\\\" is not a year from 1900 to 9999."},
        {"UPDATE DataFileInformation SET LastMonthInFinancialYear = 13",
         "The company file's last month in the financial year \\\"13\\\" is not a month from 1 "
         "to 12."},
    };
    int number = 0;
    for (const auto& c : cases) {
        // A new file for each case, so each change is made on top of fresh rows.
        const QString file = dir.filePath(QStringLiteral("bad-%1.db").arg(++number));
        ASSERT_EQ(qm::testing::WriteSqliteFile(file, CompanySql + QString::fromLatin1(c.sql)),
                  QString());
        setConnection(file, driver);
        // The settings bytes are taken before the run, so the check below shows that the refusal
        // wrote nothing.
        const QByteArray settings = settingsBytes();
        const CommandRun r = run({QStringLiteral("company")}, QStringLiteral("Message: OK\n"));
        EXPECT_EQ(r.status, 1) << c.sql;
        EXPECT_TRUE(r.out.isEmpty()) << c.sql;
        EXPECT_TRUE(r.transcript.contains(QString::fromLatin1(c.message) +
                                          QStringLiteral("\\r\\nQuillmere cannot work with this "
                                                         "company file.")))
            << c.sql << r.transcript.toStdString();
        EXPECT_TRUE(r.transcript.contains(QStringLiteral("\"title\":\"Company File Error\"")));
        EXPECT_EQ(settingsBytes(), settings) << c.sql;
    }
}

// In DSN mode the company file is the one the data source names: a transcript aimed at it is
// refused before anything is written.
TEST_F(CompanyCommand, TranscriptOnTheDataSourcesCompanyFileIsRefused) {
    // Clears the data file and switches to DSN mode, so the company file can come only from the
    // data source "Rata Books" written below.
    setConnection(QString(), driver);
    QFile settings(data + QStringLiteral("/Quillmere.ini"));
    ASSERT_TRUE(settings.open(QIODevice::Append));
    settings.write("\r\nODBCMode=DSN\r\n");
    settings.close();
    // A private odbc.ini that the child process's driver manager is pointed at through ODBCINI.
    const QString list = dir.filePath(QStringLiteral("odbc.ini"));
    QFile ini(list);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(
        QStringLiteral("[Rata Books]\nDriver=%1\nDatabase=%2\n").arg(driver, company).toUtf8());
    ini.close();
    // The company file's bytes are kept to show that the refused run left the file untouched.
    QFile original(company);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();

    // Started directly rather than through run(), which would pass its own transcript path and
    // cannot change the environment.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ODBCINI"), list);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUILLMERE_BINARY),
                  {QStringLiteral("--data-folder"), data, QStringLiteral("--transcript"), company,
                   QStringLiteral("company")});
    process.waitForFinished(60000);
    // The refusal gives exit code 64 and names the file on standard error.
    EXPECT_EQ(process.exitCode(), 64);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError())
                    .contains(QStringLiteral("the transcript \"%1\" would replace").arg(company)));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before);
}
