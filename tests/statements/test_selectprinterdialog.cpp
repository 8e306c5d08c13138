/*
 * Tests SelectPrinterDialog. It lists the catalog's printers and then a "PDF file" entry, and it
 * preselects the remembered printer or else the catalog's default. On OK, Cancel or a scripted
 * answer it fills a result with the printer name, the PDF path, the print count and a cancelled
 * flag. The fixture's catalog holds three printers with "Warehouse" as the default. Its FakeUi
 * records the messages and file choosers it shows and answers each chooser from the queue in
 * ui.files. The constructor takes the catalog, the UI and the remembered printer, and optionally a
 * remembered PDF path and a proposed PDF file name.
 */
#include "fakes/fakeprinters.h"
#include "fakes/fakeui.h"
#include "statements/selectprinterdialog.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using platform::DialogOutcome;

class SelectPrinterDialogTest : public ::testing::Test {
protected:
    SelectPrinterDialogTest() {
        printers.names = {QStringLiteral("Office_Laser"), QStringLiteral("Warehouse"),
                          QStringLiteral("Front_Desk")};
        // The default sits at index 1, so a dialog with nothing remembered selects 1.
        printers.defaultName = QStringLiteral("Warehouse");
    }

    testing::FakePrinterCatalog printers;
    testing::FakeUi ui;
};

// Items keep the catalog's order, and the PDF entry is always last. With printers present, no
// message is shown.
TEST_F(SelectPrinterDialogTest, ListsThePrintersThenThePdfEntry) {
    SelectPrinterDialog dialog(printers, ui, QString());
    EXPECT_EQ(dialog.items(), QStringList({"Office_Laser", "Warehouse", "Front_Desk", "PDF file"}));
    EXPECT_TRUE(ui.shown.empty());
}

// An empty catalog brings a critical message during construction. Nothing is selected, though the
// PDF entry is still offered.
TEST_F(SelectPrinterDialogTest, WithoutPrintersSaysSoAndOffersOnlyThePdfEntry) {
    printers.names.clear();
    printers.defaultName.clear();
    SelectPrinterDialog dialog(printers, ui, QString());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(
        ui.messages()[0].text,
        QStringLiteral("Sorry, no printers available.  Please install a printer and try again."));
    EXPECT_EQ(ui.messages()[0].icon, platform::Icon::Critical);
    EXPECT_EQ(dialog.items(), QStringList({"PDF file"}));
    EXPECT_EQ(dialog.selectedIndex(), -1);
}

// An exact match of the remembered name wins. An empty remembered name falls back to the default,
// and with no default nothing is selected. A remembered printer that is no longer installed does
// not fall back to the default. A remembered "PDF file" selects the PDF entry at index 3. Names
// compare case-sensitively.
TEST_F(SelectPrinterDialogTest, SelectsTheRememberedPrinterElseTheCurrentOne) {
    struct Case {
        const char* remembered;
        const char* defaultPrinter;
        int selected;
    };
    const Case cases[] = {
        {"Front_Desk", "Warehouse", 2},    {"", "Warehouse", 1},   {"", "", -1},
        {"Gone_Printer", "Warehouse", -1},  // remembered but no longer installed
        {"PDF file", "Warehouse", 3},      {"front_desk", "", -1},  // names compare exactly
    };
    for (const Case& c : cases) {
        printers.defaultName = QString::fromLatin1(c.defaultPrinter);
        SelectPrinterDialog dialog(printers, ui, QString::fromLatin1(c.remembered));
        EXPECT_EQ(dialog.selectedIndex(), c.selected) << c.remembered;
    }
}

// OK takes the selected item's text as the printer name and sets one copy.
TEST_F(SelectPrinterDialogTest, OkTakesTheSelectedPrinter) {
    SelectPrinterDialog dialog(printers, ui, QString());
    dialog.select(2);
    ASSERT_TRUE(dialog.ok());
    EXPECT_EQ(dialog.result().PrinterName, QStringLiteral("Front_Desk"));
    EXPECT_EQ(dialog.result().PrintCount, 1);
    EXPECT_FALSE(dialog.result().Cancelled);
    EXPECT_FALSE(dialog.result().toPdf());
}

// Cancel clears the name even when a printer was remembered, and it sets the count to 0.
TEST_F(SelectPrinterDialogTest, CancelLeavesNoPrinter) {
    SelectPrinterDialog dialog(printers, ui, QStringLiteral("Warehouse"));
    dialog.cancel();
    EXPECT_TRUE(dialog.result().Cancelled);
    EXPECT_EQ(dialog.result().PrinterName, QString());
    EXPECT_EQ(dialog.result().PrintCount, 0);
}

// The proposed file name goes into the folder of the remembered PDF path, or stands alone when
// nothing is remembered. A typed name without a PDF extension gets ".PDF" added, while ".pdf" or
// ".Pdf" in any case is kept as typed.
TEST_F(SelectPrinterDialogTest, ThePdfChooserProposesANameAndKeepsTheTypedOne) {
    struct Case {
        const char* remembered;
        const char* proposedInitial;
        const char* typed;
        const char* file;
    };
    for (const Case c : {
             Case{"", "Statements PAK WEST 2026-11.PDF", "/home/clerk/Pak West.pdf",
                  "/home/clerk/Pak West.pdf"},
             Case{"/srv/out/last.PDF", "/srv/out/Statements PAK WEST 2026-11.PDF",
                  "/srv/out/November", "/srv/out/November.PDF"},
             Case{"", "Statements PAK WEST 2026-11.PDF", "/tmp/a.Pdf", "/tmp/a.Pdf"},
         }) {
        // Clearing the recorded chooser keeps at(0) on this case's chooser.
        ui.shown.clear();
        SelectPrinterDialog dialog(printers, ui, QString(), QString::fromLatin1(c.remembered),
                                   QStringLiteral("Statements PAK WEST 2026-11.PDF"));
        dialog.select(3);
        // The answer is queued before ok(), since the chooser takes its reply from ui.files.
        ui.files.push_back(QString::fromLatin1(c.typed));
        ASSERT_TRUE(dialog.ok());
        EXPECT_EQ(ui.shown.at(0).file.initialFile, QString::fromLatin1(c.proposedInitial));
        EXPECT_EQ(dialog.result().PdfFile, QString::fromLatin1(c.file)) << c.typed;
    }
}

// The PDF entry makes ok() open a save chooser, starting at the remembered path. A cancelled
// chooser makes ok() return false, and a later ok() with a path accepts. The printer name then
// becomes the entry text "PDF file".
TEST_F(SelectPrinterDialogTest, ThePdfEntryAsksForTheFile) {
    SelectPrinterDialog dialog(printers, ui, QString(), QStringLiteral("/tmp/last.pdf"));
    dialog.select(3);

    ui.files.push_back(std::nullopt);
    EXPECT_FALSE(dialog.ok());  // chooser cancelled: the dialog stays open
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].kind, QStringLiteral("save"));
    EXPECT_EQ(ui.shown[0].file.initialFile, QStringLiteral("/tmp/last.pdf"));
    EXPECT_TRUE(ui.shown[0].file.filter.startsWith(QLatin1String("PDF files (*.PDF)|*.PDF")));

    ui.files.push_back(QStringLiteral("/home/clerk/statements.pdf"));
    ASSERT_TRUE(dialog.ok());
    EXPECT_TRUE(dialog.result().toPdf());
    EXPECT_EQ(dialog.result().PrinterName, QStringLiteral("PDF file"));
    EXPECT_EQ(dialog.result().PdfFile, QStringLiteral("/home/clerk/statements.pdf"));
    EXPECT_EQ(dialog.result().PrintCount, 1);
}

// Scripted answers: a printer name selects that printer, and "PDF " plus a path selects the PDF
// entry with the rest as the file (blanks included), with no chooser. "OK" accepts the current
// selection, here the default. An unknown name is rejected, with an error naming it when a string
// is given. "Cancel" also returns Rejected but marks the result cancelled.
TEST_F(SelectPrinterDialogTest, ScriptedAnswers) {
    {
        SelectPrinterDialog dialog(printers, ui, QString());
        EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Office_Laser"), nullptr),
                  DialogOutcome::Accepted);
        EXPECT_EQ(dialog.result().PrinterName, QStringLiteral("Office_Laser"));
    }
    {
        SelectPrinterDialog dialog(printers, ui, QString());
        EXPECT_EQ(dialog.applyAnswer(QStringLiteral("PDF /tmp/run/statement 1.pdf"), nullptr),
                  DialogOutcome::Accepted);
        EXPECT_TRUE(dialog.result().toPdf());
        EXPECT_EQ(dialog.result().PdfFile, QStringLiteral("/tmp/run/statement 1.pdf"));
        EXPECT_EQ(dialog.selectedIndex(), 3);
        EXPECT_TRUE(ui.shown.empty());  // no chooser: the path is in the answer
    }
    {
        SelectPrinterDialog dialog(printers, ui, QString());
        EXPECT_EQ(dialog.applyAnswer(QStringLiteral("OK"), nullptr), DialogOutcome::Accepted);
        EXPECT_EQ(dialog.result().PrinterName, QStringLiteral("Warehouse"));
    }
    {
        SelectPrinterDialog dialog(printers, ui, QString());
        QString error;
        EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Basement"), &error), DialogOutcome::Rejected);
        EXPECT_TRUE(error.contains(QLatin1String("Basement")));
        EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Cancel"), nullptr), DialogOutcome::Rejected);
        EXPECT_TRUE(dialog.result().Cancelled);
    }
}

}  // namespace
}  // namespace qm
