/*
 * Tests the settings file layer from single lines up to whole files on disk. SettingsLineParser
 * applies one key=value line to either a Settings or a ConnectionSettings, and ApplySettingsText
 * splits text at line ends and passes each line to it in order. SettingsFileText writes the keys
 * back out in a fixed order, and SaveSettingsFile encodes that text with EncodeTextFile into the
 * data folder. The round-trip tests read the file back with ReadSettingsFile and so exercise
 * writer, encoder, decoder and parser together. The code page tests cover when a file is
 * Windows-1252 and when it is UTF-8 behind a byte order mark.
 */
#include "shell/codepage.h"
#include "shell/settingsfile.h"
#include "shell/shellstate.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <csignal>
#include <functional>

using namespace qm;

namespace {

// Returns an empty array when the file cannot be opened, so a comparison against expected bytes
// fails instead of crashing; callers that need the file to exist assert that the result is
// non-empty.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Truncate makes the file hold exactly these bytes even if longer content was there before.
// ASSERT_ inside a void helper only returns from the helper, so the calling test keeps running
// after a failure here.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The keys of the rewrite in their order, with the comment lines where they stand.
const QStringList kRewriteOrder = {"CompanyName",
                                   "FirstMonth",
                                   "HeadingFont",
                                   "AllowBlankOrders",
                                   "BarcodeField",
                                   "BasePriceLevel",
                                   "BodyFont",
                                   "DateFromKeys",
                                   "Debug",
                                   "DefaultUOM",
                                   "LSLines",
                                   "PTLines",
                                   "EANPrefixField",
                                   "ConversionField",
                                   "ExcludeHeadOff",
                                   "GroupBoxType",
                                   "GroupBoxNbr",
                                   "GroupBoxText",
                                   "HeadOffIDText",
                                   "HeadOfficeText",
                                   "InvoiceType",
                                   "InvoiceStatus",
                                   "NewPageFlag",
                                   "NoHeadingsRqd",
                                   "ODBCMode",
                                   "ODBCUserID",
                                   "ODBCPassword",
                                   "ODBCDataFile",
                                   "ODBCProduct",
                                   "ODBCDriver",
                                   "PrintAddressNbr",
                                   "PrintBalForward",
                                   "PrintCompanyHdr",
                                   "PrintCardAddress",
                                   "PrintCardName",
                                   "PrintCardID",
                                   "PrintGroupDisc",
                                   "PrintGSTNo",
                                   "PrintHeadOffID",
                                   "PrintOrder",
                                   "PrintOrderandInvoice",
                                   "PrintAgeing",
                                   "PrintText",
                                   "PrintToPrinter",
                                   "QtyDecimals",
                                   "ReportFormat",
                                   "SelectionBasis",
                                   "SendEmail",
                                   "StatementDateOnly",
                                   "StatementFormat",
                                   "StatementOutput",
                                   "StoreBoxType",
                                   "StoreBoxNbr",
                                   "StoreBoxText",
                                   "Underline",
                                   "UnderLineLength",
                                   "UnderLineStyle",
                                   "XMPrintToPrinter",
                                   "XMPrintToFile",
                                   "XMPrintToXML",
                                   "XMLRunMode",
                                   "' ",
                                   "'  Users can change the following items ",
                                   "'  Adjust horizontal positions approx 10 units per cm",
                                   "' ",
                                   "CompanyLine",
                                   "CompanyLeft",
                                   "Company2Line",
                                   "Company2Left",
                                   "AddressLeft",
                                   "AddressLine",
                                   "LowerRACompanyLine",
                                   "MonthLeft",
                                   "MonthLine",
                                   "PageNbrLeft",
                                   "PageNbrLine",
                                   "BodyTopLine",
                                   "BalanceLine",
                                   "AgeHdgLine",
                                   "AgeDetailLine",
                                   "BottomText",
                                   "BottomTextLine",
                                   "BottomTextJustify",
                                   "DateTab",
                                   "RefTab",
                                   "DescrTab",
                                   "DebitTab",
                                   "CreditTab",
                                   "BalanceTab",
                                   "Ref2Tab",
                                   "Debit2Tab",
                                   "Box1Tab",
                                   "Box2Tab",
                                   "Box3Tab",
                                   "Box4Tab"};

// Every field set to a value of its own that differs from the start value, so that a key the
// writer or the parser misses shows up.
Settings EveryFieldSet() {
    // n starts at 100 and next() hands out 100, 101, 102 and so on in call order: FirstMonth gets
    // 100, HeadingFont 101, BodyFont 102. No two integer fields share a value, so a writer that
    // swapped two keys would read back unequal.
    Settings s;
    int n = 100;
    auto next = [&n] { return n++; };
    // The ampersand, the equals sign, the trailing blank and the ō check that text is kept
    // verbatim; the ō also forces the whole file into UTF-8.
    s.CompanyName = "Kōwhai & Sons = Ltd ";
    s.FirstMonth = next();
    s.HeadingFont = next();
    s.AllowBlankOrders = true;
    s.BarcodeField = "Fld3";
    s.BasePriceLevel = "C";
    s.BodyFont = next();
    s.DateFromKeys = true;
    s.Debug = "ON";
    s.DefaultUOM = "Kg";
    s.LSLines = next();
    s.PTLines = next();
    s.EANPrefixField = "Fld2";
    s.ConversionField = next();
    s.ExcludeHeadOff = true;
    s.GroupBoxType = "XX";
    s.GroupBoxNbr = next();
    s.GroupBoxText = "Group";
    s.HeadOffIDText = "HO ID:";
    s.HeadOfficeText = "MAIN OFFICE";
    s.InvoiceType = next();
    s.InvoiceStatus = next();
    // Integer flags use -1 here and at PrintToPrinter and XMPrintToPrinter, matching the sign that
    // true-like integer values carry in the file.
    s.NewPageFlag = -1;
    s.NoHeadingsRqd = true;
    s.PrintAddressNbr = next();
    s.PrintBalForward = true;
    s.PrintCompanyHdr = true;
    s.PrintCardAddress = true;
    s.PrintCardName = true;
    s.PrintCardID = true;
    s.PrintGroupDisc = true;
    s.PrintGSTNo = true;
    s.PrintHeadOffID = true;
    s.PrintOrder = true;
    s.PrintOrderandInvoice = true;
    s.PrintAgeing = true;
    s.PrintText = true;
    s.PrintToPrinter = -1;
    s.QtyDecimals = next();
    s.ReportFormat = "D";
    s.SelectionBasis = "I";
    s.SendEmail = true;
    s.StatementDateOnly = true;
    s.StatementFormat = next();
    s.StatementOutput = "Printer";
    s.StoreBoxType = "YY";
    s.StoreBoxNbr = next();
    s.StoreBoxText = "NotesBox";
    s.Underline = next();
    s.UnderLineLength = "W";
    s.UnderLineStyle = "D";
    s.XMPrintToPrinter = -1;
    s.XMPrintToFile = 1;
    // XMPrintToXML and Box4Tab sit on the -32768 and 32767 ends of the range the line parser
    // accepts, so the round trip shows both limits are written in full.
    s.XMPrintToXML = -32768;
    s.XMLRunMode = "Live";
    s.CompanyLine = next();
    s.CompanyLeft = next();
    s.Company2Line = next();
    s.Company2Left = next();
    s.AddressLeft = next();
    s.AddressLine = next();
    s.LowerRACompanyLine = next();
    s.MonthLeft = next();
    s.MonthLine = next();
    s.PageNbrLeft = next();
    s.PageNbrLine = next();
    s.BodyTopLine = next();
    s.BalanceLine = next();
    s.AgeHdgLine = next();
    s.AgeDetailLine = next();
    s.BottomText = "Please pay by the 20th – thank you";
    s.BottomTextLine = next();
    s.BottomTextJustify = "Right";
    s.DateTab = next();
    s.RefTab = next();
    s.DescrTab = next();
    s.DebitTab = next();
    s.CreditTab = next();
    s.BalanceTab = next();
    s.Ref2Tab = next();
    s.Debit2Tab = next();
    s.Box1Tab = next();
    s.Box2Tab = next();
    s.Box3Tab = next();
    s.Box4Tab = 32767;
    return s;
}

// Every connection value is non-empty and the password contains an equals sign. Tests can
// therefore see that the other five keys are written and that the password text appears nowhere in
// the file.
ConnectionSettings EveryConnectionValueSet() {
    ConnectionSettings c;
    c.Mode = "DSN";
    c.UserId = "Administrator";
    c.Password = "s3cret=word";
    c.DataFile = "/srv/books/Clearwater.myo";
    c.HostExePath = "/opt/accounts/accounts.exe";
    c.Driver = "SQLite3";
    return c;
}

}  // namespace

// ---- SettingsLineParser -------------------------------------------------------------------

struct LineCase {
    // Becomes the generated test name, so each entry needs a unique name made of letters, digits
    // and underscores.
    const char* name;
    // One line as it would appear in the file, without its line end.
    const char* line;
    std::function<void(Settings&)> before;  // the settings as they were
    // Runs against the settings after the single line has been applied.
    std::function<void(const Settings&)> check;
};

// Parameterized over kLineCases; each instance starts from default-constructed Settings.
class SettingsLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(SettingsLine, AppliesOrIgnores) {
    const LineCase& c = GetParam();
    Settings settings;
    ConnectionSettings connection;
    // before may be null, and then the parser starts from the default values, for example
    // PrintAgeing false and FirstMonth 0.
    if (c.before)
        c.before(settings);
    // connection receives any ODBC keys but is not checked here. The UnknownKey case compares the
    // whole Settings to show that an unmatched key changes no field.
    SettingsLineParser(QString::fromUtf8(c.line), settings, connection);
    c.check(settings);
}

// Four hundred nines exceed any integer type, so this case shows the parser keeps the old value
// rather than wrapping. It is defined before kLineCases in the same file, so it is constructed
// first and its c_str() is valid when the array is built.
const std::string kHugeNumberLine = "Box4Tab=" + std::string(400, '9');

const LineCase kLineCases[] = {
    {"ExactKey", "FirstMonth=7", nullptr, [](auto& s) { EXPECT_EQ(s.FirstMonth, 7); }},
    {"BlankBeforeEqualsIsAnotherKey", "FirstMonth =7", [](auto& s) { s.FirstMonth = 5; },
     [](auto& s) { EXPECT_EQ(s.FirstMonth, 5); }},
    {"LowerCaseKeyIgnored", "firstmonth=7", [](auto& s) { s.FirstMonth = 5; },
     [](auto& s) { EXPECT_EQ(s.FirstMonth, 5); }},
    {"HalfRoundsDownToEven", "BodyFont=10.5", nullptr, [](auto& s) { EXPECT_EQ(s.BodyFont, 10); }},
    {"HalfRoundsUpToEven", "BodyFont=11.5", nullptr, [](auto& s) { EXPECT_EQ(s.BodyFont, 12); }},
    {"NegativeHalfToEven", "BodyFont=-2.5", nullptr, [](auto& s) { EXPECT_EQ(s.BodyFont, -2); }},
    {"AboveHalfRoundsUp", "BodyFont=10.51", nullptr, [](auto& s) { EXPECT_EQ(s.BodyFont, 11); }},
    {"LettersGiveZero", "BodyFont=abc", [](auto& s) { s.BodyFont = 9; },
     [](auto& s) { EXPECT_EQ(s.BodyFont, 0); }},
    {"EmptyIntegerGivesZero", "ConversionField=", [](auto& s) { s.ConversionField = 2; },
     [](auto& s) { EXPECT_EQ(s.ConversionField, 0); }},
    {"LeadingNumberThenText", "LSLines=  58 lines", nullptr,
     [](auto& s) { EXPECT_EQ(s.LSLines, 58); }},
    {"NegativeInteger", "PrintToPrinter=-1", nullptr,
     [](auto& s) { EXPECT_EQ(s.PrintToPrinter, -1); }},
    {"LargestInteger", "Box4Tab=32767", nullptr, [](auto& s) { EXPECT_EQ(s.Box4Tab, 32767); }},
    {"SmallestInteger", "Box4Tab=-32768", nullptr, [](auto& s) { EXPECT_EQ(s.Box4Tab, -32768); }},
    {"TooLargeKeepsValue", "Box4Tab=32768", [](auto& s) { s.Box4Tab = 3; },
     [](auto& s) { EXPECT_EQ(s.Box4Tab, 3); }},
    {"RoundsOutOfRangeKeepsValue", "Box4Tab=32767.5", [](auto& s) { s.Box4Tab = 3; },
     [](auto& s) { EXPECT_EQ(s.Box4Tab, 3); }},
    {"TooSmallKeepsValue", "Box4Tab=-32769", [](auto& s) { s.Box4Tab = 3; },
     [](auto& s) { EXPECT_EQ(s.Box4Tab, 3); }},
    {"BeyondAnyNumberKeepsValue", kHugeNumberLine.c_str(), [](auto& s) { s.Box4Tab = 3; },
     [](auto& s) { EXPECT_EQ(s.Box4Tab, 3); }},
    {"BooleanLowerCaseTrue", "PrintAgeing=true", nullptr,
     [](auto& s) { EXPECT_TRUE(s.PrintAgeing); }},
    {"BooleanMinusOne", "PrintAgeing=-1", nullptr, [](auto& s) { EXPECT_TRUE(s.PrintAgeing); }},
    {"BooleanEmptyStaysFalse", "PrintAgeing=", nullptr,
     [](auto& s) { EXPECT_FALSE(s.PrintAgeing); }},
    {"BooleanEmptyStaysTrue", "PrintAgeing=", [](auto& s) { s.PrintAgeing = true; },
     [](auto& s) { EXPECT_TRUE(s.PrintAgeing); }},
    {"BooleanYesKeepsTrue", "PrintAgeing=yes", [](auto& s) { s.PrintAgeing = true; },
     [](auto& s) { EXPECT_TRUE(s.PrintAgeing); }},
    {"BooleanYesKeepsFalse", "PrintAgeing=yes", nullptr,
     [](auto& s) { EXPECT_FALSE(s.PrintAgeing); }},
    {"BooleanFalseAnyCase", "PrintBalForward=fALSE", [](auto& s) { s.PrintBalForward = true; },
     [](auto& s) { EXPECT_FALSE(s.PrintBalForward); }},
    {"BooleanZero", "PrintBalForward=0", [](auto& s) { s.PrintBalForward = true; },
     [](auto& s) { EXPECT_FALSE(s.PrintBalForward); }},
    {"BooleanOtherNumber", "PrintBalForward= 2.5 ", nullptr,
     [](auto& s) { EXPECT_TRUE(s.PrintBalForward); }},
    {"BooleanNumberThenTextKeeps", "PrintBalForward=1x", nullptr,
     [](auto& s) { EXPECT_FALSE(s.PrintBalForward); }},
    {"BooleanTrueWithBlankKeeps", "PrintBalForward=True ", nullptr,
     [](auto& s) { EXPECT_FALSE(s.PrintBalForward); }},
    {"ValueWithEquals", "BottomText=Terms: net=20 days=", nullptr,
     [](auto& s) { EXPECT_EQ(s.BottomText, QString("Terms: net=20 days=")); }},
    {"TextKeepsBlanks", "CompanyName=  Clearwater  ", nullptr,
     [](auto& s) { EXPECT_EQ(s.CompanyName, QString("  Clearwater  ")); }},
    {"EmptyText", "CompanyName=", [](auto& s) { s.CompanyName = "X"; },
     [](auto& s) { EXPECT_TRUE(s.CompanyName.isEmpty()); }},
    {"CommentLooksLikeSetting", "'FirstMonth=9", [](auto& s) { s.FirstMonth = 4; },
     [](auto& s) { EXPECT_EQ(s.FirstMonth, 4); }},
    {"NoEquals", "FirstMonth", [](auto& s) { s.FirstMonth = 4; },
     [](auto& s) { EXPECT_EQ(s.FirstMonth, 4); }},
    {"UnknownKey", "FirstMonths=9", [](auto& s) { s.FirstMonth = 4; },
     [](auto& s) {
         // Comparing the whole Settings, not just FirstMonth, shows that a near-miss key changes
         // no field at all. The expected value is built inline because before set only FirstMonth.
         EXPECT_EQ(s, [] {
             Settings t;
             t.FirstMonth = 4;
             return t;
         }());
     }},
};

// The name generator uses LineCase::name instead of the index, so a failure reports for example
// Cases/SettingsLine.AppliesOrIgnores/TooLargeKeepsValue.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsLine, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ODBC keys go to ConnectionSettings under different field names (ODBCProduct becomes
// HostExePath). The password keeps its equals sign and its trailing blank. Settings must stay
// equal to its default, so none of these keys leaks into it.
TEST(SettingsLineParser, ConnectionKeysGoToTheConnectionSettings) {
    Settings settings;
    ConnectionSettings connection;
    for (const char* line :
         {"ODBCMode=DSN", "ODBCUserID=Administrator", "ODBCPassword=pa=ss ",
          "ODBCDataFile=/srv/a.myo", "ODBCProduct=/opt/acc.exe", "ODBCDriver=SQLite3"})
        SettingsLineParser(QString::fromUtf8(line), settings, connection);
    EXPECT_EQ(connection.Mode, "DSN");
    EXPECT_EQ(connection.UserId, "Administrator");
    EXPECT_EQ(connection.Password, "pa=ss ");  // handed over so it can be moved to the keyring
    EXPECT_EQ(connection.DataFile, "/srv/a.myo");
    EXPECT_EQ(connection.HostExePath, "/opt/acc.exe");
    EXPECT_EQ(connection.Driver, "SQLite3");
    EXPECT_EQ(settings, Settings{});
}

// The text mixes CRLF, LF and a bare CR, holds an empty line, and ends with no line end. All five
// values landing shows that each form splits lines and that the final unterminated line is still
// applied.
TEST(ApplySettingsText, EveryLineEndAndTheLastLineWithoutOne) {
    Settings settings;
    ConnectionSettings connection;
    ApplySettingsText(
        "FirstMonth=7\r\nHeadingFont=12\nBodyFont=8\rLSLines=50\r\n\r\n"
        "PTLines=70",
        settings, connection);
    EXPECT_EQ(settings.FirstMonth, 7);
    EXPECT_EQ(settings.HeadingFont, 12);
    EXPECT_EQ(settings.BodyFont, 8);
    EXPECT_EQ(settings.LSLines, 50);
    EXPECT_EQ(settings.PTLines, 70);
}

// Lines are applied in order, so a repeated key ends with its last value. The CR of CRLF must not
// stay on the end of a text value, or the check would see "second\r".
TEST(ApplySettingsText, LaterLineWinsAndTextEndsAtTheLineEnd) {
    Settings settings;
    ConnectionSettings connection;
    ApplySettingsText("BottomText=first\r\nBottomText=second\r\n", settings, connection);
    EXPECT_EQ(settings.BottomText, "second");
}

// ---- The rewrite ---------------------------------------------------------------------------

TEST(SettingsFileText, KeysInTheirOrderWithTheCommentLines) {
    // Settings{} makes every integer 0, so the last line is Box4Tab=0.
    const QString text = SettingsFileText(Settings{}, ConnectionSettings{});
    ASSERT_TRUE(text.endsWith("Box4Tab=0\r\n"));
    // Removing the final CRLF before the split avoids a trailing empty element, leaving exactly
    // one line per kRewriteOrder entry.
    const QStringList lines = text.chopped(2).split("\r\n");
    ASSERT_EQ(lines.size(), kRewriteOrder.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Comment lines must match whole, while key lines are compared only up to the first equals
        // sign, so values are not checked here.
        if (kRewriteOrder[i].startsWith('\''))
            EXPECT_EQ(lines[i], kRewriteOrder[i]) << "line " << i + 1;
        else
            EXPECT_EQ(lines[i].section('=', 0, 0), kRewriteOrder[i]) << "line " << i + 1;
    }
}

TEST(SettingsFileText, ValuesAsWritten) {
    Settings s;
    s.NoHeadingsRqd = true;
    s.PrintToPrinter = -1;
    s.CompanyName = "A=B ";
    // Booleans are written as True and False, negatives keep their sign, and text is written
    // verbatim with its equals sign and trailing blank. CompanyName is the first key, so the text
    // starts with it.
    const QString text = SettingsFileText(s, ConnectionSettings{});
    EXPECT_TRUE(text.contains("\r\nNoHeadingsRqd=True\r\n"));
    EXPECT_TRUE(text.contains("\r\nPrintOrder=False\r\n"));
    EXPECT_TRUE(text.contains("\r\nPrintToPrinter=-1\r\n"));
    EXPECT_TRUE(text.startsWith("CompanyName=A=B \r\n"));
    // The third argument replaces the line end; with a bare LF no CR may appear anywhere.
    EXPECT_FALSE(SettingsFileText(s, ConnectionSettings{}, u"\n").contains('\r'));
}

TEST(SettingsFileText, NeverHoldsThePassword) {
    const QString text = SettingsFileText(Settings{}, EveryConnectionValueSet());
    // The ODBCPassword key stays in its place with an empty value, so the rewrite order holds
    // while the secret itself is absent.
    EXPECT_TRUE(text.contains("\r\nODBCPassword=\r\nODBCDataFile=/srv/books/Clearwater.myo\r\n"));
    EXPECT_FALSE(text.contains("s3cret"));
}

TEST(SaveSettingsFile, EveryKeyReadsBackExceptThePassword) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ShellState state;
    state.DataFolder = dir.path();
    // EveryFieldSet gives each field a distinct non-default value. Equality of the whole Settings
    // after reading back therefore catches any key the writer drops or the parser misroutes.
    state.settings = EveryFieldSet();
    state.connection = EveryConnectionValueSet();
    QString error;
    // The error text is streamed into the assertion message, so it only shows when the save fails.
    ASSERT_TRUE(SaveSettingsFile(state, &error)) << error.toStdString();

    Settings settings;
    ConnectionSettings connection;
    ASSERT_TRUE(ReadSettingsFile(dir.filePath("Quillmere.ini"), settings, connection));
    EXPECT_EQ(settings, state.settings);
    EXPECT_EQ(connection.Mode, "DSN");
    EXPECT_EQ(connection.UserId, "Administrator");
    EXPECT_EQ(connection.DataFile, "/srv/books/Clearwater.myo");
    EXPECT_EQ(connection.HostExePath, "/opt/accounts/accounts.exe");
    EXPECT_EQ(connection.Driver, "SQLite3");
    // The password was set in state.connection but comes back empty, because the writer leaves its
    // value blank.
    EXPECT_TRUE(connection.Password.isEmpty());
    // "Kōwhai" has no place in Windows-1252, so this file is UTF-8, marked as such.
    EXPECT_TRUE(ReadBytes(dir.filePath("Quillmere.ini"))
                    .startsWith("\xEF\xBB\xBF"
                                "CompanyName=K\xC5\x8Dwhai"));
}

TEST(SaveSettingsFile, WindowsCodePageWhenEveryCharacterFits) {
    QTemporaryDir dir;
    ShellState state;
    // The doubled trailing slash still leaves the file directly in the folder, as the read through
    // dir.filePath below shows.
    state.DataFolder = dir.path() + "//";
    state.settings.CompanyName = QString::fromUtf8("Café €1 ‘best’");
    ASSERT_TRUE(SaveSettingsFile(state));
    const QByteArray bytes = ReadBytes(dir.filePath("Quillmere.ini"));
    // Every character of this name has a single-byte Windows-1252 form, so the file starts
    // straight with the key, with no byte order mark. The FirstMonth line after it confirms the
    // CRLF end.
    EXPECT_TRUE(
        bytes.startsWith("CompanyName=Caf\xE9 \x80"
                         "1 \x91"
                         "best\x92\r\nFirstMonth=0\r\n"));
    Settings settings;
    ConnectionSettings connection;
    ASSERT_TRUE(ReadSettingsFile(dir.filePath("Quillmere.ini"), settings, connection));
    EXPECT_EQ(settings.CompanyName, state.settings.CompanyName);
}

TEST(SaveSettingsFile, ReplacesTheWholeFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Quillmere.ini");
    // 5000 bytes of old content is longer than the new text, so any leftover tail would show.
    // Comparing the whole file to EncodeTextFile of SettingsFileText ties SaveSettingsFile to
    // exactly those two functions.
    WriteBytes(path, QByteArray(5000, 'x'));
    ShellState state;
    state.DataFolder = dir.path();
    ASSERT_TRUE(SaveSettingsFile(state));
    EXPECT_EQ(ReadBytes(path), EncodeTextFile(SettingsFileText(state.settings, state.connection)));
}

TEST(SaveSettingsFile, MissingFolderFailsWithAReason) {
    QTemporaryDir dir;
    ShellState state;
    // A folder that does not exist makes the save return false with a non-empty error text.
    state.DataFolder = dir.filePath("no/such/folder");
    QString error;
    EXPECT_FALSE(SaveSettingsFile(state, &error));
    EXPECT_FALSE(error.isEmpty());
}

// A write cut short (here by the file size limit, which holds even for the superuser) leaves
// the previous settings file exactly as it was, and no stray file beside it.
TEST(SaveSettingsFile, InterruptedWriteKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Quillmere.ini");
    const QByteArray old = "CompanyName=Old settings\r\nFirstMonth=7\r\n";
    WriteBytes(path, old);

    ShellState state;
    state.DataFolder = dir.path();
    state.settings = EveryFieldSet();

    // RLIMIT_FSIZE is lowered to 200 bytes, far below the size of the EveryFieldSet text, so the
    // write fails partway. SIGXFSZ is ignored so that going over the limit makes the write call
    // fail with an error, instead of ending the test process by default.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool saved_ok = SaveSettingsFile(state, &error);
    // The limit and the signal handler are restored before any EXPECT, so later tests in the
    // process do not run under the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved_ok);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadBytes(path), old);
    // Listing hidden files too shows that no other file of any kind is left in the folder beside
    // the settings file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Quillmere.ini"});
}

// ---- The default file ----------------------------------------------------------------------

TEST(DefaultSettingsFile, MatchesTheFixtureByteForByte) {
    // The test-data macro is a string literal, joined to the relative path by adjacent literal
    // concatenation.
    const QByteArray expected =
        ReadBytes(QStringLiteral(QUILLMERE_TEST_DATA "/shell/data/default-Quillmere.ini"));
    // A missing fixture would read as empty, and an empty default file would then compare equal to
    // it.
    ASSERT_FALSE(expected.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath("Quillmere.ini");
    ASSERT_TRUE(WriteDefaultSettingsFile(path));
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST(DefaultSettingsFile, ReadsBackAsTheFirstStartValues) {
    Settings s;
    ConnectionSettings connection;
    // The default text goes through the same ApplySettingsText used for real files, so these are
    // the values the program starts with.
    ApplySettingsText(DefaultSettingsFileText(), s, connection);
    EXPECT_EQ(s.CompanyName, "Sample Company Ltd");
    EXPECT_EQ(s.FirstMonth, 4);
    EXPECT_EQ(s.HeadingFont, 11);
    EXPECT_EQ(s.BodyFont, 9);
    EXPECT_EQ(s.BarcodeField, "Fld1");
    EXPECT_EQ(s.DefaultUOM, "Ea");
    EXPECT_EQ(s.InvoiceType, 0);  // no line for it
    EXPECT_TRUE(s.PrintBalForward && s.PrintCompanyHdr && s.PrintCardAddress && s.PrintCardName);
    EXPECT_FALSE(s.PrintHeadOffID || s.PrintCardID || s.AllowBlankOrders);
    EXPECT_EQ(s.StatementFormat, 4);
    EXPECT_EQ(s.StatementOutput, "Excel");
    EXPECT_EQ(s.AddressLine, 10);
    EXPECT_EQ(s.AddressLeft, 10);
    EXPECT_EQ(s.BottomTextJustify, "Centre");
    EXPECT_EQ(s.Box4Tab, 3);
}

// ---- Code pages ----------------------------------------------------------------------------

TEST(CodePage, EveryWindowsByteReadsAndWritesBackUnchanged) {
    QByteArray all;
    // The bytes are built in order, so text[i] is the character for byte i.
    for (int b = 0; b < 256; ++b) all += char(b);
    const QString text = DecodeWindows1252(all);
    // Decoding gives exactly one character per byte for all 256 values, with spot checks in the
    // 0x80 to 0x9F block and above.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x92], QChar(0x2019));
    EXPECT_EQ(text[0x9F], QChar(0x0178));
    EXPECT_EQ(text[0xE9], QChar(0x00E9));
    // EncodeWindows1252 returns an optional, as its use in the round-trip test shows. Comparing it
    // to the bytes checks both that it is engaged and that it holds all 256 bytes unchanged.
    EXPECT_EQ(EncodeWindows1252(text), all);
}

TEST(CodePage, FilesAreReadAsUtf8OnlyBehindAByteOrderMark) {
    // With the mark, the rest is UTF-8 and the mark itself is not part of the text.
    EXPECT_EQ(DecodeTextFile("\xEF\xBB\xBF"
                             "Caf\xC3\xA9"),
              QString::fromUtf8("Café"));
    // Without the mark, bytes that happen to be valid UTF-8 are still Windows-1252.
    EXPECT_EQ(DecodeTextFile("Caf\xC3\xA9"), QString::fromUtf8("CafÃ©"));
    EXPECT_EQ(DecodeTextFile("Caf\xE9 \x93quoted\x94"), QString::fromUtf8("Café “quoted”"));
    // Invalid UTF-8, a lead byte with nothing after it, decodes byte by byte without error.
    EXPECT_EQ(DecodeTextFile("\xC3\xA9\xC3"), QString::fromUtf8("Ã©Ã"));
    // Only the first mark is dropped.
    EXPECT_EQ(DecodeTextFile("\xEF\xBB\xBF\xEF\xBB\xBF"
                             "x"),
              QString(QChar(0xFEFF)) + u'x');
    // Ł and ź have no Windows-1252 form, so the whole string is written as UTF-8 behind the mark,
    // ó included.
    EXPECT_EQ(EncodeTextFile(u"Łódź"), QByteArray("\xEF\xBB\xBF\xC5\x81\xC3\xB3"
                                                  "d\xC5\xBA"));
    // Every character of this name fits Windows-1252, so it is written one byte each with no mark.
    EXPECT_EQ(EncodeTextFile(u"Ödön"), QByteArray("\xD6"
                                                  "d\xF6n"));
}

TEST(CodePage, UnmarkedUtf8FromEarlierVersionsStillReadsAsUtf8) {
    // Earlier versions wrote UTF-8 without a mark when a value needed more than Windows-1252.
    EXPECT_EQ(DecodeTextFile("CompanyName=\xC5\x81\xC3\xB3"
                             "d\xC5\xBA\r\n"),
              QString::fromUtf8("CompanyName=Łódź\r\n"));
    // Valid UTF-8 that yields characters outside Windows-1252, here ō and a check mark, makes the
    // whole unmarked text read as UTF-8.
    EXPECT_EQ(DecodeTextFile("K\xC5\x8Dwhai \xE2\x9C\x93"), QString::fromUtf8("Kōwhai ✓"));
    // Text whose Windows-1252 bytes would read as such UTF-8 is written marked instead.
    const QString ambiguous = QString::fromUtf8("Ä€");  // C4 80 is also UTF-8 for U+0100
    EXPECT_EQ(EncodeTextFile(ambiguous), QByteArray("\xEF\xBB\xBF\xC3\x84\xE2\x82\xAC"));
    // The mark makes the decode unambiguous, so the encoded bytes read back to the same two
    // characters.
    EXPECT_EQ(DecodeTextFile(EncodeTextFile(ambiguous)), ambiguous);
}

// Text values of every kind through a save and a read, and through a start and an Exit of the
// program on a settings file another program wrote in Windows-1252.
class SettingsValueRoundTrip : public ::testing::TestWithParam<const char16_t*> {};

// Each value goes into CompanyName, into BottomText with an equals sign between two copies (only
// the first equals sign of a line may split key from value), and into a path in the connection
// settings. All three must come back unchanged.
TEST_P(SettingsValueRoundTrip, ReadsBackAsWritten) {
    const QString value = QString::fromUtf16(GetParam());
    QTemporaryDir dir;
    const QString path = dir.filePath("Quillmere.ini");
    ShellState state;
    state.DataFolder = dir.path();
    state.settings.CompanyName = value;
    state.settings.BottomText = value + "=" + value;
    state.connection.DataFile = "/srv/books/" + value + ".myo";
    ASSERT_TRUE(SaveSettingsFile(state));
    Settings settings;
    ConnectionSettings connection;
    ASSERT_TRUE(ReadSettingsFile(path, settings, connection));
    EXPECT_EQ(settings.CompanyName, value);
    EXPECT_EQ(settings.BottomText, value + "=" + value);
    EXPECT_EQ(connection.DataFile, state.connection.DataFile);

    // A Windows-1252 file holding the value: read as such, and unchanged by a save.
    const auto windows = EncodeWindows1252(value);
    if (!windows)
        return;  // the value has no Windows-1252 form
    const QByteArray file = "CompanyName=" + *windows + "\r\nFirstMonth=7\r\n";
    // The file is written by hand, the way another program would leave it: Windows-1252 bytes,
    // CRLF ends and a second key after the value.
    WriteBytes(path, file);
    ShellState restarted;
    restarted.DataFolder = dir.path();
    ASSERT_TRUE(ReadSettingsFile(path, restarted.settings, restarted.connection));
    EXPECT_EQ(restarted.settings.CompanyName, value);
    ASSERT_TRUE(SaveSettingsFile(restarted));
    // CompanyName and FirstMonth are the first two keys of the rewrite. When the save keeps
    // Windows-1252, the hand-written bytes are therefore an exact prefix of the saved file.
    EXPECT_TRUE(ReadBytes(path).startsWith(file));
    Settings again;
    ConnectionSettings againConnection;
    ASSERT_TRUE(ReadSettingsFile(path, again, againConnection));
    // A second read must equal the state that was saved, so the restart and Exit cycle changes no
    // value.
    EXPECT_EQ(again, restarted.settings);
}

// The values cover plain ASCII, text that fits Windows-1252, and strings made of the characters
// UTF-8 sequences or a mark show when read as Windows-1252. They also cover text with no
// Windows-1252 form, U+FEFF inside a value or alone, and the upper Latin-1 range.
INSTANTIATE_TEST_SUITE_P(Values, SettingsValueRoundTrip,
                         ::testing::Values(u"Plain ASCII Ltd", u"Café €1 ‘best’", u"Ã©", u"CafÃ© Ã",
                                           u"Ã", u"Ã©Ã", u"â€™ quoted", u"ï»¿ at the start",
                                           u"Ödön & Söhne", u"Łódź Spółka", u"Kōwhai ✓ 日本",
                                           u"\uFEFF mark inside", u"\uFEFF", u"µ±×÷ÿ"));

TEST(CodePage, PasswordLeavesAUtf8FileWithItsMarkKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Quillmere.ini");
    WriteBytes(path,
               "\xEF\xBB\xBF"
               "ODBCPassword=Hunter2\r\nCompanyName=K\xC5\x8Dwhai\r\n");
    // Only the value of the ODBCPassword line is blanked. The other line, the CRLF ends and the
    // leading mark stay byte for byte, so a UTF-8 file is not re-encoded when the password is
    // taken out.
    ASSERT_TRUE(RemovePasswordFromSettingsFile(path));
    EXPECT_EQ(ReadBytes(path), QByteArray("\xEF\xBB\xBF"
                                          "ODBCPassword=\r\nCompanyName=K\xC5\x8Dwhai\r\n"));
}
