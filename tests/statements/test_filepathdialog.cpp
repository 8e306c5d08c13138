/*
 * Checks the folder-and-file dialog that edits a FileDetails in place. It covers the starting
 * fields, how ok normalises the folder, what change asks the file chooser for and how the chosen
 * path is split back, and how scripted answers are applied. FakeUi records every chooser request
 * in shown and replays queued results from files, with std::nullopt standing for a cancelled
 * chooser. The dialog writes into the FileDetails passed to it, so tests read details after ok,
 * change or applyAnswer.
 */
#include "fakes/fakeui.h"
#include "statements/filepathdialog.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using platform::DialogOutcome;

TEST(FilePathDialog, ShowsTheFolderAndName) {
    testing::FakeUi ui;
    // FileDetails fields in order: folder, file name, file kind and Excel version.
    FileDetails details{QStringLiteral("/srv/reports/"), QStringLiteral("Group.xls"),
                        QStringLiteral("EXCEL"), 2003};
    FilePathDialog dialog(details, ui);
    EXPECT_EQ(dialog.folder(), QStringLiteral("/srv/reports/"));
    EXPECT_EQ(dialog.fileName(), QStringLiteral("Group.xls"));
}

TEST(FilePathDialog, OkStoresTheFolderWithOneTrailingSeparator) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    // Trailing separators collapse to exactly one, and one is added when missing. The root stays
    // /, and an empty folder stays empty rather than becoming /.
    const Case cases[] = {{"/srv/reports", "/srv/reports/"},
                          {"/srv/reports/", "/srv/reports/"},
                          {"/srv/reports///", "/srv/reports/"},
                          {"/", "/"},
                          {"", ""}};
    for (const Case& c : cases) {
        testing::FakeUi ui;
        FileDetails details;
        FilePathDialog dialog(details, ui);
        dialog.setFolder(QString::fromLatin1(c.typed));
        dialog.setFileName(QStringLiteral("out.txt"));
        dialog.ok();
        EXPECT_TRUE(dialog.accepted());
        EXPECT_EQ(details.FileFolder, QString::fromLatin1(c.stored)) << c.typed;
        EXPECT_EQ(details.FileName, QStringLiteral("out.txt"));
    }
}

TEST(FilePathDialog, ChangeOffersTheFiltersOfTheFileKind) {
    struct Case {
        const char* kind;
        int excelVersion;
        const char* name;
        const char* filter;
        const char* chooser;
    };
    // MYOB opens an existing file and the other kinds save one. For MYOB the filter matching the
    // current name's extension comes first, case ignored, so sample.pls puts PLS before DAT. TXT
    // and ALL share the report filter, Excel picks XLSX for version 2007 and XLS for 2003, and an
    // empty kind offers only all files.
    const Case cases[] = {
        {"MYOB", 2003, "Sample.DAT",
         "MYOB files(*.DAT)|*.DAT|MYOB PLus(*.PLS)|*.PLS|All files (*.*)|*.*", "open"},
        {"MYOB", 2003, "sample.pls",
         "MYOB PLus(*.PLS)|*.PLS|MYOB files(*.DAT)|*.DAT|All files (*.*)|*.*", "open"},
        {"TXT", 2003, "", "Report files(*.TXT)|*.TXT|All files (*.*)|*.*", "save"},
        {"ALL", 2003, "", "Report files(*.TXT)|*.TXT|All files (*.*)|*.*", "save"},
        {"EXCEL", 2007, "", "Excel files (*.XLSX)|*.XLSX|All files (*.*)|*.*", "save"},
        {"EXCEL", 2003, "", "Excel files (*.XLS)|*.XLS|All files (*.*)|*.*", "save"},
        {"", 2003, "", "All files (*.*)|*.*", "save"},
    };
    for (const Case& c : cases) {
        testing::FakeUi ui;
        FileDetails details{QStringLiteral("/srv/reports/"), QString::fromLatin1(c.name),
                            QString::fromLatin1(c.kind), c.excelVersion};
        FilePathDialog dialog(details, ui);
        dialog.change();
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].kind, QString::fromLatin1(c.chooser)) << c.kind;
        EXPECT_EQ(ui.shown[0].file.filter, QString::fromLatin1(c.filter)) << c.kind << c.name;
        EXPECT_EQ(ui.shown[0].file.initialFolder, QStringLiteral("/srv/reports/"));
    }
}

TEST(FilePathDialog, ChangeStartsFromFolderAndName) {
    testing::FakeUi ui;
    // The folder lacks a trailing separator, yet the chooser's initial file gets one inserted
    // before the name.
    FileDetails details{QStringLiteral("/srv/reports"), QStringLiteral("a.txt"),
                        QStringLiteral("TXT"), 2003};
    FilePathDialog dialog(details, ui);
    EXPECT_EQ(dialog.changeRequest().initialFile, QStringLiteral("/srv/reports/a.txt"));
    dialog.setFileName(QString());
    // With no file name the chooser gets no initial file, not the bare folder.
    EXPECT_EQ(dialog.changeRequest().initialFile, QString());
}

TEST(FilePathDialog, AChosenFileIsSplitIntoFolderAndName) {
    struct Case {
        const char* chosen;
        const char* folder;
        const char* name;
    };
    // The folder keeps its trailing separator; a file at the root gets /, and a bare name gets an
    // empty folder.
    const Case cases[] = {{"/home/clerk/out/Group 1.txt", "/home/clerk/out/", "Group 1.txt"},
                          {"/top.txt", "/", "top.txt"},
                          {"plain.txt", "", "plain.txt"}};
    for (const Case& c : cases) {
        testing::FakeUi ui;
        FileDetails details{QStringLiteral("/srv/"), QStringLiteral("old.txt"),
                            QStringLiteral("TXT"), 2003};
        FilePathDialog dialog(details, ui);
        // Queues the path the fake chooser returns on the next change; change writes it into
        // details without waiting for ok.
        ui.files.push_back(QString::fromLatin1(c.chosen));
        dialog.change();
        EXPECT_EQ(dialog.folder(), QString::fromLatin1(c.folder));
        EXPECT_EQ(dialog.fileName(), QString::fromLatin1(c.name));
        EXPECT_EQ(details.FileFolder, QString::fromLatin1(c.folder));
        EXPECT_EQ(details.FileName, QString::fromLatin1(c.name));
    }
}

TEST(FilePathDialog, ACancelledChooserChangesNothing) {
    testing::FakeUi ui;
    FileDetails details{QStringLiteral("/srv/"), QStringLiteral("old.txt"), QStringLiteral("TXT"),
                        2003};
    FilePathDialog dialog(details, ui);
    // std::nullopt makes the fake chooser report a cancel.
    ui.files.push_back(std::nullopt);
    dialog.change();
    EXPECT_EQ(dialog.folder(), QStringLiteral("/srv/"));
    EXPECT_EQ(dialog.fileName(), QStringLiteral("old.txt"));
    EXPECT_EQ(details.FileFolder, QStringLiteral("/srv/"));
    EXPECT_EQ(details.FileName, QStringLiteral("old.txt"));
}

TEST(FilePathDialog, ScriptedAnswers) {
    testing::FakeUi ui;
    // One FileDetails is shared by the three dialogs below, so each block starts from what the
    // previous one stored.
    FileDetails details{QStringLiteral("/srv/"), QStringLiteral("old.txt"), QStringLiteral("TXT"),
                        2003};
    {
        FilePathDialog dialog(details, ui);
        // A scripted answer is the folder and name separated by a semicolon; the folder gets the
        // same trailing separator as with ok.
        EXPECT_EQ(dialog.applyAnswer(QStringLiteral("/tmp/run; Group report.txt"), nullptr),
                  DialogOutcome::Accepted);
        EXPECT_EQ(details.FileFolder, QStringLiteral("/tmp/run/"));
        EXPECT_EQ(details.FileName, QStringLiteral("Group report.txt"));
    }
    {
        FilePathDialog dialog(details, ui);
        QString error;
        // A folder without a name is rejected with an error, and Cancel is rejected too; neither
        // touches details, which still hold /tmp/run/.
        EXPECT_EQ(dialog.applyAnswer(QStringLiteral("/tmp/elsewhere"), &error),
                  DialogOutcome::Rejected);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Cancel"), nullptr), DialogOutcome::Rejected);
        EXPECT_EQ(details.FileFolder, QStringLiteral("/tmp/run/"));
    }
    {
        FilePathDialog dialog(details, ui);
        // OK accepts the fields as they stand, here the values left by the first block.
        EXPECT_EQ(dialog.applyAnswer(QStringLiteral("OK"), nullptr), DialogOutcome::Accepted);
        EXPECT_EQ(details.FileName, QStringLiteral("Group report.txt"));
    }
}

}  // namespace
}  // namespace qm
