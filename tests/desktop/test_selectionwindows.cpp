/*
 * Exercises the desktop selection, filter, progress and data-source windows with simulated mouse
 * and key input. Each window is built over its dialog model, with fakes standing in for the UI,
 * ODBC and clock. The usual order is: configure the model, call open() or load(), build the window
 * over it, show it active, act on it, then assert on the model, settings or fakes. The helpers
 * find widgets by object name, make a window active so key input reaches it, click list rows or
 * option indicators, and list ticked rows. The last test registers the desktop windows and runs
 * dialogs through WidgetUi, answering each modal window from a zero-delay timer.
 */
#include "commands/appstate.h"
#include "connection/companyfile.h"
#include "connection/fakeodbc.h"
#include "connection/readcompanyinfo.h"
#include "desktop/datasourcewindow.h"
#include "desktop/filter2window.h"
#include "desktop/filter3window.h"
#include "desktop/filtergroupwindow.h"
#include "desktop/filterreportwindow.h"
#include "desktop/filtertickboxeswindow.h"
#include "desktop/progresswindow.h"
#include "desktop/selectiondialogs.h"
#include "desktop/widgetui.h"
#include "fakes/fakeui.h"
#include "platform/clock.h"
#include "screenshots.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace qm {
namespace {

using testing::FakeUi;

template <typename T>
T* Find(QWidget& window, const char* name) {
    // A missing widget is reported with its object name, but the test continues with the null
    // pointer that is returned.
    T* widget = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

void ShowActive(QWidget& window) {
    window.show();
    // Key clicks only reach the focused widget of the active window, hence the wait for
    // activation. The ASSERT in a void helper returns only from the helper, not from the calling
    // test.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

void ClickEntry(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // List items are not widgets, so the click goes to the viewport at the centre of the row's
    // rectangle. The optional modifier lets tests send Shift-clicks.
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

// Clicks a check box or option button on its indicator (a wide button only reacts to clicks
// on its indicator and caption).
void ClickOption(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

std::vector<int> CheckedRows(QListWidget* list) {
    // Returns row indices in ascending order; only fully checked rows count, partially checked
    // ones are left out.
    std::vector<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            rows.push_back(i);
    return rows;
}

// One fixed clock is shared by the Filter3 and FilterReport tests so anything they derive from the
// current time does not vary between runs.
const platform::FixedClock Clock(QDateTime(QDate(2026, 12, 13), QTime(10, 30)));

// ---- FilterTickBoxes ----

class TickBoxesWindowTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so settings and ui already exist when
    // model(settings, ui) runs. The six entries get positions 11 to 16, so list row i corresponds
    // to cards[11 + i]: rows 0 and 2 map to cards[11] and cards[13].
    TickBoxesWindowTest() : model(settings, ui) {
        const char* shops[] = {"Harbourside Devonport", "Harbourside Mission Bay",
                               "Harbourside Onehunga",  "Harbourside Ponsonby",
                               "Harbourside Takapuna",  "Harbourside Titirangi"};
        int position = 11;
        for (const char* shop : shops) model.addEntry(QString::fromLatin1(shop), position++);
        model.Mode = QStringLiteral("CUST");
        model.Heading = QStringLiteral("Select Customers");
        model.ReportCode = QStringLiteral("INV");
        // The model writes its ticks into this 20-slot vector, which covers positions 11 to 16;
        // the tests read the vector back after OK or Cancel.
        model.CardTicked = &cards;
    }

    Settings settings;
    FakeUi ui;
    std::vector<bool> cards = std::vector<bool>(20, false);
    FilterTickBoxesDialog model;
};

// The counter reads "No entries selected" for zero and "N entries selected" otherwise. It must
// follow every way of changing the ticks: click, Shift-click, Space, All and None.
TEST_F(TickBoxesWindowTest, CounterFollowsClicksShiftClicksAllAndNone) {
    model.open();
    desktop::FilterTickBoxesWindow window(model);
    ShowActive(window);
    auto* list = Find<QListWidget>(window, "LstGroup");
    auto* counter = Find<QLabel>(window, "LblSel");
    EXPECT_TRUE(window.windowTitle().isEmpty());
    EXPECT_EQ(Find<QLabel>(window, "LblHeading")->text(), QStringLiteral("Select Customers"));
    EXPECT_EQ(Find<QLabel>(window, "LblHint")->text(),
              QStringLiteral("Use Shift-click to select a group"));
    EXPECT_EQ(Find<QPushButton>(window, "CmdOK")->text(), QStringLiteral("&OK"));
    EXPECT_EQ(Find<QPushButton>(window, "CmdCancel")->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(list->count(), 6);
    EXPECT_EQ(counter->text(), QStringLiteral("No entries selected"));

    ClickEntry(list, 1);
    EXPECT_EQ(CheckedRows(list), std::vector<int>({1}));
    EXPECT_EQ(counter->text(), QStringLiteral("1 entries selected"));

    // With row 1 already ticked, Shift-clicking row 4 ticks every row from the nearest tick above
    // down to row 4, giving {1, 2, 3, 4}.
    ClickEntry(list, 4, Qt::ShiftModifier);
    EXPECT_EQ(CheckedRows(list), std::vector<int>({1, 2, 3, 4}));
    EXPECT_EQ(counter->text(), QStringLiteral("4 entries selected"));
    testing::SaveScreenshot(window, QStringLiteral("FilterTickBoxes"));

    ClickEntry(list, 2);  // a plain click unticks
    EXPECT_EQ(CheckedRows(list), std::vector<int>({1, 3, 4}));
    EXPECT_EQ(counter->text(), QStringLiteral("3 entries selected"));

    // Space toggles the current row, so row 5 joins the ticked rows without a mouse click.
    list->setFocus();
    list->setCurrentRow(5);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(CheckedRows(list), std::vector<int>({1, 3, 4, 5}));

    QTest::mouseClick(Find<QPushButton>(window, "CmdAll"), Qt::LeftButton);
    EXPECT_EQ(CheckedRows(list), std::vector<int>({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(counter->text(), QStringLiteral("6 entries selected"));

    QTest::mouseClick(Find<QPushButton>(window, "CmdNone"), Qt::LeftButton);
    EXPECT_TRUE(CheckedRows(list).empty());
    EXPECT_EQ(counter->text(), QStringLiteral("No entries selected"));
}

// The window is built here without calling model.open() first. With no tick above row 3,
// Shift-click ticks only row 3. After row 5 is ticked, Shift-clicking row 1 again finds no tick
// above it, so rows 3 and 5 stay as they were.
TEST_F(TickBoxesWindowTest, ShiftClickWithNothingTickedAboveTicksOnlyTheClickedEntry) {
    desktop::FilterTickBoxesWindow window(model);
    ShowActive(window);
    auto* list = Find<QListWidget>(window, "LstGroup");
    ClickEntry(list, 3, Qt::ShiftModifier);
    EXPECT_EQ(CheckedRows(list), std::vector<int>({3}));
    ClickEntry(list, 5);
    ClickEntry(list, 1, Qt::ShiftModifier);  // entries below the clicked one are not touched
    EXPECT_EQ(CheckedRows(list), std::vector<int>({1, 3, 5}));
}

// NewPageFlag 0 shows the New pages box unticked. An empty choice is refused with a message and
// the window stays open. After rows 0 and 2 are ticked, OK writes cards[11] and cards[13], leaves
// cards[12] false, and sets the flag to 1.
TEST_F(TickBoxesWindowTest, OkRefusesAnEmptyChoiceThenStoresTheTicks) {
    settings.NewPageFlag = 0;
    model.open();
    desktop::FilterTickBoxesWindow window(model);
    ShowActive(window);
    auto* list = Find<QListWidget>(window, "LstGroup");
    auto* newPage = Find<QCheckBox>(window, "ChkNewPage");
    EXPECT_TRUE(newPage->isVisible());
    EXPECT_EQ(newPage->text(), QStringLiteral("New pages"));
    EXPECT_FALSE(newPage->isChecked());

    QTest::keyClick(&window, Qt::Key_Return);  // Enter presses OK
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Please select an entry or Cancel"));
    EXPECT_TRUE(window.isVisible());

    ClickEntry(list, 0);
    ClickEntry(list, 2);
    ClickOption(newPage);
    QTest::mouseClick(Find<QPushButton>(window, "CmdOK"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(model.OK);
    EXPECT_EQ(model.TickedCount, 2);
    EXPECT_TRUE(cards[11]);
    EXPECT_FALSE(cards[12]);
    EXPECT_TRUE(cards[13]);
    EXPECT_EQ(settings.NewPageFlag, 1);
}

// The GRST report code hides the New pages box. tickAll before open() makes all 6 rows start
// ticked. Escape rejects the window and all 20 cards stay false, so ticks never reach the vector
// without OK.
TEST_F(TickBoxesWindowTest, StatementRunHidesNewPagesAndEscapeCancels) {
    settings.NewPageFlag = 1;
    model.ReportCode = QStringLiteral("GRST");
    model.tickAll();
    model.open();
    desktop::FilterTickBoxesWindow window(model);
    ShowActive(window);
    EXPECT_FALSE(Find<QCheckBox>(window, "ChkNewPage")->isVisible());
    EXPECT_EQ(Find<QLabel>(window, "LblSel")->text(), QStringLiteral("6 entries selected"));
    testing::SaveScreenshot(window, QStringLiteral("FilterTickBoxes-statements"));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_FALSE(model.OK);
    EXPECT_EQ(cards, std::vector<bool>(20, false));
}

// ---- Filter2 and FilterGroup ----

TEST(Filter2Window, TheChosenGroupReachesTheDialog) {
    // Groups appear in the order they were added, and the first one is current. Down then Return
    // picks the second group and accepts the window. SelectedItemData is the number passed to
    // addGroup for that group, 1 here.
    Filter2Dialog model;
    model.addGroup(QStringLiteral("Harbourside Grocers"), 2);
    model.addGroup(QStringLiteral("Kauri Fresh Markets"), 1);
    model.addGroup(QStringLiteral("Tui Corner Stores"), 3);
    desktop::Filter2Window window(model);
    ShowActive(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Group Selection"));
    auto* groups = Find<QComboBox>(window, "CmdGroups");
    EXPECT_EQ(groups->count(), 3);
    EXPECT_EQ(groups->currentText(), QStringLiteral("Harbourside Grocers"));
    EXPECT_EQ(Find<QPushButton>(window, "CmdCancel")->text(), QStringLiteral("C&ancel"));
    testing::SaveScreenshot(window, QStringLiteral("Filter2"));

    groups->setFocus();
    QTest::keyClick(groups, Qt::Key_Down);
    QTest::keyClick(groups, Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(model.OK);
    EXPECT_EQ(model.SelectedGroup, QStringLiteral("Kauri Fresh Markets"));
    EXPECT_EQ(model.SelectedItemData, 1);
}

// SelectionBasis "I" starts with OptInv checked. Choosing customers and OK stores "C" along with
// the group at combo index 1.
TEST(FilterGroupWindow, GroupAndBasisReachTheDialog) {
    Settings settings;
    settings.SelectionBasis = QStringLiteral("I");
    FilterGroupDialog model(settings);
    model.addGroup(QStringLiteral("Harbourside Grocers"), 1);
    model.addGroup(QStringLiteral("Southern Alps Supermarkets"), 2);
    model.open();
    desktop::FilterGroupWindow window(model);
    ShowActive(window);
    auto* invoices = Find<QRadioButton>(window, "OptInv");
    auto* customers = Find<QRadioButton>(window, "OptCust");
    EXPECT_TRUE(invoices->isChecked());
    EXPECT_EQ(invoices->text(), QStringLiteral("Select Invoices"));
    EXPECT_EQ(customers->text(), QStringLiteral("Select Customers"));
    testing::SaveScreenshot(window, QStringLiteral("FilterGroup"));

    Find<QComboBox>(window, "CmdGroups")->setCurrentIndex(1);
    ClickOption(customers);
    QTest::mouseClick(Find<QPushButton>(window, "CmdOK"), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(model.SelectedGroup, QStringLiteral("Southern Alps Supermarkets"));
    EXPECT_EQ(settings.SelectionBasis, QStringLiteral("C"));

    // Cancel stores nothing.
    settings.SelectionBasis = QStringLiteral("C");
    // The same model is reopened under a fresh window. Switching the option and then cancelling
    // must leave the stored basis at "C".
    model.open();
    desktop::FilterGroupWindow again(model);
    ShowActive(again);
    ClickOption(Find<QRadioButton>(again, "OptInv"));
    QTest::mouseClick(Find<QPushButton>(again, "CmdCancel"), Qt::LeftButton);
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_FALSE(model.OK);
    EXPECT_EQ(settings.SelectionBasis, QStringLiteral("C"));
}

// ---- Filter3 and FilterReport ----

TEST(Filter3Window, BoxesReachTheDialogAndAnEmptyChoiceIsRefused) {
    // Print to printer starts ticked from XMPrintToPrinter = 1 and the Excel box starts unticked.
    AppState state;
    state.settings.XMPrintToPrinter = 1;
    state.settings.XMPrintToXML = 0;
    FakeUi ui;
    Filter3Dialog model(state, ui, Clock);
    model.open();
    desktop::Filter3Window window(model);
    ShowActive(window);
    auto* printer = Find<QCheckBox>(window, "ChkPrinter");
    EXPECT_TRUE(printer->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(window, "ChkExcel")->isChecked());
    EXPECT_EQ(Find<QCheckBox>(window, "ChkXML")->text(), QStringLiteral("Print to XML"));
    testing::SaveScreenshot(window, QStringLiteral("Filter3"));

    // Unticking the only ticked output leaves no output at all, which OK refuses with "Output
    // option required", keeping the window open.
    ClickOption(printer);
    QTest::mouseClick(Find<QPushButton>(window, "CmdOK"), Qt::LeftButton);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Output option required"));
    EXPECT_TRUE(window.isVisible());

    ClickOption(Find<QCheckBox>(window, "ChkXML"));
    // The queued path is what the fake UI returns for the next file request. XmlFolder then
    // becomes that path's folder with a trailing '/'.
    QTemporaryDir dir;
    ui.files.push_back(dir.filePath(QStringLiteral("doc.xml")));
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(model.OK);
    EXPECT_EQ(state.settings.XMPrintToPrinter, 0);
    EXPECT_EQ(state.settings.XMPrintToXML, 1);
    EXPECT_EQ(state.XmlFolder, dir.path() + QLatin1Char('/'));
}

TEST(FilterReportWindow, OptionsReachTheDialog) {
    // An empty ReportFormat shows Summary checked, and ExcelFileChosen with XMPrintToFile = 1
    // shows Excel checked.
    AppState state;
    state.settings.XMPrintToFile = 1;
    state.settings.ReportFormat = QString();
    FakeUi ui;
    FilterReportDialog model(state, ui, Clock);
    model.ExcelFileChosen = true;
    model.open();
    desktop::FilterReportWindow window(model);
    ShowActive(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Report Options"));
    EXPECT_TRUE(Find<QRadioButton>(window, "OptExcel")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(window, "OptSummary")->isChecked());
    testing::SaveScreenshot(window, QStringLiteral("FilterReport"));

    // Detail is stored as "D". Printer output sets XMPrintToPrinter to 1, clears XMPrintToFile and
    // turns ExcelOutput off, and no prompt is shown.
    ClickOption(Find<QRadioButton>(window, "OptDetail"));
    ClickOption(Find<QRadioButton>(window, "OptPrinter"));
    QTest::mouseClick(Find<QPushButton>(window, "CmdOK"), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(state.settings.ReportFormat, QStringLiteral("D"));
    EXPECT_EQ(state.settings.XMPrintToPrinter, 1);
    EXPECT_EQ(state.settings.XMPrintToFile, 0);
    EXPECT_FALSE(model.ExcelOutput);
    EXPECT_TRUE(ui.shown.empty());
}

// ---- Progress ----

TEST(ProgressWindow, ShowsCaptionAndCountCentredAndIsReused) {
    desktop::ProgressWindow progress;
    // The window is driven through the platform::Progress interface, as non-UI code would drive
    // it, while the QWidget side is checked directly. The caption is used both as the window title
    // and as the label text.
    platform::Progress& seam = progress;
    seam.setMaximum(0);
    seam.setCaption(QStringLiteral("Reading Cards ..."));
    seam.show();
    EXPECT_TRUE(seam.isShown());
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("Reading Cards ..."));
    EXPECT_EQ(Find<QLabel>(progress, "LblCaption")->text(), QStringLiteral("Reading Cards ..."));
    const QRect screen = progress.screen()->geometry();
    // Centred means within 2 pixels of the screen centre, measured on the frame geometry.
    EXPECT_LE(std::abs(progress.frameGeometry().center().x() - screen.center().x()), 2);
    EXPECT_LE(std::abs(progress.frameGeometry().center().y() - screen.center().y()), 2);

    seam.setMaximum(250);
    // processEvents after each step lets the bar and the count label repaint as they would during
    // a long read.
    for (int i = 1; i <= 120; ++i) {
        seam.setValue(i);
        seam.processEvents();
    }
    auto* bar = Find<QProgressBar>(progress, "PBar");
    EXPECT_EQ(bar->maximum(), 250);
    EXPECT_EQ(bar->value(), 120);
    // The count is written under the bar, not on it, so no style can hide it.
    EXPECT_EQ(Find<QLabel>(progress, "LblCount")->text(), QStringLiteral("120 of 250"));
    testing::SaveScreenshot(progress, QStringLiteral("Progress"));

    // Calling QWidget::close directly bypasses the interface's close(), and the window must ignore
    // it. Only the interface close hides the window, and show() then reuses the same window with a
    // new caption.
    progress.QWidget::close();  // the user cannot close it
    EXPECT_TRUE(progress.isVisible());
    seam.close();
    EXPECT_FALSE(seam.isShown());
    EXPECT_FALSE(progress.isVisible());

    seam.setCaption(QStringLiteral("Reading sales ..."));
    seam.show();
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("Reading sales ..."));
    seam.close();
}

// ---- DataSource ----

struct DataSourceRig {
    // dir is declared first, so it exists before the constructor builds paths into it and is
    // destroyed after everything that uses those paths.
    QTemporaryDir dir;
    AppState state;
    FakeUi ui;
    // Points to the fake ODBC after its ownership has moved into the CompanyFile; it stays usable
    // only while file is alive.
    testing::FakeOdbc* odbc = nullptr;
    std::unique_ptr<CompanyFile> file;

    explicit DataSourceRig(QStringList drivers) {
        state.UserStorePath = dir.filePath(QStringLiteral("user-settings.ini"));
        StoreShortDateFormat(state, QStringLiteral("dd/MM/yyyy"));
        state.connection.Mode = QStringLiteral("Direct");
        state.connection.DataFile = dir.filePath(QStringLiteral("Kowhai.myo"));
        state.connection.Driver = QStringLiteral("MYOB Sample Company File (SQLite3)");
        state.connection.Password = QStringLiteral("s3cret");
        state.connection.HostExePath = QStringLiteral("/opt/myob/MYOBP.exe");
        state.company.CompanyName = QStringLiteral("Kowhai Valley Foods Ltd");
        auto fake = std::make_unique<testing::FakeOdbc>();
        // Each driver name is registered with an empty second member.
        for (const QString& d : drivers) fake->driverList.push_back({d, {}});
        odbc = fake.get();
        file = std::make_unique<CompanyFile>(state, ui, std::move(fake));
    }
};

TEST(DataSourceWindow, FieldsReachTheDialogAndEnterCloses) {
    // Three drivers are installed, but the test expects only two listed, without the plain
    // "SQLite3" entry. The current choice is the driver already stored in the connection. LblFile
    // shows only the file name, the user field starts as "Administrator" and the password is
    // masked.
    DataSourceRig rig({QStringLiteral("SQLite3"), QStringLiteral("MYOB ODBC v19"),
                       QStringLiteral("MYOB Sample Company File (SQLite3)")});
    DataSourceDialog model(rig.state, *rig.file, rig.ui);
    model.load();
    desktop::DataSourceWindow window(model);
    ShowActive(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("MYOB Connection"));
    EXPECT_TRUE(Find<QRadioButton>(window, "OptClassic")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(window, "OptCloud")->isVisible());
    EXPECT_FALSE(Find<QRadioButton>(window, "OptLocal")->isVisible());
    auto* user = Find<QLineEdit>(window, "txtUID");
    auto* password = Find<QLineEdit>(window, "txtPWD");
    auto* drivers = Find<QComboBox>(window, "cboDrivers");
    EXPECT_EQ(user->text(), QStringLiteral("Administrator"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(drivers->count(), 2);
    EXPECT_EQ(drivers->currentText(), QStringLiteral("MYOB Sample Company File (SQLite3)"));
    EXPECT_EQ(Find<QLineEdit>(window, "txtDatabase")->text(), rig.state.connection.DataFile);
    EXPECT_EQ(Find<QLabel>(window, "LblName")->text(), QStringLiteral("Kowhai Valley Foods Ltd"));
    EXPECT_EQ(Find<QLabel>(window, "LblFile")->text(), QStringLiteral("Kowhai.myo"));
    EXPECT_TRUE(Find<QPushButton>(window, "CmdTest")->isEnabled());
    EXPECT_EQ(Find<QPushButton>(window, "Command2")->text(), QStringLiteral("Help"));
    testing::SaveScreenshot(window, QStringLiteral("DataSource"));

    // Return in the user field acts as Close. It stores "Clerk" and the driver at combo index 0,
    // keeps the stored password and makes exactly one connection attempt.
    user->setFocus();
    user->selectAll();
    QTest::keyClicks(user, QStringLiteral("Clerk"));
    drivers->setCurrentIndex(0);
    QTest::keyClick(user, Qt::Key_Return);  // Enter acts as Close
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(rig.state.connection.UserId, QStringLiteral("Clerk"));
    EXPECT_EQ(rig.state.connection.Driver, QStringLiteral("MYOB ODBC v19"));
    EXPECT_EQ(rig.state.connection.Password, QStringLiteral("s3cret"));
    EXPECT_EQ(rig.odbc->log->connectionStrings.size(), 1);  // Close reconnects
}

TEST(DataSourceWindow, BrowseAndMyoxRefusalShowInTheWindow) {
    DataSourceRig rig({QStringLiteral("MYOB ODBC v19")});
    DataSourceDialog model(rig.state, *rig.file, rig.ui);
    model.load();
    desktop::DataSourceWindow window(model);
    ShowActive(window);
    // The queued path answers the Browse file request, filling the database field with the full
    // path and the label with the file name alone.
    rig.ui.files.push_back(rig.dir.filePath(QStringLiteral("Other.MYOX")));
    QTest::mouseClick(Find<QPushButton>(window, "CmdBrsData"), Qt::LeftButton);
    EXPECT_EQ(Find<QLineEdit>(window, "txtDatabase")->text(),
              rig.dir.filePath(QStringLiteral("Other.MYOX")));
    EXPECT_EQ(Find<QLabel>(window, "LblFile")->text(), QStringLiteral("Other.MYOX"));

    // A .MYOX file is refused with "Wrong file type". The window stays open and no connection
    // string is logged.
    QTest::mouseClick(Find<QPushButton>(window, "Exit"), Qt::LeftButton);
    ASSERT_FALSE(rig.ui.messages().empty());
    EXPECT_EQ(rig.ui.messages().back().title, QStringLiteral("Wrong file type"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(rig.odbc->log->connectionStrings.isEmpty());
}

TEST(DataSourceWindow, WithoutACompanyFileDriverTestIsDisabled) {
    // With only the "SQLite3" driver installed, the driver list is empty and Test is disabled.
    // Exit still accepts the window, and the stored data file ends up empty.
    DataSourceRig rig({QStringLiteral("SQLite3")});
    DataSourceDialog model(rig.state, *rig.file, rig.ui);
    model.load();
    desktop::DataSourceWindow window(model);
    ShowActive(window);
    EXPECT_FALSE(Find<QPushButton>(window, "CmdTest")->isEnabled());
    EXPECT_EQ(Find<QComboBox>(window, "cboDrivers")->count(), 0);
    testing::SaveScreenshot(window, QStringLiteral("DataSource-nodriver"));
    QTest::mouseClick(Find<QPushButton>(window, "Exit"), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(rig.state.connection.DataFile.isEmpty());
}

// ---- Registration ----

TEST(SelectionWindows, TheDesktopUserInterfaceShowsEachDialogInItsWindow) {
    // Registration is what lets dialog models open their desktop windows through WidgetUi.
    desktop::RegisterSelectionDialogs();
    // A main window in the top left corner: the dialogs still open in the middle of the screen.
    QWidget mainWindow;
    // The small main window sits in the screen's top-left corner, so a dialog centred on its
    // parent would be easy to tell apart from one centred on the screen.
    mainWindow.setGeometry(0, 0, 200, 150);
    mainWindow.show();
    desktop::WidgetUi widgets(&mainWindow);
    Settings settings;
    FakeUi ui;
    FilterTickBoxesDialog tick(settings, widgets);
    tick.addEntry(QStringLiteral("Tui Corner Ohakune"), 4);
    tick.addEntry(QStringLiteral("Tui Corner Raglan"), 5);
    QString heading;
    // singleShot(0) fires on the next pass of the event loop, which is the modal loop started by
    // run(). The lambda therefore finds the dialog as the active modal widget, checks that it is
    // centred on the available screen area, and ticks all entries before pressing OK.
    QTimer::singleShot(0, [&] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        heading = Find<QLabel>(*window, "LblHeading")->text();
        // The selection dialogs open in the middle of the screen.
        const QRect screen = window->screen()->availableGeometry();
        EXPECT_LE(std::abs(window->geometry().center().x() - screen.center().x()), 2);
        EXPECT_LE(std::abs(window->geometry().center().y() - screen.center().y()), 2);
        QTest::mouseClick(Find<QPushButton>(*window, "CmdAll"), Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>(*window, "CmdOK"), Qt::LeftButton);
    });
    // The heading is set after the timer is scheduled but before run(), and the window shows it,
    // so the heading is read when the window opens.
    tick.Heading = QStringLiteral("Select Invoices");
    EXPECT_TRUE(tick.run());
    EXPECT_EQ(heading, QStringLiteral("Select Invoices"));
    EXPECT_EQ(tick.TickedCount, 2);

    Filter2Dialog group;
    group.addGroup(QStringLiteral("Tui Corner Stores"), 1);
    // Escape on the group window makes run() return false and leaves OK false.
    QTimer::singleShot(0, [] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        QTest::keyClick(window, Qt::Key_Escape);
    });
    EXPECT_FALSE(group.run(widgets));
    EXPECT_FALSE(group.OK);
}

}  // namespace
}  // namespace qm
