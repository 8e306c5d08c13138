/*
 * Tests the desktop main window over MainCommands and CompanyFile. It covers the title, status
 * bar, menus and shortcuts, and the checks Statements makes before running. It also covers the
 * Company Information month arithmetic, the save question on close and the shortening of long
 * names. Most tests use FakeUi, which records each message and dialog and answers from a queue of
 * buttons. A derived fixture points the connection at a missing company file through the real
 * SQLite ODBC driver, and one test uses the real WidgetUi with a timer that answers its message
 * boxes.
 */
#include "commands/appstate.h"
#include "commands/maincommands.h"
#include "connection/companyfile.h"
#include "connection/sqlitefixture.h"
#include "desktop/mainwindow.h"
#include "desktop/widgetui.h"
#include "fakes/fakeui.h"
#include "screenshots.h"
#include "shell/help.h"
#include "shell/settingsfile.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace qm;
using namespace qm::testing;

namespace {

// Builds the company file, the commands and the window in that order, each taking the one before,
// and shows the window so its load step has run before each test body.
struct MainWindowFixture : ::testing::Test {
    QTemporaryDir dir;
    AppState state;
    FakeUi ui;
    // Held by pointer so Configure can change state before these are built, and so destruction
    // runs window, commands, file, the reverse of creation.
    std::unique_ptr<CompanyFile> file;
    std::unique_ptr<MainCommands> commands;
    std::unique_ptr<desktop::MainWindow> window;

    void SetUp() override {
        // No connection details: the load step must not try to connect.
        state.DataFolder = dir.path();
        state.settings.StatementFormat = 1;
        state.settings.GroupBoxText = QStringLiteral("Group");
        state.settings.StoreBoxText = QStringLiteral("Business Type");
        // Configure runs before anything is built. A GTEST_SKIP inside it returns only from
        // Configure, so SetUp checks IsSkipped itself and leaves the pointers empty.
        Configure();
        if (IsSkipped())
            return;
        file = std::make_unique<CompanyFile>(state, ui);
        commands = std::make_unique<MainCommands>(state, *file, ui, nullptr);
        window = std::make_unique<desktop::MainWindow>(*commands);
        window->showAndLoad();
    }

    // Settles what the program starts with before the window loads.
    virtual void Configure() {}
};

}  // namespace

TEST_F(MainWindowFixture, ShowsTitleLabelVersionAndMenusInOrder) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillmere"));
    EXPECT_FALSE(state.Connected);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Label5"))->text(),
              QStringLiteral("Quillmere"));
    // Gathers every label in the status bar, so the checks below find their texts without relying
    // on their order.
    const auto labels = window->statusBar()->findChildren<QLabel*>();
    QStringList statusTexts;
    for (const QLabel* label : labels) statusTexts << label->text();
    EXPECT_TRUE(statusTexts.contains(MainCommands::StatusText()));
    EXPECT_TRUE(MainCommands::StatusText().startsWith(QStringLiteral("Quillmere v")));

    // A fresh start without a company file says how to connect.
    EXPECT_TRUE(
        window->findChild<QWidget*>(QStringLiteral("FrameConnect"))->isVisibleTo(window.get()));
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("LblConnect"))
                    ->text()
                    .contains(QStringLiteral("Setup / MYOB Connection")));
    EXPECT_TRUE(statusTexts.contains(QStringLiteral("Not connected: no company file chosen")))
        << statusTexts.join(u'|').toStdString();

    QStringList menus;
    // Mnemonic ampersands are stripped so the titles compare as plain words.
    for (QAction* action : window->menuBar()->actions()) menus << action->text().remove(u'&');
    EXPECT_EQ(menus, (QStringList{QStringLiteral("File"), QStringLiteral("Setup"),
                                  QStringLiteral("Help")}));
    QStringList setup;
    // Index 1 is the Setup menu, as the order checked just above shows.
    for (QAction* action : window->menuBar()->actions()[1]->menu()->actions())
        setup << action->objectName();
    setup.removeAll(QString());  // the separator
    EXPECT_EQ(setup, (QStringList{QStringLiteral("MnuCompany"), QStringLiteral("MnuFormat"),
                                  QStringLiteral("MnuData"), QStringLiteral("MnuPrefs"),
                                  QStringLiteral("MnuMail")}));
    SaveScreenshot(*window, QStringLiteral("main-window"));
}

TEST_F(MainWindowFixture, StatementsChecksTheFormatBeforeTheGroups) {
    state.Connected = true;  // the checks of a connected program
    // Format 0 counts as none chosen and the blank-only group text as no group. The format must be
    // reported first and alone.
    state.settings.StatementFormat = 0;
    state.settings.GroupBoxText = QStringLiteral("   ");
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("CmdStatements")),
                      Qt::LeftButton);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Select a format"));
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Please select a Statement Format\r\n\r\n"
                                                    "Use Setup / Statement Formats\r\n\r\n"));
    // After the message the Formats dialog opens, and by then the report code is already GRST.
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().dialogName, QStringLiteral("Formats"));
    EXPECT_EQ(state.ReportCode, QStringLiteral("GRST"));

    // With a format, blank group definitions lead to the preferences.
    state.settings.StatementFormat = 2;
    // With a format chosen, the whitespace-only group text is the next check to fail.
    ui.shown.clear();
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("CmdStatements")),
                      Qt::LeftButton);
    // (Unconnected, the preferences' custom-list query then reports its failure too.)
    ASSERT_GE(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Setting up Preferences"));
    EXPECT_EQ(ui.shown.back().dialogName, QStringLiteral("Preferences"));
}

TEST_F(MainWindowFixture, CompanyInformationSetsTheFirstMonthAfterTheChosenLastMonth) {
    // Index 0 is left empty so month numbers 1 to 12 index the names directly.
    state.LongMonthName = {QString(),
                           QStringLiteral("January"),
                           QStringLiteral("February"),
                           QStringLiteral("March"),
                           QStringLiteral("April"),
                           QStringLiteral("May"),
                           QStringLiteral("June"),
                           QStringLiteral("July"),
                           QStringLiteral("August"),
                           QStringLiteral("September"),
                           QStringLiteral("October"),
                           QStringLiteral("November"),
                           QStringLiteral("December")};
    struct Case {
        const char* lastMonth;
        int firstMonth;
    };
    // Each case starts from first month 4, shown as last month 3. Choosing March gives 4, June
    // gives 7, and December wraps round to 1.
    for (const Case c : {Case{"March", 4}, Case{"December", 1}, Case{"June", 7}}) {
        state.settings.FirstMonth = 4;
        CompanyInformationDialog dialog(state);
        EXPECT_EQ(dialog.lastMonth(), 3);  // shown: the month before the first month
        QString error;
        EXPECT_EQ(dialog.applyAnswer(QString::fromLatin1(c.lastMonth), &error),
                  platform::DialogOutcome::Accepted);
        EXPECT_EQ(state.settings.FirstMonth, c.firstMonth) << c.lastMonth;
    }
    CompanyInformationDialog cancelled(state);
    // The first month is set to 9 after the dialog is built; a Cancel answer is rejected and must
    // leave it at 9.
    state.settings.FirstMonth = 9;
    EXPECT_EQ(cancelled.applyAnswer(QStringLiteral("Cancel"), nullptr),
              platform::DialogOutcome::Rejected);
    EXPECT_EQ(state.settings.FirstMonth, 9);
}

TEST_F(MainWindowFixture, MailSettingsOpensItsDialog) {
    // The Setup menu's MnuMail action goes through the commands, which ask the UI for the
    // MailSettings dialog.
    window->findChild<QAction*>(QStringLiteral("MnuMail"))->trigger();
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().dialogName, QStringLiteral("MailSettings"));
}

TEST_F(MainWindowFixture, AltSAndAltIAreTheTwoCommandsShortcuts) {
    EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("CmdStatements"))->text(),
              QStringLiteral("&Statements"));
    EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("CmdInvoices"))->text(),
              QStringLiteral("&Invoices"));
    // No menu takes Alt+S or Alt+I away from them.
    for (QAction* action : window->menuBar()->actions()) {
        EXPECT_FALSE(action->text().contains(QStringLiteral("&S"), Qt::CaseInsensitive));
        EXPECT_FALSE(action->text().contains(QStringLiteral("&I"), Qt::CaseInsensitive));
    }
    EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("CmdStatements"))->shortcut(),
              QKeySequence(Qt::ALT | Qt::Key_S));
    EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("CmdInvoices"))->shortcut(),
              QKeySequence(Qt::ALT | Qt::Key_I));
    // The mnemonics are the buttons' shortcuts (Alt+S, Alt+I), taken by nothing else above.
}

TEST_F(MainWindowFixture, CloseBoxAsksToSaveChangedSettings) {
    // The settings file is expected in the data folder under SettingsFileName.
    const QString settingsFile = dir.filePath(SettingsFileName());
    // Nothing changed: the window closes without a question.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_FALSE(QFile::exists(settingsFile));

    // Changed: Cancel keeps the program open, No forgets, Yes saves as Exit does.
    state.settings.FirstMonth = 7;
    // Changing the first month and the data file marks the settings as changed, and both values
    // are looked for in the saved file.
    state.connection.DataFile = QStringLiteral("/srv/Company Files/Clearwater.db");
    struct Case {
        platform::Button answer;
        bool closes;
        bool saved;
    };
    // Each pass queues one answer for the save question. The order matters: Cancel and No leave
    // the settings changed so the next pass asks again, while Yes saves them and comes last.
    for (const Case c :
         {Case{platform::Button::Cancel, false, false}, Case{platform::Button::No, true, false},
          Case{platform::Button::Yes, true, true}}) {
        window->show();
        ui.shown.clear();
        ui.buttons.push_back(c.answer);
        // close returns whether the window accepted the close, which is false only for Cancel.
        EXPECT_EQ(window->close(), c.closes);
        EXPECT_EQ(window->isVisible(), !c.closes);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].message.text, QStringLiteral("Save the changes to your settings?"));
        EXPECT_EQ(ui.shown[0].message.buttons, platform::Buttons::YesNoCancel);
        EXPECT_EQ(QFile::exists(settingsFile), c.saved);
    }
    QFile file(settingsFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Read as Latin-1, which is enough because the key and the path checked are plain ASCII.
    const QString text = QString::fromLatin1(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("FirstMonth=7"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("/srv/Company Files/Clearwater.db")));
    // Saving through the close question clears the changed flag as well as writing the file.
    EXPECT_FALSE(commands->settingsChanged());
    // Saved: the next close asks nothing.
    window->show();
    ui.shown.clear();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(MainWindowFixture, LongCompanyNameIsShortenedWithTheWholeNameAsTooltip) {
    const QString name = QStringLiteral(
        "Clearwater Wholesale Fruit and Vegetable Distributors of the Southern Districts Ltd");
    state.company.CompanyName = name;
    // At 360 pixels wide the name cannot fit, so after the refresh the label shows it cut short.
    window->resize(360, window->height());
    window->findChild<QAction*>(QStringLiteral("MnuCompany"))->trigger();  // refreshes
    auto* label = window->findChild<QLabel*>(QStringLiteral("Label5"));
    EXPECT_NE(label->text(), name);
    // U+2026 is the horizontal ellipsis that marks where the name was cut.
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
    EXPECT_EQ(label->toolTip(), name);
    SaveScreenshot(*window, QStringLiteral("main-window-long-name"));
    window->resize(1400, window->height());
    // Widening alone redoes the fit: the whole name returns and the tooltip is cleared, since
    // nothing is hidden any more.
    EXPECT_EQ(label->text(), name);
    EXPECT_TRUE(label->toolTip().isEmpty());
}

namespace {

// The desktop program on a data folder whose company file is missing: the real ODBC driver
// fails at start-up.
struct MissingCompanyFileFixture : MainWindowFixture {
    // Path of a company file that is never created.
    QString missing;

    void Configure() override {
        // Without the driver the real connection failure cannot be reached, so the fixture skips
        // the test instead of failing it.
        const QString driver = SqliteOdbcDriverName();
        if (driver.isEmpty())
            GTEST_SKIP() << "the SQLite ODBC driver is not installed";
        // The path contains a space, which the start-up message must show as typed.
        missing = dir.filePath(QStringLiteral("Company Files/Clearwater Ltd.db"));
        // With Direct mode and a driver set, the load step tries to connect; the test expects it
        // to fail on the missing file.
        state.connection.Mode = QStringLiteral("Direct");
        state.connection.UserId = QStringLiteral("Administrator");
        state.connection.HostExePath = QStringLiteral("/opt/myob/MYOBP.exe");
        state.connection.DataFile = missing;
        state.connection.Driver = driver;
    }
};

}  // namespace

TEST_F(MissingCompanyFileFixture, EachCommandSaysOnceThatItIsNotConnected) {
    // The start-up's connection failure, naming the file as typed.
    ASSERT_EQ(ui.messages().size(), 1u);
    const QString failure = ui.messages()[0].text;
    EXPECT_TRUE(failure.contains(QStringLiteral("The company file ") + missing +
                                 QStringLiteral(" cannot be found.")))
        << failure.toStdString();
    // The path must appear neither URL-encoded nor with a mode=ro option attached.
    EXPECT_FALSE(failure.contains(QStringLiteral("%20")));
    EXPECT_FALSE(failure.contains(QStringLiteral("mode=ro")));
    EXPECT_FALSE(state.Connected);
    // The status bar names the file (shortened in the middle when narrow, whole as tooltip).
    auto* connection = window->findChild<QLabel*>(QStringLiteral("LblConnection"));
    EXPECT_EQ(connection->toolTip(), QStringLiteral("Not connected: ") + missing);
    EXPECT_TRUE(connection->text().startsWith(QStringLiteral("Not connected: ")));
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("LblConnect"))
                    ->text()
                    .contains(QStringLiteral("Setup / MYOB Connection")));
    SaveScreenshot(*window, QStringLiteral("main-window-not-connected"));

    for (const char* name : {"CmdStatements", "CmdInvoices"}) {
        ui.shown.clear();
        // Queues No so each not-connected question is declined and nothing else opens.
        ui.buttons.push_back(platform::Button::No);
        QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(name)),
                          Qt::LeftButton);
        // Exactly one window: no Preferences, Date Range, Group Selection or SQL text.
        ASSERT_EQ(ui.shown.size(), 1u) << name;
        const platform::MessageRequest& message = ui.shown[0].message;
        EXPECT_EQ(ui.shown[0].kind, QStringLiteral("message"));
        EXPECT_EQ(message.title, NotConnectedTitle());
        EXPECT_TRUE(message.text.contains(missing)) << message.text.toStdString();
        EXPECT_TRUE(message.text.endsWith(QStringLiteral("Open Setup / MYOB Connection now?")));
        EXPECT_FALSE(message.text.contains(QStringLiteral("SELECT")));
        EXPECT_EQ(message.buttons, platform::Buttons::YesNo);
        // The message carries the getting-started help context for its Help button.
        EXPECT_EQ(message.helpContext, kHelpGettingStarted);
    }

    // Yes opens Setup / MYOB Connection and nothing else.
    ui.shown.clear();
    // No answer is queued this time, and the test expects the question followed by the DataSource
    // dialog, as a Yes gives.
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("CmdStatements")),
                      Qt::LeftButton);
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].dialogName, QStringLiteral("DataSource"));
}

TEST(NotConnectedMessage, TheDesktopShowsYesNoAndHelpAndHelpShowsItAgain) {
    const QString driver = SqliteOdbcDriverName();
    if (driver.isEmpty())
        GTEST_SKIP() << "the SQLite ODBC driver is not installed";
    QTemporaryDir dir;
    AppState state;
    state.DataFolder = dir.path();
    // Aggregate initialization follows the connection struct's field order: mode, user, an empty
    // third field, data file, host program and driver.
    state.connection = {QStringLiteral("Direct"),
                        QStringLiteral("Administrator"),
                        QString(),
                        dir.filePath(QStringLiteral("missing.db")),
                        QStringLiteral("/opt/myob/MYOBP.exe"),
                        driver};
    // The real WidgetUi shows QMessageBoxes, so answers must come from inside their modal loops
    // instead of from a queue.
    desktop::WidgetUi widgets;
    CompanyFile file(state, widgets);
    MainCommands commands(state, file, widgets, nullptr);
    std::vector<int> help;
    // Records each help context that a message's Help button asks for.
    widgets.setHelpHandler([&help](int context) { help.push_back(context); });
    desktop::MainWindow window(commands);
    widgets.setParentWindow(&window);

    // Answers the message boxes as they come: the start-up failure with OK, the not-connected
    // message first with Help, then with No.
    QStringList titles, buttons;
    QTimer answerer;
    // Polls every 20 milliseconds because each message box blocks in its own event loop; the timer
    // keeps firing inside those loops and clicks for the test.
    answerer.setInterval(20);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Skips ticks when no box is up yet or the last one is closing.
        if (!box || !box->isVisible())
            return;
        titles << box->windowTitle();
        // The start-up failure carries the program's title, and its first button dismisses it.
        if (box->windowTitle() != NotConnectedTitle()) {
            box->buttons().constFirst()->click();
        } else if (help.empty()) {
            for (QAbstractButton* b : box->buttons()) buttons << b->text().remove(u'&');
            SaveScreenshot(*box, QStringLiteral("not-connected-message"));
            box->button(QMessageBox::Help)->click();
        } else {
            box->button(QMessageBox::No)->click();
        }
    });
    answerer.start();
    // Loading tries the connection and raises the start-up failure box, which the timer answers.
    window.showAndLoad();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("CmdStatements")),
                      Qt::LeftButton);
    answerer.stop();
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Quillmere"), NotConnectedTitle(), NotConnectedTitle()}));
    EXPECT_EQ(help, (std::vector<int>{kHelpGettingStarted}));
    // Sorted because the order of a message box's buttons follows the platform's style.
    buttons.sort();
    EXPECT_EQ(buttons,
              (QStringList{QStringLiteral("Help"), QStringLiteral("No"), QStringLiteral("Yes")}));
    EXPECT_FALSE(state.Connected);
}
