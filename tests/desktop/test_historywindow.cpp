// File / History: the register's entries in a sortable table narrowed by group and period, the
// state of each file now, the e-mail outcome, and Open File.
#include "commands/appstate.h"
#include "commands/historydialog.h"
#include "desktop/historywindow.h"
#include "fakes/fakeui.h"
#include "fakes/memoryregister.h"
#include "screenshots.h"
#include "shell/outputrecords.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace qm;
using qm::testing::MemoryRegister;

namespace {

// Writes bytes to a file in the temporary folder and returns its full path. Write-only opening
// truncates, so writing again to the same name replaces the old contents, which is how Tui's
// statement is changed later.
QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

}  // namespace

TEST(HistoryWindow, ShowsFiltersAndOpensTheRegistersEntries) {
    QTemporaryDir dir;
    const QString kauri = Write(dir, QStringLiteral("Kauri 2026-02.pdf"), "%PDF kauri");
    const QString tui = Write(dir, QStringLiteral("Tui 2026-02.pdf"), "%PDF tui");
    MemoryRegister reg;
    // Every entry shares the same time, run, period and balance, so only the group, kind, path and
    // outcome fields tell them apart.
    auto entry = [&](const QString& group, const QString& kind, const QString& path) {
        platform::RegisterRecord e;
        e.When = QDateTime(QDate(2026, 3, 2), QTime(6, 0));
        e.Run = QStringLiteral("statements");
        e.Group = group;
        e.PeriodFrom = QStringLiteral("01/02/2026");
        e.PeriodTo = QStringLiteral("28/02/2026");
        e.Kind = kind;
        e.Path = path;
        // The hash and size are taken from the file as it is at recording time; the history later
        // compares them with the file as it is now.
        e.Sha256 = FileSha256(path, &e.Size);
        e.Balance = QStringLiteral("28795.96");
        e.Outcome = QStringLiteral("written");
        return e;
    };
    auto e1 = entry(QStringLiteral("Kauri Fresh Markets"), QStringLiteral("PDF"), kauri);
    reg.record(e1, nullptr);
    auto e2 = entry(QStringLiteral("Kauri Fresh Markets"), QStringLiteral("MAIL"), kauri);
    e2.Outcome = QStringLiteral("failed");
    e2.Recipients = QStringLiteral("refused@kauri.example");
    e2.Reply = QStringLiteral("550 5.1.1 Recipient address rejected");
    reg.record(e2, nullptr);
    auto e3 = entry(QStringLiteral("Tui Corner Stores"), QStringLiteral("PDF"), tui);
    reg.record(e3, nullptr);
    // Tui's statement changed since it was recorded.
    Write(dir, QStringLiteral("Tui 2026-02.pdf"), "%PDF tui, changed");

    AppState state;
    // The register is attached by plain pointer, so reg must outlive the model and the window that
    // read it.
    state.Recording.Register = &reg;
    qm::testing::FakeUi ui;
    HistoryDialog model(state, ui);
    int helpOpened = 0;
    model.setHelpHandler([&] { ++helpOpened; });
    // The expectations put the last-recorded entry first: row 0 is Tui's statement, row 1 the
    // failed e-mail to Kauri, and row 2 Kauri's statement.
    ASSERT_TRUE(model.load());
    EXPECT_EQ(
        HistoryDialog::OutcomeText(model.rows()[1]),
        QStringLiteral("failed to refused@kauri.example: 550 5.1.1 Recipient address rejected"));
    // Tui's file was rewritten after it was recorded, so its hash differs; Kauri's file is
    // untouched.
    EXPECT_EQ(HistoryDialog::FileState(model.rows()[0]), QStringLiteral("changed"));
    EXPECT_EQ(HistoryDialog::FileState(model.rows()[2]), QStringLiteral("matches"));

    // Runs once the history window's modal loop has started. Everything inside drives the live
    // widgets, and the effects of its clicks are checked after RunHistoryWindow returns.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        auto* table = window->findChild<QTableWidget*>(QStringLiteral("TblHistory"));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->rowCount(), 3);
        qm::testing::SaveScreenshot(*window, QStringLiteral("history"));
        // Column 8 of row 0 describes the file state of Tui's changed statement in words.
        EXPECT_TRUE(table->item(0, 8)->text().endsWith(QLatin1String("no longer matches")));

        // Narrowed to one group, sorted by kind: the statement comes before the e-mail.
        window->findChild<QLineEdit*>(QStringLiteral("TxtGroup"))->setText(QStringLiteral("kauri"));
        // The group filter matches part of the name regardless of case: lowercase kauri keeps both
        // Kauri entries and drops Tui's.
        EXPECT_EQ(table->rowCount(), 2);
        window->findChild<QLineEdit*>(QStringLiteral("TxtPeriod"))->setText(QStringLiteral("/01/"));
        // The period filter is matched against the period dates, so /01/ finds no January period
        // and /02/ brings back both February entries.
        EXPECT_EQ(table->rowCount(), 0);
        window->findChild<QLineEdit*>(QStringLiteral("TxtPeriod"))->setText(QStringLiteral("/02/"));
        EXPECT_EQ(table->rowCount(), 2);
        // Column 4 is the kind; descending text order puts PDF ahead of MAIL.
        table->sortItems(4, Qt::DescendingOrder);
        EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("PDF"));
        // Open acts on the current row, now Kauri's statement, and passes that file's path to the
        // UI to open.
        table->setCurrentCell(0, 0);
        window->findChild<QPushButton*>(QStringLiteral("CmdOpen"))->click();
        window->findChild<QPushButton*>(QStringLiteral("CmdHelp"))->click();
        window->findChild<QPushButton*>(QStringLiteral("CmdClose"))->click();
    });
    // Returns once Close is clicked. The open and help counts below show that the clicks made
    // inside the timer reached the model.
    EXPECT_TRUE(desktop::RunHistoryWindow(model, nullptr));
    EXPECT_EQ(ui.opened, QStringList{kauri});
    EXPECT_EQ(helpOpened, 1);

    // A file that is gone is reported, not opened.
    QFile::remove(kauri);
    // Clears the filters the window left on the model, so row indexes refer to the full list
    // again, where row 2 is Kauri's statement.
    model.setFilter(QString(), QString());
    model.openFile(2);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_TRUE(ui.shown.back().message.text.contains(kauri));
    // The missing file produced a message naming its path, not a second open.
    EXPECT_EQ(ui.opened.size(), 1);
}
