/*
 * Tests the help guide and how the program opens it. The guide tests read the source help folder
 * directly: the map from help contexts to pages, the matching contexts file, well-formed pages,
 * and links that stay inside the folder and reach every page from the contents. The ShowHelpTopic
 * and MainCommandsHelp tests check the paths that hand a context to a help viewer or tell the user
 * there is no help. The MainCommandsHelp fixture copies the pages into a temporary program folder
 * and wires in a fake viewer and a fake user interface. The tests compare the calls those fakes
 * record, and they drive runs and dialogs through callbacks queued on the fakes.
 */
#include "commands/appstate.h"
#include "commands/historydialog.h"
#include "commands/maincommands.h"
#include "connection/companyfile.h"
#include "fakes/fakehelpviewer.h"
#include "fakes/fakeui.h"
#include "fakes/memoryregister.h"
#include "shell/help.h"
#include "statements/formatsdialog.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace qm;
using qm::testing::FakeHelpViewer;
using qm::testing::FakeUi;

namespace {

// The guide as it is kept in the source tree (the repository root is the parent of tests/).
QString SourceHelpFolder() {
    // absoluteFilePath does not clean the path, so the ".." stays in it; paths built later by
    // appending "/page" still resolve through it.
    return QDir(QStringLiteral(QUILLMERE_TEST_DATA)).absoluteFilePath(QStringLiteral("../help"));
}

// Lists only top-level .html files, sorted by name, so contexts.txt and style.css are left out. A
// missing folder gives an empty list.
QStringList GuidePages() {
    return QDir(SourceHelpFolder()).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

// An unreadable file gives an empty string, the same as an empty file, so callers that need
// content assert that the result is not empty.
QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The text is compared whole wherever help is unavailable, so any change to its wording breaks
// every test that uses it.
const QString NoHelp = QStringLiteral(
    "Unable to display Help Contents. There is no Help associated with this project.");

}  // namespace

TEST(HelpTopics, EveryContextOfTheProgramHasItsOwnPageInTheGuide) {
    // The contexts are listed in the order HelpTopics() yields them, not sorted: 20 comes before
    // 10, so the comparison also checks the order.
    const QList<int> expected{20,  10,  100, 120, 200, 210, 220, 230, 240, 300, 310,
                              320, 330, 340, 350, 360, 370, 380, 390, 400, 6020};
    QList<int> contexts;
    QSet<QString> pages;
    for (const HelpTopic& topic : HelpTopics()) {
        contexts << topic.context;
        pages << QString::fromLatin1(topic.page);
        EXPECT_TRUE(QFileInfo(HelpPagePath(SourceHelpFolder(), topic.context)).isFile())
            << topic.context << " " << topic.page;
    }
    EXPECT_EQ(contexts, expected);
    // The set drops duplicate pages, so if two of the 21 contexts shared a page it would hold 20
    // entries and fail here.
    EXPECT_EQ(pages.size(), expected.size()) << "two contexts share a page";
    EXPECT_EQ(HelpPageName(kHelpContents), QStringLiteral("index.html"));
    // A context the guide does not know opens the contents.
    EXPECT_EQ(HelpPageName(9999), QStringLiteral("index.html"));
    EXPECT_EQ(HelpPageName(0), QStringLiteral("index.html"));
}

TEST(HelpTopics, TheContextsFileListsTheSameMap) {
    const QString text = ReadText(SourceHelpFolder() + QStringLiteral("/contexts.txt"));
    ASSERT_FALSE(text.isEmpty());
    QMap<int, QString> listed;
    // MultilineOption makes ^ match at each line start. Any line beginning with digits, whitespace
    // and a word yields a pair, and other lines, such as blanks or notes, are skipped.
    static const QRegularExpression line(QStringLiteral("^(\\d+)\\s+(\\S+)"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // If a number is listed twice, QMap::insert keeps the later page.
        listed.insert(m.captured(1).toInt(), m.captured(2));
    }
    QMap<int, QString> map;
    for (const HelpTopic& topic : HelpTopics())
        map.insert(topic.context, QString::fromLatin1(topic.page));
    // Comparing whole maps fails on a context missing from either side, as well as on a differing
    // page.
    EXPECT_EQ(listed, map);
}

TEST(HelpGuide, EveryPageIsWellFormedHtml) {
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    const QStringList pages = GuidePages();
    ASSERT_GE(pages.size(), 20);
    for (const QString& page : pages) {
        QProcess lint;
        // The lenient HTML parse catches unknown tags; the strict XML pass below it catches
        // unclosed elements that the HTML parser would repair silently.
        lint.start(xmllint, {QStringLiteral("--html"), QStringLiteral("--noout"),
                             SourceHelpFolder() + u'/' + page});
        ASSERT_TRUE(lint.waitForFinished(30000));
        EXPECT_EQ(lint.exitCode(), 0) << page.toStdString();
        // The HTML parser reports unknown tags and broken nesting on its error output.
        EXPECT_TRUE(lint.readAllStandardError().isEmpty()) << page.toStdString();
        // The guide is also strict XML, so nothing is left unclosed.
        QProcess xml;
        xml.start(xmllint, {QStringLiteral("--noout"), SourceHelpFolder() + u'/' + page});
        ASSERT_TRUE(xml.waitForFinished(30000));
        EXPECT_EQ(xml.exitCode(), 0)
            << page.toStdString() << ": " << xml.readAllStandardError().toStdString();
    }
}

// Links between pages resolve (also to an anchor), nothing is loaded from outside the folder,
// no page runs a script, every page has a title and a way back to the contents, and every page
// can be reached from the contents.
TEST(HelpGuide, LinksStayInsideTheGuideAndResolve) {
    // Only double-quoted href and src attributes are matched.
    static const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
    static const QRegularExpression ids(QStringLiteral("\\bid=\"([^\"]+)\""));
    const QStringList pages = GuidePages();
    QMap<QString, QStringList> linksOf;
    for (const QString& page : pages) {
        const QString text = ReadText(SourceHelpFolder() + u'/' + page);
        EXPECT_FALSE(text.contains(QStringLiteral("<script"), Qt::CaseInsensitive))
            << page.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("<title>Quillmere"))) << page.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("href=\"style.css\""))) << page.toStdString();
        if (page != QLatin1String("index.html")) {
            EXPECT_TRUE(text.contains(QStringLiteral("href=\"index.html\""))) << page.toStdString();
        }
        for (auto it = reference.globalMatch(text); it.hasNext();) {
            const QString target = it.next().captured(1);
            ASSERT_FALSE(target.isEmpty()) << page.toStdString();
            EXPECT_FALSE(target.contains(QStringLiteral("://")) || target.startsWith(u'/'))
                << page.toStdString() << " loads " << target.toStdString();
            // For example, "formats.html#detail" splits into file "formats.html" and anchor
            // "detail". A bare "#top" gives an empty file, which resolves to the page itself.
            const qsizetype hash = target.indexOf(u'#');
            const QString file = hash < 0 ? target : target.left(hash);
            const QString anchor = hash < 0 ? QString() : target.mid(hash + 1);
            const QString path = SourceHelpFolder() + u'/' + (file.isEmpty() ? page : file);
            ASSERT_TRUE(QFileInfo(path).isFile())
                << page.toStdString() << " links to " << target.toStdString();
            if (!anchor.isEmpty()) {
                QStringList anchors;
                // The target page is read again and scanned for id attributes for each anchored
                // link.
                for (auto m = ids.globalMatch(ReadText(path)); m.hasNext();)
                    anchors << m.next().captured(1);
                EXPECT_TRUE(anchors.contains(anchor))
                    << page.toStdString() << " links to " << target.toStdString();
            }
            // Only links to .html files become edges for the reachability walk; a same-page
            // "#anchor" link has an empty file and adds none.
            if (file.endsWith(QLatin1String(".html")))
                linksOf[page] << file;
        }
    }
    // This is a breadth-first walk from the contents. Each page is marked as reached before it is
    // queued, so cycles between pages queue each page only once.
    QSet<QString> reached{QStringLiteral("index.html")};
    QStringList queue{QStringLiteral("index.html")};
    while (!queue.isEmpty()) {
        for (const QString& next : linksOf.value(queue.takeFirst()))
            if (!reached.contains(next)) {
                reached.insert(next);
                queue << next;
            }
    }
    // A page linked only from pages that are themselves unreachable also fails here.
    for (const QString& page : pages)
        EXPECT_TRUE(reached.contains(page)) << page.toStdString() << " is not reachable";
}

TEST(ShowHelpTopic, WithoutTheGuideTheUserIsToldThereIsNoHelp) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FakeHelpViewer viewer;
    // Each case is one way help can be unavailable. All of them must show the same single
    // information message with only an OK button.
    struct Case {
        QString folder;
        platform::HelpViewer* viewer;
    };
    // A missing folder, a folder without its contents page, no viewer at all.
    const Case cases[] = {{dir.filePath(QStringLiteral("help")), &viewer},
                          {dir.path(), &viewer},
                          {SourceHelpFolder(), nullptr}};
    for (const Case& c : cases) {
        FakeUi ui;
        EXPECT_FALSE(ShowHelpTopic(ui, c.viewer, c.folder, kHelpContents));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].message.text, NoHelp);
        EXPECT_EQ(ui.shown[0].message.icon, platform::Icon::Information);
        EXPECT_EQ(ui.shown[0].message.buttons, platform::Buttons::Ok);
    }
    // Checked once after the loop because the first two cases share this viewer; it must never
    // have been asked to show anything.
    EXPECT_TRUE(viewer.shown.empty());
}

TEST(ShowHelpTopic, TheViewersFailureIsShownToTheUser) {
    FakeHelpViewer viewer;
    FakeUi ui;
    // On success ShowHelpTopic returns true and shows nothing to the user.
    EXPECT_TRUE(ShowHelpTopic(ui, &viewer, SourceHelpFolder(), 220));
    EXPECT_TRUE(ui.shown.empty());
    // With a failure text set, ShowHelpTopic must show that text unchanged and return false. The
    // viewer still records the request, which is why 6020 appears below.
    viewer.failure = QStringLiteral("No web browser could be started.");
    EXPECT_FALSE(ShowHelpTopic(ui, &viewer, SourceHelpFolder(), 6020));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].message.text, viewer.failure);
    EXPECT_EQ(ui.shown[0].message.buttons, platform::Buttons::Ok);
    EXPECT_EQ(viewer.shown, (std::vector<int>{220, 6020}));
}

class MainCommandsHelp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The program's folder with the guide copied next to it, as the build lays it out.
        state.AppFolder = dir.path();
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("help")));
        for (const QString& page : GuidePages())
            ASSERT_TRUE(QFile::copy(SourceHelpFolder() + u'/' + page,
                                    dir.filePath(QStringLiteral("help/") + page)));
        state.settings.StatementFormat = 2;
        state.settings.GroupBoxText = QStringLiteral("Group");
        state.settings.StoreBoxText = QStringLiteral("Business Type");
        commands.setHelpViewer(&viewer);
    }

    QTemporaryDir dir;
    AppState state;
    FakeUi ui;
    FakeHelpViewer viewer;
    // Members are built in declaration order, so state and ui exist before file and commands take
    // them. Moving these two lines above those members would hand over objects not yet built.
    CompanyFile file{state, ui};
    MainCommands commands{state, file, ui, nullptr};
};

TEST_F(MainCommandsHelp, ContentsAndF1WhileIdleOpenTheContents) {
    commands.helpContents();
    commands.contextHelp();
    // While nothing runs, F1 gives the contents context, 20, just as Help Contents does.
    EXPECT_EQ(viewer.shown, (std::vector<int>{20, 20}));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(MainCommandsHelp, F1DuringARunOpensTheRunsPageAndIdleAgainAfterwards) {
    state.Connected = true;  // the runs start only on a connected company file
    // Each run callback presses F1 while its run is in progress. The final press after both runs
    // return shows the context is back to 20.
    commands.setStatementRun([this](AppState&) { commands.contextHelp(); });
    commands.setInvoiceRun([this](AppState&) { commands.contextHelp(); });
    commands.statements();
    commands.invoices();
    commands.contextHelp();
    EXPECT_EQ(viewer.shown, (std::vector<int>{100, 120, 20}));
}

TEST_F(MainCommandsHelp, SampleFormatOpensThePageOfTheSelectedFormat) {
    // Entries 0 to 4 of the formats dialog open contexts 200 to 240 in steps of 10. Each dialog is
    // cancelled and its callback returns false, so the selection is not kept.
    for (int entry = 0; entry < 5; ++entry) {
        ui.dialogs.push_back([entry](platform::DialogModel& model) {
            auto& formats = dynamic_cast<FormatsDialog&>(model);
            formats.select(entry);
            formats.sampleFormat();
            formats.cancel();
            return false;
        });
        commands.formatSelection();
    }
    EXPECT_EQ(viewer.shown, (std::vector<int>{200, 210, 220, 230, 240}));
}

TEST_F(MainCommandsHelp, WithoutTheGuideNextToTheProgramTheUserIsToldThereIsNoHelp) {
    // With the copied guide gone, both the contents and a specific topic fall back to the no-help
    // message, and neither reaches the viewer.
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("help"))).removeRecursively());
    commands.helpContents();
    commands.showHelp(kHelpConnection);
    EXPECT_TRUE(viewer.shown.empty());
    ASSERT_EQ(ui.shown.size(), 2u);
    for (const auto& shown : ui.shown) {
        EXPECT_EQ(shown.message.text, NoHelp);
        EXPECT_EQ(shown.message.icon, platform::Icon::Information);
    }
}

// File / History: its Help button (and F1, which finds the window by its name) opens its page.
TEST_F(MainCommandsHelp, HistoryWindowsHelpOpensItsPage) {
    EXPECT_EQ(HelpContextOfWindow(QStringLiteral("History")), kHelpHistory);
    EXPECT_EQ(HelpPageName(kHelpHistory), QStringLiteral("history.html"));
    qm::testing::MemoryRegister reg;
    // The history command reads from a register, and this in-memory one stands in for it.
    state.Recording.Register = &reg;
    ui.dialogs.push_back([](platform::DialogModel& model) {
        dynamic_cast<HistoryDialog&>(model).help();
        return true;
    });
    commands.history();
    EXPECT_EQ(viewer.shown, (std::vector<int>{kHelpHistory}));
    EXPECT_TRUE(ui.messages().empty());
}
