/*
 * Checks how start-up settles the data folder, the settings file and the shell state. The checks
 * cover a default file on first start, moving an old file out of the application folder, reading
 * and repairing values, and the file and user-store helpers. The Machine fixture builds a
 * temporary root holding an "app" folder and a path for a per-user folder that is not yet created.
 * Each test adjusts the StartupEnvironment, may write files, and calls Start() once. It then
 * inspects the shared ShellState, the bytes on disk and what FakeUi recorded. Repairs runs the
 * same fixture once per settings text, and a lambda checks the repaired values.
 */
#include "fakes/fakeui.h"
#include "shell/files.h"
#include "shell/settingsfile.h"
#include "shell/shellstate.h"
#include "shell/startup.h"
#include "shell/userstore.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>

using namespace qm;

namespace {

// A file that cannot be opened gives an empty array, so a comparison against non-empty expected
// bytes fails instead of throwing.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// ASSERT_* in a helper ends only this helper, as gtest fatal assertions return from the current
// function. Truncate makes a second write to the same path replace the earlier content entirely.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// These are the bytes the first start is expected to write, byte for byte. QUILLMERE_TEST_DATA is
// joined with the relative path at compile time, as adjacent string literals.
QByteArray DefaultFixture() {
    return ReadBytes(QStringLiteral(QUILLMERE_TEST_DATA "/shell/data/default-Quillmere.ini"));
}

// A machine in a temporary folder: the application folder and a per-user configuration
// folder that does not exist yet.
class Machine : public ::testing::Test {
protected:
    // Only "app" is created. fixedFolder is left as a path that does not exist, so tests can see
    // whether start-up creates it, moves a file into it or leaves it alone.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkdir("app"));
        environment.appFolder = root.filePath("app");
        environment.fixedFolder = root.filePath("home/.config/Quillmere");
    }

    // Every test runs start-up against the fixture's own state and ui, so the assertions after it
    // read what RunStartup left there.
    void Start() { RunStartup(state, ui, environment); }

    QString FixedIni() const { return environment.fixedFolder + "/Quillmere.ini"; }
    QString AppIni() const { return environment.appFolder + "/Quillmere.ini"; }

    // mkpath creates the folder and its missing parents first; without it WriteBytes could not
    // open the file and its assertion would fail.
    void GiveSettingsFile(const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(environment.fixedFolder));
        WriteBytes(FixedIni(), bytes);
    }

    // The temporary root is removed with everything in it when the fixture is destroyed, so tests
    // do not see each other's files.
    QTemporaryDir root;
    StartupEnvironment environment;
    ShellState state;
    qm::testing::FakeUi ui;
};

}  // namespace

// ---- Folder choice -------------------------------------------------------------------------

struct ProductCase {
    const char* name;
    const char* shortened;
    DataFolderChoice choice;
};

// In these rows the folder choice is AppFolder exactly when the shortened name is "XP" or "Vista".
// A leading "Microsoft" is cut off, leaving " Windows Server 2003" with its blank. "XP" wins over
// a later "Vista", and lower case "xp" is not recognised.
TEST(ChooseDataFolder, ByProductName) {
    const ProductCase cases[] = {
        {"", "", DataFolderChoice::FixedFolder},  // no registry (Linux)
        {"Microsoft Windows XP", "XP", DataFolderChoice::AppFolder},
        {"Windows XP Professional", "XP", DataFolderChoice::AppFolder},
        {"Windows Vista (TM) Business", "Vista", DataFolderChoice::AppFolder},
        {"Microsoft Vista", "Vista", DataFolderChoice::AppFolder},
        {"Windows XP Vista", "XP", DataFolderChoice::AppFolder},
        {"Microsoft Windows Server 2003", " Windows Server 2003", DataFolderChoice::FixedFolder},
        {"Windows 10 Pro", "Windows 10 Pro", DataFolderChoice::FixedFolder},
        {"windows xp", "windows xp", DataFolderChoice::FixedFolder},
        {"Microsoft", "", DataFolderChoice::FixedFolder},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortenOsProductName(c.name), QString(c.shortened)) << c.name;
        EXPECT_EQ(ChooseDataFolder(c.name), c.choice) << c.name;
    }
}

// Without Q_OS_WIN there is no registry to read, so an empty name is expected, and by the table
// above that leads to FixedFolder. On Windows the body checks nothing.
TEST(ReadOsProductName, EmptyWithoutARegistry) {
#ifndef Q_OS_WIN
    EXPECT_TRUE(ReadOsProductName().isEmpty());
#endif
}

// ---- Start-up ------------------------------------------------------------------------------

TEST_F(Machine, FirstStartWritesTheDefaultFileAndRunsWithItsRepairedValues) {
    // No settings file exists anywhere, so start-up writes the default text into the fixed folder.
    // The empty UserStorePath means the platform store is used, as the UserStore test shows.
    Start();
    EXPECT_EQ(state.DataFolder, environment.fixedFolder);
    EXPECT_EQ(state.AppFolder, environment.appFolder);
    EXPECT_TRUE(state.UserStorePath.isEmpty());
    EXPECT_EQ(ReadBytes(FixedIni()), DefaultFixture());

    // The expected settings are built the way start-up reads the file, then overwritten with each
    // value the repair step sets. A change to either the default text or a repair breaks this
    // comparison.
    Settings expected;
    ConnectionSettings connection;
    ApplySettingsText(DefaultSettingsFileText(), expected, connection);
    expected.StatementFormat = 1;
    expected.GroupBoxNbr = 1;
    expected.StoreBoxNbr = 2;
    expected.InvoiceType = 1;
    expected.InvoiceStatus = 1;
    expected.XMLRunMode = "Test";
    expected.GroupBoxType = "CL";
    expected.StoreBoxType = "CL";
    expected.HeadOfficeText = "HEAD OFFICE";
    expected.PrintGSTNo = true;
    expected.PrintCardID = true;
    EXPECT_EQ(state.settings, expected);
    // The connection mode is "Direct" whatever the file says; ModeAlwaysDirect below shows the
    // same for a file that asks for "DSN".
    EXPECT_EQ(state.connection.Mode, "Direct");
    EXPECT_EQ(state.ExcelVersion, 2003);
    EXPECT_TRUE(ui.shown.empty());

    // The month tables are indexed 1 to 12, and February has 28 days, so the twelve entries add up
    // to 365.
    EXPECT_EQ(state.ShortMonthName[1], "Jan");
    EXPECT_EQ(state.ShortMonthName[12], "Dec");
    EXPECT_EQ(state.LongMonthName[9], "September");
    EXPECT_EQ(state.DaysInMonth[2], 28);
    int days = 0;
    for (int m = 1; m <= 12; ++m) days += state.DaysInMonth[m];
    EXPECT_EQ(days, 365);
}

// The file uses CRLF line ends and is only read: its bytes must be unchanged after start-up.
TEST_F(Machine, SecondStartReadsTheFileWithoutRewritingIt) {
    GiveSettingsFile("CompanyName=Clearwater Foods\r\nFirstMonth=7\r\n");
    Start();
    EXPECT_EQ(ReadBytes(FixedIni()),
              QByteArray("CompanyName=Clearwater Foods\r\nFirstMonth=7\r\n"));
    EXPECT_EQ(state.settings.CompanyName, "Clearwater Foods");
    EXPECT_EQ(state.settings.FirstMonth, 7);
    EXPECT_EQ(state.settings.BodyFont, 9);  // no line: 0, repaired
}

// A file left in the application folder replaces an existing one in the fixed folder, and the
// application-folder copy is gone afterwards, so the old values win.
TEST_F(Machine, OldFileInTheApplicationFolderIsMovedOverTheDataFolderOne) {
    GiveSettingsFile("CompanyName=Newer\r\n");
    WriteBytes(AppIni(), "CompanyName=From the old installation\r\n");
    Start();
    EXPECT_FALSE(QFile::exists(AppIni()));
    EXPECT_EQ(ReadBytes(FixedIni()), QByteArray("CompanyName=From the old installation\r\n"));
    EXPECT_EQ(state.settings.CompanyName, "From the old installation");
}

// The fixed folder does not exist here; the move creates it before putting the file there.
TEST_F(Machine, OldFileIsMovedIntoAFolderThatIsCreated) {
    WriteBytes(AppIni(), "FirstMonth=9\r\n");
    Start();
    EXPECT_TRUE(FolderExists(environment.fixedFolder));
    EXPECT_FALSE(QFile::exists(AppIni()));
    EXPECT_EQ(state.settings.FirstMonth, 9);
}

// An XP product name chooses the application folder, so the file stays where it is and the fixed
// folder is never created.
TEST_F(Machine, OlderSystemsKeepTheFileInTheApplicationFolder) {
    environment.osProductName = "Microsoft Windows XP";
    WriteBytes(AppIni(), "FirstMonth=9\r\n");
    Start();
    EXPECT_EQ(state.DataFolder, environment.appFolder);
    EXPECT_FALSE(QFile::exists(environment.fixedFolder));
    EXPECT_EQ(ReadBytes(AppIni()), QByteArray("FirstMonth=9\r\n"));
    EXPECT_EQ(state.settings.FirstMonth, 9);
}

// The override's trailing "//" is dropped in DataFolder. The user store becomes an INI file in
// that folder, and the empty folder gets the default file. The application-folder file is neither
// moved nor read, so FirstMonth is 4 rather than its 9.
TEST_F(Machine, DataFolderFromTheCommandLineHoldsEverything) {
    WriteBytes(AppIni(), "FirstMonth=9\r\n");
    environment.dataFolderOverride = root.filePath("scripted/run1//");
    Start();
    const QString folder = root.filePath("scripted/run1");
    EXPECT_EQ(state.DataFolder, folder);
    EXPECT_EQ(state.UserStorePath, folder + "/user-settings.ini");
    EXPECT_EQ(ReadBytes(folder + "/Quillmere.ini"), DefaultFixture());
    EXPECT_FALSE(QFile::exists(environment.fixedFolder));
    EXPECT_TRUE(QFile::exists(AppIni()));  // not ours to move in a scripted run
    EXPECT_EQ(state.settings.FirstMonth, 4);
}

// The Debug value is upper-cased on reading. Only "ON" shows one Ok message naming the application
// folder.
TEST_F(Machine, DebugOnShowsTheApplicationFolder) {
    GiveSettingsFile("Debug=on\r\n");
    Start();
    EXPECT_EQ(state.settings.Debug, "ON");
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "App Path = " + environment.appFolder);
    EXPECT_EQ(messages[0].buttons, platform::Buttons::Ok);
}

// "off" is upper-cased as well but shows nothing, so the message depends on the exact value "ON".
TEST_F(Machine, DebugOtherThanOnShowsNothing) {
    GiveSettingsFile("Debug=off\r\n");
    Start();
    EXPECT_EQ(state.settings.Debug, "OFF");
    EXPECT_TRUE(ui.shown.empty());
}

// A settings file that is there but cannot be opened is the user's: it is not replaced by
// the default file, and start-up goes on with the start values and the repairs.
TEST_F(Machine, UnreadableSettingsFileIsNotReplaced) {
    // mkpath on the file's own path makes a folder named Quillmere.ini: the path exists but cannot
    // be read as a file.
    ASSERT_TRUE(QDir().mkpath(FixedIni()));  // a folder where the file should be
    Start();
    // The folder is still there, so no default file was written over it. StatementFormat stays 0
    // because only StatementOutput=Excel sets it to 1 (see StatementFormatForExcel); the default
    // file written on first start evidently leads to 1.
    EXPECT_TRUE(FolderExists(FixedIni()));
    EXPECT_EQ(state.settings.FirstMonth, 4);
    EXPECT_EQ(state.settings.StatementFormat, 0);
    EXPECT_TRUE(state.settings.CompanyName.isEmpty());
    EXPECT_EQ(state.ExcelVersion, 2003);
    EXPECT_EQ(state.ShortMonthName[5], "May");
}

// "plainfile" is a regular file, so a folder below it cannot be created; start-up still finishes
// with the repaired values and the fixed tables.
TEST_F(Machine, DataFolderThatCannotBeCreatedStillStarts) {
    WriteBytes(root.filePath("plainfile"), "x");
    environment.dataFolderOverride = root.filePath("plainfile/sub");
    Start();
    EXPECT_EQ(state.settings.FirstMonth, 4);
    EXPECT_EQ(state.settings.HeadingFont, 11);
    EXPECT_EQ(state.connection.Mode, "Direct");
    EXPECT_EQ(state.ExcelVersion, 2003);
}

// ---- Repairs -------------------------------------------------------------------------------

struct RepairCase {
    const char* name;
    // Written with "\n" for readability; AfterReading turns every "\n" into "\r\n" before writing
    // the file.
    const char* file;  // lines of the settings file
    // Gets the state after start-up and makes its own EXPECT_* checks, so one case can look at
    // several fields.
    std::function<void(const ShellState&)> check;
};

// Combines the Machine fixture with a RepairCase parameter, so each case starts from the same
// temporary folders.
class Repairs : public Machine, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(Repairs, AfterReading) {
    // The settings file gets CRLF line ends, like the default file that start-up writes.
    GiveSettingsFile(QByteArray(GetParam().file).replace("\n", "\r\n"));
    Start();
    GetParam().check(state);
}

// Most names come in pairs: a value that is repaired and one that is kept. The out-of-range ones
// are FirstMonth outside 1 to 12 (to 4) and Underline outside 1 to 10 (to 3). A zero HeadingFont,
// StoreBoxNbr, InvoiceType or InvoiceStatus is replaced. A BodyFont that reads as 0 is repaired,
// but -1 is kept. XMLRunMode other than exactly "Live" becomes "Test".
const RepairCase kRepairCases[] = {
    {"FirstMonth13", "FirstMonth=13\n", [](auto& s) { EXPECT_EQ(s.settings.FirstMonth, 4); }},
    {"FirstMonth0", "FirstMonth=0\n", [](auto& s) { EXPECT_EQ(s.settings.FirstMonth, 4); }},
    {"FirstMonth12Kept", "FirstMonth=12\n", [](auto& s) { EXPECT_EQ(s.settings.FirstMonth, 12); }},
    {"FirstMonth1Kept", "FirstMonth=1\n", [](auto& s) { EXPECT_EQ(s.settings.FirstMonth, 1); }},
    {"Underline11", "Underline=11\n", [](auto& s) { EXPECT_EQ(s.settings.Underline, 3); }},
    {"Underline0", "Underline=0\n", [](auto& s) { EXPECT_EQ(s.settings.Underline, 3); }},
    {"Underline10Kept", "Underline=10\n", [](auto& s) { EXPECT_EQ(s.settings.Underline, 10); }},
    {"HeadingFont0", "HeadingFont=0\n", [](auto& s) { EXPECT_EQ(s.settings.HeadingFont, 11); }},
    {"HeadingFontKept", "HeadingFont=14\n", [](auto& s) { EXPECT_EQ(s.settings.HeadingFont, 14); }},
    {"BodyFontLetters", "BodyFont=abc\n", [](auto& s) { EXPECT_EQ(s.settings.BodyFont, 9); }},
    {"BodyFontNegativeKept", "BodyFont=-1\n", [](auto& s) { EXPECT_EQ(s.settings.BodyFont, -1); }},
    {"XMLRunModeLowerCase", "XMLRunMode=live\n",
     [](auto& s) { EXPECT_EQ(s.settings.XMLRunMode, "Test"); }},
    {"XMLRunModeLiveKept", "XMLRunMode=Live\n",
     [](auto& s) { EXPECT_EQ(s.settings.XMLRunMode, "Live"); }},
    {"GroupBoxTypeOther", "GroupBoxType=CF\nStoreBoxType=cl\n",
     [](auto& s) {
         // Both "CF" and lower case "cl" end as "CL", so the box type is not kept as typed in
         // either case.
         EXPECT_EQ(s.settings.GroupBoxType, "CL");
         EXPECT_EQ(s.settings.StoreBoxType, "CL");
     }},
    {"HeadOfficeTextEmpty", "HeadOfficeText=\n",
     [](auto& s) { EXPECT_EQ(s.settings.HeadOfficeText, "HEAD OFFICE"); }},
    {"HeadOfficeTextKept", "HeadOfficeText=Group Office\n",
     [](auto& s) { EXPECT_EQ(s.settings.HeadOfficeText, "Group Office"); }},
    {"GroupBoxNbr0TurnsOnFivePrintFlags",
     "GroupBoxNbr=0\nPrintCompanyHdr=False\nPrintGSTNo=False\nPrintCardAddress=False\n"
     "PrintCardName=False\nPrintCardID=False\nPrintBalForward=False\n",
     [](auto& s) {
         // GroupBoxNbr 0 becomes 1 and turns five print flags on; PrintBalForward is not among
         // them and stays False.
         EXPECT_EQ(s.settings.GroupBoxNbr, 1);
         EXPECT_TRUE(s.settings.PrintCompanyHdr);
         EXPECT_TRUE(s.settings.PrintGSTNo);
         EXPECT_TRUE(s.settings.PrintCardAddress);
         EXPECT_TRUE(s.settings.PrintCardName);
         EXPECT_TRUE(s.settings.PrintCardID);
         EXPECT_FALSE(s.settings.PrintBalForward);
     }},
    {"GroupBoxNbrSetKeepsPrintFlags", "GroupBoxNbr=3\nPrintGSTNo=False\nPrintCardID=False\n",
     [](auto& s) {
         // With a box number already set, the print flags read from the file are kept.
         EXPECT_EQ(s.settings.GroupBoxNbr, 3);
         EXPECT_FALSE(s.settings.PrintGSTNo);
         EXPECT_FALSE(s.settings.PrintCardID);
     }},
    {"StoreBoxNbr0", "StoreBoxNbr=0\n", [](auto& s) { EXPECT_EQ(s.settings.StoreBoxNbr, 2); }},
    {"StoreBoxNbrKept", "StoreBoxNbr=3\n", [](auto& s) { EXPECT_EQ(s.settings.StoreBoxNbr, 3); }},
    {"InvoiceTypeAndStatus0", "InvoiceType=0\nInvoiceStatus=0\n",
     [](auto& s) {
         EXPECT_EQ(s.settings.InvoiceType, 1);
         EXPECT_EQ(s.settings.InvoiceStatus, 1);
     }},
    {"InvoiceTypeAndStatusKept", "InvoiceType=5\nInvoiceStatus=3\n",
     [](auto& s) {
         EXPECT_EQ(s.settings.InvoiceType, 5);
         EXPECT_EQ(s.settings.InvoiceStatus, 3);
     }},
    {"StatementFormatForExcel", "StatementFormat=4\nStatementOutput=Excel\n",
     [](auto& s) { EXPECT_EQ(s.settings.StatementFormat, 1); }},
    {"StatementFormatForPrinter", "StatementFormat=4\nStatementOutput=Printer\n",
     [](auto& s) { EXPECT_EQ(s.settings.StatementFormat, 4); }},
    {"StatementFormatExcelOtherCase", "StatementFormat=4\nStatementOutput=excel\n",
     [](auto& s) { EXPECT_EQ(s.settings.StatementFormat, 4); }},
    {"ModeAlwaysDirect", "ODBCMode=DSN\nODBCUserID=Admin\n",
     [](auto& s) {
         // ODBCMode is overridden to "Direct", while the other connection fields, such as the user
         // id, are still read from the file.
         EXPECT_EQ(s.connection.Mode, "Direct");
         EXPECT_EQ(s.connection.UserId, "Admin");
     }},
};

// Each case is named after its name field, for example Cases/Repairs.AfterReading/FirstMonth13.
INSTANTIATE_TEST_SUITE_P(Cases, Repairs, ::testing::ValuesIn(kRepairCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- File helpers --------------------------------------------------------------------------

TEST(WithTrailingBackslash, ExactlyOneSeparator) {
    // Any run of trailing "/" collapses to exactly one, one is added when there is none, and an
    // empty path stays empty rather than becoming "/".
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},   {"/data", "/data/"},      {"/data/", "/data/"}, {"/data///", "/data/"},
        {"/", "/"}, {"relative", "relative/"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(WithTrailingBackslash(in), QString(out)) << in;
}

TEST(FileExists, OpensForReading) {
    QTemporaryDir dir;
    const QString file = dir.filePath("a.txt");
    WriteBytes(file, "x");
    int error = -1;
    // The optional error output is set to 0 on success; the call without it gives the same answer.
    EXPECT_TRUE(FileExists(file, &error));
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(FileExists(file));

    // A missing file, a folder, an empty path and a path below a plain file all fail, and each
    // sets a non-zero error.
    for (const QString& path :
         {dir.filePath("missing.txt"), dir.path(), QString(), dir.filePath("a.txt/below")}) {
        error = 0;
        EXPECT_FALSE(FileExists(path, &error)) << path.toStdString();
        EXPECT_NE(error, 0) << path.toStdString();
    }
}

// Only an existing folder counts: a plain file, a missing path and an empty path all give false.
TEST(FolderExists, OnlyFolders) {
    QTemporaryDir dir;
    WriteBytes(dir.filePath("a.txt"), "x");
    EXPECT_TRUE(FolderExists(dir.path()));
    EXPECT_FALSE(FolderExists(dir.filePath("a.txt")));
    EXPECT_FALSE(FolderExists(dir.filePath("missing")));
    EXPECT_FALSE(FolderExists(QString()));
}

TEST(UserStore, FileInTheDataFolderWhenOneIsSet) {
    QTemporaryDir dir;
    ShellState state;
    state.UserStorePath = dir.filePath("user-settings.ini");
    {
        // The block ends the store's lifetime before the file is read back, so the value written
        // through it is on disk for the separate QSettings below.
        auto store = OpenUserStore(state);
        store->setValue("Settings/MainLeft", "120");
    }
    QSettings check(state.UserStorePath, QSettings::IniFormat);
    EXPECT_EQ(check.value("Settings/MainLeft").toString(), "120");

    // An empty path opens the platform's native store under the organisation and application name
    // "Quillmere".
    const auto platformStore = OpenUserStore(QString());
    EXPECT_EQ(platformStore->format(), QSettings::NativeFormat);
    EXPECT_EQ(platformStore->applicationName(), "Quillmere");
    EXPECT_EQ(platformStore->organizationName(), "Quillmere");
}
