/*
 * Tests help display at two levels. DesktopHelpViewer turns a help context into a page in a help
 * folder and hands that page's file URL to a replaceable openUrl function. The main window's
 * Contents menu, its F1 key and F1 inside modal dialogs must each reach the help viewer set on
 * MainCommands with the right context. The viewer's openUrl is swapped for a recorder so no
 * browser starts, and the window tests use FakeHelpViewer and FakeUi to record the topics and
 * message boxes.
 */
#include "commands/appstate.h"
#include "commands/maincommands.h"
#include "connection/companyfile.h"
#include "desktop/desktophelpviewer.h"
#include "desktop/mainwindow.h"
#include "fakes/fakehelpviewer.h"
#include "fakes/fakeui.h"
#include "shell/help.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace qm;
using namespace qm::testing;

namespace {

// Writes a minimal help page and returns false if the file cannot be opened or nothing is written,
// so callers can assert on it.
bool WritePage(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write("<html><head><title>Quillmere Help</title></head><body></body></html>") > 0;
}

}  // namespace

TEST(DesktopHelpViewer, OpensThePageOfTheContextAsAFileAddress) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder name with a space checks that the page's path survives the trip into a file URL and
    // back through toLocalFile.
    const QString folder = dir.filePath(QStringLiteral("help folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(WritePage(QDir(folder).filePath(HelpPageName(230))));
    desktop::DesktopHelpViewer viewer(folder);
    QList<QUrl> opened;
    // Replacing openUrl keeps the test from launching a browser; returning true reports the page
    // as opened.
    viewer.openUrl = [&opened](const QUrl& url) {
        opened << url;
        return true;
    };
    QString error;
    EXPECT_TRUE(viewer.showTopic(230, &error));
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("file"));
    // The test expects context 230 to map to format4.html inside the help folder.
    EXPECT_EQ(opened[0].toLocalFile(), QDir(folder).filePath(QStringLiteral("format4.html")));
}

TEST(DesktopHelpViewer, AMissingPageOrABrowserThatFailsIsDescribed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Only index.html exists, so the page for 6020 is missing. Topic 20's page is present, since
    // that call reaches openUrl.
    ASSERT_TRUE(WritePage(dir.filePath(QStringLiteral("index.html"))));
    desktop::DesktopHelpViewer viewer(dir.path());
    int calls = 0;
    viewer.openUrl = [&calls](const QUrl&) {
        ++calls;
        return false;
    };
    QString error;
    // A missing page is reported, with its file name, before openUrl is called, so calls stays 0.
    EXPECT_FALSE(viewer.showTopic(6020, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("could not be found"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("connection.html"))) << error.toStdString();
    EXPECT_EQ(calls, 0);
    error.clear();
    // Here the page exists but the recorder returns false, which gives the second kind of error
    // after exactly one call.
    EXPECT_FALSE(viewer.showTopic(20, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("could not be opened"))) << error.toStdString();
    EXPECT_EQ(calls, 1);
}

namespace {

// The main window over an installed guide, its help viewer recording what it opens.
struct MainWindowHelp : ::testing::Test {
    // Members are initialized in declaration order. The folder, state and UI come before the
    // CompanyFile and MainCommands that take references to them, so reordering these fields would
    // hand out references to members not yet built.
    QTemporaryDir dir;
    AppState state;
    FakeUi ui;
    CompanyFile file{state, ui};
    MainCommands commands{state, file, ui, nullptr};
    FakeHelpViewer viewer;
    // Held by pointer so the window is built in SetUp, after the viewer is attached. As the last
    // field it is destroyed first, before the commands it was built from.
    std::unique_ptr<desktop::MainWindow> windowPointer;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        state.AppFolder = dir.path();
        ASSERT_TRUE(QDir().mkpath(HelpFolder(state)));
        // Only the page for topic 20 is written into the guide folder under AppFolder.
        ASSERT_TRUE(WritePage(HelpPagePath(HelpFolder(state), 20)));
        state.settings.StatementFormat = 1;
        commands.setHelpViewer(&viewer);
        windowPointer = std::make_unique<desktop::MainWindow>(commands);
        windowPointer->showAndLoad();
    }
};

}  // namespace

TEST_F(MainWindowHelp, ContentsMenuAndF1OpenTheGuide) {
    desktop::MainWindow& window = *windowPointer;
    window.activateWindow();
    // Waiting for activation makes the F1 key event go to this window, where its shortcut is
    // handled.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    auto* contents = window.findChild<QAction*>(QStringLiteral("MnuContents"));
    ASSERT_NE(contents, nullptr);
    contents->trigger();
    QTest::keyClick(&window, Qt::Key_F1);
    // The menu entry and F1 with no dialog in front both ask for topic 20, and no message box is
    // shown.
    EXPECT_EQ(viewer.shown, (std::vector<int>{20, 20}));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(MainWindowHelp, F1InADialogOpensThatDialogsPage) {
    desktop::MainWindow& window = *windowPointer;

    // A run's dialog in front of the main window, as the runs open them (modal).
    struct Case {
        const char* window;
        int context;
    };
    // The dialog's object name picks the help context. A name with no page of its own, such as
    // SomeMessageBox, gets kHelpIdle.
    for (const Case c : {Case{"DateRange", 300}, Case{"SelectPrinter", 330},
                         Case{"Preferences", 350}, Case{"DataSource", kHelpConnection},
                         Case{"History", kHelpHistory}, Case{"SomeMessageBox", kHelpIdle}}) {
        viewer.shown.clear();
        QDialog dialog(&window);
        dialog.setObjectName(QString::fromLatin1(c.window));
        dialog.setModal(true);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(&dialog, Qt::Key_F1);
        EXPECT_EQ(viewer.shown, (std::vector<int>{c.context})) << c.window;
        // Closing each dialog before the next pass leaves only one modal dialog in front of the
        // window at a time.
        dialog.close();
    }
    EXPECT_TRUE(ui.shown.empty());
}
