/*
 * Checks the identity helpers an invoice run relies on: which characters count as numeric text,
 * which custom field holds the EAN prefix, how a head office card ID splits into ExchangeID and
 * supplier code, and how a merchant GST number is checked and reformatted. Each test loops over a
 * table of cases and names the failing case in its trace. Messages go through FakeUi, so failures
 * are checked for their exact title, text and buttons as well as the returned value.
 */
#include "invoices/identity.h"

#include "fakes/fakeui.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The sixteen are the ten digits and ( ) - . , $; an empty string is rejected, as is any space,
// letter or other sign.
TEST(IsNumericText, AcceptsOnlyTheSixteenCharacters) {
    EXPECT_TRUE(IsNumericText(u"0123456789()-.,$"));
    EXPECT_TRUE(IsNumericText(u"1234-5"));
    EXPECT_FALSE(IsNumericText(u""));
    EXPECT_FALSE(IsNumericText(u"12 34"));
    EXPECT_FALSE(IsNumericText(u"PO123"));
    EXPECT_FALSE(IsNumericText(u"12#"));
}

// Only the exact, case-sensitive names Fld1 to Fld3 pick a field, and an empty setting falls back
// to Fld1; Fld4 and lower-case fld1 give an empty prefix.
TEST(ReadEanPrefix, TakesTheFieldNamedBySettings) {
    CardRow card;
    card.CustomField1 = QStringLiteral("9400001");
    card.CustomField2 = QStringLiteral("9400002");
    card.CustomField3 = QStringLiteral("9400003");
    Settings settings;
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Fld1"), QStringLiteral("9400001")},
        {QStringLiteral("Fld2"), QStringLiteral("9400002")},
        {QStringLiteral("Fld3"), QStringLiteral("9400003")},
        {QString(), QStringLiteral("9400001")},  // the run reads an empty setting as Fld1
        {QStringLiteral("Fld4"), QString()},
        {QStringLiteral("fld1"), QString()},
    };
    for (const auto& [field, expected] : cases) {
        settings.EANPrefixField = field;
        EXPECT_EQ(ReadEanPrefix(settings, card), expected) << field.toStdString();
    }
}

struct SplitCase {
    const char* cardID;
    bool ok;
    const char* exchangeID;
    const char* supplierCode;
    const char* title;  // of the message on failure
    const char* text;
};

// Traces from the cases: "9 4-12" gives ExchangeID 94, so spaces are dropped; "94-01-02" keeps
// 01-02 as the supplier code, so only the first hyphen splits; "-12" and "ABC-12" fail on the
// ExchangeID part, while "94-AB" fails on the supplier code yet still leaves 94 in exchangeID.
TEST(SplitHeadOfficeID, SplitsAtTheFirstHyphenOrSaysWhatToSetUp) {
    const QString noHyphen = QStringLiteral(
        "The CardID for the Head Office should include your ExchangeID and Supplier Code "
        "separated by a hyphen\r\nPlease set up your ExchangeID and AccountID in the Head "
        "Office card");
    const SplitCase cases[] = {
        {"94-123", true, "94", "123", "", ""},
        {"94-01-02", true, "94", "01-02", "", ""},
        {"9 4-12", true, "94", "12", "", ""},
        {"(94)-$1,2.", true, "(94)", "$1,2.", "", ""},
        {"9412", false, "", "", "Head Office ExchangeID", nullptr},
        {"-12", false, "", "", "Head Office Merchant ID",
         "No Head Office ExchangeID found for Fresh Foods\r\nPlease set up your Merchant ID in "
         "the Head Office card"},
        {"ABC-12", false, "", "", "Head Office Merchant ID",
         "No Head Office ExchangeID found for Fresh Foods\r\nPlease set up your Merchant ID in "
         "the Head Office card"},
        {"94-AB", false, "94", "", "Head Office Merchant ID",
         "No Head Office Supplier code found for Fresh Foods\r\nPlease set up your Merchant ID "
         "in the Head Office card"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.cardID);
        testing::FakeUi ui;
        QString exchangeID, supplierCode;
        EXPECT_EQ(SplitHeadOfficeID(QString::fromUtf8(c.cardID), QStringLiteral("Fresh Foods"), ui,
                                    &exchangeID, &supplierCode),
                  c.ok);
        if (c.ok) {
            EXPECT_TRUE(ui.shown.empty());
            EXPECT_EQ(exchangeID, QString::fromUtf8(c.exchangeID));
            EXPECT_EQ(supplierCode, QString::fromUtf8(c.supplierCode));
            continue;
        }
        // A failure must show exactly one OK-only message; ASSERT ends the case before an empty
        // list is indexed.
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(ui.messages()[0].text, c.text ? QString::fromUtf8(c.text) : noHyphen);
        EXPECT_EQ(ui.messages()[0].buttons, platform::Buttons::Ok);
    }
}

struct GstCase {
    const char* country;
    const char* reportCode;
    const char* number;
    const char* result;
    const char* error;
};

// For New Zealand invoices the length decides: ten characters are read at positions 0-1, 3-5 and
// 7-9, eleven at 1-2, 4-6 and 8-10, joined by spaces, so "012-345-678" and "12-345-678" both give
// "12 345 678". Nine and twelve characters come back unchanged with the invalid error, and an
// empty number gets its own error. Australian files and the GRST report return the number as
// given.
TEST(MerchantGSTNumber, NewZealandFormsAndErrors) {
    const char* invalid = "Invalid Merchant GST Number.  See Setup / Company Information";
    const GstCase cases[] = {
        {"NZ", "INV", "12-345-678", "12 345 678", ""},
        {"NZ", "INV", "012-345-678", "12 345 678", ""},
        {"NZ", "INV", "12.345.678", "12 345 678", ""},  // separators are not checked
        {"NZ", "INV", "123456789", "123456789", invalid},
        {"NZ", "INV", "12-345-6789", "2- 45- 789", ""},  // 11 characters: cut by position
        {"NZ", "INV", "0012-345-678", "0012-345-678", invalid},
        {"NZ", "INV", "", "",
         "No Merchant GST Number found.  In MYOB use Setup / Company Information "},
        {"AU", "INV", "12-345-678", "12-345-678", ""},
        {"AU", "INV", "123", "123", ""},
        {"NZ", "GRST", "12-345-678", "12-345-678", ""},
        {"NZ", "GRST", "", "", ""},
    };
    for (const GstCase& c : cases) {
        SCOPED_TRACE(std::string(c.country) + " " + c.reportCode + " " + c.number);
        CompanyFileInfo company;
        company.DataFileCountry = QString::fromUtf8(c.country);
        company.GSTRegistrationNumber = QString::fromUtf8(c.number);
        // Seeded with "stale" so the cases expecting no error prove the function clears it.
        QString error = QStringLiteral("stale");
        EXPECT_EQ(MerchantGSTNumber(QString::fromUtf8(c.reportCode), company, &error),
                  QString::fromUtf8(c.result));
        EXPECT_EQ(error, QString::fromUtf8(c.error));
    }
}

}  // namespace
}  // namespace qm
