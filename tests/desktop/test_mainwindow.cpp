#include "commands/appstate.h"
#include "commands/maincommands.h"
#include "connection/companyfile.h"
#include "desktop/mainwindow.h"
#include "fakes/fakeui.h"
#include "screenshots.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using namespace qm;
using namespace qm::testing;

namespace {

struct MainWindowFixture : ::testing::Test {
    AppState state;
    FakeUi ui;
    std::unique_ptr<CompanyFile> file;
    std::unique_ptr<MainCommands> commands;
    std::unique_ptr<desktop::MainWindow> window;

    void SetUp() override {
        // No connection details: the load step must not try to connect.
        state.settings.StatementFormat = 1;
        state.settings.GroupBoxText = QStringLiteral("Group");
        state.settings.StoreBoxText = QStringLiteral("Business Type");
        file = std::make_unique<CompanyFile>(state, ui);
        commands = std::make_unique<MainCommands>(state, *file, ui, nullptr);
        window = std::make_unique<desktop::MainWindow>(*commands);
        window->showAndLoad();
    }
};

}  // namespace

TEST_F(MainWindowFixture, ShowsTitleLabelVersionAndMenusInOrder) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillmere"));
    EXPECT_FALSE(state.Connected);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Label5"))->text(),
              QStringLiteral("Quillmere"));
    const auto labels = window->statusBar()->findChildren<QLabel*>();
    QStringList statusTexts;
    for (const QLabel* label : labels) statusTexts << label->text();
    EXPECT_TRUE(statusTexts.contains(MainCommands::StatusText()));
    EXPECT_TRUE(MainCommands::StatusText().startsWith(QStringLiteral("Quillmere v")));

    QStringList menus;
    for (QAction* action : window->menuBar()->actions()) menus << action->text().remove(u'&');
    EXPECT_EQ(menus, (QStringList{QStringLiteral("File"), QStringLiteral("Setup"),
                                  QStringLiteral("Help")}));
    QStringList setup;
    for (QAction* action : window->menuBar()->actions()[1]->menu()->actions())
        setup << action->objectName();
    setup.removeAll(QString());  // the separator
    EXPECT_EQ(setup, (QStringList{QStringLiteral("MnuCompany"), QStringLiteral("MnuFormat"),
                                  QStringLiteral("MnuData"), QStringLiteral("MnuPrefs"),
                                  QStringLiteral("MnuMail")}));
    SaveScreenshot(*window, QStringLiteral("main-window"));
}

TEST_F(MainWindowFixture, StatementsChecksTheFormatBeforeTheGroups) {
    state.settings.StatementFormat = 0;
    state.settings.GroupBoxText = QStringLiteral("   ");
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("CmdStatements")),
                      Qt::LeftButton);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Select a format"));
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Please select a Statement Format\r\n\r\n"
                                                    "Use Setup / Statement Formats\r\n\r\n"));
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().dialogName, QStringLiteral("Formats"));
    EXPECT_EQ(state.ReportCode, QStringLiteral("GRST"));

    // With a format, blank group definitions lead to the preferences.
    state.settings.StatementFormat = 2;
    ui.shown.clear();
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("CmdStatements")),
                      Qt::LeftButton);
    // (Unconnected, the preferences' custom-list query then reports its failure too.)
    ASSERT_GE(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Setting up Preferences"));
    EXPECT_EQ(ui.shown.back().dialogName, QStringLiteral("Preferences"));
}

TEST_F(MainWindowFixture, CompanyInformationSetsTheFirstMonthAfterTheChosenLastMonth) {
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
    state.settings.FirstMonth = 9;
    EXPECT_EQ(cancelled.applyAnswer(QStringLiteral("Cancel"), nullptr),
              platform::DialogOutcome::Rejected);
    EXPECT_EQ(state.settings.FirstMonth, 9);
}

TEST_F(MainWindowFixture, MailSettingsOpensItsDialog) {
    window->findChild<QAction*>(QStringLiteral("MnuMail"))->trigger();
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().dialogName, QStringLiteral("MailSettings"));
}
