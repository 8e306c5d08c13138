// The selection dialogs answered from an answers file through the scripted answerer.
#include "invoices/filter3dialog.h"
#include "invoices/filterreportdialog.h"
#include "loaders/datastate.h"
#include "loaders/filtergroupdialog.h"
#include "loaders/filtertickboxesdialog.h"
#include "platform/answersfile.h"
#include "platform/clock.h"
#include "platform/scriptedui.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace qm {
namespace {

class SelectionAnswers : public ::testing::Test {
protected:
    // Parses the answers text and fails on a parse error. It then opens the in-memory transcript
    // that the scripted answerer writes each shown window to, one JSON line each.
    void start(const QString& answers) {
        QString error;
        auto entries = platform::ParseAnswers(answers, &error);
        ASSERT_TRUE(entries.has_value()) << error.toStdString();
        transcript.open(QIODevice::ReadWrite);
        ui = std::make_unique<platform::ScriptedUi>(std::move(*entries), &transcript);
    }

    // Reads each non-empty transcript line as a JSON object, in the order the windows were shown.
    std::vector<QJsonObject> lines() const {
        std::vector<QJsonObject> result;
        for (const QByteArray& line : transcript.data().split('\n'))
            if (!line.isEmpty())
                result.push_back(QJsonDocument::fromJson(line).object());
        return result;
    }

    QTemporaryDir dir;
    QBuffer transcript;
    std::unique_ptr<platform::ScriptedUi> ui;
    platform::FixedClock clock{QDateTime(QDate(2026, 12, 13), QTime(9, 0))};
};

// The first answer ticks nothing, so the dialog stays open and shows its message. The message is
// answered OK, and the next tick line picks one entry and the new-page option.
TEST_F(SelectionAnswers, AnEmptyTickListTakesTheMessageThenTheNextLine) {
    start(
        QStringLiteral("FilterTickBoxes: None\n"
                       "Message: OK\n"
                       "FilterTickBoxes: Tui Corner Raglan; New pages\n"));
    Settings settings;
    FilterTickBoxesDialog dialog(settings, *ui);
    // The dialog marks ticks at the number given to addEntry, so number 7 grows the vector to 8
    // entries.
    std::vector<bool> invoices;
    dialog.Mode = QStringLiteral("INV");
    dialog.InvoiceTicked = &invoices;
    dialog.ReportCode = QStringLiteral("INV");
    dialog.addEntry(QStringLiteral("Tui Corner Ohakune"), 3);
    dialog.addEntry(QStringLiteral("Tui Corner Raglan"), 7);
    EXPECT_TRUE(dialog.run());
    EXPECT_EQ(ui->exitStatus(), 0) << ui->problem().toStdString();
    EXPECT_EQ(dialog.TickedCount, 1);
    ASSERT_EQ(invoices.size(), 8u);
    EXPECT_TRUE(invoices[7]);
    EXPECT_FALSE(invoices[3]);
    EXPECT_EQ(settings.NewPageFlag, 1);

    // The transcript holds three windows: the tick list still open with its two items, the
    // message, and the accepted tick list.
    const auto shown = lines();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0][QLatin1String("window")].toString(), QStringLiteral("FilterTickBoxes"));
    EXPECT_EQ(shown[0][QLatin1String("outcome")].toString(), QStringLiteral("still open"));
    EXPECT_EQ(shown[0][QLatin1String("items")].toArray().size(), 2);
    EXPECT_EQ(shown[1][QLatin1String("text")].toString(),
              QStringLiteral("Please select an entry or Cancel"));
    EXPECT_EQ(shown[2][QLatin1String("outcome")].toString(), QStringLiteral("accepted"));
}

// Each file output ticked in Filter3 is followed by an Output File message and a Save answer,
// taken in the order the options were listed. Every answer line must be used up by the end.
TEST_F(SelectionAnswers, OutputOptionsTakeTheirFileChoicesFromTheNextLines) {
    const QString book = dir.filePath(QStringLiteral("Listing.xlsx"));
    const QString xml = dir.filePath(QStringLiteral("doc.xml"));
    start(QStringLiteral("FilterGroup: Tui Corner Stores; Select Invoices\n"
                         "Filter3: Print to Excel; Print to XML\n"
                         "Message \"Output File\": OK\n"
                         "Save: %1\n"
                         "Message \"Output File\": OK\n"
                         "Save: %2\n"
                         "FilterReport: Detail; Excel\n")
              .arg(book, xml));
    DataState state;
    FilterGroupDialog group(state.settings);
    group.addGroup(QStringLiteral("Harbourside Grocers"), 1);
    group.addGroup(QStringLiteral("Tui Corner Stores"), 2);
    EXPECT_TRUE(group.run(*ui));
    EXPECT_EQ(group.SelectedGroup, QStringLiteral("Tui Corner Stores"));
    // Choosing Select Invoices in the group dialog sets the selection basis to I.
    EXPECT_EQ(state.settings.SelectionBasis, QStringLiteral("I"));

    Filter3Dialog options(state, *ui, clock);
    EXPECT_TRUE(options.run());
    FilterReportDialog report(state, *ui, clock);
    report.ExcelFileChosen = options.ExcelFileChosen;
    EXPECT_TRUE(report.run());
    EXPECT_EQ(ui->exitStatus(), 0) << ui->problem().toStdString();
    EXPECT_EQ(state.settings.XMPrintToFile, 1);
    EXPECT_EQ(state.settings.XMPrintToXML, 1);
    EXPECT_EQ(state.settings.XMPrintToPrinter, 0);
    EXPECT_EQ(state.settings.ReportFormat, QStringLiteral("D"));
    EXPECT_TRUE(report.ExcelOutput);
    EXPECT_EQ(state.OutputFileName, QStringLiteral("Listing.xlsx"));  // as typed
    // The XML folder is the chosen file's folder, ending in a slash.
    EXPECT_EQ(state.XmlFolder, dir.path() + QLatin1Char('/'));
    EXPECT_TRUE(ui->remainingAnswers().empty());
}

}  // namespace
}  // namespace qm
