/*
 * Tests three selection dialogs that are driven by text answers instead of a screen. Filter2Dialog
 * picks one group by its exact name. FilterGroupDialog adds a choice between invoices and
 * customers, which it reads from and writes back to Settings::SelectionBasis.
 * FilterTickBoxesDialog ticks entries by row click or by name, and on OK copies the ticks into
 * caller-owned vectors indexed by each entry's item data. Each test feeds applyAnswer, click or
 * ok() and checks the outcome, the public OK and selection fields, and what reached Settings;
 * FakeUi takes the screen's place when run() shows a dialog.
 */
#include "fakes/fakeui.h"
#include "loaders/datastate.h"
#include "loaders/filter2dialog.h"
#include "loaders/filtergroupdialog.h"
#include "loaders/filtertickboxesdialog.h"
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <set>

namespace qm {
namespace {

using platform::Button;
using platform::DialogOutcome;
using testing::FakeUi;

const platform::FixedClock Clock(QDateTime(QDate(2026, 12, 13), QTime(10, 30, 5)));

// ---- Filter2 and FilterGroup ----

void FillGroups(Filter2Dialog& dialog) {
    // The item data 3, 1, 2 differ from the list positions 0, 1, 2, so a test can tell the stored
    // data from the row. Answers must match these names exactly, case included.
    dialog.addGroup(QStringLiteral("HARBOURSIDE"), 3);
    dialog.addGroup(QStringLiteral("PAK WEST"), 1);
    dialog.addGroup(QStringLiteral("TUI CORNER"), 2);
}

TEST(Filter2Dialog, AnswerChoosesTheListedGroupWithItsItemData) {
    Filter2Dialog dialog;
    FillGroups(dialog);
    EXPECT_EQ(dialog.items(), QStringList({"HARBOURSIDE", "PAK WEST", "TUI CORNER"}));
    EXPECT_EQ(dialog.title(), QStringLiteral("Group Selection"));
    QString error;
    // An answer naming a listed group is accepted. SelectedItemData then carries the value passed
    // to addGroup for that group.
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("PAK WEST"), &error), DialogOutcome::Accepted);
    EXPECT_TRUE(dialog.OK);
    EXPECT_EQ(dialog.SelectedGroup, QStringLiteral("PAK WEST"));
    EXPECT_EQ(dialog.SelectedItemData, 1);
}

TEST(Filter2Dialog, OkTakesTheFirstGroupShownAndUnknownGroupsAreRefused) {
    Filter2Dialog dialog;
    FillGroups(dialog);
    QString error;
    // Matching is case-sensitive, so the lower-case name is rejected. The error names the real
    // group, and neither OK nor SelectedGroup is set.
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("pak west"), &error), DialogOutcome::Rejected);
    EXPECT_TRUE(error.contains(QStringLiteral("PAK WEST")));
    EXPECT_FALSE(dialog.OK);
    EXPECT_TRUE(dialog.SelectedGroup.isEmpty());

    FakeUi ui;
    // The queued lambda answers in place of a user by calling applyAnswer on the dialog that
    // FakeUi passes in.
    ui.dialogs.push_back([](platform::DialogModel& d) {
        return d.applyAnswer(QStringLiteral("OK"), nullptr) == DialogOutcome::Accepted;
    });
    // A bare OK accepts whichever group is highlighted. The expectation below therefore relies on
    // run() discarding this select(2).
    dialog.select(2);  // run() shows the first entry again
    EXPECT_TRUE(dialog.run(ui));
    EXPECT_EQ(dialog.SelectedGroup, QStringLiteral("HARBOURSIDE"));
}

TEST(Filter2Dialog, CancelClearsOkAndKeepsTheGroupOfTheLastUse) {
    Filter2Dialog dialog;
    FillGroups(dialog);
    // The first acceptance stores TUI CORNER. The later Cancel clears OK but leaves SelectedGroup
    // from that earlier use, even though select(0) moved the highlight, so callers must read OK to
    // know whether the latest use succeeded.
    ASSERT_EQ(dialog.applyAnswer(QStringLiteral("TUI CORNER"), nullptr), DialogOutcome::Accepted);
    dialog.select(0);
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Cancel"), nullptr), DialogOutcome::Rejected);
    EXPECT_FALSE(dialog.OK);
    EXPECT_EQ(dialog.SelectedGroup, QStringLiteral("TUI CORNER"));
}

TEST(FilterGroupDialog, OpeningChoosesTheBasisAndOkStoresIt) {
    // Each case gives the stored basis before open(), whether open() shows invoices selected, the
    // answer, the basis stored after acceptance, and the chosen group. An answer may name a group,
    // a basis switch, or both joined by "; ". Without a group name, the highlighted first group is
    // taken.
    struct Case {
        const char* stored;
        bool invoicesShown;
        const char* answer;
        const char* basisAfter;
        const char* group;
    };
    // Empty and lower-case stored values open on customers. Accepting then writes "C", so in every
    // case the stored basis comes back as "I" or "C".
    const Case cases[] = {
        {"I", true, "OK", "I", "HARBOURSIDE"},
        {"C", false, "OK", "C", "HARBOURSIDE"},
        {"", false, "OK", "C", "HARBOURSIDE"},
        {"i", false, "OK", "C", "HARBOURSIDE"},  // only "I" means invoices
        {"C", false, "PAK WEST; Select Invoices", "I", "PAK WEST"},
        {"I", true, "PAK WEST; Select Customers", "C", "PAK WEST"},
        {"I", true, "Select Customers", "C", "HARBOURSIDE"},
        {"C", false, "TUI CORNER", "C", "TUI CORNER"},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh Settings and dialog because acceptance writes the basis into
        // settings and sets OK on the dialog.
        Settings settings;
        settings.SelectionBasis = QString::fromLatin1(c.stored);
        FilterGroupDialog dialog(settings);
        FillGroups(dialog);
        dialog.open();
        EXPECT_EQ(dialog.selectInvoices(), c.invoicesShown) << c.stored;
        QString error;
        EXPECT_EQ(dialog.applyAnswer(QString::fromLatin1(c.answer), &error),
                  DialogOutcome::Accepted)
            << c.answer << " " << error.toStdString();
        EXPECT_EQ(settings.SelectionBasis, QString::fromLatin1(c.basisAfter)) << c.answer;
        EXPECT_EQ(dialog.SelectedGroup, QString::fromLatin1(c.group)) << c.answer;
        EXPECT_TRUE(dialog.OK);
    }
}

TEST(FilterGroupDialog, CancelAndRefusedAnswersStoreNothing) {
    Settings settings;
    settings.SelectionBasis = QStringLiteral("C");
    FilterGroupDialog dialog(settings);
    FillGroups(dialog);
    dialog.open();
    // Cancel, an unknown group, an unknown basis word, two groups in one answer and an empty
    // answer are each rejected. After each one, the stored basis, the shown basis, the highlighted
    // row, OK and SelectedGroup all stay as open() left them.
    for (const char* answer : {"Cancel", "NOWHERE; Select Invoices", "PAK WEST; Select Shops",
                               "PAK WEST; TUI CORNER", ""}) {
        QString error;
        EXPECT_EQ(dialog.applyAnswer(QString::fromLatin1(answer), &error), DialogOutcome::Rejected)
            << answer;
        EXPECT_EQ(settings.SelectionBasis, QStringLiteral("C")) << answer;
        EXPECT_FALSE(dialog.selectInvoices()) << answer;
        EXPECT_EQ(dialog.selectedIndex(), 0) << answer;
        EXPECT_FALSE(dialog.OK);
        EXPECT_TRUE(dialog.SelectedGroup.isEmpty());
    }
}

// ---- FilterTickBoxes ----

class TickBoxesTest : public ::testing::Test {
protected:
    // The dialog is built from settings and ui. This works because both are declared, and so
    // constructed, before dialog.
    TickBoxesTest() : dialog(settings, ui) {}

    // Seven customers with card positions 10, 20, ... 70.
    void Fill(int count = 7) {
        // Entry i is named "Shop i+1" with item data (i+1)*10, so a row number never equals the
        // CardTicked index it writes.
        for (int i = 0; i < count; ++i)
            dialog.addEntry(QStringLiteral("Shop %1").arg(i + 1), (i + 1) * 10);
    }
    // Collects the rows whose box is ticked as a set that tests compare against.
    std::set<int> Ticked() const {
        std::set<int> rows;
        for (int i = 0; i < dialog.entryCount(); ++i)
            if (dialog.isTicked(i))
                rows.insert(i);
        return rows;
    }
    void Tick(const std::set<int>& rows) {
        // Clears every box, then ticks each listed row with a plain click, which toggles an
        // unticked box on.
        dialog.tickNone();
        for (int row : rows) dialog.click(row, false);
    }

    Settings settings;
    FakeUi ui;
    FilterTickBoxesDialog dialog;
};

TEST_F(TickBoxesTest, CounterTexts) {
    // Zero has its own wording. Every other count, 1 included, uses the same "N entries selected"
    // form.
    EXPECT_EQ(FilterTickBoxesDialog::CounterText(0), QStringLiteral("No entries selected"));
    EXPECT_EQ(FilterTickBoxesDialog::CounterText(1), QStringLiteral("1 entries selected"));
    EXPECT_EQ(FilterTickBoxesDialog::CounterText(12), QStringLiteral("12 entries selected"));
    Fill();
    EXPECT_EQ(dialog.counterText(), QStringLiteral("No entries selected"));
    dialog.tickAll();
    EXPECT_EQ(dialog.counterText(), QStringLiteral("7 entries selected"));
    // A plain click on a ticked row unticks it, so 7 becomes 6.
    dialog.click(3, false);
    EXPECT_EQ(dialog.counterText(), QStringLiteral("6 entries selected"));
    dialog.tickNone();
    EXPECT_EQ(dialog.counterText(), QStringLiteral("No entries selected"));
    EXPECT_TRUE(Ticked().empty());
}

TEST_F(TickBoxesTest, ClicksAndShiftClicks) {
    // Shift-click on row r ticks every row from the topmost ticked row through r when a row above
    // r is ticked. Otherwise it acts like a plain toggle of r. For example, {1, 6} with a
    // Shift-click on 3 gives {1, 2, 3, 6}.
    struct Case {
        std::set<int> before;
        int row;
        bool shift;
        std::set<int> after;
    };
    // Rows count from 0: row 4 is the fifth entry.
    const Case cases[] = {
        {{1}, 4, true, {1, 2, 3, 4}},        // second ticked, Shift-click on the fifth
        {{}, 4, true, {4}},                  // nothing ticked above: only the clicked one
        {{1, 6}, 3, true, {1, 2, 3, 6}},     // entries below the clicked one untouched
        {{5}, 2, true, {2, 5}},              // the first ticked entry lies below
        {{0, 4}, 4, true, {0, 1, 2, 3, 4}},  // Shift-click on a ticked entry keeps it
        {{4}, 4, true, {}},                  // ... unless nothing above is ticked
        {{2}, 2, true, {}},
        {{0}, 0, false, {}},  // a plain click toggles
        {{0}, 5, false, {0, 5}},
        {{1, 3}, 6, true, {1, 2, 3, 4, 5, 6}},
    };
    Fill();
    for (const Case& c : cases) {
        // Each case starts from its own "before" set, so one case's ticks never carry into the
        // next.
        Tick(c.before);
        dialog.click(c.row, c.shift);
        EXPECT_EQ(Ticked(), c.after) << "row " << c.row << " shift " << c.shift;
    }
    Tick({1});
    // The valid rows are 0 to 6, so -1 and 7 lie just outside on both ends.
    dialog.click(-1, true);
    dialog.click(7, true);
    EXPECT_EQ(Ticked(), std::set<int>({1}));  // clicks outside the list change nothing
}

TEST_F(TickBoxesTest, OkWithNothingTickedSaysSoAndStaysOpen) {
    Fill();
    // The 80-element vector holds every position from 10 to 70.
    std::vector<bool> cards(80, true);
    dialog.Mode = QStringLiteral("CUST");
    dialog.CardTicked = &cards;
    dialog.TickedCount = 5;
    // "None" ticks nothing, and OK with no ticks resets TickedCount from 5 to 0. It shows one
    // information box with only an OK button and returns StillOpen so the user can choose again.
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("None"), nullptr), DialogOutcome::StillOpen);
    EXPECT_EQ(dialog.TickedCount, 0);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Please select an entry or Cancel"));
    EXPECT_EQ(ui.messages()[0].icon, platform::Icon::Information);
    EXPECT_EQ(ui.messages()[0].buttons, platform::Buttons::Ok);
}

TEST_F(TickBoxesTest, CustomerModeWritesCardTickedAtTheItemDataOnly) {
    Fill(4);  // positions 10, 20, 30, 40
    std::vector<bool> cards(35, true);
    cards[5] = false;
    std::vector<bool> invoices(50, false);
    dialog.Mode = QStringLiteral("CUST");
    dialog.CardTicked = &cards;
    dialog.InvoiceTicked = &invoices;
    dialog.tickAll();
    dialog.click(1, false);  // untick position 20
    // ok() presses OK directly, without going through an answer string.
    ASSERT_TRUE(dialog.ok());
    EXPECT_TRUE(dialog.OK);
    EXPECT_EQ(dialog.TickedCount, 3);
    // The vector had 35 elements, too few for position 40, so it was resized to the largest item
    // data plus one.
    ASSERT_EQ(cards.size(), 41u);  // grown to hold position 40
    EXPECT_TRUE(cards[10]);
    EXPECT_FALSE(cards[20]);
    EXPECT_TRUE(cards[30]);
    EXPECT_TRUE(cards[40]);
    EXPECT_TRUE(cards[11]);   // not listed: kept
    EXPECT_FALSE(cards[5]);   // not listed: kept
    EXPECT_FALSE(cards[36]);  // grown entries start unticked
    // CUST mode never touches InvoiceTicked.
    EXPECT_EQ(invoices, std::vector<bool>(50, false));
}

TEST_F(TickBoxesTest, InvoiceModeWritesInvoiceTicked) {
    dialog.addEntry(QStringLiteral("000123 Shop 1"), 2);
    dialog.addEntry(QStringLiteral("000124 Shop 1"), 0);
    std::vector<bool> cards(5, false);
    std::vector<bool> invoices(3, true);
    dialog.Mode = QStringLiteral("INV");
    dialog.CardTicked = &cards;
    dialog.InvoiceTicked = &invoices;
    // The answer ticks only the entry with item data 0, so invoices[0] stays true and invoices[2],
    // the slot of the unticked entry, becomes false. invoices[1] has no entry and keeps its value,
    // and CardTicked is left alone in INV mode.
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("000124 Shop 1"), nullptr),
              DialogOutcome::Accepted);
    EXPECT_EQ(dialog.TickedCount, 1);
    EXPECT_EQ(invoices, std::vector<bool>({true, true, false}));
    EXPECT_EQ(cards, std::vector<bool>(5, false));
}

TEST_F(TickBoxesTest, NewPagesIsHiddenInTheStatementRunAndStoredElsewhere) {
    // "New pages" in an accepted answer sets the flag to 1, and an answer without it sets 0, while
    // a bare OK keeps what open() read. The flag is stored only when the answer is accepted and
    // the box is visible. With report code GRST the box is hidden, the stored flag survives, and
    // naming the box is refused.
    struct Case {
        const char* reportCode;
        int storedFlag;
        const char* answer;
        DialogOutcome outcome;
        int flagAfter;
    };
    const Case cases[] = {
        {"INV", 0, "All; New pages", DialogOutcome::Accepted, 1},
        {"INV", 1, "All", DialogOutcome::Accepted, 0},
        {"INV", 1, "OK", DialogOutcome::Accepted, 1},  // shown ticked, kept
        {"INV", 0, "None; New pages", DialogOutcome::StillOpen, 0},
        {"GRST", 1, "All", DialogOutcome::Accepted, 1},  // hidden: nothing stored
        {"GRST", 0, "All; New pages", DialogOutcome::Rejected, 0},
    };
    for (const Case& c : cases) {
        settings.NewPageFlag = c.storedFlag;
        // clearEntries lets the fixture's single dialog be reused for each case. open() is called
        // after ReportCode and NewPageFlag are set, and the box's visibility and tick are then
        // checked against them.
        dialog.clearEntries();
        Fill(2);
        dialog.ReportCode = QString::fromLatin1(c.reportCode);
        dialog.tickAll();
        dialog.open();
        EXPECT_EQ(dialog.newPageVisible(), dialog.ReportCode != QLatin1String("GRST"));
        EXPECT_EQ(dialog.newPageTicked(), c.storedFlag != 0);
        QString error;
        EXPECT_EQ(dialog.applyAnswer(QString::fromLatin1(c.answer), &error), c.outcome)
            << c.reportCode << " " << c.answer;
        EXPECT_EQ(settings.NewPageFlag, c.flagAfter) << c.reportCode << " " << c.answer;
    }
}

TEST_F(TickBoxesTest, AnswersTickExactlyTheNamedEntries) {
    Fill(4);
    // A name ticks every entry that carries it, so "Shop 2" below ticks rows 1 and 4.
    dialog.addEntry(QStringLiteral("Shop 2"), 99);  // a second card of the same name
    struct Case {
        const char* answer;
        DialogOutcome outcome;
        std::set<int> ticked;
    };
    const Case cases[] = {
        {"All", DialogOutcome::Accepted, {0, 1, 2, 3, 4}},
        {"Shop 3; Shop 1", DialogOutcome::Accepted, {0, 2}},
        {"Shop 2", DialogOutcome::Accepted, {1, 4}},
        {"None", DialogOutcome::StillOpen, {}},
    };
    for (const Case& c : cases) {
        // Ticking all first shows that an accepted answer unticks every entry it does not name.
        dialog.tickAll();
        EXPECT_EQ(dialog.applyAnswer(QString::fromLatin1(c.answer), nullptr), c.outcome)
            << c.answer;
        EXPECT_EQ(Ticked(), c.ticked) << c.answer;
    }
    // Refused answers leave the ticks as they were.
    Tick({3});
    // The answers are refused in turn: an unknown name, the wrong case, All or None mixed with
    // other words, and an empty answer. Each gives an error and leaves row 3 as the only tick.
    for (const char* answer : {"Shop 9", "shop 1", "All; Shop 1", "All; None", ""}) {
        QString error;
        EXPECT_EQ(dialog.applyAnswer(QString::fromLatin1(answer), &error), DialogOutcome::Rejected)
            << answer;
        EXPECT_FALSE(error.isEmpty()) << answer;
        EXPECT_EQ(Ticked(), std::set<int>({3})) << answer;
    }
}

// Cancel after ticking every box and the new-page box writes nothing back. It also shows nothing
// through FakeUi.
TEST_F(TickBoxesTest, CancelStoresNothing) {
    Fill(3);
    std::vector<bool> cards(31, false);
    settings.NewPageFlag = 0;
    dialog.Mode = QStringLiteral("CUST");
    dialog.CardTicked = &cards;
    dialog.ReportCode = QStringLiteral("INV");
    dialog.open();
    dialog.tickAll();
    dialog.setNewPageTicked(true);
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Cancel"), nullptr), DialogOutcome::Rejected);
    EXPECT_FALSE(dialog.OK);
    EXPECT_EQ(dialog.TickedCount, 0);
    EXPECT_EQ(cards, std::vector<bool>(31, false));
    EXPECT_EQ(settings.NewPageFlag, 0);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(TickBoxesTest, RunOpensFromTheSettingsAndReportsOk) {
    Fill(2);
    settings.NewPageFlag = 1;
    dialog.ReportCode = QStringLiteral("INV");
    ui.dialogs.push_back([](platform::DialogModel& d) {
        // FakeUi hands over the base DialogModel, so the lambda casts back to reach the tick-box
        // methods.
        auto& tick = static_cast<FilterTickBoxesDialog&>(d);
        EXPECT_TRUE(tick.newPageTicked());
        // No box starts ticked here, so this click ticks row 1 and OK reports one entry.
        tick.click(1, false);
        return tick.ok();
    });
    EXPECT_TRUE(dialog.run());
    EXPECT_EQ(dialog.TickedCount, 1);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].dialogName, QStringLiteral("FilterTickBoxes"));
    // A second run with an empty queue returns false and clears OK left over from the first run.
    EXPECT_FALSE(dialog.run());  // nothing queued: the user cancels
    EXPECT_FALSE(dialog.OK);
}

}  // namespace
}  // namespace qm
