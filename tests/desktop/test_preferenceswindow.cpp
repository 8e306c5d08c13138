/*
 * Drives the desktop preferences window with simulated user input and checks what reaches the
 * settings. The window sits on a PreferencesDialog model, which is built over an AppState, a fake
 * query runner and a fake UI. The fixture seeds known settings, opens the model, then builds and
 * shows the window over it. Small helpers find child widgets by object name, pick combo items by
 * their text, retype line edits and press the OK button. Each test then checks which refusals
 * reach the fake UI as messages, whether the window stays open, and which values reach the
 * settings after OK.
 */
#include "commands/appstate.h"
#include "commands/preferencesdialog.h"
#include "desktop/preferenceswindow.h"
#include "fakes/fakequeryrunner.h"
#include "fakes/fakeui.h"
#include "screenshots.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

using namespace qm;
using namespace qm::testing;

namespace {

struct PreferencesWindowFixture : ::testing::Test {
    AppState state;
    FakeQueryRunner db;
    FakeUi ui;
    // Both are built in SetUp rather than at construction so the settings can be seeded first. The
    // window is declared after the model, so it is destroyed before the model it was built on.
    std::unique_ptr<PreferencesDialog> model;
    std::unique_ptr<desktop::PreferencesWindow> window;

    // The seeded values are the baseline the tests compare against. For example, PTLines must
    // still be 78 after an out-of-range page length is typed.
    void SetUp() override {
        Settings& s = state.settings;
        s.GroupBoxNbr = 1;
        s.StoreBoxNbr = 2;
        s.BarcodeField = QStringLiteral("Fld1");
        s.ConversionField = 3;
        s.PTLines = 78;
        s.LSLines = 58;
        s.BodyFont = 9;
        s.Underline = 3;
        s.DefaultUOM = QStringLiteral("Ea");
        s.HeadOfficeText = QStringLiteral("HEAD OFFICE");
        s.StatementOutput = QStringLiteral("Excel");
        s.InvoiceType = 1;
        s.InvoiceStatus = 1;
        model = std::make_unique<PreferencesDialog>(state, db, ui);
        model->open();
        window = std::make_unique<desktop::PreferencesWindow>(*model);
        window->show();
    }

    template <typename T>
    T* find(const char* name) {
        // EXPECT_NE only records the failure and lets the test run on, and the pointer is returned
        // either way; the failure message carries the missing object name.
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void choose(const char* combo, const char* item) {
        auto* box = find<QComboBox>(combo);
        // findText returns -1 for an absent caption, and setCurrentIndex(-1) leaves the combo with
        // no selection instead of failing.
        box->setCurrentIndex(box->findText(QString::fromUtf8(item)));
    }

    void type(const char* edit, const char* text) {
        auto* line = find<QLineEdit>(edit);
        // The field is cleared first so keyClicks replaces the text instead of appending to the
        // seeded value.
        line->clear();
        QTest::keyClicks(line, QString::fromUtf8(text));
    }

    // The button with the object name "Exit" is the one that acts as OK.
    void pressOk() { QTest::mouseClick(find<QPushButton>("Exit"), Qt::LeftButton); }
};

}  // namespace

// Tabs 0 and 2 share the caption "Statement Options", so captions alone cannot tell the pages
// apart. Each tab is therefore matched to its frame by object name, index by index, and a
// screenshot is saved per tab.
TEST_F(PreferencesWindowFixture, SixTabsEachShowingOneFrame) {
    auto* tabs = find<QTabBar>("TabStrip1");
    auto* frames = find<QStackedWidget>("Frames");
    ASSERT_EQ(tabs->count(), 6);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Statement Options"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Statement Options"));
    EXPECT_EQ(tabs->tabText(5), QStringLiteral("Lines / Sizes"));
    const char* frameNames[] = {"FrameStmt1",   "FrameStmt2",  "FrameStmt3",
                                "FrameInvoice", "FrameGroups", "FrameLines"};
    for (int i = 0; i < 6; ++i) {
        tabs->setCurrentIndex(i);
        EXPECT_EQ(frames->currentWidget()->objectName(), QString::fromLatin1(frameNames[i]));
        SaveScreenshot(*window, QStringLiteral("preferences-tab%1").arg(i + 1));
    }
}

// Choosing the same custom field for barcode and conversion must raise exactly one "Same Fields"
// message, keep the window visible and leave the result false.
TEST_F(PreferencesWindowFixture, SameFieldsAreRefusedAndTheWindowStaysOpen) {
    choose("CmbBarCode", "Custom Field 2");
    choose("CmbConvFld", "Custom Field 2");
    pressOk();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Same Fields"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(model->result());
}

TEST_F(PreferencesWindowFixture, EqualGroupAndBusinessTypeListsAreRefused) {
    choose("CmbGroup", "Custom List 2");
    choose("CmbBranch", "Custom List 2");
    pressOk();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Incorrect Group or Business details"));
    EXPECT_TRUE(window->isVisible());
}

// 120 lies outside the accepted 36..119 range, so PTLines keeps its seeded 78. The in-range 60 and
// 11 are stored. Choosing "Notes" for the branch list is stored as the text "NotesBox".
TEST_F(PreferencesWindowFixture, NotesAndNumbersAreStoredOnOk) {
    choose("CmbBranch", "Notes");
    type("TxtPT", "120");  // outside 36..119: ignored
    type("TxtLS", "60");
    type("TxtBF", "11");
    pressOk();
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_TRUE(model->result());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(state.settings.StoreBoxText, QStringLiteral("NotesBox"));
    EXPECT_EQ(state.settings.PTLines, 78);
    EXPECT_EQ(state.settings.LSLines, 60);
    EXPECT_EQ(state.settings.BodyFont, 11);
}

// The two boxes behave as a pair: ticking either one unticks the other. Invoice number starts
// ticked from the seeded settings.
TEST_F(PreferencesWindowFixture, TickingOrderNumberUnticksInvoiceNumber) {
    auto* invoice = find<QCheckBox>("ChkInvNbr");
    auto* order = find<QCheckBox>("ChkOrder");
    ASSERT_TRUE(invoice->isChecked());
    order->click();
    EXPECT_TRUE(order->isChecked());
    EXPECT_FALSE(invoice->isChecked());
    invoice->click();
    EXPECT_TRUE(invoice->isChecked());
    EXPECT_FALSE(order->isChecked());
}
