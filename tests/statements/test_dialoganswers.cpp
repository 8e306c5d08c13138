/*
 * Drives the statement dialogs through ScriptedUi from answers-file text and checks the JSON
 * transcript it writes: one object per shown window, with fields such as window, outcome, items,
 * default and text. The tests cover follow-up prompts that an answer can trigger, answers that
 * leave a dialog open, printer names that match nothing, and the path taken when there are no
 * printers. Each test calls start first, since ui is null until then.
 */
#include "fakes/fakeprinters.h"
#include "platform/answersfile.h"
#include "platform/scriptedui.h"
#include "statements/daterangedialog.h"
#include "statements/daterangemthdialog.h"
#include "statements/formatsdialog.h"
#include "statements/layout.h"
#include "statements/selectprinterdialog.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qm {
namespace {

// Runs dialogs through the scripted answerer with the given answers file text and reads the
// transcript back.
class DialogAnswers : public ::testing::Test {
protected:
    // Parses the answers text and hands the entries to a new ScriptedUi, which writes its
    // transcript into the in-memory buffer; a parse failure reports the parser's error.
    void start(const QString& answers) {
        QString error;
        auto entries = platform::ParseAnswers(answers, &error);
        ASSERT_TRUE(entries.has_value()) << error.toStdString();
        transcript.open(QIODevice::ReadWrite);
        ui = std::make_unique<platform::ScriptedUi>(std::move(*entries), &transcript);
    }

    // Reads the transcript as newline-separated JSON, skipping blank lines such as the one after
    // the final newline.
    std::vector<QJsonObject> lines() const {
        std::vector<QJsonObject> result;
        for (const QByteArray& line : transcript.data().split('\n')) {
            if (!line.isEmpty())
                result.push_back(QJsonDocument::fromJson(line).object());
        }
        return result;
    }

    QBuffer transcript;
    std::unique_ptr<platform::ScriptedUi> ui;
    // Fixed at 13 December 2026 so that default dates do not depend on the real date.
    platform::FixedClock clock{QDateTime(QDate(2026, 12, 13), QTime(9, 0))};
};

TEST_F(DialogAnswers, ABadDateGoesToTheInputBoxAfterTheDialogsLine) {
    start(
        QStringLiteral("DateRange: 31/11/2026 30/11/2026\n"
                       "Input \"Date error\": 01/11/2026\n"));
    PeriodInput input;
    input.FirstMonth = 4;
    input.CurrentFinancialYear = 2027;
    DateRangeDialog dialog(input, *ui, clock);
    EXPECT_TRUE(ui->showDialog(dialog));
    EXPECT_EQ(ui->exitStatus(), 0);
    EXPECT_EQ(dialog.result().PeriodFrom, QStringLiteral("01/11/2026"));
    EXPECT_EQ(dialog.result().PeriodTo, QStringLiteral("30/11/2026"));

    const auto shown = lines();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0][QLatin1String("window")].toString(), QStringLiteral("DateRange"));
    EXPECT_EQ(shown[0][QLatin1String("outcome")].toString(), QStringLiteral("accepted"));
    EXPECT_EQ(shown[1][QLatin1String("window")].toString(), QStringLiteral("Input"));
    EXPECT_EQ(shown[1][QLatin1String("default")].toString(), QStringLiteral("31/11/2026"));
}

TEST_F(DialogAnswers, APeriodEndingBeforeItStartsTakesTheNextLine) {
    start(
        QStringLiteral("DateRangeMth: Year ending March 2027; November; April\n"
                       "DateRangeMth: Year ending March 2027; April; November\n"));
    PeriodInput input;
    input.FirstMonth = 4;
    input.CurrentFinancialYear = 2026;
    DateRangeMthDialog dialog(input, *ui, clock);
    EXPECT_TRUE(ui->showDialog(dialog));
    EXPECT_EQ(dialog.result().PeriodTo, QStringLiteral("30/11/2026"));
    const auto shown = lines();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0][QLatin1String("outcome")].toString(), QStringLiteral("still open"));
    // 16 items: four year entries plus twelve months.
    EXPECT_EQ(shown[0][QLatin1String("items")].toArray().size(), 16);
}

TEST_F(DialogAnswers, TheFormatQuestionTakesTheNextLine) {
    start(
        QStringLiteral("Formats: Invoice Statement No 4\n"
                       "Message \"Just Checking\": No\n"));
    Settings settings;
    settings.PTLines = 78;
    ResetLayout(settings, 1);
    settings.StatementFormat = 1;
    FormatsDialog dialog(settings, *ui);
    EXPECT_TRUE(ui->showDialog(dialog));
    EXPECT_EQ(ui->exitStatus(), 0);
    EXPECT_EQ(settings.StatementFormat, 4);
    EXPECT_EQ(settings.DateTab, 3);  // the layout was kept
}

TEST_F(DialogAnswers, AnUnknownPrinterIsAMismatch) {
    start(QStringLiteral("SelectPrinter: Basement\n"));
    testing::FakePrinterCatalog printers;
    printers.names = {QStringLiteral("Office_Laser")};
    SelectPrinterDialog dialog(printers, *ui, QString());
    // A name that is not in the catalogue fails the dialog with exit status 2 and a cancelled
    // result, and the problem text names the answer.
    EXPECT_FALSE(ui->showDialog(dialog));
    EXPECT_EQ(ui->exitStatus(), 2);
    EXPECT_TRUE(dialog.result().Cancelled);
    EXPECT_TRUE(ui->problem().contains(QLatin1String("Basement")));
}

TEST_F(DialogAnswers, WithoutPrintersTheMessageComesFirstThenThePdfEntry) {
    start(
        QStringLiteral("Message: OK\n"
                       "SelectPrinter: PDF /tmp/statements.pdf\n"));
    testing::FakePrinterCatalog printers;
    SelectPrinterDialog dialog(printers, *ui, QString());
    EXPECT_TRUE(ui->showDialog(dialog));
    EXPECT_EQ(ui->exitStatus(), 0);
    EXPECT_TRUE(dialog.result().toPdf());
    EXPECT_EQ(dialog.result().PdfFile, QStringLiteral("/tmp/statements.pdf"));
    const auto shown = lines();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0][QLatin1String("text")].toString(), SelectPrinterDialog::noPrintersMessage());
    EXPECT_EQ(shown[1][QLatin1String("items")].toArray().size(), 1);
}

}  // namespace
}  // namespace qm
