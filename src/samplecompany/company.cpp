// The company's own description, its chart of accounts (the part the sales use) and the
// New Zealand tax codes.
#include "samplecompany/samplemodel.h"

namespace qm::sample {

// Weights the first twelve characters alternately 1 and 3 (index 0 weight 1, index 1 weight 3) and
// returns what lifts the sum to the next multiple of ten. A non-digit counts as 0, and a shorter
// string sums only what it has. For "000000000001" the sum is 3, so the result is (10 - 3) % 10 =
// 7. A sum ending in 0 gives (10 - 0) % 10 = 0, never 10.
int Ean13CheckDigit(const QString& digits) {
    int sum = 0;
    for (int i = 0; i < 12 && i < digits.size(); ++i) {
        const int d = digits[i].isDigit() ? digits[i].digitValue() : 0;
        sum += (i % 2 == 0) ? d : 3 * d;
    }
    return (10 - sum % 10) % 10;
}

// Twelve digits in give thirteen characters out. A string of any other length still gets exactly
// one digit appended.
QString WithCheckDigit(const QString& twelveDigits) {
    return twelveDigits + QString::number(Ean13CheckDigit(twelveDigits));
}

namespace {

// One Accounts record. The classification text is written as given, and taxCode must be the id of
// a row in TaxCodes below.
struct AccountRow {
    int id;
    const char* number;
    const char* name;
    const char* classification;
    int taxCode;
};

// Other code depends on the ids. Id 6 is the paid account of every tax code. WriteItems picks
// income accounts by adding 1 to 3 to AccountSalesDairy, so the Bakery, Pantry and Frozen rows
// must keep the three ids directly after it.
const AccountRow Accounts[] = {
    {1, "1-1110", "Cheque Account", "Asset", TaxZeroRated},
    {2, "1-1200", "Trade Debtors", "Asset", TaxZeroRated},
    {3, "1-1310", "Stock on Hand", "Asset", TaxZeroRated},
    {4, "2-1200", "Trade Creditors", "Liab", TaxZeroRated},
    {AccountGstCollected, "2-1310", "GST Collected", "Liab", TaxZeroRated},
    {6, "2-1330", "GST Paid", "Liab", TaxZeroRated},
    {AccountSalesDairy, "4-1100", "Sales - Dairy & Deli", "Inc", TaxGst},
    {21, "4-1200", "Sales - Bakery", "Inc", TaxGst},
    {22, "4-1300", "Sales - Pantry", "Inc", TaxGst},
    {23, "4-1400", "Sales - Frozen", "Inc", TaxGst},
    {AccountMerchandising, "4-2100", "Merchandising Services", "Inc", TaxGst},
    {AccountConsulting, "4-2200", "Category Review Fees", "Inc", TaxGst},
    {AccountDemonstrations, "4-2300", "In-store Tastings", "Inc", TaxGst},
    {AccountFreight, "4-3100", "Freight Recovered", "Inc", TaxGst},
    {30, "5-1100", "Cost of Goods Sold", "Cos", TaxGst},
    {40, "6-1100", "Vehicle Expenses", "Exp", TaxGst},
};

// The rate is a whole percent; WriteCompanyTables scales it before writing.
struct TaxRow {
    int id;
    const char* code;
    const char* description;
    qint64 ratePercent;
    const char* type;
};

// Every code, whatever its type, books collected tax to AccountGstCollected and paid tax to
// account 6.
const TaxRow TaxCodes[] = {
    {TaxGst, "GST", "Goods & Services Tax", 15, "GST"},
    {TaxExempt, "E", "Exempt", 0, "GST"},
    {TaxZeroRated, "Z", "Zero Rated", 0, "GST"},
    {4, "N-T", "Not Reportable", 0, "GST"},
    {5, "I", "GST on Imports", 15, "IMP"},
};

}  // namespace

void WriteCompanyTables(SampleDb& db, SampleModel& model) {
    // New Zealand financial years end in March and are named by that year.
    const int financialYear = model.today.month() > 3 ? model.today.year() + 1 : model.today.year();
    TableWriter info(db, "DataFileInformation");
    info.set("DataFileInformationID", 1)
        .set("CompanyName", "Kowhai Valley Foods Ltd")
        .set("Address", "Unit 4, 27 Kahikatea Drive\r\nFrankton\r\nHamilton 3204")
        .set("Phone", "07 847 2210")
        .set("FaxNumber", "07 847 2211")
        .set("Email", "accounts@kowhaivalley.co.nz")
        .set("GSTRegistrationNumber", "098-765-432")
        .set("CurrentFinancialYear", financialYear)
        .set("LastMonthInFinancialYear", 3)
        .set("ConversionDate", QDate(2019, 4, 1))
        .set("UseMultipleCurrencies", "N")
        .set("DataBaseVersion", "2024.6.1")
        .set("DataFileCountry", "NZ")
        .set("SerialNumber", "612908473105")
        .insert();

    TableWriter accounts(db, "Accounts");
    // One insert per row, and every account is written as active.
    for (const AccountRow& a : Accounts) {
        accounts.set("AccountID", a.id)
            .set("AccountNumber", a.number)
            .set("AccountName", a.name)
            .set("AccountClassificationID", a.classification)
            .set("IsInactive", "N")
            .set("TaxCodeID", a.taxCode)
            .insert();
    }

    TableWriter taxes(db, "TaxCodes");
    for (const TaxRow& t : TaxCodes) {
        // The rate is multiplied by 100 and passed to Amount::cents, so 15 is written as
        // cents(1500) and 0 as zero.
        taxes.set("TaxCodeID", t.id)
            .set("TaxCode", t.code)
            .set("TaxCodeDescription", t.description)
            .set("TaxPercentageRate", Amount::cents(t.ratePercent * 100))
            .set("TaxCodeTypeID", t.type)
            .set("TaxCollectedAccountID", AccountGstCollected)
            .set("TaxPaidAccountID", 6)
            .insert();
    }
}

}  // namespace qm::sample
