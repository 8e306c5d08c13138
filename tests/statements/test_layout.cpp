/*
 * Checks ResetLayout, which writes every integer layout position of a statement format into
 * Settings from the format number and the page length. LayoutValues gathers those fields by name
 * so that a whole layout compares as one map. Each parameterised case gives a format only as its
 * differences from kCommon, so a mismatch report names the key that moved. Separate tests check
 * that the foot of the page is measured up from PTLines, and that a missing page length becomes
 * 78.
 */
#include "statements/layout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace qm {
namespace {

using Values = std::map<std::string, int>;

// Every integer layout value ResetLayout sets, by key.
Values LayoutValues(const Settings& s) {
    // Keys are spelled as the fields are, so a failure names the field. A field that the reset
    // sets but that is missing here and from kCommon goes unchecked.
    return {{"CompanyLine", s.CompanyLine},
            {"CompanyLeft", s.CompanyLeft},
            {"Company2Line", s.Company2Line},
            {"Company2Left", s.Company2Left},
            {"AddressLine", s.AddressLine},
            {"AddressLeft", s.AddressLeft},
            {"LowerRACompanyLine", s.LowerRACompanyLine},
            {"MonthLeft", s.MonthLeft},
            {"MonthLine", s.MonthLine},
            {"PageNbrLeft", s.PageNbrLeft},
            {"PageNbrLine", s.PageNbrLine},
            {"BodyTopLine", s.BodyTopLine},
            {"BalanceLine", s.BalanceLine},
            {"AgeHdgLine", s.AgeHdgLine},
            {"AgeDetailLine", s.AgeDetailLine},
            {"BottomTextLine", s.BottomTextLine},
            {"BodyFont", s.BodyFont},
            {"DateTab", s.DateTab},
            {"RefTab", s.RefTab},
            {"DescrTab", s.DescrTab},
            {"DebitTab", s.DebitTab},
            {"CreditTab", s.CreditTab},
            {"BalanceTab", s.BalanceTab},
            {"Ref2Tab", s.Ref2Tab},
            {"Debit2Tab", s.Debit2Tab},
            {"Box1Tab", s.Box1Tab},
            {"Box2Tab", s.Box2Tab},
            {"Box3Tab", s.Box3Tab},
            {"Box4Tab", s.Box4Tab},
            {"PTLines", s.PTLines}};
}

// The layout of formats 1 and 2 with 78 lines a page; the other formats differ from it in the
// values listed for them. LowerRACompanyLine is the value the settings held before (-1).
const Values kCommon = {{"CompanyLine", 1},
                        {"CompanyLeft", 10},
                        {"Company2Line", 1},
                        {"Company2Left", 75},
                        {"AddressLine", 11},
                        {"AddressLeft", 10},
                        {"LowerRACompanyLine", -1},
                        {"MonthLeft", 85},
                        {"MonthLine", 7},
                        {"PageNbrLeft", 130},
                        {"PageNbrLine", 14},
                        {"BodyTopLine", 18},
                        {"BalanceLine", 70},
                        {"AgeHdgLine", 74},
                        {"AgeDetailLine", 76},
                        {"BottomTextLine", 78},
                        {"BodyFont", 9},
                        {"DateTab", 3},
                        {"RefTab", 18},
                        {"DescrTab", 25},
                        {"DebitTab", 43},
                        {"CreditTab", 59},
                        {"BalanceTab", 83},
                        {"Ref2Tab", 110},
                        {"Debit2Tab", 128},
                        {"Box1Tab", 63},
                        {"Box2Tab", 43},
                        {"Box3Tab", 23},
                        {"Box4Tab", 3},
                        {"PTLines", 78}};

// One parameter set: the format number, its values that differ from kCommon, and the bottom-text
// justification expected after the reset.
struct FormatCase {
    int format;
    Values changes;
    const char* justify;  // BottomTextJustify afterwards ("Left" was set before)
};

class ResetLayoutFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ResetLayoutFormats, SetsTheFormatsValues) {
    const FormatCase& c = GetParam();
    Settings s;
    // PTLines 78 is the page length that kCommon's foot lines (70, 74, 76, 78) assume.
    s.PTLines = 78;
    s.LowerRACompanyLine = -1;
    // Formats 4 and 5 must replace this with Centre; the other cases must leave it as it is.
    s.BottomTextJustify = QStringLiteral("Left");
    // Values from another layout, which the reset must overwrite.
    s.CompanyLeft = 99;
    s.Box4Tab = 99;
    s.BodyFont = 14;
    // The stored format is given the same number and is expected to be unchanged afterwards.
    s.StatementFormat = c.format;

    ResetLayout(s, c.format);

    Values expected = kCommon;
    // Overlays the case's differences on the common layout; keys that are absent from changes keep
    // their kCommon value.
    for (const auto& [key, value] : c.changes) expected[key] = value;
    // The whole map is compared, so the failure shows any field left over from before or set
    // wrongly.
    EXPECT_EQ(LayoutValues(s), expected);
    EXPECT_EQ(s.BottomTextJustify.toStdString(), c.justify);
    EXPECT_EQ(s.StatementFormat, c.format);
}

// Format 4 moves the foot up and sets the lower remittance company line. With 78 lines,
// BalanceLine 56 is 78 - 22 and LowerRACompanyLine 66 is 78 - 12.
INSTANTIATE_TEST_SUITE_P(AllFormats, ResetLayoutFormats,
                         ::testing::Values(FormatCase{1, {}, "Left"}, FormatCase{2, {}, "Left"},
                                           FormatCase{3,
                                                      {{"CompanyLeft", 35},
                                                       {"Company2Left", 80},
                                                       {"AddressLine", 13},
                                                       {"AddressLeft", 20},
                                                       {"BodyTopLine", 21},
                                                       {"Ref2Tab", 105},
                                                       {"Debit2Tab", 123}},
                                                      "Left"},
                                           FormatCase{4,
                                                      {{"BalanceLine", 56},
                                                       {"AgeHdgLine", 60},
                                                       {"AgeDetailLine", 62},
                                                       {"BottomTextLine", 64},
                                                       {"LowerRACompanyLine", 66},
                                                       {"BodyFont", 10},
                                                       {"AddressLine", 12},
                                                       {"MonthLine", 12},
                                                       {"PageNbrLine", 18},
                                                       {"BodyTopLine", 20},
                                                       {"DateTab", 10},
                                                       {"RefTab", 25},
                                                       {"DescrTab", 40},
                                                       {"DebitTab", 65},
                                                       {"CreditTab", 88},
                                                       {"BalanceTab", 111},
                                                       {"Box1Tab", 81},
                                                       {"Box2Tab", 59},
                                                       {"Box3Tab", 37},
                                                       {"Box4Tab", 15}},
                                                      "Centre"},
                                           FormatCase{5,
                                                      {{"BodyFont", 11},
                                                       {"AddressLine", 12},
                                                       {"MonthLine", 12},
                                                       {"PageNbrLine", 18},
                                                       {"BodyTopLine", 20},
                                                       {"DateTab", 15},
                                                       {"RefTab", 35},
                                                       {"DescrTab", 40},
                                                       {"DebitTab", 65},
                                                       {"BalanceTab", 88}},
                                                      "Centre"},
                                           // Not a format: the common values only.
                                           FormatCase{0, {}, "Left"}),
                         [](const auto& info) {
                             // Names each instance by its format, for example
                             // AllFormats/ResetLayoutFormats.SetsTheFormatsValues/Format4.
                             return "Format" + std::to_string(info.param.format);
                         });

TEST(ResetLayout, MeasuresTheFootFromThePageLength) {
    Settings s;
    s.PTLines = 60;
    // Format 1 keeps the foot 8, 4, 2 and 0 lines above the page end. With 60 lines that gives 52,
    // 56, 58 and 60, just as 78 lines give 70, 74, 76 and 78.
    ResetLayout(s, 1);
    EXPECT_EQ(s.BalanceLine, 52);
    EXPECT_EQ(s.AgeHdgLine, 56);
    EXPECT_EQ(s.AgeDetailLine, 58);
    EXPECT_EQ(s.BottomTextLine, 60);
    ResetLayout(s, 4);
    EXPECT_EQ(s.BalanceLine, 38);
    EXPECT_EQ(s.LowerRACompanyLine, 48);
    EXPECT_EQ(s.PTLines, 60);
}

TEST(ResetLayout, NoPageLengthMeans78Lines) {
    Settings s;
    // The default Settings has no page length set here; the reset fills in 78 and then measures
    // the foot from it (70 = 78 - 8).
    ResetLayout(s, 2);
    EXPECT_EQ(s.PTLines, 78);
    EXPECT_EQ(s.BalanceLine, 70);
    EXPECT_EQ(s.BottomTextLine, 78);
}

}  // namespace
}  // namespace qm
