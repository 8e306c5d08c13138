/*
 * Tests the output-file helpers in shell/outputfiles.h. ChooseOutputFile and ChooseWorkbookFile
 * ask through a FakeUi and store the chosen folder and name in ShellState. Also covered are
 * CanWriteToFolder, SplitPath, MakeXmlFileName, ProposedFileName, the end-of-run ShowOutputNotices
 * and OutputOnInputProblem. FakeUi answers from the queues the test fills (ui.files for save
 * dialogs, ui.buttons for messages) and records what it showed and opened. A fixed clock keeps
 * names built from the time the same on every run, and FakeOutputs stands in for a run's printer
 * and workbook.
 */
#include "shell/outputfiles.h"

#include "fakes/fakeui.h"
#include "platform/clock.h"
#include "platform/progress.h"
#include "shell/shellstate.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using qm::platform::Button;
using qm::platform::Buttons;

namespace {

// Every name built from the clock in these tests reads 20250305T090407.
const qm::platform::FixedClock Clock(QDateTime(QDate(2025, 3, 5), QTime(9, 4, 7)));

// Stored folders end with '/', and the expectations compare against that form.
QString Folder(const QTemporaryDir& dir) {
    return dir.path() + QLatin1Char('/');
}

// A failed ASSERT here only returns from the helper; the test goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The end-of-run step's view of a run's printer and workbook.
struct FakeOutputs final : qm::RunOutputs {
    // What the end-of-run step sees as open; a test sets these to choose which branch runs.
    bool printerOpen = true;
    bool workbookOpen = true;
    // Return value of SaveWorkbook, used to try a failed save.
    bool saveSucceeds = true;
    // Counts calls to EndPrinterDocument.
    int printerEnded = 0;
    // Folder plus name of each save, in call order.
    QStringList saved;

    bool PrinterOpen() const override { return printerOpen; }
    void EndPrinterDocument() override { ++printerEnded; }
    bool WorkbookOpen() const override { return workbookOpen; }
    // Records the path and marks the workbook closed even when the save fails, so each test can
    // check exactly one save.
    bool SaveWorkbook(const QString& folder, const QString& fileName) override {
        saved << folder + fileName;
        workbookOpen = false;
        return saveSucceeds;
    }
};

}  // namespace

// The extension is compared without regard to case and added only when it differs. So "inv.xml"
// stays for XML, but "listing.XLSX" becomes "listing.XLSX.csv" for CSV. CSV adds ".csv", while XML
// and EXCEL add ".XML" and ".XLSX". When StatementOutput is "Excel", even a CSV gets ".XLSX".
TEST(ChooseOutputFile, GivesTheChosenNameTheKindsExtension) {
    struct Case {
        QString kind;
        QString statementOutput;
        QString chosen;  // name typed in the save dialog
        QString stored;
    };
    for (const Case& c : {
             // The name is kept as typed; the extension is added only when it is missing.
             Case{"CSV", "Printer", "listing.XLSX", "listing.XLSX.csv"},
             Case{"CSV", "Printer", "listing.CSV", "listing.CSV"},
             Case{"XML", "Printer", "inv.xml", "inv.xml"},
             Case{"XML", "Printer", "inv", "inv.XML"},
             Case{"EXCEL", "Printer", "Book.xls", "Book.xls.XLSX"},
             Case{"EXCEL", "Printer", "a.b.c", "a.b.c.XLSX"},
             Case{"EXCEL", "Printer", "Book.xlsx", "Book.xlsx"},
             Case{"EXCEL", "Excel", "Statements Pak West 2026-11.xlsx",
                  "Statements Pak West 2026-11.xlsx"},
             // While statements go to Excel every kind is given the workbook's extension.
             Case{"CSV", "Excel", "listing.csv", "listing.csv.XLSX"},
         }) {
        // Fresh folder, state and UI for each case, so no answer or stored name carries over.
        QTemporaryDir dir;
        qm::ShellState state;
        state.settings.StatementOutput = c.statementOutput;
        qm::testing::FakeUi ui;
        // The queued path is what the save dialog returns.
        ui.files.push_back(dir.filePath(c.chosen));
        ASSERT_TRUE(qm::ChooseOutputFile(state, ui, Clock, c.kind)) << c.chosen.toStdString();
        EXPECT_EQ(state.OutputFolder, Folder(dir));
        EXPECT_EQ(state.OutputFileName, c.stored)
            << c.kind.toStdString() << " " << c.chosen.toStdString();
    }
}

// Asks OK/Cancel first, then opens the save dialog on the remembered folder. The remembered name
// "listing.XLSX" is offered with the CSV extension as "listing.csv". Choosing CSV sets a tab
// separator and clears OutputIsWorkbook.
TEST(ChooseOutputFile, AsksFirstThenOffersTheRememberedFile) {
    QTemporaryDir dir;
    qm::ShellState state;
    state.OutputFolder = Folder(dir);
    state.OutputFileName = QStringLiteral("listing.XLSX");
    qm::testing::FakeUi ui;
    ui.files.push_back(dir.filePath(QStringLiteral("out.csv")));
    ASSERT_TRUE(qm::ChooseOutputFile(state, ui, Clock, QStringLiteral("CSV")));

    ASSERT_EQ(ui.shown.size(), 2u);
    // shown[0] is the message and shown[1] the dialog, in the order they were put up.
    const auto& message = ui.shown[0].message;
    EXPECT_EQ(message.text,
              QStringLiteral("Please ensure that the CSV file you select is not open "
                             "at present\r\n                              Click OK to "
                             "continue"));
    EXPECT_EQ(message.title, QStringLiteral("Output File"));
    EXPECT_EQ(message.buttons, Buttons::OkCancel);
    const auto& file = ui.shown[1].file;
    EXPECT_EQ(ui.shown[1].kind, QStringLiteral("save"));
    EXPECT_EQ(file.initialFolder, Folder(dir));
    EXPECT_EQ(file.initialFile, Folder(dir) + QStringLiteral("listing.csv"));
    EXPECT_EQ(file.filter,
              QStringLiteral("Comma separated files (*.CSV)|*.CSV|All files (*.*)|*.*"));
    EXPECT_TRUE(file.confirmOverwrite);
    // A CSV output gets a tab as its field separator.
    EXPECT_EQ(state.FieldSeparator, QStringLiteral("\t"));
    EXPECT_FALSE(state.OutputIsWorkbook);
}

// For either Excel version and either statement output, the EXCEL dialog shows the XLSX filter and
// proposes MakeXmlFileName's name for Live mode plus ".XLSX". A folder that cannot be written to
// is not offered. With no file queued the dialog acts as cancelled, so the call returns false.
TEST(ChooseOutputFile, WorkbookDialogOffersXlsxFilesAndAProposedName) {
    for (const int excelVersion : {2003, 2007}) {
        for (const QString& statementOutput :
             {QStringLiteral("Printer"), QStringLiteral("Excel")}) {
            qm::ShellState state;
            state.ExcelVersion = excelVersion;
            state.settings.StatementOutput = statementOutput;
            state.settings.XMLRunMode = QStringLiteral("Live");
            state.OutputFolder = QStringLiteral("/no/such/folder/");
            qm::testing::FakeUi ui;
            // Returns false because no file is queued, so the dialog is cancelled.
            EXPECT_FALSE(qm::ChooseOutputFile(state, ui, Clock, QStringLiteral("EXCEL")));
            // at(1) fails the test cleanly if the dialog was never shown.
            const auto& file = ui.shown.at(1).file;
            EXPECT_EQ(file.filter,
                      QStringLiteral("Excel files (*.XLSX)|*.XLSX|All files (*.*)|*.*"));
            EXPECT_EQ(file.defaultExtension, QStringLiteral(".XLSX"));
            // Never a sentence for a name: the run's proposal, else one from the clock.
            EXPECT_EQ(file.initialFile, QStringLiteral("INV_LIVE_20250305T090407.XLSX"));
            // A folder that cannot be written to is not offered.
            EXPECT_TRUE(file.initialFolder.isEmpty());
            EXPECT_TRUE(state.OutputIsWorkbook);
            // Cancelled: the remembered folder stays.
            EXPECT_EQ(state.OutputFolder, QStringLiteral("/no/such/folder/"));
        }
    }
}

// ProposedFileName joins the non-blank parts with spaces and adds the extension. '/', ':' and '"'
// each become '-', so "A/B: \"C\"" gives "A-B- -C-". A part that is only a space, or empty, is
// dropped, giving "Invoices.PDF".
TEST(ChooseOutputFile, TheWorkbookChooserProposesTheRunsName) {
    qm::ShellState state;
    state.settings.StatementOutput = QStringLiteral("Excel");
    qm::testing::FakeUi ui;
    EXPECT_FALSE(qm::ChooseOutputFile(
        state, ui, Clock, QStringLiteral("EXCEL"), QString(), QString(),
        qm::ProposedFileName(QStringLiteral("Statements"), QStringLiteral("PAK WEST"),
                             QStringLiteral("2026-11"), QStringLiteral(".XLSX"))));
    EXPECT_EQ(ui.shown.at(1).file.initialFile, QStringLiteral("Statements PAK WEST 2026-11.XLSX"));
    // Characters a file name cannot hold become "-"; missing parts are left out.
    EXPECT_EQ(qm::ProposedFileName(QStringLiteral("Statements"), QStringLiteral("A/B: \"C\""),
                                   QStringLiteral("2026-01"), QStringLiteral(".PDF")),
              QStringLiteral("Statements A-B- -C- 2026-01.PDF"));
    EXPECT_EQ(qm::ProposedFileName(QStringLiteral("Invoices"), QStringLiteral(" "), QString(),
                                   QStringLiteral(".PDF")),
              QStringLiteral("Invoices.PDF"));
}

// Cancel at the message stops before the dialog, so only one thing is shown. With no file queued,
// the dialog is cancelled after the message, so two are shown. Either way the remembered folder
// and name stay.
TEST(ChooseOutputFile, CancelLeavesTheRememberedFile) {
    for (const bool atMessage : {true, false}) {
        qm::ShellState state;
        state.OutputFolder = QStringLiteral("/data/");
        state.OutputFileName = QStringLiteral("old.XML");
        qm::testing::FakeUi ui;
        if (atMessage)
            ui.buttons.push_back(Button::Cancel);
        EXPECT_FALSE(qm::ChooseOutputFile(state, ui, Clock, QStringLiteral("XML")));
        EXPECT_EQ(ui.shown.size(), atMessage ? 1u : 2u);
        EXPECT_EQ(state.OutputFolder, QStringLiteral("/data/"));
        EXPECT_EQ(state.OutputFileName, QStringLiteral("old.XML"));
    }
}

// Given a period end and a client, the name typed in the dialog is not kept. The stored name ends
// in "WE", the period end with '/' turned into '-', and ".XLSX".
TEST(ChooseOutputFile, ClientWorkbookIsNamedAfterThePeriodEnd) {
    QTemporaryDir dir;
    qm::ShellState state;
    state.settings.StatementOutput = QStringLiteral("Excel");
    qm::testing::FakeUi ui;
    ui.files.push_back(dir.filePath(QStringLiteral("anything.xlsx")));
    ASSERT_TRUE(qm::ChooseOutputFile(state, ui, Clock, QStringLiteral("EXCEL"),
                                     QStringLiteral("31/03/2025"),
                                     QStringLiteral("Hartwells Meats Ltd")));
    EXPECT_EQ(state.OutputFileName,
              QStringLiteral("Hartwells Butchery FV 100281 WE 31-03-2025.XLSX"));
}

// Outcomes: a new file is accepted; an existing file is accepted with Yes and refused with No.
// Accepting sets XMPrintToFile to 1 and OutputKind to "EXCEL"; refusing leaves them at 0 and
// empty.
TEST(ChooseWorkbookFile, AsksBeforeReplacingAnExistingFile) {
    struct Case {
        bool exists;
        Button answer;
        bool result;
    };
    for (const Case& c : {Case{false, Button::Yes, true}, Case{true, Button::Yes, true},
                          Case{true, Button::No, false}}) {
        QTemporaryDir dir;
        if (c.exists)
            WriteFile(dir.filePath(QStringLiteral("Book.xlsx")), "old");
        qm::ShellState state;
        qm::testing::FakeUi ui;
        ui.files.push_back(dir.filePath(QStringLiteral("Book.xlsx")));
        // Answers are used in order: Ok for the opening message, then the reply to the replace
        // question, which is never asked for a new file.
        ui.buttons = {Button::Ok, c.answer};
        EXPECT_EQ(qm::ChooseWorkbookFile(state, ui, Clock), c.result);
        EXPECT_EQ(state.settings.XMPrintToFile, c.result ? 1 : 0);
        EXPECT_EQ(state.OutputKind, c.result ? QStringLiteral("EXCEL") : QString());
        const auto messages = ui.messages();
        ASSERT_EQ(messages.size(), c.exists ? 2u : 1u);
        if (c.exists) {
            EXPECT_EQ(messages[1].text,
                      QStringLiteral("This file already exists, do you want to replace it?\r\n"));
            EXPECT_EQ(messages[1].title, QStringLiteral("File exists"));
            EXPECT_EQ(messages[1].buttons, Buttons::YesNo);
        }
    }
}

TEST(CanWriteToFolder, LeavesAUsersFileNamedXAlone) {
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("X")), "the user's own file");
    // Starts at -1, so the check below shows the call set it to 0.
    int error = -1;
    // The folder check leaves an existing file named X unchanged and, counting hidden files, adds
    // nothing new to the folder.
    EXPECT_TRUE(qm::CanWriteToFolder(Folder(dir), &error));
    EXPECT_EQ(error, 0);
    QFile x(dir.filePath(QStringLiteral("X")));
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    EXPECT_EQ(x.readAll(), QByteArray("the user's own file"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("X")});

    // A missing folder gives false and a nonzero error, and so does an empty path.
    EXPECT_FALSE(qm::CanWriteToFolder(dir.filePath(QStringLiteral("missing/")), &error));
    EXPECT_NE(error, 0);
    EXPECT_FALSE(qm::CanWriteToFolder(QString(), &error));
}

// The split is at the last '/', and the folder keeps that separator. A path ending in '/' gives an
// empty name.
TEST(SplitPath, FolderUpToTheLastSeparator) {
    struct Case {
        QString path, folder, file;
    };
    for (const Case& c :
         {Case{"/home/ann/out/Book.XLSX", "/home/ann/out/", "Book.XLSX"},
          Case{"/Book.XLSX", "/", "Book.XLSX"}, Case{"/home/ann/out/", "/home/ann/out/", ""},
          // No separator: both outputs keep what they held.
          Case{"Book.XLSX", "old folder", "old name"}}) {
        QString folder = QStringLiteral("old folder");
        QString file = QStringLiteral("old name");
        qm::SplitPath(c.path, folder, file);
        EXPECT_EQ(folder, c.folder) << c.path.toStdString();
        EXPECT_EQ(file, c.file) << c.path.toStdString();
    }
}

// "INV_" plus LIVE only for the exact text "Live"; "live", "Test" and an empty mode all give TEST.
// Then comes the clock as yyyyMMddTHHmmss.
TEST(MakeXmlFileName, RunModeAndClock) {
    qm::Settings settings;
    for (const auto& [mode, expected] :
         std::vector<std::pair<QString, QString>>{{"Live", "INV_LIVE_20250305T090407"},
                                                  {"live", "INV_TEST_20250305T090407"},
                                                  {"Test", "INV_TEST_20250305T090407"},
                                                  {"", "INV_TEST_20250305T090407"}}) {
        settings.XMLRunMode = mode;
        EXPECT_EQ(qm::MakeXmlFileName(settings, Clock), expected) << mode.toStdString();
    }
    // A late time checks that hours, minutes and seconds each take two digits.
    const qm::platform::FixedClock evening(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(qm::MakeXmlFileName(settings, evening), QStringLiteral("INV_TEST_20241231T235958"));
}

// With lines output and a workbook open, the progress is hidden, the workbook is saved as folder
// plus name, and one "Excel File Created" notice gives the name and folder before the file is
// opened.
TEST(ShowOutputNotices, SavedWorkbookIsReportedAndOpened) {
    qm::ShellState state;
    state.OutputFolder = QStringLiteral("/home/ann/");
    state.OutputFileName = QStringLiteral("March.XLSX");
    state.OutputIsWorkbook = true;
    state.settings.BodyFont = 11;
    qm::testing::FakeUi ui;
    qm::platform::SilentProgress progress;
    // Shown first so the test can see ShowOutputNotices hide it.
    progress.show();
    FakeOutputs outputs;
    // No printer open, so only the workbook branch runs.
    outputs.printerOpen = false;
    qm::RunEnd end;
    end.LinesOutput = true;
    end.StatementExcelOutput = true;
    qm::ShowOutputNotices(state, ui, progress, &outputs, end);

    EXPECT_FALSE(progress.isShown());
    EXPECT_EQ(outputs.saved, QStringList{QStringLiteral("/home/ann/March.XLSX")});
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text,
              QStringLiteral("An Excel file has been created as follows:\r\n\r\nFile Name   "
                             "March.XLSX\r\n\r\nFolder         /home/ann/\r\n\r\n"));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Excel File Created"));
    EXPECT_EQ(ui.opened, QStringList{QStringLiteral("/home/ann/March.XLSX")});
    // The user's statement font is not touched by the end of a run.
    EXPECT_EQ(state.settings.BodyFont, 11);
}

// One run has no lines and a save that succeeds, the other has lines and a save that fails. Both
// give exactly one save, no message and nothing opened.
TEST(ShowOutputNotices, NoNoticeWithoutLinesOrAfterAFailedSave) {
    for (const bool lines : {false, true}) {
        qm::ShellState state;
        state.OutputFolder = QStringLiteral("/home/ann/");
        state.OutputFileName = QStringLiteral("March.XLSX");
        state.OutputIsWorkbook = true;
        state.settings.XMPrintToFile = 1;
        qm::testing::FakeUi ui;
        qm::platform::SilentProgress progress;
        FakeOutputs outputs;
        // Ties a failing save to the run with lines, so that a failed save with lines gives no
        // notice.
        outputs.saveSucceeds = !lines;  // with lines: the save fails
        qm::RunEnd end;
        end.LinesOutput = lines;
        qm::ShowOutputNotices(state, ui, progress, &outputs, end);
        // The workbook is saved (and closed) either way; nothing to report or open.
        EXPECT_EQ(outputs.saved.size(), 1u);
        EXPECT_TRUE(ui.messages().empty());
        EXPECT_TRUE(ui.opened.isEmpty());
    }
}

// EndPrinterDocument runs once only when lines were output and PrintToPrinter or XMPrintToPrinter
// is 1. workbookOpen is false, so the workbook path stays out of these cases.
TEST(ShowOutputNotices, PrinterDocumentEndsOnlyAfterPrintedLines) {
    struct Case {
        int printToPrinter, xmPrintToPrinter;
        bool lines;
        int ended;
    };
    for (const Case& c :
         {Case{1, 0, true, 1}, Case{0, 1, true, 1}, Case{1, 0, false, 0}, Case{0, 0, true, 0}}) {
        qm::ShellState state;
        state.settings.PrintToPrinter = c.printToPrinter;
        state.settings.XMPrintToPrinter = c.xmPrintToPrinter;
        qm::testing::FakeUi ui;
        qm::platform::SilentProgress progress;
        FakeOutputs outputs;
        outputs.workbookOpen = false;
        qm::RunEnd end;
        end.LinesOutput = c.lines;
        qm::ShowOutputNotices(state, ui, progress, &outputs, end);
        EXPECT_EQ(outputs.printerEnded, c.ended);
        EXPECT_TRUE(ui.messages().empty());
    }
    // A run that opened no output at all.
    qm::ShellState state;
    qm::testing::FakeUi ui;
    qm::platform::SilentProgress progress;
    // With null outputs nothing is ended, saved or shown.
    qm::ShowOutputNotices(state, ui, progress, nullptr, qm::RunEnd{true, false, {}, {}});
    EXPECT_TRUE(ui.shown.empty());
}

// With XMPrintToXML set, the XML notice comes first, using the folder and name from RunEnd. The
// CSV notice follows, and with no workbook nothing is opened.
TEST(ShowOutputNotices, XmlAndCsvNotices) {
    qm::ShellState state;
    state.OutputFolder = QStringLiteral("/out/");
    state.OutputFileName = QStringLiteral("listing.csv");
    state.FieldSeparator = QStringLiteral("\t");
    state.OutputKind = QStringLiteral("CSV");
    state.settings.XMPrintToXML = 1;
    state.settings.XMPrintToFile = 1;
    qm::testing::FakeUi ui;
    qm::platform::SilentProgress progress;
    qm::RunEnd end;
    end.LinesOutput = true;
    end.XmlFolder = QStringLiteral("/xml/");
    end.XmlFileName = QStringLiteral("INV_TEST_20250305T090407.XML");
    qm::ShowOutputNotices(state, ui, progress, nullptr, end);
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("An XML file has been created as follows:\r\n\r\nFile Name   "
                             "INV_TEST_20250305T090407.XML\r\n\r\nFolder         /xml/\r\n\r\n"));
    EXPECT_EQ(messages[0].title, QStringLiteral("XML File Created"));
    EXPECT_TRUE(
        messages[1].text.startsWith(QStringLiteral("A CSV file has been created as follows:")));
    EXPECT_EQ(messages[1].title, QStringLiteral("Excel File Created"));
    EXPECT_TRUE(ui.opened.isEmpty());
}

// The company file and the settings file are refused as outputs under their own names and
// through links; every other file, and a file not there yet, is not.
TEST(OutputOnInputProblem, NamesTheInputAnOutputWouldReplace) {
    // Creates empty company, settings and other files. It also makes a.XLSX a link to the company
    // file and b.pdf a link to the settings file.
    QTemporaryDir dir;
    qm::ShellState state;
    state.DataFolder = dir.path();
    state.connection.DataFile = dir.filePath(QStringLiteral("company.db"));
    const QString settings = dir.filePath(QStringLiteral("Quillmere.ini"));
    for (const QString& path :
         {state.connection.DataFile, settings, dir.filePath(QStringLiteral("other.pdf"))}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // QFile::link makes a symbolic link, so the check must follow links to find the real file.
    ASSERT_TRUE(QFile::link(state.connection.DataFile, dir.filePath(QStringLiteral("a.XLSX"))));
    ASSERT_TRUE(QFile::link(settings, dir.filePath(QStringLiteral("b.pdf"))));

    const QString company =
        QStringLiteral("\"%1\" is the company file. Choose another file for the output.");
    const QString settingsFile =
        QStringLiteral("\"%1\" is the settings file. Choose another file for the output.");
    // "/./company.db" names the company file through a different path text. An existing unrelated
    // file and a file not yet created both give an empty string.
    const struct {
        QString path;
        QString expected;
    } cases[] = {
        {state.connection.DataFile, company.arg(state.connection.DataFile)},
        {dir.filePath(QStringLiteral("a.XLSX")),
         company.arg(dir.filePath(QStringLiteral("a.XLSX")))},
        {dir.path() + QStringLiteral("/./company.db"),
         company.arg(dir.path() + QStringLiteral("/./company.db"))},
        {settings, settingsFile.arg(settings)},
        {dir.filePath(QStringLiteral("b.pdf")),
         settingsFile.arg(dir.filePath(QStringLiteral("b.pdf")))},
        {dir.filePath(QStringLiteral("other.pdf")), QString()},
        {dir.filePath(QStringLiteral("new.pdf")), QString()},
    };
    // The message quotes the path as it was given, not the file it resolves to.
    for (const auto& c : cases)
        EXPECT_EQ(qm::OutputOnInputProblem(state, c.path), c.expected) << c.path.toStdString();
}
