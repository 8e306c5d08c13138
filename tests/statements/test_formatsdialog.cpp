/*
 * Exercises the statement-format dialog against a fake UI. Each test builds a FormatsDialog over
 * the fixture's Settings and drives it with select, ok, cancel, reset, sampleFormat or
 * applyAnswer. It then checks the dialog's own state and what it wrote back into Settings. Yes/No
 * answers are queued on ui.buttons before the call that asks. The confirmation question is
 * recognised by its exact text and its title, and whether a layout reset happened is read from
 * DateTab, which the fixture moves off its reset value.
 */
#include "fakes/fakeui.h"
#include "statements/formatsdialog.h"
#include "statements/layout.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using platform::Button;
using platform::DialogOutcome;

// The exact confirmation text, CR/LF pairs and padding included, that both a changed format on OK
// and the reset button are expected to show.
const QString kQuestion = QStringLiteral(
    "This will alter all layout positions \r\n       to the original settings\r\n\r\n"
    "            Are you sure ?  \r\n");

class FormatsDialogTest : public ::testing::Test {
protected:
    // Gives the format 2 layout for a 78-line page, then moves DateTab to 7. A reset puts DateTab
    // back to 3 (formats 1 to 3), 10 (format 4) or 15 (format 5), so a DateTab still at 7 shows
    // that no reset ran.
    FormatsDialogTest() {
        settings.PTLines = 78;
        ResetLayout(settings, 2);
        settings.StatementFormat = 2;
        settings.DateTab = 7;  // a position the user moved
    }

    // Counts only messages titled like the confirmation question, so any other message the dialog
    // shows does not change the count.
    int questionsAsked() const {
        int count = 0;
        for (const auto& m : ui.messages()) {
            if (m.title == QLatin1String("Just Checking"))
                ++count;
        }
        return count;
    }

    Settings settings;
    testing::FakeUi ui;
};

TEST_F(FormatsDialogTest, OffersTheFiveFormatsWithTheCurrentOneSelected) {
    FormatsDialog dialog(settings, ui);
    EXPECT_EQ(dialog.items(), QStringList({"Invoice Statement No 1", "Invoice Statement No 2",
                                           "Invoice Statement No 3", "Invoice Statement No 4",
                                           "Invoice Statement No 5"}));
    // selectedIndex is zero-based: the stored format 2 is item 1.
    EXPECT_EQ(dialog.selectedIndex(), 1);
    EXPECT_FALSE(dialog.silentReset());
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FormatsDialogTest, NoFormatSetResetsSilentlyToFormat1OnOk) {
    settings.StatementFormat = 0;
    FormatsDialog dialog(settings, ui);
    // The constructor already turns a missing format into 1 and flags the correction, before
    // anything is shown or confirmed.
    EXPECT_EQ(settings.StatementFormat, 1);
    EXPECT_EQ(dialog.selectedIndex(), 0);
    EXPECT_TRUE(dialog.silentReset());

    // OK after a silent correction resets the layout without asking, and the flag is cleared.
    dialog.ok();

    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(settings.StatementFormat, 1);
    EXPECT_EQ(settings.DateTab, 3);  // reset to format 1
    EXPECT_FALSE(dialog.silentReset());
    EXPECT_TRUE(dialog.accepted());
}

TEST_F(FormatsDialogTest, ChangingTheFormatAsksAndYesResetsToTheNewFormat) {
    FormatsDialog dialog(settings, ui);
    // Index 3 is format 4; the queued Yes answers the confirmation that OK raises.
    dialog.select(3);
    ui.buttons.push_back(Button::Yes);
    dialog.ok();

    ASSERT_EQ(ui.messages().size(), 1u);
    const auto question = ui.messages().front();
    EXPECT_EQ(question.text, kQuestion);
    EXPECT_EQ(question.title, QStringLiteral("Just Checking"));
    EXPECT_EQ(question.buttons, platform::Buttons::YesNo);
    // These are format 4's own values at 78 lines: DateTab 10 and LowerRACompanyLine 66 (78 - 12).
    EXPECT_EQ(settings.StatementFormat, 4);
    EXPECT_EQ(settings.DateTab, 10);
    EXPECT_EQ(settings.LowerRACompanyLine, 66);
    EXPECT_TRUE(dialog.accepted());
}

TEST_F(FormatsDialogTest, AnsweringNoKeepsTheOldPositionsWithTheNewFormat) {
    FormatsDialog dialog(settings, ui);
    dialog.select(4);
    // No keeps the moved DateTab 7 and the format 2 body font 9, although a format 5 reset would
    // give BodyFont 11. Only the format number changes.
    ui.buttons.push_back(Button::No);
    dialog.ok();

    EXPECT_EQ(questionsAsked(), 1);
    EXPECT_EQ(settings.StatementFormat, 5);
    EXPECT_EQ(settings.DateTab, 7);
    EXPECT_EQ(settings.BodyFont, 9);
    EXPECT_TRUE(dialog.accepted());
}

TEST_F(FormatsDialogTest, KeepingTheFormatNeitherAsksNorResets) {
    FormatsDialog dialog(settings, ui);
    // Keeping format 2 raises no question, so no answer needs to be queued.
    dialog.ok();
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(settings.StatementFormat, 2);
    EXPECT_EQ(settings.DateTab, 7);
}

TEST_F(FormatsDialogTest, CancelLeavesEverything) {
    FormatsDialog dialog(settings, ui);
    dialog.select(3);
    // The selection is stored only by OK, so cancelling after select leaves Settings as they were.
    dialog.cancel();
    EXPECT_FALSE(dialog.accepted());
    EXPECT_EQ(settings.StatementFormat, 2);
    EXPECT_EQ(settings.DateTab, 7);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FormatsDialogTest, ResetButtonAsksAndResetsTheStoredFormat) {
    FormatsDialog dialog(settings, ui);
    dialog.select(3);  // not stored until OK

    // The reset button asks every time; No leaves the layout alone.
    ui.buttons.push_back(Button::No);
    dialog.reset();
    EXPECT_EQ(settings.DateTab, 7);

    ui.buttons.push_back(Button::Yes);
    // Yes resets to the stored format 2 rather than the selected format 4, hence DateTab 3 and not
    // 10.
    dialog.reset();
    EXPECT_EQ(questionsAsked(), 2);
    EXPECT_EQ(settings.StatementFormat, 2);
    EXPECT_EQ(settings.DateTab, 3);
}

TEST_F(FormatsDialogTest, SampleFormatOpensTheFormatsHelpTopic) {
    FormatsDialog dialog(settings, ui);
    QList<int> opened;
    // Topics go up by 10 from 200, one per item index; with index -1 sampleFormatTopic gives 0.
    dialog.setHelpHandler([&](int topic) { opened << topic; });
    for (int index = 0; index < 5; ++index) {
        dialog.select(index);
        dialog.sampleFormat();
    }
    EXPECT_EQ(opened, QList<int>({200, 210, 220, 230, 240}));
    dialog.select(-1);
    EXPECT_EQ(dialog.sampleFormatTopic(), 0);
}

TEST_F(FormatsDialogTest, ScriptedAnswers) {
    {
        FormatsDialog dialog(settings, ui);
        QString error;
        // A name that is not in the list is rejected, the error names it, and the stored format is
        // left alone.
        EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Invoice Statement No 9"), &error),
                  DialogOutcome::Rejected);
        EXPECT_TRUE(error.contains(QLatin1String("Invoice Statement No 9")));
        EXPECT_EQ(settings.StatementFormat, 2);
    }
    {
        FormatsDialog dialog(settings, ui);
        EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Cancel"), nullptr), DialogOutcome::Rejected);
        EXPECT_EQ(settings.StatementFormat, 2);
    }
    {
        FormatsDialog dialog(settings, ui);
        // A scripted choice still raises the confirmation, so Yes is queued first; format 3 then
        // moves AddressLeft from 10 to 20.
        ui.buttons.push_back(Button::Yes);
        EXPECT_EQ(dialog.applyAnswer(QStringLiteral("Invoice Statement No 3"), nullptr),
                  DialogOutcome::Accepted);
        EXPECT_EQ(settings.StatementFormat, 3);
        EXPECT_EQ(settings.AddressLeft, 20);
    }
}

}  // namespace
}  // namespace qm
