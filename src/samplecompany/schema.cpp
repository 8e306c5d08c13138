/*
 * Declares the sample file's tables as TableDef lists, builds them once and turns them into CREATE
 * TABLE and CREATE INDEX statements. TableWriter finds its table through FindTable and takes its
 * column order and types from here, and writeContent counts rows in SampleSchema order. The type
 * strings matter beyond the DDL: TableWriter::insert reads them to pick the empty value of an
 * unset column, and SQLite derives each column's affinity from them.
 */
#include "samplecompany/schema.h"

#include "samplecompany/sampledb.h"

#include <QStringList>
#include <cstring>

namespace qm::sample {

namespace {

// INTEGER gives integer affinity; a first column of this type becomes an INTEGER PRIMARY KEY, an
// alias of the rowid that accepts only integers.
constexpr const char* Int = "INTEGER";
// DECIMAL gives NUMERIC affinity: Value(Amount) binds a double, and a value that is exactly whole,
// such as 12.0, is stored as the integer 12, while 12.5 stays real.
constexpr const char* Money = "DECIMAL(19,4)";
// DOUBLE gives REAL affinity, used for quantities, discounts and rates that Value binds as
// doubles.
constexpr const char* Real = "DOUBLE";
// DATE gives NUMERIC affinity, but Value(QDate) binds yyyy-MM-dd text, which does not read as a
// number and is kept as text; TableWriter::insert gives unset DATE columns NULL.
constexpr const char* Date = "DATE";
// Every VARCHAR type has TEXT affinity and matches the VARCHAR prefix test in TableWriter::insert,
// so an unset column of such a type gets empty text, not NULL.
constexpr const char* Flag = "VARCHAR(1)";
constexpr const char* Code = "VARCHAR(3)";
constexpr const char* Short = "VARCHAR(30)";
// SQLite does not enforce the length in VARCHAR(n); the number only appears in the declared type.
constexpr const char* Name = "VARCHAR(52)";
constexpr const char* Long = "VARCHAR(255)";

// The tables and columns the program reads, with the realistic neighbours a company file
// has around them. Names are exactly those of the program's SQL.
std::vector<TableDef> buildSchema() {
    // The table order here is the order of creation and of the row counts that WriteSampleCompany
    // returns.
    std::vector<TableDef> t;
    // Each table's first column is an Int and becomes its primary key in CreateSampleTables; the
    // same holds for every table below.
    t.push_back({"DataFileInformation",
                 {{"DataFileInformationID", Int},
                  {"CompanyName", Name},
                  {"Address", Long},
                  {"Phone", "VARCHAR(21)"},
                  {"FaxNumber", "VARCHAR(21)"},
                  {"Email", Long},
                  {"GSTRegistrationNumber", "VARCHAR(19)"},
                  {"CurrentFinancialYear", Int},
                  {"LastMonthInFinancialYear", Int},
                  {"ConversionDate", Date},
                  {"UseMultipleCurrencies", Flag},
                  {"DataBaseVersion", "VARCHAR(20)"},
                  {"DataFileCountry", "VARCHAR(10)"},
                  {"SerialNumber", "VARCHAR(20)"}}});
    // Accounts and TaxCodes refer to each other only by integer IDs; no foreign keys are declared,
    // so SQLite checks none of these references.
    t.push_back({"Accounts",
                 {{"AccountID", Int},
                  {"AccountName", "VARCHAR(60)"},
                  {"AccountNumber", "VARCHAR(6)"},
                  {"AccountClassificationID", "VARCHAR(4)"},
                  {"IsInactive", Flag},
                  {"TaxCodeID", Int}}});
    t.push_back({"TaxCodes",
                 {{"TaxCodeID", Int},
                  {"TaxCode", Code},
                  {"TaxCodeDescription", Short},
                  {"TaxPercentageRate", Money},
                  {"TaxCodeTypeID", Code},
                  {"TaxCollectedAccountID", Int},
                  {"TaxPaidAccountID", Int}}});
    t.push_back({"CustomLists",
                 {{"CustomListID", Int},
                  {"CustomListType", "VARCHAR(10)"},
                  {"CustomListNumber", Int},
                  {"CustomListName", Short},
                  {"CustomListText", Short}}});
    // Customers and Address refer back to a card through CardRecordID, which CreateSampleIndexes
    // indexes in both tables.
    t.push_back({"Cards",
                 {{"CardRecordID", Int},
                  {"CardTypeID", Flag},
                  {"CardIdentification", "VARCHAR(15)"},
                  {"Name", Name},
                  {"LastName", Name},
                  {"FirstName", "VARCHAR(20)"},
                  {"IsIndividual", Flag},
                  {"IsInactive", Flag},
                  {"CurrencyID", Int},
                  {"Notes", Long},
                  {"CustomList1ID", Int},
                  {"CustomList2ID", Int},
                  {"CustomList3ID", Int},
                  {"CustomField1", Short},
                  {"CustomField2", Short},
                  {"CustomField3", Short}}});
    // Location is indexed together with CardRecordID, so a lookup by card and location can use
    // AddressCard.
    t.push_back({"Address",
                 {{"AddressID", Int},
                  {"CardRecordID", Int},
                  {"Location", Int},
                  {"StreetLine1", Long},
                  {"StreetLine2", Long},
                  {"StreetLine3", Long},
                  {"StreetLine4", Long},
                  {"City", Long},
                  {"State", Long},
                  {"Postcode", "VARCHAR(11)"},
                  {"Country", Long},
                  {"Phone1", "VARCHAR(21)"},
                  {"Email", Long},
                  {"ContactName", "VARCHAR(25)"}}});
    t.push_back({"Customers",
                 {{"CustomerID", Int},
                  {"CardRecordID", Int},
                  {"CardIdentification", "VARCHAR(15)"},
                  {"Name", Name},
                  {"IsInactive", Flag},
                  {"PriceLevelID", Code},
                  {"CreditLimit", Money},
                  {"SalespersonID", Int},
                  {"Notes", Long}}});
    // Flag columns left unset by a writer hold empty text rather than any letter.
    t.push_back({"Items",
                 {{"ItemID", Int},
                  {"ItemNumber", Short},
                  {"ItemName", Short},
                  {"ItemDescription", Long},
                  {"UseDescription", Flag},
                  {"IsInactive", Flag},
                  {"ItemIsSold", Flag},
                  {"ItemIsBought", Flag},
                  {"ItemIsInventoried", Flag},
                  {"QuantityOnHand", Real},
                  {"ValueOnHand", Money},
                  {"BaseSellingPrice", Money},
                  {"SellUnitMeasure", "VARCHAR(5)"},
                  {"SellUnitQuantity", Int},
                  {"PriceIsInclusive", Flag},
                  {"SellTaxCodeID", Int},
                  {"IncomeAccountID", Int},
                  {"CustomList1ID", Int},
                  {"CustomList2ID", Int},
                  {"CustomList3ID", Int},
                  {"CustomField1", Short},
                  {"CustomField2", Short},
                  {"CustomField3", Short}}});
    // QuantityBreak and PriceLevel are plain columns; the ItemPricesItem index covers lookups by
    // ItemID only.
    t.push_back({"ItemPrices",
                 {{"ItemPriceID", Int},
                  {"ItemID", Int},
                  {"QuantityBreak", Int},
                  {"QuantityBreakAmount", Real},
                  {"PriceLevel", Flag},
                  {"PriceLevelNameID", Code},
                  {"SellingPrice", Money},
                  {"PriceIsInclusive", Flag}}});
    // Sales rows are indexed both by InvoiceDate and by CardRecordID.
    t.push_back({"Sales",
                 {{"SaleID", Int},
                  {"CardRecordID", Int},
                  {"InvoiceNumber", "VARCHAR(8)"},
                  {"CustomerPONumber", "VARCHAR(20)"},
                  {"InvoiceDate", Date},
                  {"PromisedDate", Date},
                  {"InvoiceTypeID", Flag},
                  {"InvoiceStatusID", "VARCHAR(2)"},
                  {"IsTaxInclusive", Flag},
                  {"TotalLines", Money},
                  {"TaxExclusiveFreight", Money},
                  {"TaxInclusiveFreight", Money},
                  {"TotalTax", Money},
                  {"TotalPaid", Money},
                  {"OutstandingBalance", Money},
                  {"SalespersonID", Int},
                  {"Comment", Long},
                  {"Memo", Long},
                  {"CurrencyID", Int},
                  {"TransactionExchangeRate", Real}}});
    // Each of the five line tables has its own SaleLineID key, so one number can appear in two
    // line tables; each line is tied to its sale by an indexed SaleID.
    t.push_back({"ItemSaleLines",
                 {{"SaleLineID", Int},
                  {"SaleID", Int},
                  {"LineNumber", Int},
                  {"LineTypeID", Flag},
                  {"Description", Long},
                  {"TaxExclusiveTotal", Money},
                  {"TaxInclusiveTotal", Money},
                  {"JobID", Int},
                  {"TaxCodeID", Int},
                  {"ItemID", Int},
                  {"Quantity", Real},
                  {"TaxExclusiveUnitPrice", Money},
                  {"TaxInclusiveUnitPrice", Money},
                  {"Discount", Real},
                  {"CostOfGoodsSoldAmount", Money},
                  {"LocationID", Int}}});
    t.push_back({"ServiceSaleLines",
                 {{"SaleLineID", Int},
                  {"SaleID", Int},
                  {"LineNumber", Int},
                  {"LineTypeID", Flag},
                  {"Description", Long},
                  {"TaxExclusiveAmount", Money},
                  {"TaxInclusiveAmount", Money},
                  {"AccountID", Int},
                  {"JobID", Int},
                  {"TaxCodeID", Int}}});
    t.push_back({"ProfessionalSaleLines",
                 {{"SaleLineID", Int},
                  {"SaleID", Int},
                  {"LineNumber", Int},
                  {"LineTypeID", Flag},
                  {"LineDate", Date},
                  {"Description", Long},
                  {"TaxExclusiveAmount", Money},
                  {"TaxInclusiveAmount", Money},
                  {"AccountID", Int},
                  {"JobID", Int},
                  {"TaxCodeID", Int}}});
    t.push_back({"TimeBillingSaleLines",
                 {{"SaleLineID", Int},
                  {"SaleID", Int},
                  {"LineNumber", Int},
                  {"LineTypeID", Flag},
                  {"LineDate", Date},
                  {"Notes", Long},
                  {"HoursUnits", Real},
                  {"TaxExclusiveRate", Money},
                  {"TaxExclusiveAmount", Money},
                  {"TaxInclusiveAmount", Money},
                  {"JobID", Int},
                  {"TaxCodeID", Int}}});
    t.push_back({"MiscSaleLines",
                 {{"SaleLineID", Int},
                  {"SaleID", Int},
                  {"LineNumber", Int},
                  {"LineTypeID", Flag},
                  {"Description", Long},
                  {"TaxExclusiveAmount", Money},
                  {"TaxInclusiveAmount", Money},
                  {"AccountID", Int},
                  {"JobID", Int},
                  {"TaxCodeID", Int}}});
    return t;
}

}  // namespace

const std::vector<TableDef>& SampleSchema() {
    // A function-local static is built once, on first use, and C++ makes that first initialisation
    // thread-safe; the returned reference and FindTable's pointers stay valid for the rest of the
    // program.
    static const std::vector<TableDef> schema = buildSchema();
    return schema;
}

const TableDef* FindTable(const char* name) {
    // An exact, case-sensitive match on the table name; null means the name is unknown, and
    // TableWriter turns that into a SampleError.
    for (const TableDef& table : SampleSchema())
        if (std::strcmp(table.name, name) == 0)
            return &table;
    return nullptr;
}

void CreateSampleTables(SampleDb& db) {
    for (const TableDef& table : SampleSchema()) {
        QStringList columns;
        for (size_t i = 0; i < table.columns.size(); ++i) {
            const ColumnDef& c = table.columns[i];
            QString text =
                QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(c.type));
            // For TaxCodes this gives CREATE TABLE TaxCodes (TaxCodeID INTEGER PRIMARY KEY,
            // TaxCode VARCHAR(3), ...).
            if (i == 0)
                text += QStringLiteral(" PRIMARY KEY");
            columns << text;
        }
        // A plain CREATE TABLE without IF NOT EXISTS, so the database must not already hold these
        // tables; writeContent calls this on a fresh file.
        db.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                    .arg(QLatin1String(table.name), columns.join(QStringLiteral(", "))));
    }
}

void CreateSampleIndexes(SampleDb& db) {
    // All indexes are non-unique, so they never reject a row; writeContent creates them after
    // every row is written, inside the same transaction.
    static const char* const indexes[] = {
        "CREATE INDEX AddressCard ON Address (CardRecordID, Location)",
        "CREATE INDEX CustomersCard ON Customers (CardRecordID)",
        "CREATE INDEX ItemPricesItem ON ItemPrices (ItemID)",
        "CREATE INDEX SalesDate ON Sales (InvoiceDate)",
        "CREATE INDEX SalesCard ON Sales (CardRecordID)",
        "CREATE INDEX ItemSaleLinesSale ON ItemSaleLines (SaleID)",
        "CREATE INDEX ServiceSaleLinesSale ON ServiceSaleLines (SaleID)",
        "CREATE INDEX ProfessionalSaleLinesSale ON ProfessionalSaleLines (SaleID)",
        "CREATE INDEX TimeBillingSaleLinesSale ON TimeBillingSaleLines (SaleID)",
        "CREATE INDEX MiscSaleLinesSale ON MiscSaleLines (SaleID)",
    };
    // A failing statement throws SampleError from exec, and the remaining indexes are not created.
    for (const char* sql : indexes) db.exec(QString::fromLatin1(sql));
}

}  // namespace qm::sample
