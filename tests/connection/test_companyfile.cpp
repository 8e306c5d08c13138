// The connection rules over a fake driver: connection strings, when a connection is attempted,
// the failure messages and the restricted-user mapping.
#include "connection/companyfile.h"
#include "connection/companyfilestate.h"
#include "connection/readcompanyinfo.h"
#include "fakeodbc.h"
#include "fakes/fakeui.h"
#include "qstringprinter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qm;
using qm::testing::FakeOdbc;
using qm::testing::FakeUi;

namespace {

// Every test starts from these complete Direct settings and then blanks or changes single fields;
// the exact string in the first connection-string test shows their values, among them the
// Administrator user and an empty password.
ConnectionSettings completeSettings() {
    return qm::testing::CompleteDirectSettings();
}

// Wires a CompanyFile to its state, a FakeUi and a FakeOdbc. The FakeOdbc is handed to the
// CompanyFile as a unique_ptr, so the rig keeps a raw pointer to it for scripting answers and
// reading its log.
struct Rig {
    CompanyFileState state;
    FakeUi ui;
    // Non-owning; set in the constructor from the unique_ptr before that pointer is moved away.
    FakeOdbc* odbc = nullptr;
    std::unique_ptr<CompanyFile> file;

    explicit Rig(ConnectionSettings settings = completeSettings()) {
        // The settings are placed in the state before the CompanyFile is built from it.
        state.connection = std::move(settings);
        auto fake = std::make_unique<FakeOdbc>();
        // The pointer must be taken before the move, because a moved-from unique_ptr is empty.
        odbc = fake.get();
        file = std::make_unique<CompanyFile>(state, ui, std::move(fake));
    }
    // One entry per connection attempt the driver saw. Tests count these to tell whether
    // OpenCompanyFile tried to connect at all.
    const QStringList& attempts() const { return odbc->log->connectionStrings; }
};

}  // namespace

// Each attribute ends in "; ", and an empty password is written as a bare "PWD=" rather than
// braced.
TEST(ConnectionString, DirectFormWithEmptyPasswordIsExact) {
    EXPECT_EQ(DirectConnectionString(completeSettings()),
              QStringLiteral("Driver={MYOAU1001}; TYPE=MYOB; UID=Administrator; PWD=; "
                             "DATABASE=C:\\MYOB\\Clearwater.myo; "
                             "HOST_EXE_PATH=C:\\MYOB\\MYOBP.exe; Network_Protocol=TCPIP; "
                             "SQL_LOGIN_TIMEOUT=90; Driver_Completion=Driver_NoPrompt; "));
}

// Each case pairs a value with its written form. Values holding ';', '{' or '}', or with a leading
// or trailing blank, are wrapped in braces and every '}' is doubled. For example "a}b" becomes
// "{a}}b}", and "{abc}" keeps its opening brace but doubles the closing one, giving "{{abc}}}".
// Inner blanks, backslashes and the empty value are written as they are.
TEST(ConnectionString, ValuesThatCouldAddAttributesAreBraced) {
    const struct {
        const char* value;
        const char* written;
    } cases[] = {
        {"", ""},
        {"plain pass word", "plain pass word"},
        {"C:\\My Files\\a b.myo", "C:\\My Files\\a b.myo"},
        {"x;DATABASE=other", "{x;DATABASE=other}"},
        {"a}b", "{a}}b}"},
        {"{abc}", "{{abc}}}"},
        {" lead", "{ lead}"},
        {"trail ", "{trail }"},
        {"}; PWD=x", "{}}; PWD=x}"},
    };
    // The raw value is streamed so a failing case names itself.
    for (const auto& c : cases)
        EXPECT_EQ(OdbcAttributeValue(QString::fromUtf8(c.value)), QString::fromUtf8(c.written))
            << c.value;

    // The bracing reaches the whole string. The driver "MY}O" becomes "{MY}}O}" and the password
    // becomes "{se;cret}}}", while the plain UID "Bob" stays bare.
    ConnectionSettings s = completeSettings();
    s.Password = QStringLiteral("se;cret}");
    s.UserId = QStringLiteral("Bob");
    s.Driver = QStringLiteral("MY}O");
    EXPECT_EQ(DirectConnectionString(s),
              QStringLiteral("Driver={MY}}O}; TYPE=MYOB; UID=Bob; PWD={se;cret}}}; "
                             "DATABASE=C:\\MYOB\\Clearwater.myo; "
                             "HOST_EXE_PATH=C:\\MYOB\\MYOBP.exe; Network_Protocol=TCPIP; "
                             "SQL_LOGIN_TIMEOUT=90; Driver_Completion=Driver_NoPrompt; "));
}

// This form connects to an in-memory database and then attaches the company file read-only under
// the schema name MYOB, so queries naming MYOB tables read from the file.
TEST(ConnectionString, SqliteStandInAttachesTheFileReadOnlyAsAnEncodedUri) {
    EXPECT_EQ(SqliteStandInConnectionString(QStringLiteral("MYOB Sample Company File (SQLite3)")),
              QStringLiteral("Driver={MYOB Sample Company File (SQLite3)};Database=:memory:;StepAPI=1;"));
    // A plain path becomes a file: URI with "?mode=ro" appended.
    EXPECT_EQ(SqliteAttachStatement(QStringLiteral("/data/co.db")),
              QStringLiteral("ATTACH DATABASE 'file:/data/co.db?mode=ro' AS MYOB"));
    // Quotes, URI delimiters, percent signs, blanks and non-ASCII letters cannot end the literal
    // or add URI parameters.
    EXPECT_EQ(SqliteAttachStatement(QStringLiteral("/data/O'Brien's ?mode=rw#x%20 \u00e9.db")),
              QStringLiteral("ATTACH DATABASE 'file:/data/O%27Brien%27s%20%3Fmode%3Drw%23x%2520%20"
                             "%C3%A9.db?mode=ro' AS MYOB"));
    // The library check accepts both a full path and the bare file name of libsqlite3odbc.so. It
    // rejects another driver's library and an empty path.
    EXPECT_TRUE(
        IsSqliteDriverLibrary(QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so")));
    EXPECT_TRUE(IsSqliteDriverLibrary(QStringLiteral("libsqlite3odbc.so")));
    EXPECT_FALSE(IsSqliteDriverLibrary(QStringLiteral("/opt/myob/libmyobodbc.so")));
    EXPECT_FALSE(IsSqliteDriverLibrary(QString()));
}

// The first argument is the ODBC SQL type code. The type name can override it: code 12 reads as
// Money with the name DECIMAL but as Text with VARCHAR. Codes 4, 8 and 91 are the standard
// integer, double and date type codes.
TEST(ConnectionString, ColumnKindsAndFetchedText) {
    EXPECT_EQ(OdbcColumnKind(12, QStringLiteral("DECIMAL")), FieldValue::Kind::Money);
    EXPECT_EQ(OdbcColumnKind(3, QString()), FieldValue::Kind::Money);  // SQL_DECIMAL
    EXPECT_EQ(OdbcColumnKind(2, QString()), FieldValue::Kind::Money);  // SQL_NUMERIC
    EXPECT_EQ(OdbcColumnKind(4, QStringLiteral("INTEGER")), FieldValue::Kind::Integer);
    EXPECT_EQ(OdbcColumnKind(8, QStringLiteral("DOUBLE")), FieldValue::Kind::Double);
    EXPECT_EQ(OdbcColumnKind(91, QStringLiteral("DATE")), FieldValue::Kind::Date);
    EXPECT_EQ(OdbcColumnKind(12, QStringLiteral("VARCHAR")), FieldValue::Kind::Text);

    // Money keeps four decimal places in its raw value, so "1234.5678" is raw 12345678.
    EXPECT_EQ(OdbcFieldFromText(FieldValue::Kind::Money, QStringLiteral("1234.5678")).toMoney(),
              Money::fromRaw(12345678));
    EXPECT_EQ(OdbcFieldFromText(FieldValue::Kind::Date, QStringLiteral("2024-02-29")).toDate(),
              QDate(2024, 2, 29));
    // A trailing time of day still leaves the value a Date.
    EXPECT_EQ(
        OdbcFieldFromText(FieldValue::Kind::Date, QStringLiteral("2024-02-29 00:00:00")).kind(),
        FieldValue::Kind::Date);
    // Unreadable values are kept as the text the driver gave.
    const FieldValue bad = OdbcFieldFromText(FieldValue::Kind::Date, QStringLiteral("2023-02-29"));
    // 2023 is not a leap year, so this date is invalid and the field falls back to Text.
    EXPECT_EQ(bad.kind(), FieldValue::Kind::Text);
    EXPECT_EQ(bad.toText(), QStringLiteral("2023-02-29"));
    // Unreadable money text is kept as Text in the same way.
    EXPECT_EQ(OdbcFieldFromText(FieldValue::Kind::Money, QStringLiteral("n/a")).toText(),
              QStringLiteral("n/a"));
}

// The expected result is worked out from QDate::fromString itself rather than written by hand. The
// cases probe blanks, one-digit parts, a signed year, trailing junk and separators other than '-'.
TEST(OdbcFieldFromText, DatesReadAsTheGeneralDateParserReadsThem) {
    // Edge forms around "yyyy-mm-dd": each gives the date, or the text, that reading the first
    // ten characters with the "yyyy-MM-dd" format gives.
    const char* cases[] = {"2024-02-29", "2023-02-29", "2024-13-01",          "0000-01-01",
                           "0001-01-01", "9999-12-31", " 2024-01-05 ",        "2024-1-05",
                           "2024-01-5",  "+024-01-05", "2024-01-05T10:00:00", "2024-01-05x",
                           "2024/01/05", "",           "2024-01-05 00:00:00", "20240105",
                           "2024-00-10", "2024-04-31", "１２３４-01-05"};
    for (const char* text : cases) {
        const QString value = QString::fromUtf8(text);
        // The check trims first, so " 2024-01-05 " is read as a date.
        const QString t = value.trimmed();
        const QDate general = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        // Only the end of the text, a space or a 'T' may follow the ten date characters. So
        // "2024-01-05x" stays Text while "2024-01-05T10:00:00" reads as a Date.
        const bool rest = t.size() == 10 || (t.size() > 10 && (t[10] == u' ' || t[10] == u'T'));
        const FieldValue read = OdbcFieldFromText(FieldValue::Kind::Date, value);
        if (general.isValid() && rest) {
            EXPECT_EQ(read.kind(), FieldValue::Kind::Date) << text;
            EXPECT_EQ(read.toDate(), general) << text;
        } else {
            EXPECT_EQ(read.kind(), FieldValue::Kind::Text) << text;
            // The Text fallback keeps the untrimmed value exactly as the driver gave it.
            EXPECT_EQ(read.toText(), value) << text;
        }
    }
}

// Each kind must round-trip its value exactly, including the extremes of its range.
TEST(FieldValue, EveryKindKeepsItsValueWhole) {
    const double reals[] = {0.0, -0.0, 1e-300, -123456.789, 1e300};
    for (const double d : reals) {
        EXPECT_EQ(FieldValue::real(d).toDouble(), d);
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is checked on its own.
        EXPECT_EQ(std::signbit(FieldValue::real(d).toDouble()), std::signbit(d));
    }
    // The qint64 extremes go through both the Money raw value and the integer kind.
    for (const qint64 raw : {std::numeric_limits<qint64>::min(), qint64(-1), qint64(0),
                             std::numeric_limits<qint64>::max()}) {
        EXPECT_EQ(FieldValue::money(Money::fromRaw(raw)).toMoney(), Money::fromRaw(raw));
        EXPECT_EQ(FieldValue::integer(raw).toInteger(), raw);
    }
    // Year 1, year -4713, a leap day and the null QDate all come back unchanged, and a null date
    // stays invalid.
    for (const QDate date :
         {QDate(1, 1, 1), QDate(-4713, 1, 1), QDate(2024, 2, 29), QDate(9999, 12, 31), QDate()}) {
        const FieldValue value = FieldValue::date(date);
        EXPECT_EQ(value.toDate(), date);
        EXPECT_EQ(value.toDate().isValid(), date.isValid());
    }
    // A null date gives a null text, not a formatted placeholder.
    EXPECT_EQ(FieldValue::date(QDate()).toText(), QString());
    // Text converts to Money on demand: "12.5" is raw 125000 at four decimal places.
    EXPECT_EQ(FieldValue::text(QStringLiteral("12.5")).toMoney(), Money::fromRaw(125000));
}

// Each case pairs a value with the whole units toInteger must give, where units are raw divided by
// 10000. The largest raw value is 922337203685477.5807 and rounds up to 922337203685478. The
// smallest is -922337203685477.5808 and rounds to -922337203685478. Raw -25000 is -2.5, which
// gives -3, and raw 24999 is 2.4999, which gives 2.
TEST(FieldValue, AmountsAtTheEndsOfTheRangeGiveWholeUnitsWithoutFailing) {
    // Rounded to whole units, halves away from zero; the largest amounts too.
    const struct {
        FieldValue value;
        qint64 units;
    } cases[] = {
        {FieldValue::money(Money::fromRaw(std::numeric_limits<qint64>::max())), 922337203685478},
        {FieldValue::money(Money::fromRaw(std::numeric_limits<qint64>::min())), -922337203685478},
        {FieldValue::money(Money::fromRaw(-25000)), -3},
        {FieldValue::money(Money::fromRaw(24999)), 2},
        {FieldValue::text(QStringLiteral("922337203685477.5807")), 922337203685478},
        {FieldValue::text(QStringLiteral("-0.5")), -1},
    };
    // The value's text is streamed so a failing case can be identified.
    for (const auto& c : cases)
        EXPECT_EQ(c.value.toInteger(), c.units) << c.value.toText().toStdString();
}

// Texts are handed out as views into the record set's rows: a copy or a move of one holds its
// own text, and comparing or sharing a text gives exactly what text() gives, for every kind.
TEST(RecordSet, TextsHandedOutLiveOnAndCompareAsTextGivesThem) {
    // Declared outside the block so they outlive the record set; they are checked after it is
    // destroyed.
    FieldValue copied;
    FieldValue moved;
    {
        // Two rows in three columns, built with the date order "MDY". The second row holds a null
        // text, an integer and a default FieldValue, so the text checks cover the null, number and
        // empty cases.
        auto rs = std::make_unique<RecordSet>(
            RecordSet({QStringLiteral("Name"), QStringLiteral("Flag"), QStringLiteral("Day")},
                      {{FieldValue::text(QStringLiteral("\u0141\u00F3d\u017A")),
                        FieldValue::text(QStringLiteral("Y")), FieldValue::date(QDate(2024, 3, 5))},
                       {FieldValue::text(QString()), FieldValue::integer(1), FieldValue()}},
                      QStringLiteral("MDY")));
        // One plain copy of a handed-out field.
        copied = rs->field(QStringLiteral("Name"));
        FieldValue view = rs->field(QStringLiteral("Name"));
        // A second field is moved out of a local view; both must keep their text once the record
        // set is gone.
        moved = std::move(view);
        const QString columns[] = {QStringLiteral("Name"), QStringLiteral("Flag"),
                                   QStringLiteral("Day")};
        // moveNext sits in the loop increment, so the inner checks run once on each of the two
        // rows.
        for (int row = 0; row < 2; ++row, rs->moveNext()) {
            for (const QString& column : columns) {
                const QString text = rs->text(column);
                SCOPED_TRACE(column.toStdString() + " " + std::to_string(row));
                // textIs must agree with comparing text() for every probe. The probes include the
                // empty text and both the month-first and day-first renderings of the row's date.
                for (const char* probe : {"Y", "1", "", "03/05/2024", "05/03/2024"})
                    EXPECT_EQ(rs->textIs(column, QLatin1StringView(probe)),
                              text == QLatin1StringView(probe))
                        << probe;
                const QString same = QStringLiteral("Y");
                // Whether the extra argument equals the column's text or is null, the result must
                // equal text() alone.
                EXPECT_EQ(rs->text(column, same), text);
                EXPECT_EQ(rs->text(column, QString()), text);
                // Nullness must also survive: the second row's null Name stays null even when "Y"
                // is offered.
                EXPECT_EQ(rs->text(column, same).isNull(), text.isNull());
            }
        }
        // Back to the first row, where Flag holds "Y".
        rs->moveFirst();
        const QString y = QString::fromLatin1("Y");  // an equal text is shared, not made again
        // Pointer equality proves that the offered string itself came back, not a new equal one.
        EXPECT_EQ(rs->text(QStringLiteral("Flag"), y).constData(), y.constData());
    }
    // The record set has been destroyed by this point, so these values must own their text.
    EXPECT_EQ(copied.toText(), QStringLiteral("\u0141\u00F3d\u017A"));
    EXPECT_EQ(moved.toText(), QStringLiteral("\u0141\u00F3d\u017A"));
    EXPECT_EQ(copied.kind(), FieldValue::Kind::Text);
}

// One attempt with exactly the Direct string; a successful connection shows no message and sets
// both the state flag and Connected().
TEST(OpenCompanyFile, DirectOpensWithTheExactStringAndSetsConnected) {
    Rig rig;
    rig.file->OpenCompanyFile();
    ASSERT_EQ(rig.attempts().size(), 1);
    // Checks the empty password segment on its own, in addition to the exact match below.
    EXPECT_TRUE(rig.attempts()[0].contains(QStringLiteral("; PWD=; DATABASE=")));
    EXPECT_EQ(rig.attempts()[0], DirectConnectionString(completeSettings()));
    EXPECT_TRUE(rig.state.Connected);
    EXPECT_TRUE(rig.file->Connected());
    EXPECT_TRUE(rig.ui.shown.empty());
}

// A second OpenCompanyFile while connected neither reconnects nor resets the company information.
// After Close, the next open attempts again and clears what an earlier file left.
TEST(OpenCompanyFile, SecondCallWhileConnectedDoesNothing) {
    Rig rig;
    rig.file->OpenCompanyFile();
    // A marker that would be cleared if the second open reset the company information.
    rig.state.company.DataFileCountry = QStringLiteral("NZ");
    rig.file->OpenCompanyFile();
    EXPECT_EQ(rig.attempts().size(), 1);
    EXPECT_EQ(rig.state.company.DataFileCountry, QStringLiteral("NZ"));

    rig.file->Close();
    EXPECT_FALSE(rig.state.Connected);
    rig.file->OpenCompanyFile();
    EXPECT_EQ(rig.attempts().size(), 2);
    // The reopen cleared the marker, showing that a fresh open resets the company information.
    EXPECT_TRUE(rig.state.company.DataFileCountry.isEmpty());
}

TEST(OpenCompanyFile, IncompleteDetailsMakeNoAttemptAndNoMessage) {
    // Pointers to the four Direct fields; blanking any one of them must stop the attempt.
    QString ConnectionSettings::*fields[] = {
        &ConnectionSettings::DataFile, &ConnectionSettings::UserId,
        &ConnectionSettings::HostExePath, &ConnectionSettings::Driver};
    for (auto field : fields) {
        ConnectionSettings s = completeSettings();
        s.*field = QString();
        Rig rig(s);
        // Even without an attempt the company information is reset; this marker must come out
        // empty.
        rig.state.company.DataBaseVersion = QStringLiteral("19.1");
        rig.file->OpenCompanyFile();
        EXPECT_TRUE(rig.attempts().isEmpty());
        EXPECT_TRUE(rig.ui.shown.empty());
        EXPECT_FALSE(rig.state.Connected);
        // Even with no connection attempt, the marker set before the open is cleared.
        EXPECT_TRUE(rig.state.company.DataBaseVersion.isEmpty());
    }
    ConnectionSettings other = completeSettings();
    // A mode that is neither Direct nor DSN also makes no attempt.
    other.Mode = QStringLiteral("Cloud");
    Rig rig(other);
    rig.file->OpenCompanyFile();
    EXPECT_TRUE(rig.attempts().isEmpty());
    EXPECT_FALSE(rig.state.Connected);
}

TEST(OpenCompanyFile, MyoxFilesAndYearDriversSwitchToTheDataSourceForm) {
    // Each case gives a data file and driver name and whether the DSN form is expected. ".myox"
    // counts in any letter case and anywhere in the path, even as a directory name. The
    // "MYOB_ODBC_2019" driver name switches in either case, while "MYOB_ODBC" and "MYOB ODBC_20"
    // keep the Direct form.
    const struct {
        const char* dataFile;
        const char* driver;
        bool dsn;
    } cases[] = {
        {"C:\\Data\\Clearwater.myox", "MYOAU1001", true},
        {"C:\\Data\\Clearwater.MyOx", "MYOAU1001", true},
        {"C:\\MYOX\\Clearwater.myo", "MYOAU1001", true},
        {"C:\\Data\\Clearwater.myo", "MYOB_ODBC_2019", true},
        {"C:\\Data\\Clearwater.myo", "myob_odbc_2019", true},
        {"C:\\Data\\Clearwater.myo", "MYOB_ODBC", false},
        {"C:\\Data\\Clearwater.myo", "MYOB ODBC_20", false},
    };
    for (const auto& c : cases) {
        ConnectionSettings s = completeSettings();
        s.DataFile = QString::fromUtf8(c.dataFile);
        s.Driver = QString::fromUtf8(c.driver);
        // The data source form needs none of the Direct details.
        if (c.dsn)
            s.UserId.clear();
        Rig rig(s);
        // Each entry is a data source name with its driver. The second entry uses the case's
        // driver, so the DSN chosen is "MYOB 2019". Its blank needs no braces.
        rig.odbc->sourceList = {{QStringLiteral("Other"), QStringLiteral("SQLite3")},
                                {QStringLiteral("MYOB 2019"), QString::fromUtf8(c.driver)}};
        rig.file->OpenCompanyFile();
        ASSERT_EQ(rig.attempts().size(), 1) << c.dataFile << " " << c.driver;
        if (c.dsn) {
            // The switch is written back to the state's connection mode.
            EXPECT_EQ(rig.state.connection.Mode, QStringLiteral("DSN"));
            EXPECT_EQ(rig.attempts()[0], QStringLiteral("DSN=MYOB 2019;"));
        } else {
            EXPECT_EQ(rig.state.connection.Mode, QStringLiteral("Direct"));
            EXPECT_TRUE(rig.attempts()[0].startsWith(QStringLiteral("Driver={")));
        }
    }
}

// The configured driver "Gone" matches no data source. The first source whose driver looks like a
// company file driver is used instead, skipping the SQLite3 one. Its name holds ';' and is
// therefore braced.
TEST(OpenCompanyFile, DataSourceNameFallsBackToTheFirstCompanyFileDriver) {
    ConnectionSettings s = completeSettings();
    s.Mode = QStringLiteral("DSN");
    s.Driver = QStringLiteral("Gone");
    Rig rig(s);
    rig.odbc->sourceList = {{QStringLiteral("Other"), QStringLiteral("SQLite3")},
                            {QStringLiteral("Books;x=1"), QStringLiteral("myob odbc")}};
    rig.file->OpenCompanyFile();
    ASSERT_EQ(rig.attempts().size(), 1);
    EXPECT_EQ(rig.attempts()[0], QStringLiteral("DSN={Books;x=1};"));
}

TEST(OpenCompanyFile, SqliteDriverGetsTheStandInForm) {
    ConnectionSettings s = completeSettings();
    s.Driver = QStringLiteral("MYOB Sample Company File (SQLite3)");
    s.DataFile = QStringLiteral("/srv/co.db");
    Rig rig(s);
    // Maps a driver name to its attribute lines. The "Driver=" line names the SQLite ODBC library,
    // which selects the SqliteStandInConnectionString form and then the attach statement.
    rig.odbc->driverList = {
        {QStringLiteral("MYOB Sample Company File (SQLite3)"),
         {QStringLiteral("Description=x"),
          QStringLiteral("Driver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so")}}};
    rig.file->OpenCompanyFile();
    ASSERT_EQ(rig.attempts().size(), 1);
    EXPECT_EQ(rig.attempts()[0],
              QStringLiteral("Driver={MYOB Sample Company File (SQLite3)};Database=:memory:;StepAPI=1;"));
    // The attach is the only statement run while connecting.
    ASSERT_EQ(rig.odbc->log->statements.size(), 1);
    EXPECT_EQ(rig.odbc->log->statements[0],
              QStringLiteral("ATTACH DATABASE 'file:/srv/co.db?mode=ro' AS MYOB"));
    EXPECT_TRUE(rig.state.Connected);
}

// The connection error text contains the password. The message the user sees, and the recorded
// connection target, must show it only as "****".
TEST(OpenCompanyFile, FailureShowsTheCriticalMessageWithoutThePassword) {
    ConnectionSettings s = completeSettings();
    s.Password = QStringLiteral("Tr0ub4dor");
    Rig rig(s);
    rig.odbc->connectFails = true;
    rig.odbc->connectFailure = FakeOdbc::failureOf(
        QStringLiteral("08001"), QStringLiteral("[MYOB]Cannot open file (PWD=Tr0ub4dor; )"), 17);
    rig.file->OpenCompanyFile();
    EXPECT_FALSE(rig.state.Connected);
    const auto messages = rig.ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    // The message names the company file path, and the driver's own text is appended after "The
    // error is - ".
    EXPECT_EQ(messages[0].icon, platform::Icon::Critical);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("Sorry, error connecting to MYOB database.\r\n\r\n"
                             "The company file C:\\MYOB\\Clearwater.myo cannot be found.\r\n\r\n"
                             "Please check the company file, the user ID and the password in "
                             "Setup / MYOB Connection and try again.\r\n\r\n"
                             "The error is - [MYOB]Cannot open file (PWD=****; )"));
    EXPECT_FALSE(messages[0].text.contains(QStringLiteral("Tr0ub4dor")));
    EXPECT_FALSE(rig.file->lastConnectionTarget().contains(QStringLiteral("Tr0ub4dor")));
    // The SQL state and native code are kept unchanged for later inspection.
    EXPECT_EQ(rig.file->lastFailure().sqlState(), QStringLiteral("08001"));
    EXPECT_EQ(rig.file->lastFailure().nativeCode(), 17);
}

TEST(RunQuery, AccessViolationClassGivesTheRestrictedUserMessage) {
    // Each case pairs an SQL state with whether it counts as the access-violation class. Only
    // 42000, 42S02 and 37000 give the restricted-user text; any other state, including none, gives
    // the driver's message with a generic prefix.
    const struct {
        const char* state;
        bool restricted;
    } cases[] = {{"42000", true},  {"42S02", true},  {"37000", true},
                 {"HY000", false}, {"S1000", false}, {"", false}};
    for (const auto& c : cases) {
        Rig rig;
        const QString sql = QStringLiteral("SELECT CardRecordID FROM MYOB.Cards ;");
        FakeOdbc::Answer answer;
        answer.ok = false;
        answer.failure = FakeOdbc::failureOf(QString::fromUtf8(c.state),
                                             QStringLiteral("[MYOB]Access denied"), -2147217900);
        // Answers are keyed by the exact SQL text, so the query string must match it character for
        // character.
        rig.odbc->answers->insert(sql, answer);
        // The connection is opened first so that the query reaches the scripted answer.
        rig.file->OpenCompanyFile();
        EXPECT_EQ(rig.file->RunQuery(sql), nullptr);
        const auto messages = rig.ui.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].buttons, platform::Buttons::Ok);
        EXPECT_EQ(messages[0].text,
                  c.restricted
                      ? QStringLiteral("UserID restrictions in MYOB prevent access to the data")
                      : QStringLiteral("An error has occurred - [MYOB]Access denied"))
            << c.state;
        // The failure is recorded with its state whichever message was shown.
        EXPECT_EQ(rig.file->lastFailure().sqlState(), QString::fromUtf8(c.state));
    }
}

// A query without a connection returns nullptr and shows the generic error, like any driver
// failure. Nothing is sent to the driver.
TEST(RunQuery, UnconnectedQueryFailsLikeAnyOther) {
    Rig rig;
    EXPECT_EQ(rig.file->RunQuery(QStringLiteral("SELECT 1 ;")), nullptr);
    const auto messages = rig.ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("An error has occurred - ")));
    EXPECT_TRUE(rig.odbc->log->statements.isEmpty());
}

TEST(RunQuery, ResultIsInTheCompanyDateOrder) {
    Rig rig;
    const QString sql = QStringLiteral("SELECT InvoiceDate FROM MYOB.Sales ;");
    FakeOdbc::Answer answer;
    answer.result =
        OdbcResult::of({QStringLiteral("InvoiceDate")}, {{FieldValue::date(QDate(2024, 3, 5))}});
    rig.odbc->answers->insert(sql, answer);
    rig.file->OpenCompanyFile();
    // The date order is set after connecting but before the query, and the returned record set
    // renders dates in it.
    rig.state.DateOrder = QStringLiteral("MDY");
    auto rs = rig.file->RunQuery(sql);
    ASSERT_NE(rs, nullptr);
    // Column lookup ignores case: "invoicedate" finds "InvoiceDate".
    EXPECT_EQ(rs->text(QStringLiteral("invoicedate")), QStringLiteral("03/05/2024"));
}

TEST(OdbcFailure, DescriptionJoinsEveryRecord) {
    // A failure with no records still has a non-empty description but an empty SQL state.
    OdbcFailure failure;
    EXPECT_FALSE(failure.description().isEmpty());
    EXPECT_EQ(failure.sqlState(), QString());
    failure.records.append(OdbcDiagnostic{QStringLiteral("01000"), 0, QStringLiteral("[DM]first")});
    failure.records.append(
        OdbcDiagnostic{QStringLiteral("42000"), 5, QStringLiteral("[MYOB]second")});
    // Record messages are joined with CR LF in the order they were added.
    EXPECT_EQ(failure.description(), QStringLiteral("[DM]first\r\n[MYOB]second"));
    // The SQL state reported is the first record's.
    EXPECT_EQ(failure.sqlState(), QStringLiteral("01000"));
    // A later record of the access-violation class still counts.
    EXPECT_TRUE(IsRestrictedUserFailure(failure));
}

// ReadCompanyFileInfo running through a real CompanyFile. When the tax code query is refused with
// 42000, the read stops as QueryFailed, shows only the restricted-user message and settles no date
// order.
TEST(RunQuery, RestrictedUserStopsTheCompanyInformation) {
    Rig rig;
    FakeOdbc::Answer refused;
    refused.ok = false;
    refused.failure =
        FakeOdbc::failureOf(QStringLiteral("42000"), QStringLiteral("[MYOB]no access"));
    rig.odbc->answers->insert(QStringLiteral("SELECT TaxCollectedAccountID, TaxPaidAccountID, "
                                             "TaxCodeID, TaxCode, TaxPercentageRate FROM "
                                             "MYOB.TaxCodes ;"),
                              refused);
    rig.file->OpenCompanyFile();
    ASSERT_TRUE(rig.file->Connected());
    EXPECT_EQ(ReadCompanyFileInfo(rig.state, *rig.file, rig.ui, QStringLiteral("dd/MM/yyyy")),
              CompanyInfoOutcome::QueryFailed);
    const auto messages = rig.ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("UserID restrictions in MYOB prevent access to the data"));
    EXPECT_TRUE(rig.state.DateOrder.isEmpty());
}
