#include "fakes/fakeui.h"
#include "loaders/filter2dialog.h"
#include "loaders/filter3dialog.h"
#include "loaders/filtergroupdialog.h"
#include "loaders/filterreportdialog.h"
#include "loaders/filtertickboxesdialog.h"
#include "platform/clock.h"
#include "shell/appstate.h"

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
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("PAK WEST"), &error), DialogOutcome::Accepted);
    EXPECT_TRUE(dialog.OK);
    EXPECT_EQ(dialog.SelectedGroup, QStringLiteral("PAK WEST"));
    EXPECT_EQ(dialog.SelectedItemData, 1);
}

TEST(Filter2Dialog, OkTakesTheFirstGroupShownAndUnknownGroupsAreRefused) {
    Filter2Dialog dialog;
    FillGroups(dialog);
    QString error;
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("pak west"), &error), DialogOutcome::Rejected);
    EXPECT_TRUE(error.contains(QStringLiteral("PAK WEST")));
    EXPECT_FALSE(dialog.OK);
    EXPECT_TRUE(dialog.SelectedGroup.isEmpty());

    FakeUi ui;
    ui.dialogs.push_back([](platform::DialogModel& d) {
        return d.applyAnswer(QStringLiteral("OK"), nullptr) == DialogOutcome::Accepted;
    });
    dialog.select(2);  // run() shows the first entry again
    EXPECT_TRUE(dialog.run(ui));
    EXPECT_EQ(dialog.SelectedGroup, QStringLiteral("HARBOURSIDE"));
}

TEST(Filter2Dialog, CancelClearsOkAndKeepsTheGroupOfTheLastUse) {
    Filter2Dialog dialog;
    FillGroups(dialog);
    ASSERT_EQ(dialog.applyAnswer(QStringLiteral("TUI CORNER"), nullptr), DialogOutcome::Accepted);
    dialog.select(0);
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Cancel"), nullptr), DialogOutcome::Rejected);
    EXPECT_FALSE(dialog.OK);
    EXPECT_EQ(dialog.SelectedGroup, QStringLiteral("TUI CORNER"));
}

TEST(FilterGroupDialog, OpeningChoosesTheBasisAndOkStoresIt) {
    struct Case {
        const char* stored;
        bool invoicesShown;
        const char* answer;
        const char* basisAfter;
        const char* group;
    };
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
    TickBoxesTest() : dialog(settings, ui) {}

    // Seven customers with card positions 10, 20, ... 70.
    void Fill(int count = 7) {
        for (int i = 0; i < count; ++i)
            dialog.addEntry(QStringLiteral("Shop %1").arg(i + 1), (i + 1) * 10);
    }
    std::set<int> Ticked() const {
        std::set<int> rows;
        for (int i = 0; i < dialog.entryCount(); ++i)
            if (dialog.isTicked(i))
                rows.insert(i);
        return rows;
    }
    void Tick(const std::set<int>& rows) {
        dialog.tickNone();
        for (int row : rows) dialog.click(row, false);
    }

    Settings settings;
    FakeUi ui;
    FilterTickBoxesDialog dialog;
};

TEST_F(TickBoxesTest, CounterTexts) {
    EXPECT_EQ(FilterTickBoxesDialog::CounterText(0), QStringLiteral("No entries selected"));
    EXPECT_EQ(FilterTickBoxesDialog::CounterText(1), QStringLiteral("1 entries selected"));
    EXPECT_EQ(FilterTickBoxesDialog::CounterText(12), QStringLiteral("12 entries selected"));
    Fill();
    EXPECT_EQ(dialog.counterText(), QStringLiteral("No entries selected"));
    dialog.tickAll();
    EXPECT_EQ(dialog.counterText(), QStringLiteral("7 entries selected"));
    dialog.click(3, false);
    EXPECT_EQ(dialog.counterText(), QStringLiteral("6 entries selected"));
    dialog.tickNone();
    EXPECT_EQ(dialog.counterText(), QStringLiteral("No entries selected"));
    EXPECT_TRUE(Ticked().empty());
}

TEST_F(TickBoxesTest, ClicksAndShiftClicks) {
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
        Tick(c.before);
        dialog.click(c.row, c.shift);
        EXPECT_EQ(Ticked(), c.after) << "row " << c.row << " shift " << c.shift;
    }
    Tick({1});
    dialog.click(-1, true);
    dialog.click(7, true);
    EXPECT_EQ(Ticked(), std::set<int>({1}));  // clicks outside the list change nothing
}

TEST_F(TickBoxesTest, OkWithNothingTickedSaysSoAndStaysOpen) {
    Fill();
    std::vector<bool> cards(80, true);
    dialog.Mode = QStringLiteral("CUST");
    dialog.CardTicked = &cards;
    dialog.TickedCount = 5;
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
    ASSERT_TRUE(dialog.ok());
    EXPECT_TRUE(dialog.OK);
    EXPECT_EQ(dialog.TickedCount, 3);
    ASSERT_EQ(cards.size(), 41u);  // grown to hold position 40
    EXPECT_TRUE(cards[10]);
    EXPECT_FALSE(cards[20]);
    EXPECT_TRUE(cards[30]);
    EXPECT_TRUE(cards[40]);
    EXPECT_TRUE(cards[11]);   // not listed: kept
    EXPECT_FALSE(cards[5]);   // not listed: kept
    EXPECT_FALSE(cards[36]);  // grown entries start unticked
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
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("000124 Shop 1"), nullptr),
              DialogOutcome::Accepted);
    EXPECT_EQ(dialog.TickedCount, 1);
    EXPECT_EQ(invoices, std::vector<bool>({true, true, false}));
    EXPECT_EQ(cards, std::vector<bool>(5, false));
}

TEST_F(TickBoxesTest, NewPagesIsHiddenInTheStatementRunAndStoredElsewhere) {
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
        dialog.tickAll();
        EXPECT_EQ(dialog.applyAnswer(QString::fromLatin1(c.answer), nullptr), c.outcome)
            << c.answer;
        EXPECT_EQ(Ticked(), c.ticked) << c.answer;
    }
    // Refused answers leave the ticks as they were.
    Tick({3});
    for (const char* answer : {"Shop 9", "shop 1", "All; Shop 1", "All; None", ""}) {
        QString error;
        EXPECT_EQ(dialog.applyAnswer(QString::fromLatin1(answer), &error), DialogOutcome::Rejected)
            << answer;
        EXPECT_FALSE(error.isEmpty()) << answer;
        EXPECT_EQ(Ticked(), std::set<int>({3})) << answer;
    }
}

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
        auto& tick = static_cast<FilterTickBoxesDialog&>(d);
        EXPECT_TRUE(tick.newPageTicked());
        tick.click(1, false);
        return tick.ok();
    });
    EXPECT_TRUE(dialog.run());
    EXPECT_EQ(dialog.TickedCount, 1);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].dialogName, QStringLiteral("FilterTickBoxes"));
    EXPECT_FALSE(dialog.run());  // nothing queued: the user cancels
    EXPECT_FALSE(dialog.OK);
}

// ---- Filter3 and FilterReport ----

class OutputOptionsTest : public ::testing::Test {
protected:
    OutputOptionsTest() {
        EXPECT_TRUE(dir.isValid());
        folder = dir.path() + QLatin1Char('/');
        state.settings.XMLRunMode = QStringLiteral("Test");
    }
    void Touch(const QString& name) {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList Kinds() const {
        QStringList kinds;
        for (const auto& s : ui.shown)
            kinds << (s.kind == QLatin1String("message") ? s.message.title : s.kind);
        return kinds;
    }

    QTemporaryDir dir;
    QString folder;
    AppState state;
    FakeUi ui;
};

TEST_F(OutputOptionsTest, Filter3OpensWithTheBoxesOfTheSettings) {
    for (int mask = 0; mask < 8; ++mask) {
        state.settings.XMPrintToPrinter = mask & 1;
        state.settings.XMPrintToFile = (mask >> 1) & 1;
        state.settings.XMPrintToXML = (mask >> 2) & 1;
        Filter3Dialog dialog(state, ui, Clock);
        dialog.open();
        EXPECT_EQ(dialog.printer, bool(mask & 1));
        EXPECT_EQ(dialog.excel, bool(mask & 2));
        EXPECT_EQ(dialog.xml, bool(mask & 4));
    }
    Filter3Dialog dialog(state, ui, Clock);
    EXPECT_EQ(dialog.items(), QStringList({"Print to Printer", "Print to Excel", "Print to XML"}));
    EXPECT_EQ(dialog.title(), QStringLiteral("Group Selection"));
}

TEST_F(OutputOptionsTest, Filter3RefusesOkWithNoOutput) {
    state.settings.XMPrintToPrinter = 1;
    state.settings.XMPrintToXML = 1;
    Filter3Dialog dialog(state, ui, Clock);
    dialog.OK = true;
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("None"), nullptr), DialogOutcome::StillOpen);
    EXPECT_FALSE(dialog.OK);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Please select an output option\r\n"));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Output option required"));
    EXPECT_EQ(state.settings.XMPrintToPrinter, 1);  // nothing stored
    EXPECT_EQ(state.settings.XMPrintToXML, 1);
}

TEST_F(OutputOptionsTest, Filter3StoresTheChoicesAndAsksForTheFiles) {
    struct Case {
        const char* answer;
        std::vector<std::optional<QString>> files;  // save chooser answers, in order
        DialogOutcome outcome;
        int printer, excel, xml;
        QStringList windows;  // message titles and chooser kinds shown, in order
    };
    const QString book = QStringLiteral("Listing.xlsx");
    const QString xmlName = QStringLiteral("Doc.XML");
    const QStringList excelWindows = {"Output File", "save"};
    const Case cases[] = {
        {"Print to Printer", {}, DialogOutcome::Accepted, 1, 0, 0, {}},
        {"Print to Excel", {book}, DialogOutcome::Accepted, 0, 1, 0, excelWindows},
        {"Print to Excel", {std::nullopt}, DialogOutcome::StillOpen, 0, 0, 0, excelWindows},
        {"Print to XML", {xmlName}, DialogOutcome::Accepted, 0, 0, 1, excelWindows},
        {"Print to XML", {std::nullopt}, DialogOutcome::StillOpen, 0, 0, 0, excelWindows},
        {"Print to Printer; Print to Excel; Print to XML",
         {book, xmlName},
         DialogOutcome::Accepted,
         1,
         1,
         1,
         excelWindows + excelWindows},
        {"Print to Excel; Print to XML",
         {book, std::nullopt},
         DialogOutcome::StillOpen,
         0,
         1,
         0,
         excelWindows + excelWindows},
    };
    for (const Case& c : cases) {
        state = AppState{};
        ui = FakeUi{};
        for (const auto& file : c.files)
            ui.files.push_back(file ? std::optional<QString>(folder + *file) : std::nullopt);
        Filter3Dialog dialog(state, ui, Clock);
        EXPECT_EQ(dialog.applyAnswer(QString::fromLatin1(c.answer), nullptr), c.outcome)
            << c.answer;
        EXPECT_EQ(dialog.OK, c.outcome == DialogOutcome::Accepted) << c.answer;
        EXPECT_EQ(state.settings.XMPrintToPrinter, c.printer) << c.answer;
        EXPECT_EQ(state.settings.XMPrintToFile, c.excel) << c.answer;
        EXPECT_EQ(state.settings.XMPrintToXML, c.xml) << c.answer;
        EXPECT_EQ(Kinds(), c.windows) << c.answer;
        EXPECT_EQ(dialog.ExcelFileChosen, c.excel == 1) << c.answer;
    }
}

TEST_F(OutputOptionsTest, Filter3XmlChoiceProposesTheGeneratedNameAndKeepsTheWorkbook) {
    const QString xmlFolder = folder + QStringLiteral("xml/");
    ASSERT_TRUE(QDir().mkpath(xmlFolder));
    ui.files = {folder + QStringLiteral("Listing"), xmlFolder + QStringLiteral("Mine.xml")};
    Filter3Dialog dialog(state, ui, Clock);
    ASSERT_EQ(dialog.applyAnswer(QStringLiteral("Print to Excel; Print to XML"), nullptr),
              DialogOutcome::Accepted);
    // The workbook stays the remembered output file, for the end-of-run step to save.
    EXPECT_EQ(state.OutputFolder, folder);
    EXPECT_EQ(state.OutputFileName, QStringLiteral("Listing.XLSX"));
    EXPECT_EQ(state.OutputKind, QStringLiteral("EXCEL"));
    EXPECT_TRUE(state.OutputIsWorkbook);
    EXPECT_FALSE(state.OutputIsXml);
    EXPECT_EQ(state.XmlFolder, xmlFolder);

    const auto& xmlRequest = ui.shown[3].file;
    EXPECT_EQ(xmlRequest.initialFile, folder + QStringLiteral("INV_TEST_20261213T103005.XML"));
    EXPECT_EQ(xmlRequest.filter, QStringLiteral("XML files (*.XML)|*.XML|All files (*.*)|*.*"));

    // Next time the XML folder is proposed again.
    ui = FakeUi{};
    Filter3Dialog again(state, ui, Clock);
    EXPECT_EQ(again.applyAnswer(QStringLiteral("Print to XML"), nullptr), DialogOutcome::StillOpen);
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].file.initialFolder, xmlFolder);
    EXPECT_EQ(ui.shown[1].file.initialFile,
              xmlFolder + QStringLiteral("INV_TEST_20261213T103005.XML"));
    EXPECT_EQ(state.OutputFileName, QStringLiteral("Listing.XLSX"));  // cancel changes nothing
    EXPECT_EQ(state.XmlFolder, xmlFolder);
}

TEST_F(OutputOptionsTest, Filter3AsksBeforeReplacingAnExistingXmlFile) {
    Touch(QStringLiteral("Old.XML"));
    for (Button answer : {Button::No, Button::Yes}) {
        state = AppState{};
        ui = FakeUi{};
        ui.files = {folder + QStringLiteral("Old.xml")};
        ui.buttons = {Button::Ok, answer};
        Filter3Dialog dialog(state, ui, Clock);
        const DialogOutcome outcome = dialog.applyAnswer(QStringLiteral("Print to XML"), nullptr);
        ASSERT_EQ(ui.messages().size(), 2u);
        EXPECT_EQ(ui.messages()[1].text,
                  QStringLiteral("This file already exists, do you want to replace it?\r\n"));
        EXPECT_EQ(ui.messages()[1].title, QStringLiteral("File exists"));
        EXPECT_EQ(ui.messages()[1].buttons, platform::Buttons::YesNo);
        if (answer == Button::No) {
            EXPECT_EQ(outcome, DialogOutcome::StillOpen);
            EXPECT_EQ(state.settings.XMPrintToXML, 0);
            EXPECT_TRUE(state.XmlFolder.isEmpty());
        } else {
            EXPECT_EQ(outcome, DialogOutcome::Accepted);
            EXPECT_EQ(state.settings.XMPrintToXML, 1);
            EXPECT_EQ(state.XmlFolder, folder);
        }
    }
}

TEST_F(OutputOptionsTest, Filter3CancelStoresNothing) {
    state.settings.XMPrintToFile = 1;
    Filter3Dialog dialog(state, ui, Clock);
    dialog.OK = true;
    dialog.open();
    dialog.printer = true;
    dialog.excel = false;
    EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Cancel"), nullptr), DialogOutcome::Rejected);
    EXPECT_FALSE(dialog.OK);
    EXPECT_EQ(state.settings.XMPrintToPrinter, 0);
    EXPECT_EQ(state.settings.XMPrintToFile, 1);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(OutputOptionsTest, FilterReportOpensFromTheSettings) {
    struct Case {
        int file;
        const char* format;
        bool excel, detail;
    };
    const Case cases[] = {
        {1, "D", true, true}, {0, "", false, false}, {0, "d", false, false}, {2, "S", true, false}};
    for (const Case& c : cases) {
        state.settings.XMPrintToFile = c.file;
        state.settings.ReportFormat = QString::fromLatin1(c.format);
        FilterReportDialog dialog(state, ui, Clock);
        dialog.open();
        EXPECT_EQ(dialog.excel, c.excel) << c.file << c.format;
        EXPECT_EQ(dialog.detail, c.detail) << c.file << c.format;
    }
}

TEST_F(OutputOptionsTest, FilterReportStoresTheChoicesAndAsksForAWorkbookOnce) {
    struct Case {
        const char* answer;
        bool alreadyChosen;
        std::optional<QString> file;
        DialogOutcome outcome;
        int printer, excelFile;
        bool excelOutput;
        const char* format;
        int windows;
    };
    const Case cases[] = {
        {"Summary; Printer", false, {}, DialogOutcome::Accepted, 1, 0, false, "", 0},
        {"Detail; Printer", false, {}, DialogOutcome::Accepted, 1, 0, false, "D", 0},
        {"Printer; Detail", true, {}, DialogOutcome::Accepted, 1, 0, false, "D", 0},
        {"Summary; Excel", true, {}, DialogOutcome::Accepted, 0, 1, true, "", 0},
        {"Detail; Excel", false, QStringLiteral("L.xlsx"), DialogOutcome::Accepted, 0, 1, true, "D",
         2},
        {"Detail; Excel", false, std::nullopt, DialogOutcome::StillOpen, 0, 0, true, "X", 2},
    };
    for (const Case& c : cases) {
        state = AppState{};
        state.settings.ReportFormat = QStringLiteral("X");
        ui = FakeUi{};
        if (c.file)
            ui.files.push_back(folder + *c.file);
        FilterReportDialog dialog(state, ui, Clock);
        dialog.ExcelFileChosen = c.alreadyChosen;
        EXPECT_EQ(dialog.applyAnswer(QString::fromLatin1(c.answer), nullptr), c.outcome)
            << c.answer;
        EXPECT_EQ(dialog.OK, c.outcome == DialogOutcome::Accepted) << c.answer;
        EXPECT_EQ(state.settings.XMPrintToPrinter, c.printer) << c.answer;
        EXPECT_EQ(state.settings.XMPrintToFile, c.excelFile) << c.answer;
        EXPECT_EQ(dialog.ExcelOutput, c.excelOutput) << c.answer;
        EXPECT_EQ(state.settings.ReportFormat, QString::fromLatin1(c.format)) << c.answer;
        EXPECT_EQ(int(ui.shown.size()), c.windows) << c.answer;
    }
}

TEST_F(OutputOptionsTest, FilterReportAfterFilter3ChoseTheWorkbookDoesNotAskAgain) {
    ui.files = {folder + QStringLiteral("Listing.xlsx")};
    Filter3Dialog output(state, ui, Clock);
    output.PeriodTo = QStringLiteral("30/11/2026");
    ASSERT_EQ(output.applyAnswer(QStringLiteral("Print to Excel"), nullptr),
              DialogOutcome::Accepted);
    const size_t shownBefore = ui.shown.size();

    FilterReportDialog report(state, ui, Clock);
    report.ExcelFileChosen = output.ExcelFileChosen;
    report.open();
    EXPECT_TRUE(report.excel);
    EXPECT_EQ(report.applyAnswer(QStringLiteral("OK"), nullptr), DialogOutcome::Accepted);
    EXPECT_EQ(ui.shown.size(), shownBefore);
    EXPECT_TRUE(report.ExcelOutput);
    EXPECT_EQ(state.OutputFileName, QStringLiteral("Listing.XLSX"));
}

TEST_F(OutputOptionsTest, FilterReportCancelAndRefusedAnswersStoreNothing) {
    state.settings.XMPrintToPrinter = 1;
    state.settings.ReportFormat = QStringLiteral("D");
    FilterReportDialog dialog(state, ui, Clock);
    dialog.open();
    for (const char* answer : {"Cancel", "Detail; Screen", "Landscape", ""}) {
        QString error;
        EXPECT_EQ(dialog.applyAnswer(QString::fromLatin1(answer), &error), DialogOutcome::Rejected)
            << answer;
        EXPECT_FALSE(dialog.OK);
        EXPECT_EQ(state.settings.XMPrintToPrinter, 1);
        EXPECT_EQ(state.settings.XMPrintToFile, 0);
        EXPECT_EQ(state.settings.ReportFormat, QStringLiteral("D"));
        EXPECT_TRUE(dialog.detail);
        EXPECT_FALSE(dialog.excel);
    }
    EXPECT_TRUE(ui.shown.empty());
}

}  // namespace
}  // namespace qm
