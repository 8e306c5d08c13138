// The connection over the real driver manager (unixODBC) and the SQLite ODBC driver, on small
// company files written by the tests.
#include "connection/companyfile.h"
#include "connection/companyfilestate.h"
#include "connection/readcompanyinfo.h"
#include "fakes/fakeui.h"
#include "qstringprinter.h"
#include "shell/outputfiles.h"
#include "shell/startup.h"
#include "sqlitefixture.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <stdexcept>

using namespace qm;
using qm::testing::FakeUi;

namespace {

// The fixture database, written as one SQL script. Its values match the tests' expectations: money
// with up to four decimals and one negative value below a cent, a NULL in every Sales column but
// SaleID in row 4, an address whose lines are joined by CR LF, and 25 tax codes built by a
// recursive query. Long strings come from hex(zeroblob(n)), which gives 2n zero characters, so
// replacing each '00' yields n copies: zeroblob(511) with 'a' gives 511 letters, and zeroblob(255)
// with 'aa' gives 510.
const QString CompanySql = QStringLiteral(R"(
CREATE TABLE DataFileInformation (CompanyName VARCHAR(52), CurrentFinancialYear INTEGER,
  LastMonthInFinancialYear INTEGER, Phone VARCHAR(21), FaxNumber VARCHAR(21), Email VARCHAR(255),
  Address VARCHAR(255), GSTRegistrationNumber VARCHAR(19), UseMultipleCurrencies VARCHAR(1),
  DataBaseVersion VARCHAR(10), DataFileCountry VARCHAR(3), SerialNumber VARCHAR(20));
INSERT INTO DataFileInformation VALUES ('Kowhai Foods Ltd', 2025, 3, '09 555 0101', NULL,
  'accounts@kowhai.example', '12 Wharf Road' || char(13) || char(10) || 'Onehunga' ||
  char(13) || char(10) || 'Auckland 1061', '123-456-789', 'N', '19.13', 'NZ', '612345678901');
CREATE TABLE TaxCodes (TaxCodeID INTEGER, TaxCode VARCHAR(3), TaxCollectedAccountID INTEGER,
  TaxPaidAccountID INTEGER, TaxPercentageRate DECIMAL(19,4));
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 25)
  INSERT INTO TaxCodes SELECT i, 'T' || i, 100 + i, 200 + i, CASE i WHEN 1 THEN '15.0000'
  WHEN 2 THEN '12.5' ELSE '0' END FROM n;
CREATE TABLE Sales (SaleID INTEGER, InvoiceNumber VARCHAR(8), InvoiceDate DATE,
  TotalPaid DECIMAL(19,4), Quantity DOUBLE, Memo VARCHAR(255));
INSERT INTO Sales VALUES (1, '00000101', '2024-03-05', '1234.5678', 2.5, 'Sale; Kowhai');
INSERT INTO Sales VALUES (2, '00000102', '2024-12-31', '-0.0001', 0.45, '');
INSERT INTO Sales VALUES (3, '00000103', '2025-01-09', '12345678901.2345', 1e-3, 'large');
INSERT INTO Sales VALUES (4, NULL, NULL, NULL, NULL, NULL);
CREATE TABLE Notes (NoteID INTEGER, Body VARCHAR(10000));
INSERT INTO Notes VALUES (1, 'K' || char(333) || 'whai ' || replace(hex(zeroblob(3000)), '00',
  char(257)) || ' end');
CREATE TABLE Texts (TextID INTEGER, Body VARCHAR(10000));
INSERT INTO Texts VALUES (1, NULL);
INSERT INTO Texts VALUES (2, '');
INSERT INTO Texts VALUES (3, char(321, 243, 100, 378));
INSERT INTO Texts VALUES (4, replace(hex(zeroblob(255)), '00', 'aa') || char(321) || 'x');
INSERT INTO Texts VALUES (5, replace(hex(zeroblob(511)), '00', 'a'));
INSERT INTO Texts VALUES (6, replace(hex(zeroblob(512)), '00', 'a'));
INSERT INTO Texts VALUES (7, 'x' || replace(hex(zeroblob(300)), '00', char(128512)));
)");

// Each test gets a fresh temporary folder holding a newly written company file and a CompanyFile
// over it in Direct mode. A test opens the file itself, after making any change to
// state.connection it needs.
class RealDriver : public ::testing::Test {
protected:
    // A failed ASSERT here ends SetUp, and gtest then skips the test body, so a missing SQLite
    // ODBC driver shows as a failed setup rather than as odd query results.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        driver = qm::testing::SqliteOdbcDriverName();
        ASSERT_FALSE(driver.isEmpty()) << "the SQLite ODBC driver is not installed";
        // The file name holds spaces and an apostrophe, and every test that connects uses this
        // path, so each connect carries those characters through the connection string.
        path = dir.filePath(QStringLiteral("Kowhai Foods O'Neill.db"));
        // WriteSqliteFile returns an error text, and only an empty result lets the tests go on.
        ASSERT_EQ(qm::testing::WriteSqliteFile(path, CompanySql), QString());
        state.connection.Mode = QStringLiteral("Direct");
        state.connection.UserId = QStringLiteral("Administrator");
        state.connection.HostExePath = QStringLiteral("/opt/myob/MYOBP.exe");
        state.connection.Driver = driver;
        state.connection.DataFile = path;
        state.UserStorePath = dir.filePath(QStringLiteral("user-settings.ini"));
        // CompanyFile is built before any test changes state.connection. Tests that change
        // DataFile or Driver afterwards still see the change at OpenCompanyFile, so the settings
        // take effect when the file is opened, not here.
        file = std::make_unique<CompanyFile>(state, ui);
    }

    // SHA-256 of the file's whole contents, used to show that connecting and querying leave a file
    // byte for byte the same. A file that cannot be opened gives an empty array.
    QByteArray digest(const QString& p) const {
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    void readTextsWhole();

    // Members are destroyed in reverse order, so file, declared last, is gone before dir removes
    // the folder and the database in it.
    QTemporaryDir dir;
    QString driver;
    QString path;
    CompanyFileState state;
    FakeUi ui;
    std::unique_ptr<CompanyFile> file;
};

}  // namespace

// The full company information, read over a real connection. If the connect fails, the assertion's
// message shows the first UI message.
TEST_F(RealDriver, ReadsTheCompanyFileInformation) {
    file->OpenCompanyFile();
    ASSERT_TRUE(state.Connected) << (ui.messages().empty() ? ""
                                                           : ui.messages()[0].text.toStdString());
    // The date format passed here decides state.DateOrder: dd/MM/yyyy gives DMY, as checked below.
    ASSERT_EQ(ReadCompanyFileInfo(state, *file, ui, QStringLiteral("dd/MM/yyyy")),
              CompanyInfoOutcome::Read);
    EXPECT_TRUE(ui.shown.empty());
    const CompanyFileInfo& info = state.company;
    EXPECT_EQ(info.CompanyName, QStringLiteral("Kowhai Foods Ltd"));
    EXPECT_EQ(info.CurrentFinancialYear, 2025);
    // FirstMonth is the month after LastMonthInFinancialYear: the fixture stores 3, so the year
    // starts in month 4.
    EXPECT_EQ(state.settings.FirstMonth, 4);
    EXPECT_EQ(info.GSTRegistrationNumber, QStringLiteral("123-456-789"));
    EXPECT_EQ(info.AddressLine[1], QStringLiteral("12 Wharf Road"));
    EXPECT_EQ(info.AddressLine[2], QStringLiteral("Onehunga"));
    EXPECT_EQ(info.AddressLine[3], QStringLiteral("Auckland 1061"));
    EXPECT_EQ(info.AddressLine[4], QString());
    EXPECT_EQ(info.FaxNumber, QString());
    EXPECT_EQ(info.DataFileCountry, QStringLiteral("NZ"));
    EXPECT_EQ(info.SerialNumber, QStringLiteral("612345678901"));
    EXPECT_FALSE(info.UseMultipleCurrencies);
    EXPECT_EQ(state.DateOrder, QStringLiteral("DMY"));
    // 25 tax codes: the first 20 in query order.
    EXPECT_EQ(info.TaxCodes[1].TaxCode, QStringLiteral("T1"));
    EXPECT_EQ(info.TaxCodes[1].TaxCodeID, 1);
    EXPECT_EQ(info.TaxCodes[1].TaxCollectedAccountID, 101);
    EXPECT_EQ(info.TaxCodes[1].TaxPaidAccountID, 201);
    // Money keeps four decimal places as a raw integer: '15.0000' equals 15 whole units, and
    // '12.5' becomes 12.5 × 10000 = 125000 raw.
    EXPECT_EQ(info.TaxCodes[1].TaxPercentageRate, Money::fromUnits(15));
    EXPECT_EQ(info.TaxCodes[2].TaxPercentageRate, Money::fromRaw(125000));
    EXPECT_EQ(info.TaxCodes[20].TaxCode, QStringLiteral("T20"));
    // Slot 0 is never filled, because the kept codes start at index 1.
    EXPECT_EQ(info.TaxCodes[0].TaxCode, QString());
}

TEST_F(RealDriver, RecordSetsFollowTheRules) {
    file->OpenCompanyFile();
    ASSERT_TRUE(state.Connected);

    // Queries name tables with a MYOB. qualifier, while the fixture creates them without one, and
    // they still reach them. An empty result still reports its columns and starts at eof.
    auto none = file->RunQuery(QStringLiteral("SELECT SaleID FROM MYOB.Sales WHERE SaleID = 99 ;"));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->eof());
    EXPECT_EQ(none->rowCount(), 0);
    EXPECT_TRUE(none->hasColumn(QStringLiteral("SaleID")));

    // The date order is taken from state at each query, so the same row renders differently:
    // 2024-03-05 gives 05/03/2024 under DMY and 03/05/2024 under MDY.
    for (const QString order : {QStringLiteral("DMY"), QStringLiteral("MDY")}) {
        state.DateOrder = order;
        auto rs = file->RunQuery(
            QStringLiteral("SELECT SaleID, InvoiceNumber, InvoiceDate, TotalPaid, Quantity, Memo "
                           "FROM MYOB.Sales ORDER BY SaleID ;"));
        ASSERT_NE(rs, nullptr);
        ASSERT_EQ(rs->rowCount(), 4);
        // Field kinds follow the declared column types: INTEGER, DECIMAL(19,4) as Money, DATE and
        // DOUBLE. For example, '1234.5678' is read as 12345678 raw units.
        EXPECT_EQ(rs->field(QStringLiteral("SaleID")).kind(), FieldValue::Kind::Integer);
        EXPECT_EQ(rs->field(QStringLiteral("TotalPaid")).kind(), FieldValue::Kind::Money);
        EXPECT_EQ(rs->field(QStringLiteral("InvoiceDate")).kind(), FieldValue::Kind::Date);
        EXPECT_EQ(rs->field(QStringLiteral("Quantity")).kind(), FieldValue::Kind::Double);
        EXPECT_EQ(rs->money(QStringLiteral("TotalPaid")), Money::fromRaw(12345678));
        EXPECT_EQ(rs->text(QStringLiteral("InvoiceNumber")), QStringLiteral("00000101"));
        EXPECT_EQ(rs->text(QStringLiteral("Memo")), QStringLiteral("Sale; Kowhai"));
        // Column names are matched without regard to case, so invoicedate finds InvoiceDate.
        EXPECT_EQ(rs->text(QStringLiteral("invoicedate")), order == QLatin1String("DMY")
                                                               ? QStringLiteral("05/03/2024")
                                                               : QStringLiteral("03/05/2024"));
        EXPECT_DOUBLE_EQ(rs->real(QStringLiteral("Quantity")), 2.5);
        rs->moveNext();
        // '-0.0001' is one raw unit below zero. The empty Memo on this row is an empty string, not
        // NULL.
        EXPECT_EQ(rs->money(QStringLiteral("TotalPaid")), Money::fromRaw(-1));
        EXPECT_EQ(rs->text(QStringLiteral("InvoiceDate")), order == QLatin1String("DMY")
                                                               ? QStringLiteral("31/12/2024")
                                                               : QStringLiteral("12/31/2024"));
        EXPECT_FALSE(rs->isNull(QStringLiteral("Memo")));
        rs->moveNext();
        // The largest value, 12345678901.2345, becomes 123456789012345 raw units.
        EXPECT_EQ(rs->money(QStringLiteral("TotalPaid")), Money::fromRaw(123456789012345));
        EXPECT_DOUBLE_EQ(rs->real(QStringLiteral("Quantity")), 0.001);
        rs->moveNext();
        // Row 4 is NULL in every column but SaleID. The reads that follow show that NULL gives an
        // empty text and a default Money.
        for (const char* column : {"InvoiceNumber", "InvoiceDate", "TotalPaid", "Quantity", "Memo"})
            EXPECT_TRUE(rs->isNull(QString::fromLatin1(column))) << column;
        EXPECT_EQ(rs->text(QStringLiteral("InvoiceDate")), QString());
        EXPECT_EQ(rs->money(QStringLiteral("TotalPaid")), Money());
        rs->moveNext();
        EXPECT_TRUE(rs->eof());
    }
}

// Writes through the connection must fail: both statements give nullptr and one message each, the
// first naming the read-only state. After Close, the file's digest still matches the one taken
// before connecting.
TEST_F(RealDriver, CompanyFileIsNeverChanged) {
    const QByteArray before = digest(path);
    file->OpenCompanyFile();
    ASSERT_TRUE(state.Connected);
    EXPECT_EQ(file->RunQuery(QStringLiteral("DELETE FROM MYOB.Sales ;")), nullptr);
    EXPECT_EQ(file->RunQuery(QStringLiteral("CREATE TABLE MYOB.Extra (x INTEGER) ;")), nullptr);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_TRUE(ui.messages()[0].text.contains(QStringLiteral("readonly")));
    file->Close();
    EXPECT_FALSE(state.Connected);
    EXPECT_EQ(digest(path), before);
    // Nothing was created beside the file either (no journal, no stray database).
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
}

// A missing file must make the connect fail and must not turn into a new empty database. The
// checks below show the failure message, that no file is left behind, and that a later query gives
// nullptr.
TEST_F(RealDriver, MissingFileGivesTheConnectionFailure) {
    state.connection.DataFile = dir.filePath(QStringLiteral("missing.db"));
    file->OpenCompanyFile();
    EXPECT_FALSE(state.Connected);
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, platform::Icon::Critical);
    // The file as the user typed it, never the driver's encoded form of it.
    EXPECT_TRUE(messages[0].text.startsWith(
        QStringLiteral("Sorry, error connecting to MYOB database.\r\n\r\nThe company file ") +
        state.connection.DataFile + QStringLiteral(" cannot be found.\r\n\r\n")))
        << messages[0].text.toStdString();
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("The error is - ")));
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("unable to open database")));
    // Neither the read-only open option nor any advice about a server may appear in the text.
    EXPECT_FALSE(messages[0].text.contains(QStringLiteral("mode=ro")));
    EXPECT_FALSE(messages[0].text.contains(QStringLiteral("check the server")));
    EXPECT_FALSE(QFile::exists(state.connection.DataFile));
    // No query reaches an empty database instead.
    EXPECT_EQ(file->RunQuery(QStringLiteral("SELECT 1 ;")), nullptr);
}

// An unregistered driver name is refused by unixODBC itself, so the message carries its [unixODBC]
// prefix.
TEST_F(RealDriver, UnknownDriverGivesTheConnectionFailure) {
    state.connection.Driver = QStringLiteral("MYOB ODBC Driver That Is Not Installed");
    file->OpenCompanyFile();
    EXPECT_FALSE(state.Connected);
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, platform::Icon::Critical);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("The error is - [unixODBC]")))
        << messages[0].text.toStdString();
    // In Direct mode, the last target tried is exactly the string that DirectConnectionString
    // builds.
    EXPECT_EQ(file->lastConnectionTarget(), DirectConnectionString(state.connection));
}

// ODBC takes the connection string's length as a 16-bit number: a longer string is refused
// before the driver manager sees any of it (cut to its low 16 bits, this one would arrive as
// its first 25 bytes).
TEST_F(RealDriver, ConnectionStringLongerThanOdbcTakesIsRefused) {
    state.connection.Driver = QStringLiteral("MYOB ODBC Driver That Is Not Installed");
    state.connection.DataFile = QStringLiteral("/srv/books/");
    // The connection string's length in UTF-8 bytes before padding, so the padding can be sized to
    // an exact total.
    const qsizetype around = DirectConnectionString(state.connection).toUtf8().size();
    // Each 'k' adds one byte, so the string grows to 65536 + 25 = 65561 bytes; cut to 16 bits,
    // that is 25.
    state.connection.DataFile += QString(65536 + 25 - around, u'k');
    const QByteArray text = DirectConnectionString(state.connection).toUtf8();
    ASSERT_EQ(text.size(), 65536 + 25);
    file->OpenCompanyFile();
    EXPECT_FALSE(state.Connected);
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(
        QStringLiteral("The connection string is 65,561 bytes long; ODBC takes at most 32,767.")))
        << messages[0].text.left(300).toStdString();
    EXPECT_FALSE(messages[0].text.contains(QStringLiteral("[unixODBC]")));

    // The longest string ODBC takes still reaches the driver manager.
    state.connection.DataFile.chop(text.size() - 32767);
    // Chopping 65561 − 32767 = 32794 one-byte letters leaves exactly the limit. That string is
    // accepted and fails only at the driver manager, because the driver is unknown.
    ASSERT_EQ(DirectConnectionString(state.connection).toUtf8().size(), 32767);
    // A fresh FakeUi and CompanyFile, so the one message counted comes from this open alone and
    // not from the refusal above.
    FakeUi longest;
    CompanyFile(state, longest).OpenCompanyFile();
    ASSERT_EQ(longest.messages().size(), 1u);
    EXPECT_TRUE(longest.messages()[0].text.contains(QStringLiteral("[unixODBC]")));
}

// A data source (DSN mode) names the company file in its entry: the file is known before
// connecting (so a transcript cannot replace it) and once connected (so no output can), also
// through a link.
TEST_F(RealDriver, TheCompanyFileADataSourceNamesIsAnInput) {
    // A private data source list naming the fixture file; unixODBC reads it because ODBCINI points
    // at it.
    const QString list = dir.filePath(QStringLiteral("odbc.ini"));
    {
        QFile ini(list);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Quillmere Test Books]\nDriver=%1\nDatabase=%2\n")
                      .arg(driver, path)
                      .toUtf8());
    }
    qputenv("ODBCINI", QFile::encodeName(list));
    state.connection.Mode = QStringLiteral("DSN");
    // With DataFile cleared, the company file can be known only from the data source entry.
    state.connection.DataFile.clear();

    // The file list is read from the driver manager's entry before any connection exists.
    EXPECT_EQ(DataSourceFiles(*CreateOdbcApi(), state.connection), QStringList{path});
    StartupEnvironment environment;
    environment.dataFolderOverride = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(environment.dataFolderOverride));
    QFile settings(environment.dataFolderOverride + QStringLiteral("/Quillmere.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral("ODBCMode=DSN\r\nODBCDriver=%1\r\n").arg(driver).toUtf8());
    settings.close();
    // RunInputFiles reads a DSN-mode settings file from the overridden data folder and must still
    // count the company file among the run's inputs.
    EXPECT_TRUE(RunInputFiles(environment, *CreateOdbcApi()).contains(path));

    file->OpenCompanyFile();
    ASSERT_TRUE(state.Connected) << (ui.messages().empty() ? ""
                                                           : ui.messages()[0].text.toStdString());
    EXPECT_EQ(state.DataSourceFiles, QStringList{path});
    const QString link = dir.filePath(QStringLiteral("statement.pdf"));
    // A symbolic link to the company file is refused as an output too, and the message quotes the
    // link path as given.
    ASSERT_TRUE(QFile::link(path, link));
    EXPECT_EQ(OutputOnInputProblem(state, link),
              QStringLiteral("\"%1\" is the company file. Choose another file for the output.")
                  .arg(link));
    EXPECT_EQ(OutputOnInputProblem(state, dir.filePath(QStringLiteral("other.pdf"))), QString());

    // Direct mode forgets the data source's file at the next open.
    file->Close();
    // After the switch to Direct with a missing file the open fails, and the file list from the
    // earlier DSN connection is emptied all the same.
    state.connection.Mode = QStringLiteral("Direct");
    state.connection.DataFile = dir.filePath(QStringLiteral("missing.db"));
    file->OpenCompanyFile();
    EXPECT_TRUE(state.DataSourceFiles.isEmpty());
    qunsetenv("ODBCINI");
}

// A failing query leaves the connection open. It shows the driver's text after a fixed prefix with
// no icon, and lastFailure keeps the SQLSTATE and native code.
TEST_F(RealDriver, FailingQueryGivesTheQueryFailure) {
    file->OpenCompanyFile();
    ASSERT_TRUE(state.Connected);
    EXPECT_EQ(file->RunQuery(QStringLiteral("SELECT NoSuchColumn FROM MYOB.Sales ;")), nullptr);
    EXPECT_EQ(file->RunQuery(QStringLiteral("SELECT CardID FROM MYOB.Cards ;")), nullptr);
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("An error has occurred - [SQLite]no such column: NoSuchColumn (1)"));
    EXPECT_EQ(messages[1].text,
              QStringLiteral("An error has occurred - [SQLite]no such table: MYOB.Cards (1)"));
    EXPECT_EQ(messages[1].icon, platform::Icon::None);
    // The driver's diagnostics are kept: SQLSTATE and SQLite's own result code.
    EXPECT_EQ(file->lastFailure().sqlState(), QStringLiteral("HY000"));
    EXPECT_EQ(file->lastFailure().nativeCode(), 1);
    EXPECT_TRUE(state.Connected);
}

// A file of 4096 'x' bytes is no SQLite database. The check does not depend on when the driver
// reads it: either the connect fails or, if it succeeds, reading the company information fails.
// Both cases end in a message saying 'not a database', and the file must be unchanged either way.
TEST_F(RealDriver, FileThatIsNotACompanyFile) {
    QFile text(dir.filePath(QStringLiteral("notes.myo")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(4096, 'x'));
    text.close();
    const QByteArray before = digest(text.fileName());
    state.connection.DataFile = text.fileName();
    file->OpenCompanyFile();
    if (state.Connected)
        EXPECT_EQ(ReadCompanyFileInfo(state, *file, ui, QStringLiteral("dd/MM/yyyy")),
                  CompanyInfoOutcome::QueryFailed);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_TRUE(ui.messages()[0].text.contains(QStringLiteral("not a database")));
    EXPECT_EQ(digest(text.fileName()), before);
}

TEST_F(RealDriver, DriverListNamesTheRegisteredDriverAndItsLibrary) {
    // A driver name holding a slash is a library path rather than a registered driver, so there is
    // no list entry to find.
    if (driver.contains(u'/'))
        GTEST_SKIP() << "the driver is not registered (run scripts/setup)";
    bool found = false;
    for (const auto& d : file->Drivers()) {
        if (d.description != driver)
            continue;
        found = true;
        EXPECT_TRUE(IsSqliteDriverLibrary(d.library())) << d.library().toStdString();
    }
    EXPECT_TRUE(found);
}

TEST_F(RealDriver, LongAndNonAsciiTextArrivesWhole) {
    file->OpenCompanyFile();
    ASSERT_TRUE(state.Connected);
    auto rs = file->RunQuery(QStringLiteral("SELECT Body FROM MYOB.Notes ;"));
    ASSERT_NE(rs, nullptr);
    ASSERT_EQ(rs->rowCount(), 1);
    const QString body = rs->text(QStringLiteral("Body"));
    // The text has 7 characters before the 3000 repeats ('K', one letter, 'whai ') and 4 after ('
    // end'), giving 3011 in all; only the repeated letter is counted 3000 times.
    EXPECT_EQ(body.size(), 3000 + 11);
    EXPECT_TRUE(body.startsWith(QStringLiteral("K\u014Dwhai \u0101\u0101")));
    EXPECT_TRUE(body.endsWith(QStringLiteral("\u0101 end")));
    EXPECT_EQ(body.count(QChar(0x0101)), 3000);
}

// Texts arrive whole and unchanged however they meet the fetch buffer: NULL apart from empty,
// letters beyond ASCII, a letter cut by the buffer's end, values just under and over it, and
// letters outside the basic plane; the same when the rows come in pieces of two.
// Both forms the driver can hand text over in: UTF-8 and UTF-16.
TEST_F(RealDriver, TextsArriveWholeWhereverTheyMeetTheFetchBuffer) {
    // Each pass replaces file with one built over an ODBC layer that takes text in the chosen
    // form; the reset destroys the previous CompanyFile.
    for (const bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "UTF-16");
        file = std::make_unique<CompanyFile>(state, ui, CreateOdbcApi(utf8));
        readTextsWhole();
    }
}

void RealDriver::readTextsWhole() {
    // The previous pass left state.Connected true without a Close, so it is cleared here to make
    // the assertion below prove that this open connected.
    state.Connected = false;
    file->OpenCompanyFile();
    ASSERT_TRUE(state.Connected);
    const QString smiley = QString::fromUcs4(U"\U0001F600");
    // One expected value per Texts row, in TextID order. Row 1's NULL and row 2's empty text are
    // both empty strings here because QString compares them as equal, so check tests NULL on its
    // own.
    const std::vector<QString> expected = {
        QString(),
        QStringLiteral(""),
        QStringLiteral("\u0141\u00F3d\u017A"),
        QString(510, u'a') + QStringLiteral("\u0141x"),
        QString(511, u'a'),
        QString(512, u'a'),
        u'x' + smiley.repeated(300),
    };
    const QString sql = QStringLiteral("SELECT TextID, Body FROM MYOB.Texts ORDER BY TextID ;");
    // Records each row's Body and requires isNull to be true only for TextID 1.
    const auto check = [&](const RecordSet& rs, std::vector<QString>& seen) {
        const qint64 id = rs.integer(QStringLiteral("TextID"));
        EXPECT_EQ(rs.isNull(QStringLiteral("Body")), id == 1) << id;
        seen.push_back(rs.isNull(QStringLiteral("Body")) ? QString()
                                                         : rs.text(QStringLiteral("Body")));
    };
    auto rs = file->RunQuery(sql);
    ASSERT_NE(rs, nullptr);
    std::vector<QString> whole;
    for (; !rs->eof(); rs->moveNext()) check(*rs, whole);
    EXPECT_EQ(whole, expected);

    // With at most two rows per piece, the seven rows arrive in several pieces and must join into
    // the same list as the single read.
    file->setPieceRows(2);
    std::vector<QString> pieces;
    ASSERT_TRUE(file->RunQueryInPieces(sql, [&](RecordSet& piece) {
        for (; !piece.eof(); piece.moveNext()) check(piece, pieces);
    }));
    EXPECT_EQ(pieces, expected);
}

// The rows of a long read come in pieces while the next piece is fetched: a reader that raises
// part way stops the fetching, its error goes on unchanged, and the connection reads on.
TEST_F(RealDriver, AReaderThatRaisesPartWayStopsTheReadingAndTheConnectionReadsOn) {
    file->OpenCompanyFile();
    ASSERT_TRUE(state.Connected);
    // With pieces of two, the sixth row ends the third piece, so the throw comes after exactly
    // three reader calls.
    file->setPieceRows(2);
    const QString sql = QStringLiteral("SELECT TaxCodeID FROM MYOB.TaxCodes ;");
    std::vector<qint64> seen;
    EXPECT_THROW(
        file->RunQueryInPieces(sql,
                               [&](RecordSet& piece) {
                                   for (; !piece.eof(); piece.moveNext())
                                       seen.push_back(piece.integer(QStringLiteral("TaxCodeID")));
                                   if (seen.size() == 6)
                                       throw std::runtime_error("the reader stops");
                               }),
        std::runtime_error);
    // Rows fetched after the sixth never reach the reader, and the exception arrived at
    // EXPECT_THROW still as std::runtime_error.
    EXPECT_EQ(seen, (std::vector<qint64>{1, 2, 3, 4, 5, 6}));

    seen.clear();
    // The same connection then reads all 25 rows in order, and no message is shown for the earlier
    // stop.
    ASSERT_TRUE(file->RunQueryInPieces(sql, [&](RecordSet& piece) {
        EXPECT_LE(piece.rowCount(), 2);
        for (; !piece.eof(); piece.moveNext())
            seen.push_back(piece.integer(QStringLiteral("TaxCodeID")));
    }));
    ASSERT_EQ(seen.size(), 25u);
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], qint64(i + 1));
    EXPECT_TRUE(ui.messages().empty());
}
