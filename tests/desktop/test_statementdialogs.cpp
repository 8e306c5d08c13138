/*
 * Tests the desktop windows for statement date ranges, formats, bottom text, printer choice and
 * file details. Each window is built over its model, with a fake UI and, where needed, fake
 * printers and a fixed clock. A final test covers the registry that lets WidgetUi show a dialog
 * model in its own window. The helpers build a clock and a PeriodInput, find widgets by name, show
 * a window active so focus moves as for a user, and replace a field's text by key input. Tests
 * queue the fake UI's answers (inputs, buttons, files) before the action that asks for them, then
 * read the model's result() or settings once the window closes.
 */
#include "desktop/daterangemthwindow.h"
#include "desktop/daterangewindow.h"
#include "desktop/filepathwindow.h"
#include "desktop/formatswindow.h"
#include "desktop/selectprinterwindow.h"
#include "desktop/statementdialogs.h"
#include "desktop/textentrywindow.h"
#include "desktop/widgetui.h"
#include "fakes/fakeprinters.h"
#include "fakes/fakeui.h"
#include "screenshots.h"
#include "statements/layout.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace qm {
namespace {

using testing::FakeUi;

platform::FixedClock TestClock() {
    // Each call returns a fresh fixed clock; each test keeps its own copy in a local const for the
    // model.
    return platform::FixedClock(QDateTime(QDate(2026, 12, 13), QTime(10, 30)));
}

PeriodInput Input(int firstMonth, int currentYear) {
    // Only the first month of the financial year and the current financial year are set; every
    // other field keeps its default.
    PeriodInput input;
    input.FirstMonth = firstMonth;
    input.CurrentFinancialYear = currentYear;
    return input;
}

template <typename T>
T* Find(QWidget& window, const char* name) {
    T* widget = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Shows the window and makes it the active one, so focus moves as for a user.
void ShowActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

void ReplaceText(QLineEdit* edit, const QString& text) {
    // The field is emptied with Select All and Delete key presses, then retyped, so the change
    // arrives as key input rather than through setText.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

TEST(DateRangeWindow, CompletesATypedDayAndEnterPressesOk) {
    FakeUi ui;
    const auto clock = TestClock();
    DateRangeDialog model(Input(4, 2025), ui, clock);
    desktop::DateRangeWindow window(model);
    ShowActive(window);
    auto* from = Find<QLineEdit>(window, "TxtFromDate");
    auto* to = Find<QLineEdit>(window, "TxtToDate");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Date Range"));
    EXPECT_EQ(Find<QPushButton>(window, "CmdOkay")->text(), QStringLiteral("&OK"));
    EXPECT_EQ(Find<QPushButton>(window, "CmdCancel")->text(), QStringLiteral("C&ancel"));
    // The from-date starts on the first day of the clock's month.
    EXPECT_EQ(from->text(), QStringLiteral("01/12/2026"));
    testing::SaveScreenshot(window, QStringLiteral("DateRange"));

    // Return completes a short entry to a two-digit day and month and a four-digit year. It then
    // moves focus to the to-date instead of closing the window.
    ReplaceText(from, QStringLiteral("1/6/25"));
    QTest::keyClick(from, Qt::Key_Return);
    EXPECT_EQ(from->text(), QStringLiteral("01/06/2025"));
    EXPECT_TRUE(to->hasFocus());
    EXPECT_TRUE(window.isVisible());

    QTest::keyClicks(to, QStringLiteral("7"));
    // Return in the to-date is the step that accepts. The financial year then starts on day 1 of
    // month 4 of the given year.
    QTest::keyClick(to, Qt::Key_Return);
    EXPECT_EQ(to->text(), QStringLiteral("07/06/2025"));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(model.result().OK);
    EXPECT_EQ(model.result().PeriodFrom, QStringLiteral("01/06/2025"));
    EXPECT_EQ(model.result().PeriodTo, QStringLiteral("07/06/2025"));
    EXPECT_EQ(model.result().FinancialYearStart, QStringLiteral("01/04/2025"));
    EXPECT_TRUE(ui.shown.empty());
}

TEST(DateRangeWindow, LeavingAFieldChecksItAndOkTakesToday) {
    FakeUi ui;
    const auto clock = TestClock();
    DateRangeDialog model(Input(4, 2027), ui, clock);
    desktop::DateRangeWindow window(model);
    ShowActive(window);
    auto* from = Find<QLineEdit>(window, "TxtFromDate");

    // November has no 31st, so Tab raises the "Date error" input. The fake answers it with the
    // queued value, which is then shown completed in the field.
    ReplaceText(from, QStringLiteral("31/11/2026"));
    ui.inputs.push_back(QStringLiteral("1/11/2026"));
    QTest::keyClick(from, Qt::Key_Tab);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].input.title, QStringLiteral("Date error"));
    EXPECT_EQ(from->text(), QStringLiteral("01/11/2026"));

    // The to-date was never touched, so OK takes the clock's day as the end of the period.
    QTest::mouseClick(Find<QPushButton>(window, "CmdOkay"), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(model.result().PeriodTo, QStringLiteral("13/12/2026"));
}

TEST(DateRangeWindow, TheDateErrorInputBoxOfTheDesktopReplacesTheField) {
    desktop::WidgetUi widgets;
    const auto clock = TestClock();
    DateRangeDialog model(Input(4, 2027), widgets, clock);
    desktop::DateRangeWindow window(model);
    // With the window as parent, the real input box opens modally over it. The timer lambda checks
    // that the box starts with the rejected text, answers it, and then the completed answer
    // replaces the field.
    widgets.setParentWindow(&window);
    ShowActive(window);
    auto* from = Find<QLineEdit>(window, "TxtFromDate");
    ReplaceText(from, QStringLiteral("31/11/2026"));

    QString prompt;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box, &window);
        prompt = box->windowTitle();
        auto* answer = box->findChild<QLineEdit*>();
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->text(), QStringLiteral("31/11/2026"));
        answer->setText(QStringLiteral("2/11/2026"));
        QTest::keyClick(answer, Qt::Key_Return);
    });
    QTest::keyClick(from, Qt::Key_Tab);
    EXPECT_EQ(prompt, QStringLiteral("Date error"));
    EXPECT_EQ(from->text(), QStringLiteral("02/11/2026"));
    // The focus moved on to the to-date as the user asked.
    EXPECT_EQ(window.focusWidget(), Find<QLineEdit>(window, "TxtToDate"));
}

TEST(DateRangeWindow, CancelDoesNotCheckTheField) {
    FakeUi ui;
    const auto clock = TestClock();
    DateRangeDialog model(Input(4, 2027), ui, clock);
    desktop::DateRangeWindow window(model);
    ShowActive(window);
    // Even with an impossible date in the field, Cancel raises no prompt, so leaving the field
    // through Cancel does not check it.
    ReplaceText(Find<QLineEdit>(window, "TxtFromDate"), QStringLiteral("99/99/9999"));
    QTest::mouseClick(Find<QPushButton>(window, "CmdCancel"), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_FALSE(model.result().OK);
}

TEST(DateRangeWindow, AToDateBeforeTheFromDateKeepsTheWindowOpen) {
    FakeUi ui;
    const auto clock = TestClock();
    DateRangeDialog model(Input(4, 2027), ui, clock);
    desktop::DateRangeWindow window(model);
    ShowActive(window);
    // The from-date defaults to the first of the clock's month, and this to-date falls before it.
    // OK therefore refuses, keeps the window open and leaves the result not OK.
    ReplaceText(Find<QLineEdit>(window, "TxtToDate"), QStringLiteral("30/11/2026"));
    QTest::mouseClick(Find<QPushButton>(window, "CmdOkay"), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(model.result().OK);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

TEST(DateRangeMthWindow, TheListsReachTheModel) {
    FakeUi ui;
    const auto clock = TestClock();
    // First month 7 gives years ending in June and month lists starting at July. Four years are
    // offered, with index 1 selected.
    DateRangeMthDialog model(Input(7, 2025), ui, clock);
    desktop::DateRangeMthWindow window(model);
    ShowActive(window);
    auto* years = Find<QComboBox>(window, "CmbFinYear");
    auto* fromMonth = Find<QComboBox>(window, "FromMth");
    auto* toMonth = Find<QComboBox>(window, "ToMth");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Date Range"));
    EXPECT_EQ(Find<QLabel>(window, "LblPrompt")->text(),
              QStringLiteral("Select the dates you require"));
    ASSERT_EQ(years->count(), 4);
    EXPECT_EQ(years->itemText(0), QStringLiteral("Year ending June 2026"));
    EXPECT_EQ(years->currentIndex(), 1);
    EXPECT_EQ(fromMonth->itemText(0), QStringLiteral("July"));
    EXPECT_EQ(toMonth->count(), 12);
    EXPECT_TRUE(fromMonth->isEnabled());
    testing::SaveScreenshot(window, QStringLiteral("DateRangeMth"));

    // Index 8 counted from July is March. The results show that the selected year runs from July
    // 2024, so the period ends on the last day of March 2025.
    toMonth->setCurrentIndex(8);  // March
    QTest::mouseClick(Find<QPushButton>(window, "CmdOkay"), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(model.result().PeriodFrom, QStringLiteral("01/07/2024"));
    EXPECT_EQ(model.result().PeriodTo, QStringLiteral("31/03/2025"));
}

TEST(DateRangeMthWindow, StatementDateOnlyDisablesTheFromMonth) {
    FakeUi ui;
    const auto clock = TestClock();
    PeriodInput input = Input(4, 2026);
    // Asking for a statement date only disables the from-month list; Escape still rejects the
    // window.
    input.StatementDateOnly = true;
    DateRangeMthDialog model(input, ui, clock);
    desktop::DateRangeMthWindow window(model);
    ShowActive(window);
    EXPECT_FALSE(Find<QComboBox>(window, "FromMth")->isEnabled());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_FALSE(model.result().OK);
}

TEST(FormatsWindow, TheControlsReachTheModel) {
    FakeUi ui;
    Settings settings;
    settings.PTLines = 78;
    // The layout is reset for format 2 before the window opens, so the combo starts on "Invoice
    // Statement No 2" out of five formats.
    ResetLayout(settings, 2);
    settings.StatementFormat = 2;
    FormatsDialog model(settings, ui);
    QList<int> topics;
    model.setHelpHandler([&](int topic) { topics << topic; });
    desktop::FormatsWindow window(model);
    ShowActive(window);
    auto* formats = Find<QComboBox>(window, "CmbFormats");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Format Selection"));
    EXPECT_EQ(formats->count(), 5);
    EXPECT_EQ(formats->currentText(), QStringLiteral("Invoice Statement No 2"));
    EXPECT_EQ(Find<QPushButton>(window, "CmdReset")->text(), QStringLiteral("Reset"));
    testing::SaveScreenshot(window, QStringLiteral("Formats"));

    // Sample passes the help topic for the chosen format to the help handler, and the test expects
    // topic 230 for index 3.
    formats->setCurrentIndex(3);
    QTest::mouseClick(Find<QPushButton>(window, "CmdSample"), Qt::LeftButton);
    EXPECT_EQ(topics, QList<int>({230}));

    // The queued Yes answers the single "Just Checking" confirmation. OK then stores format 4, one
    // above the combo index, and the layout value DateTab that the test expects.
    ui.buttons.push_back(platform::Button::Yes);
    QTest::mouseClick(Find<QPushButton>(window, "CmdOK"), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(settings.StatementFormat, 4);
    EXPECT_EQ(settings.DateTab, 10);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Just Checking"));
}

TEST(TextEntryWindow, TheControlsReachTheModel) {
    Settings settings;
    settings.BottomText = QStringLiteral("Thank you for your business");
    settings.BottomTextJustify = QStringLiteral("Centre");
    TextEntryDialog model(settings);
    desktop::TextEntryWindow window(model);
    ShowActive(window);
    auto* text = Find<QLineEdit>(window, "TxtBottom");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Text Entry"));
    EXPECT_EQ(text->text(), settings.BottomText);
    EXPECT_TRUE(Find<QRadioButton>(window, "OptCentre")->isChecked());
    testing::SaveScreenshot(window, QStringLiteral("TextEntry"));

    ReplaceText(text, QStringLiteral("Payment due on the 20th"));
    // Return in the text field accepts the window and stores both the new text and the
    // justification "Left".
    QTest::mouseClick(Find<QRadioButton>(window, "OptLeft"), Qt::LeftButton);
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(settings.BottomText, QStringLiteral("Payment due on the 20th"));
    EXPECT_EQ(settings.BottomTextJustify, QStringLiteral("Left"));
}

TEST(SelectPrinterWindow, TheListReachesTheModel) {
    FakeUi ui;
    testing::FakePrinterCatalog printers;
    // The window lists the catalog's printers and then a "PDF file" entry, and the default printer
    // "Warehouse" starts selected at row 1.
    printers.names = {QStringLiteral("Office_Laser"), QStringLiteral("Warehouse")};
    printers.defaultName = QStringLiteral("Warehouse");
    SelectPrinterDialog model(printers, ui, QString());
    desktop::SelectPrinterWindow window(model);
    ShowActive(window);
    auto* list = Find<QListWidget>(window, "lstPrinters");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Printer Selection"));
    EXPECT_EQ(Find<QPushButton>(window, "cmdCancel")->text(), QStringLiteral("Cancel"));
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("PDF file"));
    EXPECT_EQ(list->currentRow(), 1);
    testing::SaveScreenshot(window, QStringLiteral("SelectPrinter"));

    // Choosing a real printer gives a print count of 1.
    list->setCurrentRow(0);
    QTest::mouseClick(Find<QPushButton>(window, "cmdOK"), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(model.result().PrinterName, QStringLiteral("Office_Laser"));
    EXPECT_EQ(model.result().PrintCount, 1);
}

TEST(SelectPrinterWindow, ThePdfEntryStaysOpenUntilAFileIsChosen) {
    FakeUi ui;
    testing::FakePrinterCatalog printers;
    // With an empty catalog only the PDF entry is listed.
    SelectPrinterDialog model(printers, ui, QString());
    desktop::SelectPrinterWindow window(model);
    ShowActive(window);
    auto* list = Find<QListWidget>(window, "lstPrinters");
    ASSERT_EQ(list->count(), 1);
    list->setCurrentRow(0);
    // A nullopt answer stands for a cancelled file prompt, so OK keeps the window open. The next
    // OK gets a path, accepts the window and stores that path as the PDF file.
    ui.files.push_back(std::nullopt);
    QTest::mouseClick(Find<QPushButton>(window, "cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    ui.files.push_back(QStringLiteral("/tmp/out.pdf"));
    QTest::mouseClick(Find<QPushButton>(window, "cmdOK"), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(model.result().PdfFile, QStringLiteral("/tmp/out.pdf"));
}

TEST(FilePathWindow, TheFieldsAndButtonsReachTheModel) {
    FakeUi ui;
    FileDetails details{QStringLiteral("/srv/reports/"), QStringLiteral("Group.xls"),
                        QStringLiteral("EXCEL"), 2003};
    FilePathDialog model(details, ui);
    desktop::FilePathWindow window(model);
    ShowActive(window);
    auto* path = Find<QLineEdit>(window, "TxtPath");
    auto* name = Find<QLineEdit>(window, "TxtRptFile");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("File Details"));
    EXPECT_EQ(path->text(), QStringLiteral("/srv/reports/"));
    EXPECT_EQ(name->text(), QStringLiteral("Group.xls"));
    testing::SaveScreenshot(window, QStringLiteral("FilePath"));

    // ChgFile splits the chosen path into a folder with a trailing '/' and a file name.
    ui.files.push_back(QStringLiteral("/home/clerk/Group 2.xls"));
    QTest::mouseClick(Find<QPushButton>(window, "ChgFile"), Qt::LeftButton);
    EXPECT_EQ(path->text(), QStringLiteral("/home/clerk/"));
    EXPECT_EQ(name->text(), QStringLiteral("Group 2.xls"));

    // A folder typed without a trailing '/' gets one added when Exit stores the details.
    ReplaceText(path, QStringLiteral("/home/clerk/out"));
    QTest::mouseClick(Find<QPushButton>(window, "CmdExit"), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(details.FileFolder, QStringLiteral("/home/clerk/out/"));
    EXPECT_EQ(details.FileName, QStringLiteral("Group 2.xls"));
}

TEST(StatementDialogs, TheDesktopUserInterfaceShowsEachDialogInItsWindow) {
    // After registration, showDialog finds the window for each model type and runs it modally. The
    // timer lambda fills in the window and presses OK inside that modal loop.
    desktop::RegisterStatementDialogs();
    desktop::WidgetUi widgets;
    Settings settings;
    settings.BottomTextJustify = QStringLiteral("Left");
    TextEntryDialog model(settings);

    QString shownTitle;
    QTimer::singleShot(0, [&] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        shownTitle = window->windowTitle();
        auto* text = Find<QLineEdit>(*window, "TxtBottom");
        ReplaceText(text, QStringLiteral("Shown by the registry"));
        QTest::mouseClick(Find<QPushButton>(*window, "CmdOK"), Qt::LeftButton);
    });
    EXPECT_TRUE(widgets.showDialog(model));
    EXPECT_EQ(shownTitle, QStringLiteral("Text Entry"));
    EXPECT_EQ(settings.BottomText, QStringLiteral("Shown by the registry"));

    // Escape closes a modal window as Cancel.
    FakeUi ui;
    FormatsDialog formats(settings, ui);
    // Escape closes the formats window as Cancel, so showDialog returns false and the model is not
    // accepted.
    QTimer::singleShot(0, [] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        QTest::keyClick(window, Qt::Key_Escape);
    });
    EXPECT_FALSE(widgets.showDialog(formats));
    EXPECT_FALSE(formats.accepted());
}

}  // namespace
}  // namespace qm
