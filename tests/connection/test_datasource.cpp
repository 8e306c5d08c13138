// The data source dialog's logic over a fake driver.
#include "connection/companyfile.h"
#include "connection/companyfilestate.h"
#include "connection/datasourcedialog.h"
#include "connection/readcompanyinfo.h"
#include "fakeodbc.h"
#include "fakes/fakeui.h"
#include "qstringprinter.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace qm;
using platform::DialogOutcome;
using qm::testing::FakeOdbc;
using qm::testing::FakeUi;

namespace {

// The fake's answer map is keyed by this exact text, so it has to match, character for character,
// the statement sent to read the company details; its column list mirrors the column names the rig
// sets below.
const QString NameSql = QStringLiteral(
    "SELECT MYOB.DataFileInformation.CompanyName, MYOB.DataFileInformation.CurrentFinancialYear, "
    "MYOB.DataFileInformation.LastMonthInFinancialYear, MYOB.DataFileInformation.Phone, "
    "MYOB.DataFileInformation.FaxNumber, MYOB.DataFileInformation.Email, "
    "MYOB.DataFileInformation.Address, MYOB.DataFileInformation.GSTRegistrationNumber, "
    "MYOB.DataFileInformation.UseMultipleCurrencies, MYOB.DataFileInformation.DataBaseVersion, "
    "MYOB.DataFileInformation.DataFileCountry FROM MYOB.DataFileInformation ;");

// One test setup: a temporary folder for settings and the data file, a state preset for a direct
// connection, a fake UI, and a fake driver that the CompanyFile takes ownership of while the rig
// keeps a raw pointer to it for inspection.
struct Rig {
    QTemporaryDir dir;
    CompanyFileState state;
    FakeUi ui;
    // Non-owning pointer into the fake after it is moved into file, so it stays valid only as long
    // as file does.
    FakeOdbc* odbc = nullptr;
    // Declared last, so it is destroyed first, before the state and UI that were passed to its
    // constructor.
    std::unique_ptr<CompanyFile> file;

    // The default list mixes a non-company driver with two company-file drivers, so tests can see
    // which names the dialog offers; each name becomes a fake driver entry with one attribute
    // string built from the name.
    explicit Rig(QStringList drivers = {QStringLiteral("SQLite3"), QStringLiteral("MYOAU1001"),
                                        QStringLiteral("myob odbc 2")}) {
        // Puts the user settings file in the temporary folder, which QTemporaryDir removes along
        // with the rig.
        state.UserStorePath = dir.filePath(QStringLiteral("user-settings.ini"));
        // A day/month/year pattern; the date-format test stores a different pattern to get the
        // date format question.
        StoreShortDateFormat(state, QStringLiteral("dd/MM/yyyy"));
        state.connection.Mode = QStringLiteral("Direct");
        // A path inside the temporary folder that does not exist on disk unless a test creates it.
        state.connection.DataFile = dir.filePath(QStringLiteral("Clearwater.myo"));
        state.connection.HostExePath = QStringLiteral("/opt/myob/MYOBP.exe");
        state.connection.Driver = QStringLiteral("MYOAU1001");
        // A stale name, so tests can tell whether a successful connection replaced it with the one
        // the fake returns.
        state.company.CompanyName = QStringLiteral("Earlier Ltd");
        auto fake = std::make_unique<FakeOdbc>();
        for (const QString& d : drivers)
            fake->driverList.push_back({d, {QStringLiteral("Driver=/opt/lib/lib%1.so").arg(d)}});
        FakeOdbc::Answer info;
        info.result.columns =
            QStringLiteral(
                "CompanyName CurrentFinancialYear LastMonthInFinancialYear Phone FaxNumber Email "
                "Address GSTRegistrationNumber UseMultipleCurrencies DataBaseVersion "
                "DataFileCountry")
                .split(u' ');
        // Rebuilds the result from those column names with one row that carries only the first
        // three values: a company name, financial year 2025 and last month 3.
        info.result = OdbcResult::of(info.result.columns,
                                     {{FieldValue::text(QStringLiteral("Clearwater Ltd")),
                                       FieldValue::integer(2025),  // CurrentFinancialYear
                                       FieldValue::integer(3)}});  // LastMonthInFinancialYear
        fake->answers->insert(NameSql, info);
        // Taken before the move, because fake is empty once its contents go to the CompanyFile.
        odbc = fake.get();
        file = std::make_unique<CompanyFile>(state, ui, std::move(fake));
    }
    // Every connection string the fake was asked to open, in order; tests count these to see
    // whether and how often the dialog connected.
    const QStringList& attempts() const { return odbc->log->connectionStrings; }
};

}  // namespace

// With only non-company drivers installed, loading reports the missing driver once, clears the
// data file and disables Test; the answer grammar then rejects Test with an error but still
// accepts Close, and no connection is attempted.
TEST(DataSourceDialog, NoCompanyFileDriverInstalled) {
    Rig rig({QStringLiteral("SQLite3"), QStringLiteral("PostgreSQL")});
    DataSourceDialog dialog(*&rig.state, *rig.file, rig.ui);
    dialog.load();
    const auto messages = rig.ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("ODBC Driver"));
    EXPECT_EQ(messages[0].icon, platform::Icon::Critical);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("No ODBC drivers found\r\nPlease install the MYOB ODBC driver\r\n"));
    EXPECT_TRUE(rig.state.connection.DataFile.isEmpty());
    EXPECT_FALSE(dialog.testEnabled());
    QString error;
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Test"), &error), DialogOutcome::Rejected);
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Close"), &error), DialogOutcome::Accepted);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(rig.attempts().isEmpty());
}

TEST(DataSourceDialog, LoadFillsFieldsAndCloseStoresAdministratorAndReconnects) {
    Rig rig;
    // An unknown mode and a driver that is no longer installed, which load replaces with Direct
    // and the first offered driver.
    rig.state.connection.Mode = QStringLiteral("Other");
    rig.state.connection.Driver = QStringLiteral("MYOB ODBC Removed");
    DataSourceDialog dialog(rig.state, *rig.file, rig.ui);
    dialog.load();
    EXPECT_EQ(rig.state.connection.Mode, QStringLiteral("Direct"));
    // SQLite3 is left out: only the two company-file drivers are offered, in the fake's order.
    EXPECT_EQ(dialog.items(),
              (QStringList{QStringLiteral("MYOAU1001"), QStringLiteral("myob odbc 2")}));
    // No user ID was stored, so the field starts at this default, which Close then stores.
    EXPECT_EQ(dialog.userId, QStringLiteral("Administrator"));
    EXPECT_EQ(dialog.driverIndex(), 0);
    // The label shows the stored name until a connection replaces it.
    EXPECT_EQ(dialog.companyNameLabel(), QStringLiteral("Earlier Ltd"));
    EXPECT_EQ(dialog.fileNameLabel(), QStringLiteral("Clearwater.myo"));
    EXPECT_EQ(dialog.dataFile, rig.state.connection.DataFile);

    QString error;
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Close"), &error), DialogOutcome::Accepted);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(rig.state.connection.UserId, QStringLiteral("Administrator"));
    EXPECT_EQ(rig.state.connection.Driver, QStringLiteral("MYOAU1001"));
    // Close made exactly one connection, whose string starts with the driver, the type, the
    // default user and an empty password.
    ASSERT_EQ(rig.attempts().size(), 1);
    EXPECT_TRUE(rig.attempts()[0].startsWith(
        QStringLiteral("Driver={MYOAU1001}; TYPE=MYOB; UID=Administrator; PWD=; ")));
    // The name from the fake's answer replaced the stale one, and no window was shown.
    EXPECT_EQ(rig.state.company.CompanyName, QStringLiteral("Clearwater Ltd"));
    EXPECT_TRUE(rig.ui.shown.empty());

    // Close reconnects even when nothing changed.
    DataSourceDialog again(rig.state, *rig.file, rig.ui);
    // A second dialog over the same state: its Close connects again, making the count two.
    again.load();
    EXPECT_TRUE(again.close());
    EXPECT_EQ(rig.attempts().size(), 2);
}

TEST(DataSourceDialog, TestConnectionReportsTheResult) {
    Rig rig;
    rig.state.connection.UserId = QStringLiteral("Kim");
    DataSourceDialog dialog(rig.state, *rig.file, rig.ui);
    dialog.load();
    QString error;
    // The answer selects the second driver and then tests; Test leaves the dialog open and already
    // stores the chosen driver.
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Driver myob odbc 2; Test"), &error),
              DialogOutcome::StillOpen);
    ASSERT_EQ(rig.ui.messages().size(), 1u);
    EXPECT_EQ(rig.ui.messages()[0].text, QStringLiteral("Successful connection to data file"));
    EXPECT_EQ(rig.ui.messages()[0].buttons, platform::Buttons::Ok);
    EXPECT_EQ(dialog.companyNameLabel(), QStringLiteral("Clearwater Ltd"));
    EXPECT_EQ(rig.state.connection.Driver, QStringLiteral("myob odbc 2"));

    // The same dialog, now with the fake refusing to connect with SQLSTATE 08001 and the reason
    // text.
    rig.odbc->connectFails = true;
    rig.odbc->connectFailure =
        FakeOdbc::failureOf(QStringLiteral("08001"), QStringLiteral("no file"));
    dialog.testConnection();
    // One message: the outcome and the driver's reason, naming the file as typed.
    const auto messages = rig.ui.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].icon, platform::Icon::Critical);
    EXPECT_EQ(messages[1].title, QStringLiteral("Connection not made"));
    EXPECT_TRUE(messages[1].text.contains(rig.state.connection.DataFile));
    EXPECT_TRUE(messages[1].text.endsWith(QStringLiteral("The error is - no file")));
    // A failed test clears the company label and leaves the state not connected.
    EXPECT_TRUE(dialog.companyNameLabel().isEmpty());
    EXPECT_FALSE(rig.state.Connected);
}

// Browse takes a mixed-case .MyOx path, but Test and Close each refuse it with the same message,
// so the answer leaves the dialog open, no connection is tried and the state keeps its data file.
TEST(DataSourceDialog, MyoxFilesAreAcceptedByBrowseButRefusedByTestAndClose) {
    Rig rig;
    DataSourceDialog dialog(rig.state, *rig.file, rig.ui);
    dialog.load();
    const QString myox = rig.dir.filePath(QStringLiteral("Clearwater.MyOx"));
    rig.ui.files.push_back(myox);
    QString error;
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("BrowseData; Test; Close"), &error),
              DialogOutcome::StillOpen);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(dialog.dataFile, myox);
    EXPECT_EQ(dialog.fileNameLabel(), QStringLiteral("Clearwater.MyOx"));
    const auto messages = rig.ui.messages();
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& m : messages) {
        EXPECT_EQ(m.title, QStringLiteral("Wrong file type"));
        EXPECT_EQ(m.text, QStringLiteral("The ODBC Driver can not open MYOX files\r\n"
                                         "Please select a v19 MYO file\r\n"));
    }
    EXPECT_TRUE(rig.attempts().isEmpty());
    EXPECT_NE(rig.state.connection.DataFile, myox);
}

TEST(DataSourceDialog, BrowseOffersTheFoldersAndFilters) {
    Rig rig;
    // Creates the empty data file so its folder exists for the first open dialog.
    QFile existing(rig.state.connection.DataFile);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    DataSourceDialog dialog(rig.state, *rig.file, rig.ui);
    dialog.load();
    // The fake UI has no file queued, which acts as a cancel; the request is still recorded in
    // shown.
    dialog.browseDataFile();  // cancelled: nothing changes
    EXPECT_EQ(dialog.dataFile, rig.state.connection.DataFile);
    rig.ui.files.push_back(QStringLiteral("/srv/company/Kowhai.db"));
    dialog.browseDataFile();
    dialog.browseProduct();
    // Three requests: the cancelled browse, the accepted browse and the product browse.
    ASSERT_EQ(rig.ui.shown.size(), 3u);
    const auto& request = rig.ui.shown[0].file;
    EXPECT_EQ(rig.ui.shown[0].kind, QStringLiteral("open"));
    EXPECT_EQ(request.filter,
              QStringLiteral("MYOB Data files(*.MYO;*.sqlite;*.db)|*.MYO*;*.sqlite;*.db|"
                             "All Files (*.*)|*.*"));
    // The initial folder is the data file's folder with a trailing slash, and the initial file its
    // full path.
    EXPECT_EQ(request.initialFolder, rig.dir.path() + u'/');
    EXPECT_EQ(request.initialFile, rig.state.connection.DataFile);
    EXPECT_EQ(dialog.dataFile, QStringLiteral("/srv/company/Kowhai.db"));
    EXPECT_EQ(dialog.fileNameLabel(), QStringLiteral("Kowhai.db"));
    // The product's folder does not exist: no initial folder or file.
    EXPECT_EQ(rig.ui.shown[2].file.filter, QStringLiteral("MYOB programs(*.EXE)|*.EXE"));
    // /opt/myob does not exist here; with no file queued the product browse is cancelled and the
    // product path stays as stored.
    EXPECT_TRUE(rig.ui.shown[2].file.initialFolder.isEmpty());
    EXPECT_TRUE(rig.ui.shown[2].file.initialFile.isEmpty());
    EXPECT_EQ(dialog.product, QStringLiteral("/opt/myob/MYOBP.exe"));
}

// Each answer here is rejected with an error before any connection: empty, an unknown word, Test
// after Close, a non-company driver, a literal password, a password from an unset variable, and an
// unclosed quote; user and driver stay as they were.
TEST(DataSourceDialog, AnswersTheGrammarRefusesChangeNothing) {
    const char* refused[] = {"",
                             "Open",
                             "Close; Test",
                             "Driver SQLite3; Close",
                             "Password secret; Close",
                             "Password env:QM_NOT_SET_ANYWHERE; Close",
                             "User \"Kim; Close"};
    for (const char* answer : refused) {
        // A fresh rig for each answer, so one answer's effects cannot reach the next.
        Rig rig;
        DataSourceDialog dialog(rig.state, *rig.file, rig.ui);
        dialog.load();
        const ConnectionSettings before = rig.state.connection;
        QString error;
        EXPECT_EQ(dialog.applyAnswer(QString::fromUtf8(answer), &error), DialogOutcome::Rejected)
            << answer;
        EXPECT_FALSE(error.isEmpty()) << answer;
        EXPECT_TRUE(rig.attempts().isEmpty()) << answer;
        EXPECT_EQ(rig.state.connection.UserId, before.UserId);
        EXPECT_EQ(rig.state.connection.Driver, before.Driver);
    }
}

TEST(DataSourceDialog, AnswerWithEveryFieldAndAPasswordFromTheEnvironment) {
    Rig rig;
    // The value contains a semicolon to show that it is not split like the separators between
    // answer parts.
    qputenv("QM_TEST_ODBC_PASSWORD", "s3cret;x");
    DataSourceDialog dialog(rig.state, *rig.file, rig.ui);
    dialog.load();
    QString error;
    // The quoted data file keeps its semicolon, and the unquoted user keeps its inner space.
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Datafile \"/srv/a;b.myo\"; User Kim Lee; "
                                                "Password env:QM_TEST_ODBC_PASSWORD; "
                                                "Driver myob odbc 2; Product /opt/p.exe; Close"),
                                 &error),
              DialogOutcome::Accepted);
    // Unset right after use, so the variable does not leak into later tests.
    qunsetenv("QM_TEST_ODBC_PASSWORD");
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    const ConnectionSettings& s = rig.state.connection;
    EXPECT_EQ(s.DataFile, QStringLiteral("/srv/a;b.myo"));
    EXPECT_EQ(s.UserId, QStringLiteral("Kim Lee"));
    // Compared through EXPECT_TRUE because EXPECT_EQ would print both values on failure.
    EXPECT_TRUE(s.Password == QStringLiteral("s3cret;x"));  // never printed
    EXPECT_EQ(s.Driver, QStringLiteral("myob odbc 2"));
    EXPECT_EQ(s.HostExePath, QStringLiteral("/opt/p.exe"));
    ASSERT_EQ(rig.attempts().size(), 1);
    // Braces around the path keep its semicolon inside the DATABASE value of the connection
    // string.
    EXPECT_TRUE(rig.attempts()[0].contains(QStringLiteral("DATABASE={/srv/a;b.myo}; ")));
}

TEST(DataSourceDialog, DecliningTheDateFormatEndsTheProgram) {
    Rig rig;
    // A pattern other than the rig's, which makes running the dialog ask about the date format.
    StoreShortDateFormat(rig.state, QStringLiteral("d/M/yyyy"));
    // The queued No answers that question; the queued handler would accept Close if a dialog were
    // shown.
    rig.ui.buttons.push_back(platform::Button::No);
    rig.ui.dialogs.push_back([](platform::DialogModel& d) {
        QString error;
        return d.applyAnswer(QStringLiteral("Close"), &error) == DialogOutcome::Accepted;
    });
    // Declining ends the run with false, after exactly one message titled Date Format Error.
    EXPECT_FALSE(RunDataSourceDialog(rig.state, *rig.file, rig.ui));
    ASSERT_EQ(rig.ui.messages().size(), 1u);
    EXPECT_EQ(rig.ui.messages()[0].title, QStringLiteral("Date Format Error"));
}
