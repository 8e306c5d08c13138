// The invoice run's output options and listing options: what OK checks and stores, the file
// choices they make.
#include "fakes/fakeui.h"
#include "invoices/filter3dialog.h"
#include "invoices/filterreportdialog.h"
#include "loaders/datastate.h"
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

// ---- Filter3 and FilterReport ----

class OutputOptionsTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder. The folder path ends in a slash so file names can
    // be appended directly. Run mode "Test" is what makes the generated XML name expected below
    // start with INV_TEST.
    OutputOptionsTest() {
        EXPECT_TRUE(dir.isValid());
        folder = dir.path() + QLatin1Char('/');
        state.settings.XMLRunMode = QStringLiteral("Test");
    }
    // Creates an empty file so that a later save to that name meets an existing file. An ASSERT
    // inside this void helper only leaves the helper; the calling test carries on.
    void Touch(const QString& name) {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Turns the windows the fake UI showed into one list in the order they were shown. A message
    // box is listed by its title and any other window, such as a file chooser, by its kind. Tests
    // can then compare the whole sequence at once.
    QStringList Kinds() const {
        QStringList kinds;
        for (const auto& s : ui.shown)
            kinds << (s.kind == QLatin1String("message") ? s.message.title : s.kind);
        return kinds;
    }

    QTemporaryDir dir;
    QString folder;
    DataState state;
    FakeUi ui;
};

// The three bits of mask stand for the printer, file and XML settings. For example, mask 5 (binary
// 101) sets the printer and XML settings and clears the file setting. open() must copy each
// setting into its box, with XMPrintToFile feeding the excel box.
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
    // A dialog that was never opened still reports its three items and its title.
    Filter3Dialog dialog(state, ui, Clock);
    EXPECT_EQ(dialog.items(), QStringList({"Print to Printer", "Print to Excel", "Print to XML"}));
    EXPECT_EQ(dialog.title(), QStringLiteral("Group Selection"));
}

// OK is set beforehand so the test can show that a refused answer clears it. Nothing is stored
// because the check for at least one output comes before any setting is written.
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
        // Each entry answers one save chooser, in order, and std::nullopt means the chooser was
        // cancelled.
        std::vector<std::optional<QString>> files;  // save chooser answers, in order
        DialogOutcome outcome;
        int printer, excel, xml;
        QStringList windows;  // message titles and chooser kinds shown, in order
    };
    const QString book = QStringLiteral("Listing.xlsx");
    const QString xmlName = QStringLiteral("Doc.XML");
    // Every file choice, whether for the workbook or for the XML file, shows a message titled
    // "Output File" before its save chooser. Two file choices therefore give four windows.
    const QStringList excelWindows = {"Output File", "save"};
    // A cancelled chooser leaves the dialog open and stores nothing for that output. In the last
    // case the workbook setting is still stored while XML is not, so each output's setting is
    // written as its own file is chosen.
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
        // State and UI are reset for each case so that settings and queued answers from one case
        // cannot leak into the next.
        state = DataState{};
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
        // ExcelFileChosen is true exactly when the workbook setting ended up stored.
        EXPECT_EQ(dialog.ExcelFileChosen, c.excel == 1) << c.answer;
    }
}

// The XML file goes into a subfolder of the workbook's folder, so the two folders are remembered
// separately. The workbook name "Listing" was given without an extension and comes back as
// "Listing.XLSX".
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

    // The fourth window is the XML chooser, after the workbook's message and chooser and the XML
    // file's message. On this first time it proposes the generated name in the workbook's folder.
    const auto& xmlRequest = ui.shown[3].file;
    EXPECT_EQ(xmlRequest.initialFile, folder + QStringLiteral("INV_TEST_20261213T103005.XML"));
    EXPECT_EQ(xmlRequest.filter, QStringLiteral("XML files (*.XML)|*.XML|All files (*.*)|*.*"));

    // Next time the XML folder is proposed again.
    ui = FakeUi{};
    Filter3Dialog again(state, ui, Clock);
    EXPECT_EQ(again.applyAnswer(QStringLiteral("Print to XML"), nullptr), DialogOutcome::StillOpen);
    // Only the "Output File" message and the XML chooser are shown. This time the chooser starts
    // in the remembered XML folder with the generated name.
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].file.initialFolder, xmlFolder);
    EXPECT_EQ(ui.shown[1].file.initialFile,
              xmlFolder + QStringLiteral("INV_TEST_20261213T103005.XML"));
    EXPECT_EQ(state.OutputFileName, QStringLiteral("Listing.XLSX"));  // cancel changes nothing
    EXPECT_EQ(state.XmlFolder, xmlFolder);
}

// The first button answers the "Output File" message and the second answers the replace question.
// No keeps the dialog open and records neither the XML setting nor its folder. Yes accepts and
// records both.
TEST_F(OutputOptionsTest, Filter3AsksBeforeReplacingAnExistingXmlFile) {
    Touch(QStringLiteral("Old.xml"));
    for (Button answer : {Button::No, Button::Yes}) {
        state = DataState{};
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

// The boxes are changed after open() and then the dialog is cancelled. Neither change reaches the
// settings: XMPrintToPrinter stays 0 and XMPrintToFile stays 1. No window is shown.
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

// Any non-zero XMPrintToFile, 2 included, ticks the excel box. Only an upper-case "D" in
// ReportFormat ticks detail, so "d" and "" both open as summary.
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

// ReportFormat starts as "X" in every case, so each case shows whether it was overwritten. Detail
// stores "D" and Summary stores "". The order of the parts in the answer does not matter. When
// ExcelFileChosen is already set, no workbook is asked for. Otherwise two windows appear, the
// "Output File" message and the chooser. If that chooser is cancelled, nothing is stored, yet
// ExcelOutput is already true.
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
        state = DataState{};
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

// The workbook chosen by Filter3 is kept under its name as given, "Listing.xlsx". An extension the
// user typed is left in its own case.
TEST_F(OutputOptionsTest, FilterReportAfterFilter3ChoseTheWorkbookDoesNotAskAgain) {
    ui.files = {folder + QStringLiteral("Listing.xlsx")};
    Filter3Dialog output(state, ui, Clock);
    output.PeriodTo = QStringLiteral("30/11/2026");
    ASSERT_EQ(output.applyAnswer(QStringLiteral("Print to Excel"), nullptr),
              DialogOutcome::Accepted);
    const size_t shownBefore = ui.shown.size();

    FilterReportDialog report(state, ui, Clock);
    // The caller hands the flag from one dialog to the other; here the test copies it.
    report.ExcelFileChosen = output.ExcelFileChosen;
    report.open();
    EXPECT_TRUE(report.excel);
    // "OK" keeps the boxes as open() set them. The excel box comes from the XMPrintToFile value
    // that Filter3 stored, so no new chooser appears.
    EXPECT_EQ(report.applyAnswer(QStringLiteral("OK"), nullptr), DialogOutcome::Accepted);
    EXPECT_EQ(ui.shown.size(), shownBefore);
    EXPECT_TRUE(report.ExcelOutput);
    EXPECT_EQ(state.OutputFileName, QStringLiteral("Listing.xlsx"));
}

TEST_F(OutputOptionsTest, FilterReportCancelAndRefusedAnswersStoreNothing) {
    state.settings.XMPrintToPrinter = 1;
    state.settings.ReportFormat = QStringLiteral("D");
    FilterReportDialog dialog(state, ui, Clock);
    dialog.open();
    // Cancel, an unknown item ("Screen"), an unknown word ("Landscape") and an empty answer are
    // all rejected. After each, the settings and the boxes still hold what open() read.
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
