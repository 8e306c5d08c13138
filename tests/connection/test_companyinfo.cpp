// Reading the company file information: the address split, the serial number rule, tax codes,
// FirstMonth and the short-date format check.
#include "connection/companyfilestate.h"
#include "connection/readcompanyinfo.h"
#include "fakes/fakeui.h"
#include "qstringprinter.h"

#include <gtest/gtest.h>
#include <QHash>
#include <QSettings>
#include <QTemporaryDir>

using namespace qm;
using qm::testing::FakeUi;

namespace {

// FakeRunner matches queries by exact text, so these strings must stay identical to the ones
// ReadCompanyFileInfo sends. Any change there must be copied here.
const QString InfoSql = QStringLiteral(
    "SELECT MYOB.DataFileInformation.CompanyName, MYOB.DataFileInformation.CurrentFinancialYear, "
    "MYOB.DataFileInformation.LastMonthInFinancialYear, MYOB.DataFileInformation.Phone, "
    "MYOB.DataFileInformation.FaxNumber, MYOB.DataFileInformation.Email, "
    "MYOB.DataFileInformation.Address, MYOB.DataFileInformation.GSTRegistrationNumber, "
    "MYOB.DataFileInformation.UseMultipleCurrencies, MYOB.DataFileInformation.DataBaseVersion, "
    "MYOB.DataFileInformation.DataFileCountry FROM MYOB.DataFileInformation ;");
const QString SerialSql = QStringLiteral("SELECT SerialNumber FROM MYOB.DataFileInformation ;");
const QString TaxSql = QStringLiteral(
    "SELECT TaxCollectedAccountID, TaxPaidAccountID, TaxCodeID, TaxCode, TaxPercentageRate "
    "FROM MYOB.TaxCodes ;");
// The short tax query asks for only two columns.
const QString UsaTaxSql =
    QStringLiteral("SELECT TaxCollectedAccountID, TaxCode FROM MYOB.TaxCodes ;");

// Answers known SQL texts with fixed results; any other text fails.
class FakeRunner : public QueryRunner {
public:
    // Keyed by the exact SQL text; a missing key makes RunQuery return nullptr.
    QHash<QString, RecordSet> results;
    // Every query is recorded in order, so tests can check both which queries were asked and their
    // sequence.
    QStringList asked;
    std::unique_ptr<RecordSet> RunQuery(const QString& sql) override {
        asked << sql;
        const auto it = results.constFind(sql);
        if (it == results.constEnd())
            return nullptr;
        // Each call gets its own copy, so one read's position in the rows never affects the next.
        return std::make_unique<RecordSet>(*it);
    }
};

// Builds the single row of the information query with fixed values, except the parameters.
// FaxNumber is a default, null FieldValue, and UseMultipleCurrencies is the text "Y".
RecordSet infoRow(int lastMonth, const QString& address, const QString& version,
                  const QString& country) {
    const QStringList columns = {QStringLiteral("CompanyName"),
                                 QStringLiteral("CurrentFinancialYear"),
                                 QStringLiteral("LastMonthInFinancialYear"),
                                 QStringLiteral("Phone"),
                                 QStringLiteral("FaxNumber"),
                                 QStringLiteral("Email"),
                                 QStringLiteral("Address"),
                                 QStringLiteral("GSTRegistrationNumber"),
                                 QStringLiteral("UseMultipleCurrencies"),
                                 QStringLiteral("DataBaseVersion"),
                                 QStringLiteral("DataFileCountry")};
    std::vector<std::vector<FieldValue>> rows = {
        {FieldValue::text(QStringLiteral("Kowhai Foods Ltd")), FieldValue::integer(2025),
         FieldValue::integer(lastMonth), FieldValue::text(QStringLiteral("09 555 0101")),
         FieldValue(), FieldValue::text(QStringLiteral("a@b.example")), FieldValue::text(address),
         FieldValue::text(QStringLiteral("123-456-789")), FieldValue::text(QStringLiteral("Y")),
         FieldValue::text(version), FieldValue::text(country)}};
    return RecordSet(columns, rows);
}

// Row i gives collected account 100+i, paid account 200+i, ID i, code "C<i>" and rate raw i*1250.
// For example, row 20 has paid account 220 and rate raw 25000.
RecordSet taxRows(int count) {
    const QStringList columns = {QStringLiteral("TaxCollectedAccountID"),
                                 QStringLiteral("TaxPaidAccountID"), QStringLiteral("TaxCodeID"),
                                 QStringLiteral("TaxCode"), QStringLiteral("TaxPercentageRate")};
    std::vector<std::vector<FieldValue>> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({FieldValue::integer(100 + i), FieldValue::integer(200 + i),
                        FieldValue::integer(i), FieldValue::text(QStringLiteral("C%1").arg(i)),
                        FieldValue::money(Money::fromRaw(i * 1250))});
    return RecordSet(columns, rows);
}

// Each rig gets its own temporary directory, so stored settings never carry over between tests. By
// default it answers all four queries, with last month 3, version "19.1" and country "NZ".
struct Rig {
    QTemporaryDir dir;
    CompanyFileState state;
    FakeUi ui;
    FakeRunner db;
    Rig(int lastMonth = 3, const QString& address = QStringLiteral("A"),
        const QString& version = QStringLiteral("19.1"),
        const QString& country = QStringLiteral("NZ")) {
        state.UserStorePath = dir.filePath(QStringLiteral("user-settings.ini"));
        db.results.insert(InfoSql, infoRow(lastMonth, address, version, country));
        db.results.insert(SerialSql, RecordSet({QStringLiteral("SerialNumber")},
                                               {{FieldValue::text(QStringLiteral("SN-1"))}}));
        db.results.insert(TaxSql, taxRows(3));
        db.results.insert(UsaTaxSql, taxRows(1));
    }
    // The default format "dd/MM/yyyy" needs no date-format question.
    CompanyInfoOutcome read(const QString& format = QStringLiteral("dd/MM/yyyy")) {
        return ReadCompanyFileInfo(state, db, ui, format);
    }
};

}  // namespace

// Address lines go into slots 1 to 6; empty lines are skipped and trailing blanks are kept. Slots
// past the last line are set to a null QString.
TEST(CompanyAddress, SplitsIntoAtMostSixLines) {
    const QString cr = QStringLiteral("\r"), lf = QStringLiteral("\n"), crlf = cr + lf;
    const struct {
        QString address;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("A") + crlf + QStringLiteral("B") + crlf + QStringLiteral("C"),
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}},
        // Five CR LF lines fill five and stop at the LF after the fifth line's CR.
        {QStringLiteral("1") + crlf + QStringLiteral("2") + crlf + QStringLiteral("3") + crlf +
             QStringLiteral("4") + crlf + QStringLiteral("5") + crlf + QStringLiteral("6") + crlf +
             QStringLiteral("7"),
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
          QStringLiteral("5")}},
        // Single separators reach the sixth line; a break on it ends the address.
        {QStringLiteral("1\n2\n3\r4\r5\n6\n7"),
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
          QStringLiteral("5"), QStringLiteral("6")}},
        {QStringLiteral("\r\n\r\nA\r\n\r\n\r\nB  \n"),
         {QStringLiteral("A"), QStringLiteral("B  ")}},
        {QString(), {}},
    };
    for (const auto& c : cases) {
        // Every slot starts as "old". This shows that slots 1 to 6 are always rewritten and that
        // slot 0 is never touched.
        std::array<QString, 7> lines;
        lines.fill(QStringLiteral("old"));
        SplitCompanyAddress(c.address, lines);
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(lines[size_t(i)], i <= c.lines.size() ? c.lines[i - 1] : QString())
                << c.address.toStdString() << " line " << i;
        EXPECT_EQ(lines[0], QStringLiteral("old"));
    }
}

// Each case gives a version, a country and whether the serial number is read. The country must be
// exactly AUS, USA or NZ, so "nz" fails. The version needs a dot and a leading major number of 10
// or more: "19" and "9.5" fail, " 12abc.4" passes and a negative major fails.
TEST(CompanyInfo, SerialNumberOnlyForNewVersionsOfThreeCountries) {
    const struct {
        const char* version;
        const char* country;
        bool reads;
    } cases[] = {{"19.13", "AUS", true},
                 {"10.0", "USA", true},
                 {"19.1", "NZ", true},
                 {"9.5", "NZ", false},
                 {"19", "AUS", false},
                 {"19.1", "UK", false},
                 {" 12abc.4", "NZ", true},
                 {"", "AUS", false},
                 {"19.1", "nz", false},
                 // a major version beyond an int still counts by its size
                 {"99999999999.1", "NZ", true},
                 {"-99999999999.1", "NZ", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(
            CompanyFileHasSerialNumber(QString::fromUtf8(c.version), QString::fromUtf8(c.country)),
            c.reads)
            << c.version << " " << c.country;
        Rig rig(3, QStringLiteral("A"), QString::fromUtf8(c.version), QString::fromUtf8(c.country));
        // A marker that must survive whenever the serial number query is skipped.
        rig.state.company.SerialNumber = QStringLiteral("kept");
        ASSERT_EQ(rig.read(), CompanyInfoOutcome::Read);
        EXPECT_EQ(rig.db.asked.contains(SerialSql), c.reads);
        EXPECT_EQ(rig.state.company.SerialNumber,
                  c.reads ? QStringLiteral("SN-1") : QStringLiteral("kept"));
    }
}

TEST(CompanyInfo, ReadsFieldsFirstMonthAndTaxCodes) {
    // FirstMonth is the month after the last month of the financial year, wrapping 12 to 1.
    for (const auto& [last, first] : {std::pair{3, 4}, std::pair{12, 1}, std::pair{6, 7}}) {
        Rig rig(last);
        rig.db.results.insert(TaxSql, taxRows(25));
        ASSERT_EQ(rig.read(), CompanyInfoOutcome::Read);
        EXPECT_EQ(rig.state.settings.FirstMonth, first);
        const CompanyFileInfo& info = rig.state.company;
        EXPECT_EQ(info.CompanyName, QStringLiteral("Kowhai Foods Ltd"));
        EXPECT_EQ(info.CurrentFinancialYear, 2025);
        EXPECT_TRUE(info.UseMultipleCurrencies);
        EXPECT_EQ(info.Email, QStringLiteral("a@b.example"));
        // Tax codes are stored from index 1 by row order. Row 20's rate is 20*1250, which is raw
        // 25000, and index 0 stays empty.
        EXPECT_EQ(info.TaxCodes[20].TaxCode, QStringLiteral("C20"));
        EXPECT_EQ(info.TaxCodes[20].TaxCodeID, 20);
        EXPECT_EQ(info.TaxCodes[20].TaxPaidAccountID, 220);
        EXPECT_EQ(info.TaxCodes[20].TaxPercentageRate, Money::fromRaw(25000));
        EXPECT_EQ(info.TaxCodes[1].TaxCode, QStringLiteral("C1"));
        EXPECT_EQ(info.TaxCodes[0].TaxCode, QString());
    }
}

// A second read with fewer codes must clear the slots the first read filled beyond the new count.
TEST(CompanyInfo, TaxCodesOfAnEarlierFileAreReplaced) {
    Rig rig;
    rig.db.results.insert(TaxSql, taxRows(25));
    ASSERT_EQ(rig.read(), CompanyInfoOutcome::Read);
    rig.db.results.insert(TaxSql, taxRows(2));
    ASSERT_EQ(rig.read(), CompanyInfoOutcome::Read);
    EXPECT_EQ(rig.state.company.TaxCodes[2].TaxCode, QStringLiteral("C2"));
    EXPECT_EQ(rig.state.company.TaxCodes[3].TaxCode, QString());
    // The cleared slot also resets its numeric ID to zero.
    EXPECT_EQ(rig.state.company.TaxCodes[3].TaxCodeID, 0);
}

// For a USA file only the short tax query is asked, and its two columns fill slot 1.
TEST(CompanyInfo, UnitedStatesFilesUseTheShortTaxQuery) {
    Rig rig(3, QStringLiteral("A"), QStringLiteral("19.1"), QStringLiteral("USA"));
    rig.db.results.insert(
        UsaTaxSql, RecordSet({QStringLiteral("TaxCollectedAccountID"), QStringLiteral("TaxCode")},
                             {{FieldValue::integer(7), FieldValue::text(QStringLiteral("CA"))}}));
    ASSERT_EQ(rig.read(), CompanyInfoOutcome::Read);
    EXPECT_FALSE(rig.db.asked.contains(TaxSql));
    EXPECT_EQ(rig.state.company.TaxCodes[1].TaxCode, QStringLiteral("CA"));
    EXPECT_EQ(rig.state.company.TaxCodes[1].TaxCollectedAccountID, 7);
}

// A company file without its information row cannot be worked with: the tax codes are still
// read (a failing query speaks first), then the user is told and no date order is settled.
TEST(CompanyInfo, EmptyInformationReadsTaxCodesThenIsRefused) {
    Rig rig;
    // The columns are present but there are no rows.
    rig.db.results.insert(InfoSql, RecordSet({QStringLiteral("CompanyName")}, {}));
    // The information row never arrives, so FirstMonth keeps this earlier value.
    rig.state.settings.FirstMonth = 7;
    ASSERT_EQ(rig.read(), CompanyInfoOutcome::Invalid);
    EXPECT_EQ(rig.state.settings.FirstMonth, 7);
    // The information query and then the tax query are asked; the serial number query is not.
    EXPECT_EQ(rig.db.asked, (QStringList{InfoSql, TaxSql}));
    EXPECT_EQ(rig.state.company.TaxCodes[3].TaxCode, QStringLiteral("C3"));
    const auto messages = rig.ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("Company File Error"));
    EXPECT_EQ(messages[0].text,
              QStringLiteral("The company file holds no company information (DataFileInformation "
                             "is empty).\r\nQuillmere cannot work with this company file."));
}

TEST(CompanyInfo, FailingQueryStopsBeforeTheDateOrder) {
    Rig rig;
    // Removing the tax query makes it fail.
    rig.db.results.remove(TaxSql);
    rig.state.DateOrder = QStringLiteral("MDY");
    EXPECT_EQ(rig.read(QStringLiteral("dd/MM/yyyy")), CompanyInfoOutcome::QueryFailed);
    // The date order is left as it was, while the company name read before the tax query is kept.
    EXPECT_EQ(rig.state.DateOrder, QStringLiteral("MDY"));
    EXPECT_EQ(rig.state.company.CompanyName, QStringLiteral("Kowhai Foods Ltd"));

    // A column the file lacks is a failure the user is told about, not a crash.
    Rig missing;
    // A row with only CompanyName makes the read of the other columns fail, and the user gets the
    // generic error message.
    missing.db.results.insert(InfoSql, RecordSet({QStringLiteral("CompanyName")},
                                                 {{FieldValue::text(QStringLiteral("X"))}}));
    EXPECT_EQ(missing.read(), CompanyInfoOutcome::QueryFailed);
    ASSERT_EQ(missing.ui.messages().size(), 1u);
    EXPECT_TRUE(
        missing.ui.messages()[0].text.startsWith(QStringLiteral("An error has occurred - ")));
}

TEST(DateFormat, CheckAsksAndSetsTheDateOrder) {
    // The expected question texts, used word for word with bare CR line breaks.
    const QString dayMessage = QStringLiteral(
        "This software requires your Windows date format to be 'dd/MM/yyyy' \r"
        "Currently set to D/MM/YYYY    If you want to change it yourself ... \r\r"
        "   use Settings / Control Panel / Regional Settings / Customise / Date \r"
        "   and change the short date format to 'dd/MM/yyyy'  (ie two 'd's)\r\r"
        "Would you like this software to change it now ? \r");
    const QString monthMessage = QStringLiteral(
        "This software requires your Windows date format to be 'mm/dd/yyyy' \r"
        "Currently set to M/D/YYYY    If you want to change it yourself ... \r\r"
        "   use Settings / Control Panel / Regional Settings / Customise / Date \r"
        "   and change the short date format to 'mm/dd/yyyy'  (ie two 'm's and two 'd's)\r\r"
        "Would you like this software to change it now ? \r");
    // Each case gives a short date format, the question expected (empty for none), the date order
    // and the format stored. "d/MM/yyyy" and "M/d/yyyy" get the Yes/No question. Any other format,
    // the empty one included, asks nothing. "MM/dd/yyyy" gives MDY, and all the others give DMY.
    const struct {
        const char* format;
        QString message;  // empty: no question
        const char* order;
        const char* stored;
    } cases[] = {
        {"d/MM/yyyy", dayMessage, "DMY", "dd/MM/yyyy"},
        {"M/d/yyyy", monthMessage, "MDY", "MM/dd/yyyy"},
        {"yyyy-MM-dd", QString(), "DMY", ""},
        {"dd/MM/yyyy", QString(), "DMY", ""},
        {"MM/dd/yyyy", QString(), "MDY", ""},
        {"", QString(), "DMY", ""},
    };
    for (const auto& c : cases) {
        Rig rig;
        // No button is scripted here, yet the read still ends as Read and the required format is
        // stored. The comment below ties that result to Yes.
        ASSERT_EQ(rig.read(QString::fromUtf8(c.format)), CompanyInfoOutcome::Read) << c.format;
        EXPECT_EQ(rig.state.DateOrder, QString::fromLatin1(c.order)) << c.format;
        const auto messages = rig.ui.messages();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.empty()) << c.format;
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].title, QStringLiteral("Date Format Error"));
            EXPECT_EQ(messages[0].buttons, platform::Buttons::YesNo);
            EXPECT_EQ(messages[0].text, c.message);
        }
        // Yes keeps the required format for later program runs.
        EXPECT_EQ(StoredShortDateFormat(rig.state), QString::fromLatin1(c.stored));
        // When a format was stored, it becomes the format the program uses.
        if (*c.stored)
            EXPECT_EQ(ProgramShortDateFormat(rig.state), QString::fromLatin1(c.stored));
    }
}

TEST(DateFormat, NoEndsTheProgramWithoutSettingTheDateOrder) {
    // Answering No ends the program: the date order stays unset and nothing is stored.
    for (const char* format : {"d/MM/yy", "M/d/yy"}) {
        Rig rig;
        rig.ui.buttons.push_back(platform::Button::No);
        EXPECT_EQ(rig.read(QString::fromLatin1(format)), CompanyInfoOutcome::EndProgram);
        EXPECT_TRUE(rig.state.DateOrder.isEmpty());
        EXPECT_EQ(StoredShortDateFormat(rig.state), QString());
    }
}

// The stored format wins over the system one, so ReadCompanyFileInfo, called here without a
// format, asks nothing and sets MDY.
TEST(DateFormat, StoredChoiceCountsOnLaterRuns) {
    Rig rig;
    StoreShortDateFormat(rig.state, QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(ProgramShortDateFormat(rig.state), QStringLiteral("MM/dd/yyyy"));
    ASSERT_EQ(ReadCompanyFileInfo(rig.state, rig.db, rig.ui), CompanyInfoOutcome::Read);
    EXPECT_TRUE(rig.ui.shown.empty());
    EXPECT_EQ(rig.state.DateOrder, QStringLiteral("MDY"));
    // The choice is written to the INI file at UserStorePath under DateFormat/ShortDate.
    QSettings file(rig.state.UserStorePath, QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("DateFormat/ShortDate")).toString(),
              QStringLiteral("MM/dd/yyyy"));
}

// NULL values clear earlier information instead of keeping it. Last month 12 gives FirstMonth 1,
// and a NULL version means the serial number is never asked for.
TEST(CompanyInfo, NullsInEveryColumnReadAsEmpty) {
    Rig rig;
    const RecordSet full =
        infoRow(3, QStringLiteral("A"), QStringLiteral("19.1"), QStringLiteral("NZ"));
    // Every column NULL but the financial year and its last month, without which the company
    // file cannot be worked with.
    std::vector<FieldValue> nulls(size_t(full.columns().size()));
    nulls[size_t(full.columns().indexOf(QStringLiteral("CurrentFinancialYear")))] =
        FieldValue::integer(2025);
    nulls[size_t(full.columns().indexOf(QStringLiteral("LastMonthInFinancialYear")))] =
        FieldValue::integer(12);
    rig.db.results.insert(InfoSql, RecordSet(full.columns(), {nulls}));
    rig.db.results.insert(
        TaxSql, RecordSet({QStringLiteral("TaxCollectedAccountID"),
                           QStringLiteral("TaxPaidAccountID"), QStringLiteral("TaxCodeID"),
                           QStringLiteral("TaxCode"), QStringLiteral("TaxPercentageRate")},
                          {std::vector<FieldValue>(5)}));
    // An earlier company's name, which the NULL column must replace with an empty one.
    rig.state.company.CompanyName = QStringLiteral("Earlier Ltd");
    ASSERT_EQ(rig.read(), CompanyInfoOutcome::Read);
    const CompanyFileInfo& info = rig.state.company;
    EXPECT_EQ(info.CompanyName, QString());
    EXPECT_EQ(info.CurrentFinancialYear, 2025);
    EXPECT_EQ(rig.state.settings.FirstMonth, 1);
    EXPECT_EQ(info.AddressLine[1], QString());
    EXPECT_FALSE(info.UseMultipleCurrencies);
    EXPECT_FALSE(rig.db.asked.contains(SerialSql));
    EXPECT_EQ(info.TaxCodes[1].TaxCode, QString());
    EXPECT_EQ(info.TaxCodes[1].TaxPercentageRate, Money());
    EXPECT_TRUE(rig.ui.shown.empty());
}
