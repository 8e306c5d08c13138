/*
 * Drives the preferences dialog against an AppState, a fake query runner and a fake UI, then
 * checks what reaches the settings, the per-user store and the messages shown. The fixture seeds
 * known settings and gives the runner one canned record set of custom lists. openDialog builds a
 * dialog over those three and opens it, so each dialog starts from whatever state holds at that
 * moment. Tests act through controls(), the order and invoice setters, ok(), cancel() and
 * applyAnswer, whose text is a series of "Box=value;" steps ending in OK or Cancel. They then
 * reopen the dialog to see what was kept.
 */
#include "commands/appstate.h"
#include "commands/preferencesdialog.h"
#include "fakes/fakequeryrunner.h"
#include "fakes/fakeui.h"
#include "shell/userstore.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::testing;

// Placed in Qt's namespace so googletest finds it by argument-dependent lookup and prints a
// failing QString as quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// The statement the fixture's canned record set is given for; the group and store box texts the
// tests expect are read from those rows.
const QString kListsSql = QStringLiteral(
    "SELECT CustomListID, CustomListText, CustomListNumber, CustomListName, CustomListType "
    "FROM MYOB.CustomLists ;");

// A new fixture is built for each test, so settings, canned answers and recorded messages never
// carry over from one test to the next.
struct PreferencesFixture : ::testing::Test {
    AppState state;
    FakeQueryRunner db;
    FakeUi ui;

    PreferencesFixture() {
        Settings& s = state.settings;
        // Group and store boxes are chosen by custom list number: with 1 and 2 here, OK writes
        // back "Buying Group" and "Business Type", the customer lists numbered 1 and 2.
        s.GroupBoxNbr = 1;
        s.StoreBoxNbr = 2;
        // The first test reads these back as positions: barcode field "Fld1" shows as CmbBarCode
        // 1, conversion field 2 as CmbConvFld 1, and "Excel" as CmbOutput 0.
        s.BarcodeField = QStringLiteral("Fld1");
        s.ConversionField = 2;
        s.PTLines = 78;
        s.LSLines = 58;
        s.BodyFont = 9;
        s.Underline = 3;
        s.StatementOutput = QStringLiteral("Excel");
        // Four lists: one item list and three customer lists, two of which share number 1. Group
        // box 1 picks "Buying Group", the earlier of the two, and passes over the item list "Item
        // Group" even though it is also number 1.
        db.answer(kListsSql,
                  MakeRecordSet(
                      {"CustomListID", "CustomListText", "CustomListNumber", "CustomListName",
                       "CustomListType"},
                      {{Int(1), Text("PAK WEST"), Int(1), Text("Item Group"), Text("Item")},
                       {Int(2), Text("PAK WEST"), Int(1), Text("Buying Group"), Text("Customer")},
                       {Int(3), Text("SHOP"), Int(2), Text("Business Type"), Text("Customer")},
                       {Int(4), Text("NORTH"), Int(1), Text("Other Name"), Text("Customer")}}));
    }

    // Returns an opened dialog that the caller owns; opening another after OK or Cancel is how the
    // tests see what state kept.
    std::unique_ptr<PreferencesDialog> openDialog() {
        auto dialog = std::make_unique<PreferencesDialog>(state, db, ui);
        dialog->open();
        return dialog;
    }
};

}  // namespace

TEST_F(PreferencesFixture, ShowsSettingsAndStoresThemBackUnchanged) {
    state.settings.PrintOrder = true;
    state.settings.PrintHeadOffID = true;
    auto dialog = openDialog();
    const auto& c = dialog->controls();
    EXPECT_EQ(dialog->currentTab(), 1);
    EXPECT_TRUE(c.ChkOrder);
    EXPECT_FALSE(c.ChkInvNbr);
    EXPECT_EQ(c.CmbBarCode, 1);
    EXPECT_EQ(c.CmbConvFld, 1);
    EXPECT_EQ(c.CmbOutput, 0);
    // A ticked head office ID with no text is shown as "Store ID".
    EXPECT_TRUE(c.ChkHeadIdent);
    EXPECT_EQ(c.TxtHeadOffIdent, QStringLiteral("Store ID"));

    // ok() must succeed and set result(). The texts below are derived from the group and store
    // numbers 1 and 2, and from the blank head office ID that was shown as "Store ID" on open.
    ASSERT_TRUE(dialog->ok());
    EXPECT_TRUE(dialog->result());
    EXPECT_EQ(state.settings.GroupBoxText,
              QStringLiteral("Buying Group"));  // first customer list 1
    EXPECT_EQ(state.settings.StoreBoxText, QStringLiteral("Business Type"));
    EXPECT_EQ(state.settings.HeadOffIDText, QStringLiteral("Store ID"));
    EXPECT_EQ(state.settings.PTLines, 78);
    // An accepted OK over valid settings raises no message.
    EXPECT_TRUE(ui.messages().empty());
}

// Ticking order number clears invoice number, and ticking invoice number clears order number.
TEST_F(PreferencesFixture, OrderAndInvoiceNumberUntickEachOther) {
    auto dialog = openDialog();
    dialog->setOrderNumber(true);
    EXPECT_FALSE(dialog->controls().ChkInvNbr);
    dialog->setInvoiceNumber(true);
    EXPECT_FALSE(dialog->controls().ChkOrder);
}

// Each answer ticks card ID first and then meets a refusal at OK: the dialog stays open and
// result() stays false, yet the card ID step is already in state.
TEST_F(PreferencesFixture, RefusalsKeepTheDialogOpenAndEarlierStepsStored) {
    struct Case {
        const char* answer;
        const char* title;  // nullptr: refused without a message
        const char* text;
    };
    // Case one names the same custom field for barcode and conversion; case two puts the same list
    // in Group and Business Type; case three ticks the head office ID with empty text, which is
    // refused silently, unlike opening with a blank text, which shows "Store ID".
    const Case cases[] = {
        {"ChkCardID=True; CmbBarCode=Custom Field 2; CmbConvFld=Custom Field 2; OK", "Same Fields",
         "\r\nThe Barcode and Conversion fields may not be the same"},
        {"ChkCardID=True; CmbGroup=Custom List 1; CmbBranch=Custom List 1; OK",
         "Incorrect Group or Business details",
         "\r\nThe 'Business Type' box must be different to the 'Group' box"},
        {"ChkCardID=True; ChkHeadIdent=True; TxtHeadOffIdent=; OK", nullptr, nullptr},
    };
    // Copied once so every case starts from the same settings; without the reset, the PrintCardID
    // stored by one case would hide a failure in the next.
    const Settings initial = state.settings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        state.settings = initial;
        // Cleared so the message count checked below covers only this case.
        ui.shown.clear();
        auto dialog = openDialog();
        QString error;
        EXPECT_EQ(dialog->applyAnswer(QString::fromUtf8(c.answer), &error),
                  platform::DialogOutcome::StillOpen)
            << error.toStdString();
        EXPECT_FALSE(dialog->result());
        EXPECT_TRUE(state.settings.PrintCardID);  // step 1 ran before the refusal
        const auto messages = ui.messages();
        if (c.title) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].title, QString::fromUtf8(c.title));
            EXPECT_EQ(messages[0].text, QString::fromUtf8(c.text));
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
}

// One OK carrying many edits; each check traces a choice to its stored form: "Item number" to
// "Nbr", Custom Field 1 to conversion field 1, Notes to store box 4 with text "NotesBox", and a
// blank head office term and unit of measure to "HEAD OFFICE" and "Ea".
TEST_F(PreferencesFixture, AcceptedChoicesAndDefaults) {
    auto dialog = openDialog();
    QString error;
    ASSERT_EQ(dialog->applyAnswer(
                  QStringLiteral(
                      "CmbBarCode=Item number; CmbConvFld=Custom Field 1; CmbBranch=Notes; "
                      "TxtHOTerm=; TxtUOM=; ChkStmtOnly=True; ChkDate=False; OptLive=True; "
                      "CmbBasePrice=Level C; CmbPrefix=Custom Field 3; CmbInvType=All Types; OK"),
                  &error),
              platform::DialogOutcome::Accepted)
        << error.toStdString();
    const Settings& s = state.settings;
    EXPECT_EQ(s.BarcodeField, QStringLiteral("Nbr"));
    EXPECT_EQ(s.ConversionField, 1);
    EXPECT_EQ(s.StoreBoxNbr, 4);
    EXPECT_EQ(s.StoreBoxText, QStringLiteral("NotesBox"));
    EXPECT_EQ(s.HeadOfficeText, QStringLiteral("HEAD OFFICE"));
    EXPECT_EQ(s.DefaultUOM, QStringLiteral("Ea"));
    EXPECT_TRUE(s.StatementDateOnly);
    EXPECT_TRUE(s.DateFromKeys);  // forced on by "statement date only"
    // Option and combo choices are stored as their short values: Live as "Live", Level C as "C",
    // Custom Field 3 as "Fld3".
    EXPECT_EQ(s.XMLRunMode, QStringLiteral("Live"));
    EXPECT_EQ(s.BasePriceLevel, QStringLiteral("C"));
    EXPECT_EQ(s.EANPrefixField, QStringLiteral("Fld3"));
    // All Types is stored as invoice type 5.
    EXPECT_EQ(s.InvoiceType, 5);
}

// Each case types one value and presses OK, which is still accepted; a value that is out of range
// or not a number keeps the stored one. From the cases: PTLines keeps 36 and 119 but ignores 35
// and 120; LSLines ignores 25 and keeps 79; BodyFont keeps 7 but ignores 13 and "abc"; Underline
// keeps 9 but ignores 10; QtyDecimals keeps 0 and 4 but ignores 5.
TEST_F(PreferencesFixture, NumbersOutsideTheirRangesAreIgnored) {
    struct Case {
        const char* box;
        const char* typed;
        // Pointer to the settings member the case reads back, so one loop checks five different
        // fields.
        int Settings::*key;
        int expected;
    };
    const Case cases[] = {
        {"TxtPT", "35", &Settings::PTLines, 78},   {"TxtPT", "120", &Settings::PTLines, 78},
        {"TxtPT", "36", &Settings::PTLines, 36},   {"TxtPT", "119", &Settings::PTLines, 119},
        {"TxtLS", "25", &Settings::LSLines, 58},   {"TxtLS", "79", &Settings::LSLines, 79},
        {"TxtBF", "13", &Settings::BodyFont, 9},   {"TxtBF", "7", &Settings::BodyFont, 7},
        {"TxtBF", "abc", &Settings::BodyFont, 9},  {"TxtUT", "10", &Settings::Underline, 3},
        {"TxtUT", "9", &Settings::Underline, 9},   {"TxtQD", "4", &Settings::QtyDecimals, 4},
        {"TxtQD", "0", &Settings::QtyDecimals, 0}, {"TxtQD", "5", &Settings::QtyDecimals, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + "=" + c.typed);
        // Reset on each pass because an accepted value stays in state.settings for the next
        // dialog.
        state.settings.PTLines = 78;
        state.settings.LSLines = 58;
        state.settings.BodyFont = 9;
        state.settings.Underline = 3;
        state.settings.QtyDecimals = 2;
        auto dialog = openDialog();
        QString error;
        EXPECT_EQ(dialog->applyAnswer(
                      QStringLiteral("%1=%2; OK").arg(QLatin1String(c.box), QLatin1String(c.typed)),
                      &error),
                  platform::DialogOutcome::Accepted);
        EXPECT_EQ(state.settings.*(c.key), c.expected);
    }
}

// An unknown list number or box name is rejected with a non-empty error, and the unknown box is
// named in it. Cancel rejects too, and none of the three leaves a change in settings.
TEST_F(PreferencesFixture, CancelAndBadAnswersChangeNothing) {
    const Settings before = state.settings;
    auto dialog = openDialog();
    QString error;
    EXPECT_EQ(dialog->applyAnswer(QStringLiteral("CmbGroup=Custom List 9; OK"), &error),
              platform::DialogOutcome::Rejected);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(dialog->applyAnswer(QStringLiteral("NoSuchBox=1; OK"), &error),
              platform::DialogOutcome::Rejected);
    EXPECT_TRUE(error.contains(QStringLiteral("NoSuchBox")));
    EXPECT_EQ(dialog->applyAnswer(QStringLiteral("Cancel"), &error),
              platform::DialogOutcome::Rejected);
    EXPECT_FALSE(dialog->result());
    EXPECT_EQ(state.settings.PTLines, before.PTLines);
    EXPECT_EQ(state.settings.GroupBoxText, before.GroupBoxText);
}

// The statement workbook layout is kept in the per-user store, not in the settings file: it is
// written when OK changes it, read again at start-up, and Cancel leaves it alone.
TEST_F(PreferencesFixture, WorkbookLayoutGoesToThePerUserStore) {
    // The store lives in a temporary folder, so it starts absent and is removed after the test.
    QTemporaryDir dir;
    state.UserStorePath = dir.filePath(QStringLiteral("user-settings.ini"));
    auto dialog = openDialog();
    EXPECT_EQ(dialog->controls().CmbWorkbook, 0);  // Basic unless chosen
    ASSERT_EQ(dialog->applyAnswer(QStringLiteral("OK"), nullptr),
              platform::DialogOutcome::Accepted);
    // OK with an unchanged layout must not create the store file.
    EXPECT_FALSE(QFile::exists(state.UserStorePath));  // nothing changed, nothing written

    dialog = openDialog();
    EXPECT_EQ(dialog->applyAnswer(QStringLiteral("CmbWorkbook=Full statement; OK"), nullptr),
              platform::DialogOutcome::Accepted);
    EXPECT_EQ(state.StatementWorkbookLayout, WorkbookLayout::Full);
    {
        // Kept in its own block so this QSettings object is gone before the file is read again.
        QSettings store(state.UserStorePath, QSettings::IniFormat);
        EXPECT_EQ(store.value(QStringLiteral("Statements/WorkbookLayout")).toString(),
                  QStringLiteral("Full"));
    }
    EXPECT_EQ(LoadWorkbookLayout(state), WorkbookLayout::Full);
    // A new dialog shows the stored Full layout as index 1.
    EXPECT_EQ(openDialog()->controls().CmbWorkbook, 1);

    dialog = openDialog();
    // The layout is changed on the control only and then cancelled; neither state nor the file may
    // follow.
    dialog->controls().CmbWorkbook = 0;
    dialog->cancel();
    EXPECT_EQ(state.StatementWorkbookLayout, WorkbookLayout::Full);
    EXPECT_EQ(LoadWorkbookLayout(state), WorkbookLayout::Full);

    dialog = openDialog();
    ASSERT_EQ(dialog->applyAnswer(QStringLiteral("CmbWorkbook=Basic; OK"), nullptr),
              platform::DialogOutcome::Accepted);
    EXPECT_EQ(LoadWorkbookLayout(state), WorkbookLayout::Basic);

    // Anything else in the store reads as the basic layout.
    QSettings(state.UserStorePath, QSettings::IniFormat)
        .setValue(QStringLiteral("Statements/WorkbookLayout"), QStringLiteral("Fancy"));
    EXPECT_EQ(LoadWorkbookLayout(state), WorkbookLayout::Basic);
}

// So is the choice to e-mail each statement to its head office: shown from the store, written
// when OK changes it, left alone by Cancel; anything but "true" reads as off.
TEST_F(PreferencesFixture, EmailStatementsChoiceGoesToThePerUserStore) {
    QTemporaryDir dir;
    state.UserStorePath = dir.filePath(QStringLiteral("user-settings.ini"));
    auto dialog = openDialog();
    // Off when the store holds no value.
    EXPECT_FALSE(dialog->controls().ChkEmailStmt);
    ASSERT_EQ(dialog->applyAnswer(QStringLiteral("ChkEmailStmt=True; OK"), nullptr),
              platform::DialogOutcome::Accepted);
    EXPECT_TRUE(state.EmailStatements);
    // The choice is stored as the text "true".
    EXPECT_EQ(QSettings(state.UserStorePath, QSettings::IniFormat)
                  .value(QStringLiteral("Statements/EmailToHeadOffice"))
                  .toString(),
              QStringLiteral("true"));
    EXPECT_TRUE(LoadEmailStatements(state));
    EXPECT_TRUE(openDialog()->controls().ChkEmailStmt);

    dialog = openDialog();
    // The choice is changed on the control only and then cancelled, so the stored "true" must
    // survive in state and in the file.
    dialog->controls().ChkEmailStmt = false;
    dialog->cancel();
    EXPECT_TRUE(state.EmailStatements);
    EXPECT_TRUE(LoadEmailStatements(state));

    dialog = openDialog();
    ASSERT_EQ(dialog->applyAnswer(QStringLiteral("ChkEmailStmt=False; OK"), nullptr),
              platform::DialogOutcome::Accepted);
    EXPECT_FALSE(state.EmailStatements);
    EXPECT_FALSE(LoadEmailStatements(state));

    // Any other text, here "yes please", reads as off.
    QSettings(state.UserStorePath, QSettings::IniFormat)
        .setValue(QStringLiteral("Statements/EmailToHeadOffice"), QStringLiteral("yes please"));
    EXPECT_FALSE(LoadEmailStatements(state));
}
