// The answerer of command-line runs: the answers it was given, the safe answer to everything
// else, and what it tells the command about the run.
#include "platform/batchui.h"

#include <gtest/gtest.h>
#include <QStringList>

using namespace qm::platform;

namespace {

// A dialog that takes "value N", stays open on "stay" and calls anything else a grammar error.
class ValueDialog : public DialogModel {
public:
    QString windowName() const override { return QStringLiteral("Value"); }
    QString title() const override { return QStringLiteral("Pick a value"); }
    // "value N" parses the text after the six-character prefix, and "stay" keeps the window open.
    // Anything else writes *error and is rejected, so error must not be null.
    DialogOutcome applyAnswer(const QString& answer, QString* error) override {
        if (answer.startsWith(QLatin1String("value "))) {
            value = answer.mid(6).toInt();
            return DialogOutcome::Accepted;
        }
        if (answer == QLatin1String("stay"))
            return DialogOutcome::StillOpen;
        *error = QStringLiteral("\"%1\" is no value").arg(answer);
        return DialogOutcome::Rejected;
    }
    // Records that BatchUi cancelled the dialog instead of accepting it.
    void cancel() override { cancelled = true; }
    int value = 0;
    bool cancelled = false;
};

class BatchUiTest : public ::testing::Test {
protected:
    // Each stop is reported as a single line through this callback and collected in reported.
    BatchUi ui{[this](const QString& line) { reported << line; }};
    QStringList reported;
};

struct SafeCase {
    Buttons buttons;
    Button expected;
};

class BatchUiSafeAnswer : public BatchUiTest, public ::testing::WithParamInterface<SafeCase> {};

}  // namespace

// A box the command did not expect gets the answer that declines, and stops the run with its
// message reported on one line.
TEST_P(BatchUiSafeAnswer, UnexpectedBoxGetsTheDecliningButtonAndStops) {
    // The reported line is "title: text" with the text's CRLF turned into a space.
    const Button answer = ui.showMessage(
        MessageRequest{QStringLiteral("Entries found\r\nDo you wish to continue?"),
                       QStringLiteral("Errors found"), GetParam().buttons, Icon::None});
    EXPECT_EQ(answer, GetParam().expected);
    ASSERT_EQ(ui.stops().size(), 1u);
    EXPECT_EQ(ui.stops()[0].title, QStringLiteral("Errors found"));
    EXPECT_EQ(reported,
              QStringList{QStringLiteral("Errors found: Entries found Do you wish to continue?")});
}

// The declining button is Cancel when it is offered, otherwise No, Abort for Abort/Retry/Ignore,
// and Ok when Ok is the only button.
INSTANTIATE_TEST_SUITE_P(EveryBoxKind, BatchUiSafeAnswer,
                         ::testing::Values(SafeCase{Buttons::Ok, Button::Ok},
                                           SafeCase{Buttons::OkCancel, Button::Cancel},
                                           SafeCase{Buttons::YesNo, Button::No},
                                           SafeCase{Buttons::YesNoCancel, Button::Cancel},
                                           SafeCase{Buttons::RetryCancel, Button::Cancel},
                                           SafeCase{Buttons::AbortRetryIgnore, Button::Abort}));

TEST_F(BatchUiTest, GivenAnswersAndNoticesLetTheRunGoOn) {
    // answerMessage matches a box by title and returns the chosen button. acceptNotice matches a
    // title, or a title and text, and returns Ok.
    ui.answerMessage(QStringLiteral("File exists"), Button::Yes);
    ui.acceptNotice(QStringLiteral("Excel File Created"));
    ui.acceptNotice(QStringLiteral("Quillmere"), QStringLiteral("Sorry, no printers"));
    EXPECT_EQ(ui.message(QStringLiteral("Replace it?"), QStringLiteral("File exists"), Icon::None,
                         Buttons::YesNo),
              Button::Yes);
    EXPECT_EQ(ui.message(QStringLiteral("An Excel file has been created"),
                         QStringLiteral("Excel File Created")),
              Button::Ok);
    EXPECT_EQ(ui.message(QStringLiteral("Sorry, no printers available.")), Button::Ok);
    EXPECT_TRUE(ui.stops().empty());
    // A notice's title alone is not enough when its text is named; an answer the box does not
    // offer is no answer.
    ui.message(QStringLiteral("Something else"));
    ui.message(QStringLiteral("Replace it?"), QStringLiteral("File exists"));
    EXPECT_EQ(ui.stops().size(), 2u);
    // Both unmatched boxes add to stops(), yet stopRequested() stays false. This differs from
    // unanswered dialogs and choosers below.
    EXPECT_FALSE(ui.stopRequested());
}

TEST_F(BatchUiTest, DialogsTakeTheirAnswerOrAreCancelledAndStopTheRun) {
    ValueDialog answered;
    ui.answerDialog(QStringLiteral("Value"), QStringLiteral("value 7"));
    EXPECT_TRUE(ui.showDialog(answered));
    EXPECT_EQ(answered.value, 7);
    EXPECT_FALSE(ui.stopRequested());

    // StillOpen and a rejected answer both end with the dialog cancelled and the run stopped. Each
    // case uses a fresh BatchUi so one stop cannot leak into the next.
    for (const QString& answer : {QStringLiteral("stay"), QStringLiteral("nonsense")}) {
        BatchUi other([](const QString&) {});
        other.answerDialog(QStringLiteral("Value"), answer);
        ValueDialog dialog;
        EXPECT_FALSE(other.showDialog(dialog)) << answer.toStdString();
        EXPECT_TRUE(dialog.cancelled);
        EXPECT_TRUE(other.stopRequested());
    }

    // With no answer given, the dialog is cancelled and the single report line names the window
    // and its title.
    ValueDialog unexpected;
    BatchUi none([this](const QString& line) { reported << line; });
    EXPECT_FALSE(none.showDialog(unexpected));
    EXPECT_TRUE(unexpected.cancelled);
    EXPECT_TRUE(none.stopRequested());
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains(QLatin1String("Value window (Pick a value)")));
}

TEST_F(BatchUiTest, ChoosersAndInputBoxes) {
    // The save answer is keyed by default extension without regard to case, so ".xlsx" matches
    // ".XLSX".
    ui.answerSave(QStringLiteral(".xlsx"), QStringLiteral("/tmp/book.XLSX"));
    FileRequest workbook;
    workbook.defaultExtension = QStringLiteral(".XLSX");
    EXPECT_EQ(ui.chooseSaveFile(workbook), QStringLiteral("/tmp/book.XLSX"));
    EXPECT_FALSE(ui.stopRequested());

    FileRequest other;
    other.defaultExtension = QStringLiteral(".csv");
    // A different extension, an input box and an open chooser, none of them answered, each fail
    // and add a report line, three in all.
    EXPECT_FALSE(ui.chooseSaveFile(other));
    EXPECT_TRUE(ui.stopRequested());
    EXPECT_FALSE(ui.askInput(InputRequest{QStringLiteral("Name?"), {}, {}}));
    EXPECT_FALSE(ui.chooseOpenFile(FileRequest{}));
    EXPECT_EQ(reported.size(), 3);

    ui.fileWritten(QStringLiteral("PDF"), QStringLiteral("/tmp/a.pdf"));
    ASSERT_EQ(ui.files().size(), 1u);
    // reset() clears the written files, the stop flag and the answers given so far.
    ui.reset();
    EXPECT_TRUE(ui.files().empty());
    EXPECT_FALSE(ui.stopRequested());
    EXPECT_FALSE(ui.chooseSaveFile(workbook));  // answers are forgotten too
}
