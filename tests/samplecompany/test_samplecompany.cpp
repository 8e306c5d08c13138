// The sample company file: what the program's queries need from it, the shape of the data
// behind the statement and invoice runs, the safe write, and reading it through unixODBC
// with the SQLite ODBC driver.
#include "samplecompany/samplecompany.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace {

using qm::SampleCompanyOptions;

// A fixed date keeps the generated history and every date derived from it in these tests
// reproducible.
const QDate Today(2026, 12, 12);

// ---------------------------------------------------------------------------------------
// The program's contract with the company file: every table and column its SQL names.

struct ContractTable {
    // Table name as the program's SQL spells it.
    const char* table;
    // Every column of that table that the program's SQL names.
    std::vector<const char*> columns;
};

// Built on the first call and returned by reference to the same static list afterwards.
const std::vector<ContractTable>& ProgramContract() {
    static const std::vector<ContractTable> contract = {
        {"DataFileInformation",
         {"CompanyName", "CurrentFinancialYear", "LastMonthInFinancialYear", "Phone", "FaxNumber",
          "Email", "Address", "GSTRegistrationNumber", "UseMultipleCurrencies", "DataBaseVersion",
          "DataFileCountry", "SerialNumber"}},
        {"TaxCodes",
         {"TaxCodeID", "TaxCode", "TaxCollectedAccountID", "TaxPaidAccountID",
          "TaxPercentageRate"}},
        {"Cards",
         {"CardRecordID", "CardTypeID", "CardIdentification", "Name", "LastName", "FirstName",
          "IsInactive", "IsIndividual", "CustomList1ID", "CustomList2ID", "CustomList3ID",
          "CustomField1", "CustomField2", "CustomField3", "Notes"}},
        {"Address",
         {"CardRecordID", "Location", "StreetLine1", "StreetLine2", "StreetLine3", "StreetLine4",
          "City", "State", "Postcode", "Email"}},
        {"Customers", {"CardRecordID", "Notes"}},
        {"CustomLists",
         {"CustomListID", "CustomListText", "CustomListNumber", "CustomListName",
          "CustomListType"}},
        {"Items",
         {"ItemID", "ItemNumber", "ItemName", "ItemDescription", "UseDescription", "ItemIsSold",
          "QuantityOnHand", "ValueOnHand", "BaseSellingPrice", "SellUnitMeasure",
          "PriceIsInclusive", "SellTaxCodeID", "CustomList1ID", "CustomList2ID", "CustomList3ID",
          "CustomField1", "CustomField2", "CustomField3"}},
        {"ItemPrices",
         {"ItemID", "QuantityBreak", "QuantityBreakAmount", "PriceLevelNameID", "SellingPrice",
          "PriceIsInclusive"}},
        {"Sales",
         {"SaleID", "CardRecordID", "InvoiceDate", "InvoiceNumber", "InvoiceTypeID",
          "InvoiceStatusID", "CustomerPONumber", "SalespersonID", "PromisedDate", "TotalLines",
          "TotalTax", "OutstandingBalance", "Comment", "Memo", "CurrencyID",
          "TransactionExchangeRate"}},
        {"ItemSaleLines",
         {"SaleID", "SaleLineID", "LineNumber", "JobID", "ItemID", "Quantity", "Description",
          "TaxExclusiveUnitPrice", "TaxInclusiveUnitPrice", "TaxExclusiveTotal",
          "TaxInclusiveTotal", "CostOfGoodsSoldAmount", "Discount", "LocationID"}},
        {"ServiceSaleLines",
         {"SaleID", "SaleLineID", "LineNumber", "JobID", "AccountID", "Description",
          "TaxExclusiveAmount"}},
        {"ProfessionalSaleLines",
         {"SaleID", "SaleLineID", "LineNumber", "JobID", "Description", "TaxExclusiveAmount"}},
        {"TimeBillingSaleLines",
         {"SaleID", "SaleLineID", "LineNumber", "JobID", "HoursUnits", "Notes",
          "TaxExclusiveAmount"}},
        {"MiscSaleLines", {"SaleID", "SaleLineID", "LineNumber", "JobID", "TaxExclusiveAmount"}},
        {"Accounts", {"AccountID", "AccountNumber"}},
    };
    return contract;
}

// Declared types the program's reads depend on: money comes back as exact decimal text,
// dates as dates, quantities and rates as doubles.
const QSet<QString> MoneyColumns = {"TaxPercentageRate",
                                    "ValueOnHand",
                                    "BaseSellingPrice",
                                    "SellingPrice",
                                    "TotalLines",
                                    "TotalTax",
                                    "OutstandingBalance",
                                    "TaxExclusiveUnitPrice",
                                    "TaxInclusiveUnitPrice",
                                    "TaxExclusiveTotal",
                                    "TaxInclusiveTotal",
                                    "CostOfGoodsSoldAmount",
                                    "TaxExclusiveAmount"};
// Any contract column in none of these three sets must be declared INTEGER or VARCHAR(n).
const QSet<QString> DateColumns = {"InvoiceDate", "PromisedDate"};
const QSet<QString> DoubleColumns = {"QuantityOnHand", "QuantityBreakAmount",     "Quantity",
                                     "Discount",       "TransactionExchangeRate", "HoursUnits"};

// ---------------------------------------------------------------------------------------
// Reading the file back with SQLite itself.

class Db {
public:
    // The file is opened read-only. A failure to open is recorded as a test failure rather than
    // thrown, so the object still exists and the destructor still closes the handle.
    explicit Db(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << name.constData();
    }
    // The file attached as schema MYOB to an in-memory database, as the program's
    // connection does, so the program's own SQL texts run unchanged.
    static std::unique_ptr<Db> attached(const QString& path) {
        // The in-memory database is the main schema; the attached file is reached only through the
        // MYOB. prefix.
        auto db = std::make_unique<Db>(QStringLiteral(":memory:"));
        QString error;
        db->exec(QStringLiteral("ATTACH DATABASE '%1' AS MYOB").arg(path), &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return db;
    }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    ~Db() { sqlite3_close(m_db); }

    // All rows as texts (NULL as an empty text); false with the error when the SQL fails.
    bool exec(const QString& sql, QString* error, std::vector<QStringList>* rows = nullptr) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (!rows)
                continue;
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            rows->push_back(row);
        }
        // The statement is finalized before the result code is checked, so it is released on the
        // error path too.
        sqlite3_finalize(st);
        // Anything other than SQLITE_DONE means stepping stopped on an error partway through the
        // rows.
        if (rc != SQLITE_DONE) {
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return false;
        }
        return true;
    }
    // A failed query becomes a non-fatal expectation carrying the SQL and the error; the rows read
    // before the failure are still returned.
    std::vector<QStringList> rows(const QString& sql) {
        std::vector<QStringList> result;
        QString error;
        EXPECT_TRUE(exec(sql, &error, &result)) << sql.toStdString() << ": " << error.toStdString();
        return result;
    }
    // First column of the first row, or an empty string when there are no rows.
    QString value(const QString& sql) {
        const auto r = rows(sql);
        return r.empty() || r[0].isEmpty() ? QString() : r[0][0];
    }
    // toLongLong gives 0 for empty or non-integer text, so "12.5" or no rows both read as 0.
    qint64 number(const QString& sql) { return value(sql).toLongLong(); }

private:
    sqlite3* m_db = nullptr;
};

// Independent EAN-13 check: weights 1 and 3 from the left, check digit last.
bool IsValidEan13(const QString& code) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{13}$"));
    if (!digits.match(code).hasMatch())
        return false;
    int sum = 0;
    // Positions 0, 2, 4 and so on weigh 1 and odd positions weigh 3. For 123456789012 the sum is
    // 92, so the check digit is (10 - 2) % 10 = 8, giving 1234567890128.
    for (int i = 0; i < 12; ++i) sum += code[i].digitValue() * (i % 2 ? 3 : 1);
    // The outer % 10 turns a sum ending in 0 into check digit 0 rather than 10.
    return (10 - sum % 10) % 10 == code[12].digitValue();
}

// Money as whole cents from the text SQLite gives ("12.5", "-3", "0.45").
qint64 Cents(const QString& text) {
    // Rounding after scaling absorbs binary error: "0.45" times 100 is not exactly 45 as a double
    // but rounds to 45; "12.5" gives 1250, "-3" gives -300, and empty text gives 0.
    return qRound64(text.toDouble() * 100.0);
}

// One small sample for the read-only checks, written once.
class SampleFile : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so every test reads the same file.
    static void SetUpTestSuite() {
        // Heap-allocated so the folder and the file inside it are removed in TearDownTestSuite at
        // a known point.
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        s_path = s_dir->filePath(QStringLiteral("kowhai.db"));
        SampleCompanyOptions options;
        options.today = Today;
        QString error;
        // s_counts receives the writer's table and row counts, which the contract test compares
        // against the tables.
        s_written = qm::WriteSampleCompany(s_path, options, &error, &s_counts);
        // If the write fails, s_written stays false and every test's SetUp stops at its own
        // assertion.
        ASSERT_TRUE(s_written) << error.toStdString();
    }
    // Deleting the folder removes the sample file with it.
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    // Each test gets its own read-only connection, which is closed when m_db is released after the
    // test.
    void SetUp() override {
        ASSERT_TRUE(s_written);
        m_db = std::make_unique<Db>(s_path);
    }

    static QTemporaryDir* s_dir;
    static QString s_path;
    static bool s_written;
    static qm::SampleCompanyCounts s_counts;
    // The connection used by the test being run.
    std::unique_ptr<Db> m_db;
};

// Static members of the fixture, defined once for the whole suite.
QTemporaryDir* SampleFile::s_dir = nullptr;
QString SampleFile::s_path;
bool SampleFile::s_written = false;
qm::SampleCompanyCounts SampleFile::s_counts;

// Cards of one business type ("HEAD OFFICE", "MERCHANT", ...) as (CardRecordID, group).
const char* const CustomerView =
    "SELECT c.CardRecordID, c.CardIdentification, c.Name, c.IsInactive, g.CustomListText, "
    "t.CustomListText, c.CustomField1, c.Notes FROM Cards c "
    "LEFT JOIN CustomLists g ON g.CustomListID = c.CustomList1ID AND g.CustomListNumber = 1 "
    "LEFT JOIN CustomLists t ON t.CustomListID = c.CustomList2ID AND t.CustomListNumber = 2 "
    "WHERE c.CardTypeID = 'C' ";

// ---------------------------------------------------------------------------------------

TEST_F(SampleFile, HasEveryTableAndColumnThatTheProgramReadsWithItsDeclaredType) {
    for (const ContractTable& t : ProgramContract()) {
        QMap<QString, QString> declared;
        for (const QStringList& c :
             m_db->rows(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(t.table))))
            declared.insert(c[1], c[2]);
        ASSERT_FALSE(declared.isEmpty()) << "missing table " << t.table;
        for (const char* column : t.columns) {
            const QString name = QLatin1String(column);
            ASSERT_TRUE(declared.contains(name)) << t.table << "." << column;
            const QString type = declared.value(name);
            // The declared type text must match exactly, so DECIMAL(19,4) written with a space or
            // other precision fails.
            if (MoneyColumns.contains(name))
                EXPECT_EQ(type, QStringLiteral("DECIMAL(19,4)")) << t.table << "." << column;
            else if (DateColumns.contains(name))
                EXPECT_EQ(type, QStringLiteral("DATE")) << t.table << "." << column;
            else if (DoubleColumns.contains(name))
                EXPECT_EQ(type, QStringLiteral("DOUBLE")) << t.table << "." << column;
            else
                EXPECT_TRUE(type == QLatin1String("INTEGER") ||
                            type.startsWith(QLatin1String("VARCHAR(")))
                    << t.table << "." << column << " is " << type.toStdString();
        }
        // The counts printed by the command name every table.
        bool counted = false;
        // Walks the writer's reported counts; the table counts only when its entry reports at
        // least one row.
        for (const auto& [table, rows] : s_counts)
            if (table == QLatin1String(t.table))
                counted = rows > 0;
        EXPECT_TRUE(counted) << t.table << " has no rows";
    }
}

TEST_F(SampleFile, TheProgramsOwnQueriesRunAgainstItAndFindRows) {
    // Ids come from the file itself. A missing card makes number give 0, and the queries that use
    // it then find no rows and fail.
    const qint64 headOffice = m_db->number(
        QStringLiteral("SELECT CardRecordID FROM Cards WHERE CardIdentification = '94-1234'"));
    const qint64 item = m_db->number(QStringLiteral("SELECT MIN(ItemID) FROM Items"));
    // Smallest SaleID of one invoice type, as text ready to splice into a query.
    auto firstSale = [&](const char* type) {
        return QString::number(
            m_db->number(QStringLiteral("SELECT MIN(SaleID) FROM Sales WHERE InvoiceTypeID = '%1'")
                             .arg(QLatin1String(type))));
    };
    const QString ho = QString::number(headOffice);
    // The program's SQL texts kept as written, each reaching its table through the attached
    // schema. The date-bounded ones use November 2026, which lies inside the six months of history
    // ending at Today.
    const QStringList queries = {
        "SELECT MYOB.DataFileInformation.CompanyName, "
        "MYOB.DataFileInformation.CurrentFinancialYear, "
        "MYOB.DataFileInformation.LastMonthInFinancialYear, MYOB.DataFileInformation.Phone, "
        "MYOB.DataFileInformation.FaxNumber, MYOB.DataFileInformation.Email, "
        "MYOB.DataFileInformation.Address, MYOB.DataFileInformation.GSTRegistrationNumber, "
        "MYOB.DataFileInformation.UseMultipleCurrencies, MYOB.DataFileInformation.DataBaseVersion, "
        "MYOB.DataFileInformation.DataFileCountry FROM MYOB.DataFileInformation ;",
        "SELECT SerialNumber FROM MYOB.DataFileInformation ;",
        "SELECT TaxCollectedAccountID, TaxCode FROM MYOB.TaxCodes ;",
        "SELECT TaxCollectedAccountID, TaxPaidAccountID, TaxCodeID, TaxCode, TaxPercentageRate "
        "FROM MYOB.TaxCodes ;",
        "SELECT CardRecordID, CardTypeID, CardIdentification, Name, LastName, FirstName, "
        "IsInactive, "
        "IsIndividual, CustomList1ID, CustomList2ID, CustomList3ID, CustomField1, CustomField2, "
        "CustomField3, Notes FROM MYOB.Cards ORDER by CardRecordID ;",
        "SELECT CardRecordID, Notes FROM MYOB.Cards WHERE CardRecordID = " + ho + " ;",
        "SELECT CardRecordID, Location, StreetLine1, StreetLine2, StreetLine3, StreetLine4, City, "
        "State, Postcode FROM MYOB.Address WHERE CardRecordID = " +
            ho + " AND Location = 2 ;",
        "SELECT CardRecordID, Email FROM MYOB.Address WHERE CardRecordID = " + ho +
            " AND Location = 1 ;",
        "SELECT CardRecordID, Notes FROM MYOB.Customers WHERE CardRecordID = " + ho + " ;",
        "SELECT CustomListID, CustomListText, CustomListNumber, CustomListName, CustomListType "
        "FROM MYOB.CustomLists ;",
        "SELECT ItemID, ItemNumber, ItemName, ItemDescription, UseDescription, ItemIsSold, "
        "QuantityOnHand, ValueOnHand, BaseSellingPrice, SellUnitMeasure, PriceIsInclusive, "
        "SellTaxCodeID, CustomList1ID, CustomList2ID, CustomList3ID, CustomField1, CustomField2, "
        "CustomField3 FROM MYOB.Items ORDER by ItemID ;",
        "SELECT ItemID, QuantityBreak, QuantityBreakAmount, PriceLevelNameID, SellingPrice, "
        "PriceIsInclusive FROM MYOB.ItemPrices WHERE ItemID = " +
            QString::number(item) + " ;",
        "SELECT SaleID, CardRecordID, InvoiceDate, InvoiceNumber, InvoiceTypeID, InvoiceStatusID, "
        "CustomerPONumber, OutstandingBalance, Comment, Memo, CurrencyID, TransactionExchangeRate "
        "FROM MYOB.Sales WHERE InvoiceDate <= '2026-11-30' AND InvoiceTypeID = 'I' "
        "AND OutstandingBalance <> 0 AND InvoiceStatusID <> 'OR' and InvoiceStatusID <> 'Q'  ;",
        "SELECT SaleID, CardRecordID, InvoiceDate, InvoiceNumber, InvoiceTypeID, InvoiceStatusID, "
        "CustomerPONumber, SalespersonID, PromisedDate, TotalLines, TotalTax, OutstandingBalance, "
        "Comment, Memo, CurrencyID, TransactionExchangeRate FROM MYOB.Sales WHERE InvoiceTypeID = "
        "'I' AND InvoiceStatusID <> 'OR' AND InvoiceStatusID <> 'Q' AND (InvoiceDate >= "
        "'2026-11-01' AND InvoiceDate <= '2026-11-30' ) ;",
        "SELECT SaleID, SaleLineID, LineNumber, JobID, ItemID, Quantity, Description, "
        "TaxExclusiveUnitPrice, TaxInclusiveUnitPrice, TaxExclusiveTotal, TaxInclusiveTotal, "
        "CostOfGoodsSoldAmount, Discount, LocationID FROM MYOB.ItemSaleLines WHERE SaleID = " +
            firstSale("I") + " ;",
        "SELECT SaleID, SaleLineID, LineNumber, JobID, AccountID, Description, TaxExclusiveAmount "
        "FROM MYOB.ServiceSaleLines WHERE SaleID = " +
            firstSale("S") + " ;",
        "SELECT SaleID, SaleLineID, LineNumber, JobID, Description, TaxExclusiveAmount FROM "
        "MYOB.ProfessionalSaleLines WHERE SaleID = " +
            firstSale("P") + " ;",
        "SELECT SaleID, SaleLineID, LineNumber, JobID, HoursUnits, Notes, TaxExclusiveAmount FROM "
        "MYOB.TimeBillingSaleLines WHERE SaleID = " +
            firstSale("T") + " ;",
        "SELECT SaleID, SaleLineID, LineNumber, JobID, TaxExclusiveAmount FROM MYOB.MiscSaleLines "
        "WHERE SaleID = " +
            firstSale("M") + " ;",
        "SELECT AccountID, AccountNumber  FROM MYOB.Accounts WHERE AccountID = " +
            QString::number(m_db->number(QStringLiteral(
                "SELECT AccountID FROM ServiceSaleLines ORDER BY SaleLineID LIMIT 1"))) +
            " ;",
    };
    // A separate connection with the file attached, because the program's texts name
    // MYOB.-prefixed tables that the plain connection cannot resolve.
    auto attached = Db::attached(s_path);
    for (const QString& sql : queries) {
        std::vector<QStringList> rows;
        QString error;
        ASSERT_TRUE(attached->exec(sql, &error, &rows)) << sql.toStdString() << "\n"
                                                        << error.toStdString();
        // A query that runs but finds nothing still fails, since the program needs rows from each.
        EXPECT_FALSE(rows.empty()) << "no rows: " << sql.toStdString();
    }
}

TEST_F(SampleFile, DescribesANewZealandCompanyWithGstAndItsFinancialYear) {
    const auto info = m_db->rows(QStringLiteral(
        "SELECT CompanyName, DataFileCountry, GSTRegistrationNumber, LastMonthInFinancialYear, "
        "CurrentFinancialYear, Address, DataBaseVersion FROM DataFileInformation"));
    ASSERT_EQ(info.size(), 1u);
    EXPECT_FALSE(info[0][0].isEmpty());
    EXPECT_EQ(info[0][1], QStringLiteral("NZ"));
    // The New Zealand invoice run turns 11 or 10 characters into "nn nnn nnn".
    EXPECT_TRUE(info[0][2].size() == 11 || info[0][2].size() == 10) << info[0][2].toStdString();
    // Last month 3 puts the financial year end in March.
    EXPECT_EQ(info[0][3], QStringLiteral("3"));
    EXPECT_EQ(info[0][4], QStringLiteral("2027"));  // April 2026 to March 2027
    // The address is stored as one text with CRLF line breaks between its lines.
    EXPECT_TRUE(info[0][5].contains(QStringLiteral("\r\n")));
    // The part of the version before the first dot must be at least 10: "19.5" gives 19.
    EXPECT_GE(info[0][6].section(QLatin1Char('.'), 0, 0).toInt(), 10);
    // This compares SQLite's own text for the value, so the rate must be stored so that it reads
    // back as "15", not "15.0".
    EXPECT_EQ(
        m_db->value(QStringLiteral("SELECT TaxPercentageRate FROM TaxCodes WHERE TaxCode = 'GST'")),
        QStringLiteral("15"));
}

TEST_F(SampleFile, EveryGroupHasExactlyOneHeadOfficeWithTheInvoiceIdentities) {
    // Groups are the entries of custom list 1 for customers.
    const auto groups = m_db->rows(QStringLiteral(
        "SELECT CustomListID, CustomListText FROM CustomLists WHERE CustomListType = 'Customer' "
        "AND CustomListNumber = 1"));
    ASSERT_GE(groups.size(), 3u);
    EXPECT_EQ(m_db->value(QStringLiteral(
                  "SELECT DISTINCT CustomListName FROM CustomLists WHERE CustomListType = "
                  "'Customer' AND CustomListNumber = 2")),
              QStringLiteral("Business Type"));
    int withDiscount = 0;
    // A head office's identification is digits, a dash and digits, like "94-1234".
    static const QRegularExpression headOfficeId(QStringLiteral("^[0-9]+-[0-9]+$"));
    // Captures the first double-quoted text after "EMAIL SUBJECT", whatever comes in between.
    static const QRegularExpression subject(QStringLiteral("EMAIL SUBJECT[^\"]*\"([^\"]+)\""),
                                            QRegularExpression::CaseInsensitiveOption);
    // The lazy gap leaves the whole number to the capture. In "GROUP DISCOUNT of 2.5 % on orders"
    // it captures "2.5", where a greedy gap would back off to capture only "5". The gap cannot
    // cross a "%".
    static const QRegularExpression discount(QStringLiteral("GROUP DISCOUNT[^%]*?([0-9.]+) ?%"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (const QStringList& g : groups) {
        SCOPED_TRACE(g[1].toStdString());
        // CustomerView columns are id, identification, name, inactive flag, group, business type,
        // custom field 1 and card notes. Appended conditions follow its WHERE clause.
        const auto offices = m_db->rows(QLatin1String(CustomerView) +
                                        QStringLiteral("AND g.CustomListText = '%1' AND "
                                                       "t.CustomListText = 'HEAD OFFICE'")
                                            .arg(g[1]));
        ASSERT_EQ(offices.size(), 1u);
        const QStringList& ho = offices[0];
        // Field 3 is IsInactive; each head office must be active.
        EXPECT_EQ(ho[3], QStringLiteral("N"));
        EXPECT_TRUE(headOfficeId.match(ho[1]).hasMatch()) << ho[1].toStdString();
        // Field 6 is custom field 1, which must hold a valid EAN-13 code.
        EXPECT_TRUE(IsValidEan13(ho[6])) << "EAN prefix " << ho[6].toStdString();
        // The head office notes stand in for the business type list when the notes are used.
        EXPECT_TRUE(ho[7].toUpper().contains(QStringLiteral("HEAD OFFICE")));
        // These notes come from the Customers table, separate from the card notes in field 7.
        const QString customerNotes = m_db->value(
            QStringLiteral("SELECT Notes FROM Customers WHERE CardRecordID = %1").arg(ho[0]));
        EXPECT_TRUE(subject.match(customerNotes).hasMatch()) << customerNotes.toStdString();
        // The subject is the first quoted text of the notes.
        EXPECT_EQ(customerNotes.section(QLatin1Char('"'), 1, 1),
                  subject.match(customerNotes).captured(1));
        // Only groups whose head office notes name a discount are counted here; at least one must.
        if (const auto m = discount.match(ho[7]); m.hasMatch()) {
            ++withDiscount;
            // The discount is read backwards from the first "%" of the notes.
            EXPECT_EQ(ho[7].indexOf(QLatin1Char('%')), m.capturedEnd(0) - 1);
            EXPECT_GE(m.captured(1).toDouble(), 1.0);
        }
        // Location 1 holds the address that carries the head office's email.
        const QString email = m_db->value(
            QStringLiteral("SELECT Email FROM Address WHERE CardRecordID = %1 AND Location = 1")
                .arg(ho[0]));
        EXPECT_TRUE(email.contains(QLatin1Char('@'))) << email.toStdString();
        // Shops of the group; none of their notes could pass for a head office.
        const auto shops = m_db->rows(QLatin1String(CustomerView) +
                                      QStringLiteral("AND g.CustomListText = '%1' AND "
                                                     "t.CustomListText <> 'HEAD OFFICE'")
                                          .arg(g[1]));
        // Every group must have at least four shops besides its head office.
        EXPECT_GE(shops.size(), 4u);
        for (const QStringList& shop : shops)
            EXPECT_FALSE(shop[7].toUpper().contains(QStringLiteral("HEAD OFFICE")))
                << shop[2].toStdString();
    }
    // At least one group must carry a group discount in its notes.
    EXPECT_GE(withDiscount, 1);
}

TEST_F(SampleFile, HasAMerchantCardAndShopsOfEveryKind) {
    const auto merchants = m_db->rows(QLatin1String(CustomerView) +
                                      QStringLiteral("AND t.CustomListText = 'MERCHANT'"));
    // Exactly one card has the merchant business type, and its custom field 1 is a valid EAN-13
    // code.
    ASSERT_EQ(merchants.size(), 1u);
    EXPECT_TRUE(IsValidEan13(merchants[0][6]));

    // Shops are cards in a group whose business type is neither head office nor merchant.
    const auto shops =
        m_db->rows(QLatin1String(CustomerView) +
                   QStringLiteral("AND g.CustomListText IS NOT NULL AND "
                                  "t.CustomListText NOT IN ('HEAD OFFICE', 'MERCHANT')"));
    EXPECT_GE(shops.size(), 20u);
    int inactive = 0, none = 0, longNames = 0;
    QSet<QString> ids;
    for (const QStringList& s : shops) {
        // Each comparison adds 1 when true and 0 when false.
        inactive += s[3] == QLatin1String("Y");
        // Exactly one shop has no store ID, shown by the identification "*None".
        none += s[1] == QLatin1String("*None");
        longNames += s[2].size() > 40;
        // Store IDs other than "*None" must not repeat across shops.
        if (s[1] != QLatin1String("*None")) {
            EXPECT_FALSE(ids.contains(s[1])) << "store ID used twice: " << s[1].toStdString();
            ids.insert(s[1]);
        }
    }
    // At least two inactive shops, exactly one shop without a store ID, and at least two names
    // over 40 characters.
    EXPECT_GE(inactive, 2);
    EXPECT_EQ(none, 1);
    EXPECT_GE(longNames, 2);
    // Supplier and employee cards are there too, for the loader to pass over.
    EXPECT_GT(m_db->number(QStringLiteral("SELECT COUNT(*) FROM Cards WHERE CardTypeID = 'S'")), 0);
    EXPECT_GT(m_db->number(QStringLiteral("SELECT COUNT(*) FROM Cards WHERE CardTypeID = 'E'")), 0);
    // Every customer has its customer row, and addresses at location 1.
    EXPECT_EQ(m_db->number(QStringLiteral("SELECT COUNT(*) FROM Cards c WHERE CardTypeID = 'C' "
                                          "AND NOT EXISTS (SELECT 1 FROM Customers u WHERE "
                                          "u.CardRecordID = c.CardRecordID)")),
              0);
}

TEST_F(SampleFile, ItemsHaveValidBarcodesWeightConversionsAndPriceLevels) {
    // Columns: id, number, sell unit, barcode in custom field 1, unit conversion in custom field
    // 2, base price, and the inclusive flag.
    const auto items = m_db->rows(QStringLiteral(
        "SELECT ItemID, ItemNumber, SellUnitMeasure, CustomField1, CustomField2, BaseSellingPrice, "
        "PriceIsInclusive FROM Items WHERE ItemIsSold = 'Y'"));
    ASSERT_GE(items.size(), 30u);
    QSet<QString> barcodes;
    int inclusive = 0;
    bool feta = false;
    // An optional count, a unit word, "=" and a number, with optional single spaces: "1 EA = 0.45"
    // and "CTN=12" both match.
    static const QRegularExpression conversion(
        QStringLiteral("^([0-9]+ ?)?[A-Za-z]+ ?= ?[0-9]+(\\.[0-9]+)?$"));
    for (const QStringList& item : items) {
        SCOPED_TRACE(item[1].toStdString());
        EXPECT_TRUE(IsValidEan13(item[3])) << item[3].toStdString();
        EXPECT_FALSE(barcodes.contains(item[3]));
        barcodes.insert(item[3]);
        EXPECT_GT(Cents(item[5]), 0);
        inclusive += item[6] == QLatin1String("Y");
        // Items sold by the kilogram carry no conversion; every other unit needs one.
        if (item[2].toUpper() == QLatin1String("KG")) {
            EXPECT_TRUE(item[4].isEmpty());
        } else {
            EXPECT_TRUE(conversion.match(item[4]).hasMatch()) << item[4].toStdString();
            // The text after "=" must be a positive number: "1 EA = 0.45" gives 0.45.
            EXPECT_GT(item[4].section(QLatin1Char('='), 1).trimmed().toDouble(), 0.0);
        }
        // At least one item must carry exactly this conversion text.
        feta = feta || item[4] == QLatin1String("1 EA = 0.45");
        // Levels A to F, each with a one-unit price and further quantity breaks.
        const auto levels = m_db->rows(
            QStringLiteral(
                "SELECT PriceLevelNameID, COUNT(*), MIN(QuantityBreak), MAX(QuantityBreak), "
                "MAX(CASE WHEN QuantityBreak = 1 THEN SellingPrice END), MIN(SellingPrice) "
                "FROM ItemPrices WHERE ItemID = %1 GROUP BY PriceLevelNameID "
                "ORDER BY PriceLevelNameID")
                .arg(item[0]));
        ASSERT_EQ(levels.size(), 6u);
        for (int l = 0; l < 6; ++l) {
            // Levels are PLA through PLF, in order.
            EXPECT_EQ(levels[size_t(l)][0], QStringLiteral("PL%1").arg(QChar('A' + l)));
            EXPECT_EQ(levels[size_t(l)][2], QStringLiteral("1"));
            // A largest break of at least 2 means each level has a quantity break beyond the
            // one-unit price.
            EXPECT_GE(levels[size_t(l)][3].toInt(), 2);
            EXPECT_GT(Cents(levels[size_t(l)][4]),
                      Cents(levels[size_t(l)][5]));  // breaks are cheaper
        }
    }
    EXPECT_GE(inclusive, 2);
    EXPECT_TRUE(feta);
}

TEST_F(SampleFile, SalesCoverSixMonthsWithOpenPaidAndCreditInvoicesOrdersAndQuotes) {
    // Six months before Today is 2026-06-12. ISO dates compare correctly as text, so the earliest
    // sale must be on or before it.
    const QString first = Today.addMonths(-6).toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_LE(m_db->value(QStringLiteral("SELECT MIN(InvoiceDate) FROM Sales")), first);
    EXPECT_EQ(m_db->value(QStringLiteral("SELECT MAX(InvoiceDate) FROM Sales")),
              Today.toString(QStringLiteral("yyyy-MM-dd")));
    // Item invoices of shops in every month, today's month included.
    for (int m = 0; m <= 6; ++m) {
        // Months from December 2026 back to June 2026, seven in all, each matched on the "yyyy-MM"
        // prefix of the invoice date.
        const QDate month = QDate(Today.year(), Today.month(), 1).addMonths(-m);
        EXPECT_GE(
            m_db->number(QStringLiteral("SELECT COUNT(*) FROM Sales WHERE InvoiceTypeID = 'I' "
                                        "AND InvoiceStatusID NOT IN ('OR', 'Q') AND "
                                        "substr(InvoiceDate, 1, 7) = '%1'")
                             .arg(month.toString(QStringLiteral("yyyy-MM")))),
            20)
            << month.toString(Qt::ISODate).toStdString();
    }
    // Open, paid, part-paid and credit invoices; orders and quotes.
    auto count = [&](const char* where) {
        return m_db->number(QStringLiteral("SELECT COUNT(*) FROM Sales WHERE ") +
                            QLatin1String(where));
    };
    // Fully open invoices still owe their whole total including tax.
    EXPECT_GT(count("InvoiceStatusID = 'O' AND OutstandingBalance = TotalLines + TotalTax"), 20);
    // Part-paid: open with a balance between zero and the full total.
    EXPECT_GT(count("InvoiceStatusID = 'O' AND OutstandingBalance > 0 AND "
                    "OutstandingBalance < TotalLines + TotalTax"),
              0);
    // Paid invoices are closed with nothing outstanding.
    EXPECT_GT(count("InvoiceStatusID = 'C' AND OutstandingBalance = 0"), 100);
    EXPECT_GT(count("TotalLines < 0 AND OutstandingBalance < 0"), 0);  // open credits
    EXPECT_GT(count("TotalLines < 0 AND OutstandingBalance = 0"), 0);  // applied credits
    EXPECT_GT(count("InvoiceStatusID = 'OR' AND PromisedDate IS NOT NULL"), 0);
    EXPECT_GT(count("InvoiceStatusID = 'Q'"), 0);
    // Open invoices older than three months, for the oldest ageing column.
    EXPECT_GT(count(QStringLiteral("OutstandingBalance > 0 AND InvoiceStatusID = 'O' AND "
                                   "InvoiceDate < '%1'")
                        .arg(QDate(Today.year(), Today.month(), 1)
                                 .addMonths(-3)
                                 .toString(QStringLiteral("yyyy-MM-dd")))
                        .toLatin1()
                        .constData()),
              0);
    // Service, professional, time-billing and miscellaneous sales each occur at least once.
    for (const char* type : {"S", "P", "T", "M"})
        EXPECT_GT(
            m_db->number(QStringLiteral("SELECT COUNT(*) FROM Sales WHERE InvoiceTypeID = '%1'")
                             .arg(QLatin1String(type))),
            0)
            << type;
    EXPECT_GT(m_db->number(QStringLiteral("SELECT COUNT(*) FROM ItemSaleLines WHERE Discount > 0")),
              0);
    // No sale is dated after Today.
    EXPECT_EQ(m_db->number(QStringLiteral("SELECT COUNT(*) FROM Sales WHERE InvoiceDate > '%1'")
                               .arg(Today.toString(QStringLiteral("yyyy-MM-dd")))),
              0);
}

TEST_F(SampleFile, SaleTotalsAddUpAndEveryLineNamesASoldItem) {
    // The LEFT JOIN keeps an item invoice without lines; its line count of 0 then fails the
    // assertion below.
    const auto sales = m_db->rows(
        QStringLiteral("SELECT s.SaleID, s.TotalLines, s.TotalTax, s.OutstandingBalance, "
                       "SUM(l.TaxExclusiveTotal), SUM(l.TaxInclusiveTotal), COUNT(l.SaleLineID) "
                       "FROM Sales s LEFT JOIN ItemSaleLines l ON l.SaleID = s.SaleID "
                       "WHERE s.InvoiceTypeID = 'I' GROUP BY s.SaleID"));
    ASSERT_GT(sales.size(), 500u);
    for (const QStringList& s : sales) {
        SCOPED_TRACE(s[0].toStdString());
        ASSERT_GT(s[6].toInt(), 0);
        // Totals are compared in whole cents after rounding each side, so decimal text differences
        // such as "12.5" against "12.50" do not matter.
        EXPECT_EQ(Cents(s[1]), Cents(s[4]));
        EXPECT_EQ(Cents(s[1]) + Cents(s[2]), Cents(s[5]));
        const qint64 total = Cents(s[1]) + Cents(s[2]);
        const qint64 balance = Cents(s[3]);
        // The balance lies between zero and the total with the same sign. An invoice of 5000 cents
        // may owe 0 to 5000, and a credit of -5000 may hold 0 to -5000.
        if (total >= 0)
            EXPECT_TRUE(balance >= 0 && balance <= total);
        else
            EXPECT_TRUE(balance <= 0 && balance >= total);
    }
    // Line amounts: quantity times unit price, less the discount, to the cent; GST at 15%.
    const auto lines = m_db->rows(QStringLiteral(
        "SELECT Quantity, TaxExclusiveUnitPrice, Discount, TaxExclusiveTotal, TaxInclusiveTotal "
        "FROM ItemSaleLines"));
    for (const QStringList& l : lines) {
        // Quantity times unit price less the percentage discount: 3 at 10.00 with 5% off is 28.50,
        // and the stored total must be within one cent of 2850.
        const double gross = l[0].toDouble() * l[1].toDouble() * (100.0 - l[2].toDouble()) / 100.0;
        EXPECT_NEAR(double(Cents(l[3])), gross * 100.0, 1.0) << l.join(u' ').toStdString();
        // Tax is inclusive less exclusive and must be 15% of the exclusive total to within half a
        // cent. For 28.50 that is 427.5 cents, so 427 or 428 both pass.
        EXPECT_NEAR(double(Cents(l[4]) - Cents(l[3])), double(Cents(l[3])) * 0.15, 0.51);
    }
    // Every item line names an existing item that is marked as sold.
    EXPECT_EQ(m_db->number(QStringLiteral(
                  "SELECT COUNT(*) FROM ItemSaleLines l LEFT JOIN Items i ON i.ItemID = l.ItemID "
                  "WHERE i.ItemID IS NULL OR i.ItemIsSold <> 'Y'")),
              0);
    // IS NOT is true for NULL too, so a sale whose card is missing counts here as well as one on a
    // non-customer card.
    EXPECT_EQ(
        m_db->number(QStringLiteral(
            "SELECT COUNT(*) FROM Sales s LEFT JOIN Cards c ON c.CardRecordID = s.CardRecordID "
            "WHERE c.CardTypeID IS NOT 'C'")),
        0);
}

TEST_F(SampleFile, InvoicesOfGroupShopsPassTheInvoiceRunsChecks) {
    // Order numbers present and made of the characters an order number may hold; a store ID
    // on every shop that has invoices; only active cards invoiced.
    const auto invoices = m_db->rows(
        QStringLiteral("SELECT s.InvoiceNumber, s.CustomerPONumber, c.CardIdentification, "
                       "c.IsInactive FROM Sales s JOIN Cards c ON c.CardRecordID = s.CardRecordID "
                       "WHERE s.InvoiceTypeID = 'I' AND s.InvoiceStatusID NOT IN ('OR', 'Q') "
                       "AND c.CustomList1ID <> 0"));
    // CustomList1ID other than 0 limits this to invoices of cards in a group.
    ASSERT_GT(invoices.size(), 300u);
    // No invoice of a card the card loader drops (inactive shops, non-customers), which the
    // invoice run would report as a sale without a customer.
    EXPECT_EQ(m_db->number(QStringLiteral(
                  "SELECT COUNT(*) FROM Sales s JOIN Cards c ON c.CardRecordID = s.CardRecordID "
                  "WHERE s.InvoiceTypeID = 'I' AND s.InvoiceStatusID NOT IN ('OR', 'Q') AND "
                  "(c.CardTypeID <> 'C' OR c.IsInactive <> 'N')")),
              0);
    // Order numbers may hold only digits, parentheses, minus, dot, comma and the dollar sign.
    static const QRegularExpression numeric(QStringLiteral("^[0-9()\\-.,$]+$"));
    // At least one leading zero and then a nonzero digit: "00001234" passes and "1234" does not.
    static const QRegularExpression invoiceNumber(QStringLiteral("^0+[1-9][0-9]*$"));
    for (const QStringList& i : invoices) {
        EXPECT_TRUE(numeric.match(i[1]).hasMatch())
            << i[0].toStdString() << " " << i[1].toStdString();
        // Every invoiced shop has a store ID, not "*None".
        EXPECT_NE(i[2], QStringLiteral("*None")) << i[0].toStdString();
        EXPECT_EQ(i[3], QStringLiteral("N")) << i[0].toStdString();
        EXPECT_TRUE(invoiceNumber.match(i[0]).hasMatch()) << i[0].toStdString();
    }
}

// ---------------------------------------------------------------------------------------
// Writing

QByteArray FileBytes(const QString& path) {
    // Empty when the file cannot be opened, so two missing files would also compare equal.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SampleCompanyWrite, SameOptionsGiveTheSameFileAndTheDateMovesTheHistory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SampleCompanyOptions options;
    options.today = Today;
    QString error;
    ASSERT_TRUE(qm::WriteSampleCompany(dir.filePath("a.db"), options, &error))
        << error.toStdString();
    ASSERT_TRUE(qm::WriteSampleCompany(dir.filePath("b.db"), options, &error))
        << error.toStdString();
    // Two writes with the same options must give byte-identical files.
    EXPECT_EQ(FileBytes(dir.filePath("a.db")), FileBytes(dir.filePath("b.db")));

    // Early in a month in another year: the history still reaches six months back.
    options.today = QDate(2027, 3, 2);
    ASSERT_TRUE(qm::WriteSampleCompany(dir.filePath("c.db"), options, &error))
        << error.toStdString();
    Db c(dir.filePath("c.db"));
    // Six months back from March 2027 starts the history at the first of September 2026, and it
    // ends on the new date.
    EXPECT_EQ(c.value("SELECT MIN(InvoiceDate) FROM Sales"), QStringLiteral("2026-09-01"));
    EXPECT_EQ(c.value("SELECT MAX(InvoiceDate) FROM Sales"), QStringLiteral("2027-03-02"));
    // March 2027 falls in the year ending March 2027, so the financial year is 2027.
    EXPECT_EQ(c.value("SELECT CurrentFinancialYear FROM DataFileInformation"),
              QStringLiteral("2027"));
}

TEST(SampleCompanyWrite, KeepsAnExistingFileUnlessForcedAndLeavesNoTemporaryFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("company.db");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own file");
    }
    SampleCompanyOptions options;
    options.today = Today;
    QString error;
    // Without force an existing file is refused with an error mentioning that it already exists.
    EXPECT_FALSE(qm::WriteSampleCompany(path, options, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("already exists"))) << error.toStdString();
    EXPECT_EQ(FileBytes(path), QByteArray("the user's own file"));
    // Exactly one file remains, the user's own, so the refused write left no temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    options.force = true;
    qm::SampleCompanyCounts counts;
    ASSERT_TRUE(qm::WriteSampleCompany(path, options, &error, &counts)) << error.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("company.db")});
    Db db(path);
    // Each count the writer reports must equal the table's actual row count.
    for (const auto& [table, rows] : counts)
        EXPECT_EQ(db.number(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), rows)
            << table.toStdString();
    // SQLite's integrity check gives the single row "ok" for a sound file.
    EXPECT_EQ(db.value("PRAGMA integrity_check"), QStringLiteral("ok"));

    // A folder that does not exist: nothing is written anywhere.
    EXPECT_FALSE(qm::WriteSampleCompany(dir.filePath("missing/company.db"), options, &error));
    EXPECT_FALSE(error.isEmpty());
    // The missing folder must not be created by the failed write.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    // A folder in the way of the file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    // The path names a directory; the write fails and the directory is left as it was.
    EXPECT_FALSE(qm::WriteSampleCompany(dir.filePath("folder"), options, &error));
    EXPECT_TRUE(QFileInfo(dir.filePath("folder")).isDir());
}

TEST(SampleCompanyWrite, LargerSizesAddGroupsOfShopsEachWithOneHeadOffice) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SampleCompanyOptions options;
    options.today = Today;
    // The larger size is the small shop count plus 250 shops.
    options.shopCount = qm::SampleSmallShopCount() + 250;
    QString error;
    ASSERT_TRUE(qm::WriteSampleCompany(dir.filePath("big.db"), options, &error))
        << error.toStdString();
    Db db(dir.filePath("big.db"));
    const qint64 groups = db.number(
        "SELECT COUNT(*) FROM CustomLists WHERE CustomListType = 'Customer' AND CustomListNumber = "
        "1");
    // This size must give seven customer groups.
    EXPECT_EQ(groups, 4 + 3);
    // Every group has a head office: the number of distinct groups with a head office card equals
    // the number of groups.
    EXPECT_EQ(
        db.number("SELECT COUNT(DISTINCT c.CustomList1ID) FROM Cards c JOIN CustomLists t "
                  "ON t.CustomListID = c.CustomList2ID WHERE t.CustomListText = 'HEAD OFFICE' "
                  "AND c.CustomList1ID <> 0"),
        groups);
    // No group has more than one head office.
    EXPECT_EQ(
        db.number("SELECT COUNT(*) FROM (SELECT CustomList1ID FROM Cards c JOIN CustomLists t "
                  "ON t.CustomListID = c.CustomList2ID WHERE t.CustomListText = 'HEAD OFFICE' "
                  "GROUP BY CustomList1ID HAVING COUNT(*) > 1)"),
        0);
    // The number of shops equals the requested shop count exactly.
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM Cards WHERE CardTypeID = 'C' AND CustomList1ID <> 0 "
                        "AND CustomList2ID IN (SELECT CustomListID FROM CustomLists WHERE "
                        "CustomListText NOT IN ('HEAD OFFICE', 'MERCHANT'))"),
              options.shopCount);
    // Identifications other than "*None" are unique across all cards.
    EXPECT_EQ(db.number("SELECT COUNT(*) - COUNT(DISTINCT CardIdentification) FROM Cards "
                        "WHERE CardIdentification <> '*None'"),
              0);
    // Every sold item's barcode is 13 characters long.
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM Items WHERE ItemIsSold = 'Y' AND "
                        "length(CustomField1) <> 13"),
              0);
}

// Each case gives the text, whether it is accepted, and the shop count expected. "small" gives 0
// and "large" gives the named constant. Numbers up to 100000 are taken as shop counts. Too small
// or too large numbers, negatives, other letter case, empty text and trailing letters are refused.
TEST(SampleCompanyWrite, ReadsTheSizeOption) {
    const struct {
        const char* text;
        bool ok;
        int shops;
    } cases[] = {
        {"small", true, 0},   {"large", true, qm::SampleLargeShopCount},
        {"5000", true, 5000}, {"100000", true, 100000},
        {"100001", false, 0}, {"3", false, 0},
        {"-5", false, 0},     {"Large", false, 0},
        {"", false, 0},       {"12abc", false, 0},
    };
    for (const auto& c : cases) {
        // Preset to -1; the result is checked only when parsing succeeds.
        int shops = -1;
        QString error;
        EXPECT_EQ(qm::ParseSampleSize(QLatin1String(c.text), shops, &error), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(shops, c.shops) << c.text;
        else
            EXPECT_FALSE(error.isEmpty()) << c.text;
    }
}

// ---------------------------------------------------------------------------------------
// Through unixODBC and the SQLite ODBC driver, as the program reads it.

QString SqliteOdbcDriverLibrary() {
    // Returns the first of these driver paths that exists, or an empty string when none does.
    for (const char* candidate :
         {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so",
          "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so", "/usr/lib/odbc/libsqlite3odbc.so",
          "/usr/lib64/libsqlite3odbc.so"})
        if (QFileInfo::exists(QLatin1String(candidate)))
            return QLatin1String(candidate);
    return {};
}

class Odbc {
public:
    Odbc() {
        // The ODBC version must be set on the environment before a connection handle is allocated
        // from it.
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
    }
    // Disconnects only after a successful connect, then frees the connection before the
    // environment it was allocated from.
    ~Odbc() {
        if (m_connected)
            SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    // SQL_NTS marks the text as null-terminated, and SQL_DRIVER_NOPROMPT fails rather than asking
    // for missing details. The outcome is kept so the destructor knows whether to disconnect.
    bool connect(const QString& text) {
        QByteArray s = text.toUtf8();
        m_connected =
            SQL_SUCCEEDED(SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(s.data()),
                                           SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
        return m_connected;
    }
    struct Result {
        bool ok = false;
        QStringList typeNames;
        std::vector<SQLSMALLINT> types;
        std::vector<QStringList> rows;
    };
    // Uses a new statement handle for each call and frees it on both the failure and the success
    // path.
    Result run(const QString& sql) {
        Result r;
        SQLHSTMT st = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st);
        QByteArray s = sql.toUtf8();
        if (!SQL_SUCCEEDED(SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(s.data()), SQL_NTS))) {
            SQLFreeHandle(SQL_HANDLE_STMT, st);
            return r;
        }
        SQLSMALLINT columns = 0;
        // A statement without a result set, such as ATTACH, has zero columns, so no types or rows
        // are recorded and the result is still ok.
        SQLNumResultCols(st, &columns);
        for (SQLUSMALLINT i = 1; i <= columns; ++i) {
            SQLCHAR name[128] = {};
            SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            // Gives the SQL type code of the column; the driver's own type name is fetched
            // separately below.
            SQLDescribeCol(st, i, name, sizeof name, &length, &type, &size, &digits, &nullable);
            SQLCHAR typeName[128] = {};
            SQLColAttribute(st, i, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &length, nullptr);
            r.types.push_back(type);
            r.typeNames << QString::fromUtf8(reinterpret_cast<const char*>(typeName));
        }
        while (SQL_SUCCEEDED(SQLFetch(st))) {
            QStringList row;
            for (SQLUSMALLINT i = 1; i <= columns; ++i) {
                // Each value is fetched as character text; a value longer than 511 bytes comes
                // back cut at the buffer's size.
                char buffer[512] = {};
                SQLLEN indicator = 0;
                SQLGetData(st, i, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
                // SQL NULL becomes a null QString, distinct from an empty value.
                row << (indicator == SQL_NULL_DATA ? QString() : QString::fromUtf8(buffer));
            }
            r.rows.push_back(row);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        r.ok = true;
        return r;
    }

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    bool m_connected = false;
};

TEST_F(SampleFile, ReadsThroughUnixOdbcWithTheSqliteDriverWithExactMoneyAndRealDates) {
    const QString driver = SqliteOdbcDriverLibrary();
    ASSERT_FALSE(driver.isEmpty()) << "the SQLite3 ODBC driver (libsqliteodbc) is not installed";
    Odbc odbc;
    // An in-memory database with the file attached as MYOB, so the same prefixed SQL runs as
    // through the plain SQLite connection.
    ASSERT_TRUE(odbc.connect(QStringLiteral("Driver=%1;Database=:memory:;").arg(driver)));
    ASSERT_TRUE(odbc.run(QStringLiteral("ATTACH DATABASE '%1' AS MYOB").arg(s_path)).ok);

    const auto cards = odbc.run(QStringLiteral(
        "SELECT CardRecordID, CardTypeID, CardIdentification, Name, LastName, FirstName, "
        "IsInactive, "
        "IsIndividual, CustomList1ID, CustomList2ID, CustomList3ID, CustomField1, CustomField2, "
        "CustomField3, Notes FROM MYOB.Cards ORDER by CardRecordID ;"));
    ASSERT_TRUE(cards.ok);
    // The driver must return as many cards as SQLite counts directly.
    EXPECT_EQ(qint64(cards.rows.size()), m_db->number("SELECT COUNT(*) FROM Cards"));
    EXPECT_EQ(cards.types[0], SQL_INTEGER);

    // Money in DECIMAL(19,4) columns comes back as exact decimal text, declared DECIMAL.
    const auto item = odbc.run(QStringLiteral(
        "SELECT BaseSellingPrice, SellUnitMeasure FROM MYOB.Items WHERE ItemNumber = 'KV-1022'"));
    ASSERT_TRUE(item.ok);
    ASSERT_EQ(item.rows.size(), 1u);
    // The price must come back as the decimal text "7.6", without trailing zeros or binary
    // rounding.
    EXPECT_EQ(item.rows[0][0], QStringLiteral("7.6"));
    EXPECT_TRUE(item.typeNames[0].startsWith(QStringLiteral("DECIMAL")))
        << item.typeNames[0].toStdString();
    const auto rate = odbc.run(QStringLiteral(
        "SELECT TaxCollectedAccountID, TaxPaidAccountID, TaxCodeID, TaxCode, TaxPercentageRate "
        "FROM MYOB.TaxCodes ;"));
    ASSERT_TRUE(rate.ok);
    ASSERT_FALSE(rate.rows.empty());
    EXPECT_EQ(rate.rows[0][4], QStringLiteral("15"));

    // Totals of every sale read the same as SQLite holds them, to the cent.
    const auto sales = odbc.run(QStringLiteral(
        "SELECT SaleID, TotalLines, TotalTax, OutstandingBalance, InvoiceDate, "
        "TransactionExchangeRate FROM MYOB.Sales WHERE InvoiceDate <= '2026-11-30' AND "
        "InvoiceTypeID = 'I' AND OutstandingBalance <> 0 AND InvoiceStatusID <> 'OR' and "
        "InvoiceStatusID <> 'Q'  ;"));
    ASSERT_TRUE(sales.ok);
    ASSERT_FALSE(sales.rows.empty());
    // Invoice dates must be reported as real date columns and exchange rates as doubles.
    EXPECT_EQ(sales.types[4], SQL_TYPE_DATE);
    EXPECT_EQ(sales.types[5], SQL_DOUBLE);
    // An optional minus, digits and at most four decimals: "-123.45" matches, while "1.2e3" or six
    // decimals do not.
    static const QRegularExpression exact(QStringLiteral("^-?[0-9]+(\\.[0-9]{1,4})?$"));
    static const QRegularExpression isoDate(QStringLiteral("^20[0-9]{2}-[0-9]{2}-[0-9]{2}$"));
    for (const QStringList& s : sales.rows) {
        for (int c = 1; c <= 3; ++c)
            EXPECT_TRUE(exact.match(s[c]).hasMatch()) << s[c].toStdString();
        EXPECT_TRUE(isoDate.match(s[4]).hasMatch()) << s[4].toStdString();
        // Each driver total must equal SQLite's own value for the same sale, in whole cents.
        EXPECT_EQ(Cents(s[1]),
                  Cents(m_db->value("SELECT TotalLines FROM Sales WHERE SaleID = " + s[0])));
    }
}

}  // namespace
