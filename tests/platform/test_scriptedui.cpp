/*
 * Checks ScriptedUi, which answers each window the program shows with the next line of a parsed
 * answers script and writes one JSON line per window or event to a transcript device. Once a
 * window does not match its line, status 2 is set, that window and every later one get Cancel, and
 * the problem is recorded. If the answers run out first, status 3 is set in the same way. Scripted
 * couples a QBuffer to a byte array so that each test can parse the transcript back.
 * ScriptedSession opens the answers file, the transcript and the clock, and finish combines the
 * run's own status with the answerer's: 64 for a bad answers file, and kTranscriptFailed when a
 * transcript line could not be written.
 */
#include "fakes/filesizelimit.h"
#include "platform/scriptedsession.h"
#include "platform/scriptedui.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <stdexcept>

using namespace qm::platform;

namespace {

// A dialog that takes "value N", refuses "bad" (saying why through the same user interface and
// staying open) and calls anything else a grammar error.
class ValueDialog : public DialogModel {
public:
    explicit ValueDialog(Ui& ui) : m_ui(ui) {}
    QString windowName() const override { return QStringLiteral("Value"); }
    QString title() const override { return QStringLiteral("Pick a value"); }
    QStringList items() const override {
        return {QStringLiteral("1"), QStringLiteral("5"), QString::fromUtf8("nine – 9")};
    }
    // Each call counts in applied, whatever the answer; "value " followed by a number is accepted,
    // while "value x" falls through to the grammar error.
    DialogOutcome applyAnswer(const QString& answer, QString* error) override {
        ++applied;
        if (answer.startsWith(QLatin1String("value "))) {
            bool ok = false;
            const int v = answer.mid(6).toInt(&ok);
            if (ok) {
                value = v;
                return DialogOutcome::Accepted;
            }
        }
        // The message goes through the same ScriptedUi, so it uses the next answer line. StillOpen
        // makes showDialog ask the dialog again with a further line.
        if (answer == QLatin1String("bad")) {
            m_ui.message(QStringLiteral("The value must be a number."), QStringLiteral("Value"),
                         Icon::Exclamation);
            return DialogOutcome::StillOpen;
        }
        *error = QStringLiteral("answer with \"value N\"");
        return DialogOutcome::Rejected;
    }
    void cancel() override { ++cancels; }

    std::optional<int> value;
    int applied = 0;
    int cancels = 0;

private:
    Ui& m_ui;
};

// A script that fails to parse fails the test and gives no answers, so the first window finds that
// the answers have run out.
std::vector<AnswerEntry> answers(const char* text) {
    QString error;
    auto parsed = ParseAnswers(QString::fromUtf8(text), &error);
    EXPECT_TRUE(parsed) << error.toStdString();
    return parsed.value_or(std::vector<AnswerEntry>{});
}

struct Scripted {
    // The members are declared in the order bytes, buffer, ui, so the buffer wraps bytes before ui
    // takes its address; the buffer is opened before any window is shown.
    explicit Scripted(const char* text) : buffer(&bytes), ui(answers(text), &buffer) {
        buffer.open(QIODevice::WriteOnly);
    }
    // Every non-empty transcript line must be a complete JSON object; a line that does not parse
    // fails the test at this point.
    std::vector<QJsonObject> lines() const {
        std::vector<QJsonObject> result;
        for (const QByteArray& line : bytes.split('\n')) {
            if (line.isEmpty())
                continue;
            QJsonParseError error;
            const auto doc = QJsonDocument::fromJson(line, &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
            result.push_back(doc.object());
        }
        return result;
    }
    QByteArray bytes;
    QBuffer buffer;
    ScriptedUi ui;
};

// Builds a message request with no icon, for the tests that only care about its title and buttons.
MessageRequest box(const char* title, Buttons buttons, const char* text = "Text") {
    return MessageRequest{QString::fromUtf8(text), QString::fromUtf8(title), buttons, Icon::None};
}

}  // namespace

TEST(ScriptedUi, AnswersWindowsInOrderAndWritesTheTranscript) {
    // "#" lines and blank lines answer nothing but still count in line numbers. A line without a
    // quoted title matches any title of its window type.
    Scripted s(
        "# the whole road\n"
        "Message \"File exists\": Yes\n"
        "\n"
        "Message: OK\n"
        "Input \"Customer\": Fresh Foods\n"
        "Save: /data/out/Statement\n"
        "Open: Cancel\n"
        "Value: value 5\n");
    ValueDialog dialog(s.ui);

    EXPECT_EQ(s.ui.showMessage(MessageRequest{
                  QStringLiteral("This file already exists, do you want to replace it?\r\n"),
                  QStringLiteral("File exists"), Buttons::YesNo, Icon::Question}),
              Button::Yes);
    EXPECT_EQ(s.ui.message(QString::fromUtf8("Line one\r\nLine \"two\" – done")), Button::Ok);
    EXPECT_EQ(s.ui.askInput(InputRequest{QStringLiteral("Customer name"),
                                         QStringLiteral("Customer"), QStringLiteral("F")}),
              QStringLiteral("Fresh Foods"));
    // The answer "/data/out/Statement" has no extension, so the request's default ".XLSX" is added
    // to it.
    EXPECT_EQ(s.ui.chooseSaveFile(FileRequest{
                  QStringLiteral("Save statement"), QStringLiteral("Excel files (*.XLSX)|*.XLSX"),
                  QStringLiteral("/data"), QStringLiteral("Statement.XLSX"),
                  QStringLiteral(".XLSX"), true}),
              QStringLiteral("/data/out/Statement.XLSX"));
    // "Open: Cancel" makes the open-file window return no path.
    EXPECT_EQ(s.ui.chooseOpenFile(FileRequest{}), std::nullopt);
    // "value 5" is handed to the dialog's applyAnswer, which accepts it.
    EXPECT_TRUE(s.ui.showDialog(dialog));
    EXPECT_EQ(dialog.value, 5);
    // These notices write event lines to the transcript but use no answer line.
    s.ui.fileWritten(QStringLiteral("XML"), QStringLiteral("/data/out/INV.xml"));
    s.ui.openWithAssociatedProgram(QStringLiteral("/data/out/Statement.XLSX"));
    s.ui.mailHandedOver(QStringLiteral("ho@example.com"), QStringLiteral("Invoices"),
                        QStringLiteral("/data/out/INV.xml"));
    s.ui.note(QStringLiteral("Read with OR"));

    // Every answer was used and every window matched, so the status is 0, there is no problem and
    // no stop is requested.
    EXPECT_EQ(s.ui.exitStatus(), 0);
    EXPECT_TRUE(s.ui.problem().isEmpty());
    EXPECT_FALSE(s.ui.stopRequested());
    EXPECT_TRUE(s.ui.remainingAnswers().empty());

    // Exact bytes: fixed key order, CR LF kept (escaped) in texts, UTF-8 left as it is.
    const QByteArray expected =
        QString::fromUtf8(
            R"({"window":"Message","title":"File exists","text":"This file already exists, do you want to replace it?\r\n","buttons":["Yes","No"],"icon":"question","answer":"Yes"})"
            "\n"
            R"({"window":"Message","title":"Quillmere","text":"Line one\r\nLine \"two\" – done","buttons":["OK"],"answer":"OK"})"
            "\n"
            R"({"window":"Input","title":"Customer","text":"Customer name","default":"F","answer":"Fresh Foods"})"
            "\n"
            R"({"window":"Save","title":"Save statement","filter":"Excel files (*.XLSX)|*.XLSX","folder":"/data","initial":"Statement.XLSX","answer":"/data/out/Statement.XLSX"})"
            "\n"
            R"({"window":"Open","title":"Open","answer":"Cancel"})"
            "\n"
            R"({"window":"Value","title":"Pick a value","items":["1","5","nine – 9"],"answer":"value 5","outcome":"accepted"})"
            "\n"
            R"({"event":"file","kind":"XML","path":"/data/out/INV.xml"})"
            "\n"
            R"({"event":"open","path":"/data/out/Statement.XLSX"})"
            "\n"
            R"({"event":"mail","to":"ho@example.com","subject":"Invoices","attachment":"/data/out/INV.xml"})"
            "\n"
            R"({"event":"note","text":"Read with OR"})"
            "\n")
            .toUtf8();
    EXPECT_EQ(s.bytes.toStdString(), expected.toStdString());
    // And a JSON reader gets the shown text back exactly.
    EXPECT_EQ(s.lines()[1].value(QStringLiteral("text")).toString(),
              QString::fromUtf8("Line one\r\nLine \"two\" – done"));
}

TEST(ScriptedUi, CancelWordsAndLiteralTexts) {
    // A bare Cancel cancels, a quoted "Cancel" is taken as literal text, and an empty answer is an
    // empty string, not a cancel.
    Scripted s(
        "Input: Cancel\n"
        "Input: \"Cancel\"\n"
        "Input:\n"
        "Save: Cancel\n"
        "Save: \"Cancel\"\n"
        "Save: report.csv\n"
        "Value: Cancel\n");
    ValueDialog dialog(s.ui);
    EXPECT_EQ(s.ui.askInput({}), std::nullopt);
    EXPECT_EQ(s.ui.askInput({}), QStringLiteral("Cancel"));
    EXPECT_EQ(s.ui.askInput({}), QString());
    EXPECT_EQ(s.ui.chooseSaveFile({}), std::nullopt);
    // The quoted answer is a file named Cancel, resolved against the current folder.
    EXPECT_EQ(s.ui.chooseSaveFile({}), QDir::current().absoluteFilePath(QStringLiteral("Cancel")));
    // A name with its own extension keeps it; a relative name is taken from the current folder.
    FileRequest withExtension;
    withExtension.defaultExtension = QStringLiteral(".XLSX");
    EXPECT_EQ(s.ui.chooseSaveFile(withExtension),
              QDir::current().absoluteFilePath(QStringLiteral("report.csv")));
    // Cancel closes the dialog through cancel() without ever calling applyAnswer.
    EXPECT_FALSE(s.ui.showDialog(dialog));
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_EQ(dialog.applied, 0);
    EXPECT_EQ(s.ui.exitStatus(), 0);

    const auto lines = s.lines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].value(QStringLiteral("answer")).toString(), QStringLiteral("Cancel"));
    // Only a real cancel is marked with "cancelled": true; the literal text on the next line is
    // not.
    EXPECT_TRUE(lines[0].value(QStringLiteral("cancelled")).toBool());
    EXPECT_EQ(lines[1].value(QStringLiteral("answer")).toString(), QStringLiteral("Cancel"));
    EXPECT_FALSE(lines[1].contains(QStringLiteral("cancelled")));
    EXPECT_EQ(lines[6].value(QStringLiteral("answer")).toString(), QStringLiteral("Cancel"));
    // While the script is followed, no line carries the "scripted" key.
    for (const auto& line : lines) EXPECT_FALSE(line.contains(QStringLiteral("scripted")));
}

// One window that the script does not match: the answers given, the window shown, the value the
// window returned and the problem expected.
struct MismatchCase {
    const char* name;
    const char* answers;                       // followed by: Message "Later": OK
    std::function<QString(ScriptedUi&)> show;  // shows one window, describes what it returned
    const char* result;
    const char* problem;
};

class ScriptedUiMismatch : public ::testing::TestWithParam<MismatchCase> {};

// Each case shows one window its script does not match. It expects the cancel-like result, status
// 2, a stop request and the case's problem text, and the later window named by the script must be
// cancelled too.
TEST_P(ScriptedUiMismatch, CancelsTheWindowAndEveryLaterOneWithStatus2) {
    const MismatchCase& c = GetParam();
    // The "Later" line is appended so that the script has a matching answer left after the window
    // that does not match.
    Scripted s((QByteArray(c.answers) + "Message \"Later\": OK\n").constData());
    EXPECT_EQ(c.show(s.ui), QString::fromUtf8(c.result));
    EXPECT_EQ(s.ui.exitStatus(), 2);
    EXPECT_TRUE(s.ui.stopRequested());
    EXPECT_EQ(s.ui.problem(), QString::fromUtf8(c.problem));

    // Once the script is off its road, even a window its next line names gets Cancel.
    EXPECT_EQ(s.ui.showMessage(box("Later", Buttons::OkCancel)), Button::Cancel);
    EXPECT_EQ(s.ui.exitStatus(), 2);
    EXPECT_EQ(s.ui.problem(), QString::fromUtf8(c.problem));
    const auto lines = s.lines();
    // Two lines: the window that did not match, which carries the problem, and the later window,
    // which does not.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].value(QStringLiteral("problem")).toString(), QString::fromUtf8(c.problem));
    EXPECT_FALSE(lines[1].contains(QStringLiteral("problem")));
    EXPECT_EQ(lines[1].value(QStringLiteral("answer")).toString(), QStringLiteral("Cancel"));
    // toBool(true) returns true for a missing key, so this needs "scripted" to be present and
    // false.
    EXPECT_FALSE(lines[1].value(QStringLiteral("scripted")).toBool(true));
}

// Maps a button to the word the answers file uses for it, for the case results.
QString buttonText(Button b) {
    switch (b) {
        case Button::Ok:
            return QStringLiteral("OK");
        case Button::Cancel:
            return QStringLiteral("Cancel");
        case Button::Yes:
            return QStringLiteral("Yes");
        case Button::No:
            return QStringLiteral("No");
        case Button::Retry:
            return QStringLiteral("Retry");
        case Button::Abort:
            return QStringLiteral("Abort");
        case Button::Ignore:
            return QStringLiteral("Ignore");
    }
    // Reached only for a value outside the listed buttons.
    return {};
}

// Shows a fresh ValueDialog and reports whether it was accepted and how often cancel() was called;
// each dialog case expects exactly one cancel.
QString dialogResult(ScriptedUi& ui) {
    ValueDialog dialog(ui);
    const bool accepted = ui.showDialog(dialog);
    return QStringLiteral("%1 cancels=%2")
        .arg(accepted ? "accepted" : "rejected")
        .arg(dialog.cancels);
}

// The case names name the generated tests. In the problems, line numbers count comment and blank
// lines, and a window shown with an empty title is given as "Quillmere".
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedUiMismatch,
    ::testing::Values(
        MismatchCase{"OtherTitle", "# first\nMessage \"Error\": OK\n",
                     [](ScriptedUi& ui) {
                         return buttonText(ui.showMessage(box("Warning", Buttons::OkCancel)));
                     },
                     "Cancel",
                     "answers file line 2 expected Message \"Error\", but the program showed "
                     "Message \"Warning\""},
        MismatchCase{"ButtonTheBoxLacks", "Message \"File exists\": Cancel\n",
                     [](ScriptedUi& ui) {
                         return buttonText(ui.showMessage(box("File exists", Buttons::YesNo)));
                     },
                     "No",
                     "answers file line 1 answered Message \"File exists\" with Cancel, but the "
                     "box shown has only Yes, No"},
        MismatchCase{
            "OnlyButton", "Value: value 5\n",
            [](ScriptedUi& ui) { return buttonText(ui.showMessage(box("", Buttons::Ok))); }, "OK",
            "answers file line 1 expected Value, but the program showed Message "
            "\"Quillmere\""},
        MismatchCase{"OtherKind", "Save: /tmp/x.csv\n",
                     [](ScriptedUi& ui) {
                         return ui
                             .askInput(InputRequest{
                                 QStringLiteral("Name"), QStringLiteral("Customer"), {}})
                             .value_or(QStringLiteral("<cancelled>"));
                     },
                     "<cancelled>",
                     "answers file line 1 expected Save, but the program showed Input "
                     "\"Customer\""},
        MismatchCase{"DialogGrammar", "\nValue: seven\n", dialogResult, "rejected cancels=1",
                     "answers file line 2: Value did not take the answer \"seven\": answer with "
                     "\"value N\""},
        MismatchCase{"DialogTitle", "Value \"Pick one\": value 5\n", dialogResult,
                     "rejected cancels=1",
                     "answers file line 1 expected Value \"Pick one\", but the program showed "
                     "Value \"Pick a value\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Once the answers run out, each window gets its cancel-like button, or the only button it has,
// and status 3 is set. Unlike a window that does not match, this requests no stop.
TEST(ScriptedUi, AnswersRunningOutCancelEveryLaterWindowWithStatus3) {
    Scripted s("Message: OK\n");
    ValueDialog dialog(s.ui);
    EXPECT_EQ(s.ui.message(QStringLiteral("First")), Button::Ok);
    EXPECT_EQ(s.ui.exitStatus(), 0);

    // A box with only OK gets OK even though there is no answer line left for it.
    EXPECT_EQ(s.ui.message(QStringLiteral("Second")), Button::Ok);  // its only button
    EXPECT_EQ(s.ui.exitStatus(), 3);
    EXPECT_EQ(s.ui.problem(), QStringLiteral("the answers ran out at Message \"Quillmere\"; it "
                                             "and every later window got Cancel"));
    EXPECT_FALSE(s.ui.stopRequested());
    // The cancel-like choice depends on the buttons: Cancel where the box has one, otherwise No
    // for Yes/No, and Abort for Abort/Retry/Ignore.
    EXPECT_EQ(s.ui.showMessage(box("Q", Buttons::YesNoCancel)), Button::Cancel);
    EXPECT_EQ(s.ui.showMessage(box("Q", Buttons::YesNo)), Button::No);
    EXPECT_EQ(s.ui.showMessage(box("Q", Buttons::RetryCancel)), Button::Cancel);
    EXPECT_EQ(s.ui.showMessage(box("Q", Buttons::AbortRetryIgnore)), Button::Abort);
    EXPECT_EQ(s.ui.askInput({}), std::nullopt);
    EXPECT_EQ(s.ui.chooseSaveFile({}), std::nullopt);
    EXPECT_EQ(s.ui.chooseOpenFile({}), std::nullopt);
    EXPECT_FALSE(s.ui.showDialog(dialog));
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_EQ(dialog.applied, 0);
    EXPECT_EQ(s.ui.exitStatus(), 3);
    EXPECT_EQ(s.ui.problem(), QStringLiteral("the answers ran out at Message \"Quillmere\"; it "
                                             "and every later window got Cancel"));

    const auto lines = s.lines();
    // One line was scripted; nine were answered after the answers ran out, and only the first of
    // those nine carries the problem.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_FALSE(lines[0].contains(QStringLiteral("scripted")));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].value(QStringLiteral("scripted")), QJsonValue(false));
        EXPECT_EQ(lines[i].contains(QStringLiteral("problem")), i == 1);
    }
    EXPECT_EQ(lines[3].value(QStringLiteral("answer")).toString(), QStringLiteral("No"));
    EXPECT_EQ(lines[9].value(QStringLiteral("window")).toString(), QStringLiteral("Value"));
    EXPECT_EQ(lines[9].value(QStringLiteral("answer")).toString(), QStringLiteral("Cancel"));
}

// The order of answer lines is: the dialog's "bad", the message the dialog shows while refusing
// it, then the dialog again with an answer it takes.
TEST(ScriptedUi, ADialogThatStaysOpenIsAskedAgain) {
    Scripted s(
        "Value: bad\n"
        "Message \"Value\": OK\n"
        "Value: value 7\n");
    ValueDialog dialog(s.ui);
    EXPECT_TRUE(s.ui.showDialog(dialog));
    EXPECT_EQ(dialog.value, 7);
    // applyAnswer ran twice, once for "bad" and once for "value 7", and cancel() never ran.
    EXPECT_EQ(dialog.applied, 2);
    EXPECT_EQ(dialog.cancels, 0);
    EXPECT_EQ(s.ui.exitStatus(), 0);

    // The dialog's line comes first, then the message it showed while taking the answer.
    const auto lines = s.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].value(QStringLiteral("answer")).toString(), QStringLiteral("bad"));
    EXPECT_EQ(lines[0].value(QStringLiteral("outcome")).toString(), QStringLiteral("still open"));
    EXPECT_EQ(lines[1].value(QStringLiteral("window")).toString(), QStringLiteral("Message"));
    EXPECT_EQ(lines[1].value(QStringLiteral("text")).toString(),
              QStringLiteral("The value must be a number."));
    EXPECT_EQ(lines[1].value(QStringLiteral("icon")).toString(), QStringLiteral("exclamation"));
    EXPECT_EQ(lines[2].value(QStringLiteral("answer")).toString(), QStringLiteral("value 7"));
    EXPECT_EQ(lines[2].value(QStringLiteral("outcome")).toString(), QStringLiteral("accepted"));
}

// When a dialog stays open it is shown again and needs a line of its own; the first block gives it
// a Message line instead, the second block no line at all.
TEST(ScriptedUi, ADialogThatStaysOpenNeedsItsOwnNextLine) {
    {
        Scripted s("Value: bad\nMessage \"Value\": OK\nMessage: OK\n");
        ValueDialog dialog(s.ui);
        EXPECT_FALSE(s.ui.showDialog(dialog));
        EXPECT_EQ(dialog.cancels, 1);
        EXPECT_EQ(s.ui.exitStatus(), 2);
        EXPECT_EQ(s.ui.problem(), QStringLiteral("answers file line 3 expected Message, but the "
                                                 "program showed Value \"Pick a value\""));
    }
    {
        Scripted s("Value: bad\nMessage \"Value\": OK\n");
        ValueDialog dialog(s.ui);
        EXPECT_FALSE(s.ui.showDialog(dialog));
        EXPECT_EQ(dialog.cancels, 1);
        // With no line left for the dialog shown again, the answers have run out, so the status is
        // 3.
        EXPECT_EQ(s.ui.exitStatus(), 3);
    }
}

// The file is read through a second QFile while the transcript is still open, so the line must
// already be on disk, not waiting in a buffer.
TEST(ScriptedUi, TranscriptLinesReachTheFileAsTheyAreWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile transcript(dir.filePath(QStringLiteral("run.jsonl")));
    ASSERT_TRUE(transcript.open(QIODevice::WriteOnly));
    ScriptedUi ui(answers("Message: OK\n"), &transcript);
    ui.message(QStringLiteral("Done"));

    QFile reader(transcript.fileName());
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        reader.readAll(),
        QByteArray(
            R"({"window":"Message","title":"Quillmere","text":"Done","buttons":["OK"],"answer":"OK"})"
            "\n"));
}

TEST(ScriptedSession, ReportsBadAnswersFilesWithStatus64) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("answers.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Message: OK\nMessage \"x\": Maybe\n");
    }
    ScriptedSession bad(path, dir.filePath(QStringLiteral("t.jsonl")), std::nullopt);
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(),
              QStringLiteral("answers file \"%1\", line 2: \"Maybe\" is not a button (OK, Cancel, "
                             "Yes, No, Retry, Abort, Ignore)")
                  .arg(path));
    // A session that failed to open returns 64 whatever status the run passes in.
    EXPECT_EQ(bad.finish(0), 64);

    // An answers file that does not exist also makes the session fail to open.
    ScriptedSession missing(dir.filePath(QStringLiteral("none.txt")), QString(), std::nullopt);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.finish(0), 64);

    // A transcript in a folder that does not exist also makes the session fail; an empty answers
    // path does not.
    ScriptedSession unwritable(QString(), dir.filePath(QStringLiteral("no/such/dir/t.jsonl")),
                               std::nullopt);
    EXPECT_FALSE(unwritable.ok());
    EXPECT_EQ(unwritable.finish(0), 64);
}

// A fixed moment given to the session replaces the clock, and no moment means the system clock.
// The first session shows that unused answers add no status, and the second that running out (3)
// wins over the run's own status.
TEST(ScriptedSession, FixesTheClockAndLetsAnswererStatusWin) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("answers.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Message: OK\nMessage: OK\n");
    }
    const QString transcript = dir.filePath(QStringLiteral("t.jsonl"));
    const QDateTime moment(QDate(2026, 3, 31), QTime(17, 5, 9));
    {
        ScriptedSession session(path, transcript, moment);
        ASSERT_TRUE(session.ok()) << session.error().toStdString();
        EXPECT_EQ(session.clock().now(), moment);
        session.ui().message(QStringLiteral("One"));
        // One of the two lines is unused, which is not an error, so the run's own status 1 is
        // returned.
        EXPECT_EQ(session.finish(1), 1);  // the run's own status; one line left unused
    }
    {
        ScriptedSession session(path, transcript, std::nullopt);
        ASSERT_TRUE(session.ok());
        EXPECT_EQ(dynamic_cast<SystemClock*>(&session.clock()) != nullptr, true);
        session.ui().message(QStringLiteral("One"));
        session.ui().message(QStringLiteral("Two"));
        session.ui().message(QStringLiteral("Three"));
        // Three messages for two lines: the answers ran out, so 3 is returned.
        EXPECT_EQ(session.finish(0), 3);
        // A run status of 1 does not replace the answerer's 3.
        EXPECT_EQ(session.finish(1), 3);
    }
    QFile f(transcript);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The second session's three messages gave three lines, not four: the transcript was started
    // afresh rather than added to.
    EXPECT_EQ(f.readAll().count('\n'), 3);  // the second session started the transcript afresh
}

// A transcript line the disk refuses (here the file size limit cuts the file short, as a full
// disk does) fails the session with the system's reason, and the file keeps its whole lines.
TEST(ScriptedSession, ATranscriptCutShortFailsWithTheReason) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString transcript = dir.filePath(QStringLiteral("t.jsonl"));
    // The status is kept outside the block so that it is checked after the session is destroyed.
    int status = 0;
    {
        ScriptedSession session(QString(), transcript, std::nullopt);
        ASSERT_TRUE(session.ok());
        // A 200-byte limit lets only the first transcript lines through; the later lines are cut
        // short.
        qm::testing::FileSizeLimit limit(200);
        ASSERT_TRUE(limit.valid());
        for (const char* text : {"One", "Two", "Three", "Four"})
            session.ui().message(QString::fromLatin1(text));
        // The limit is lifted before finish so that only the earlier writes were cut short.
        limit.release();
        ::testing::internal::CaptureStderr();
        // The write failure shows up at finish: the reason goes to standard error and the status
        // is kTranscriptFailed, even though the answers also ran out.
        status = session.finish(0);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("could not be written in full: File too large"), std::string::npos)
            << err;
    }
    EXPECT_EQ(status, ScriptedSession::kTranscriptFailed);
    QFile f(transcript);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_GT(bytes.size(), 0);
    // The file holds no partial line: it stays within the limit, ends with a newline, has fewer
    // than the four lines, and each line parses as JSON.
    EXPECT_LE(bytes.size(), 200);
    EXPECT_TRUE(bytes.endsWith('\n'));
    const QList<QByteArray> lines = bytes.trimmed().split('\n');
    EXPECT_LT(lines.size(), 4);
    for (const QByteArray& line : lines)
        EXPECT_TRUE(QJsonDocument::fromJson(line).isObject()) << line.toStdString();
}

// An exception thrown from a dialog's applyAnswer passes out of showDialog. The transcript still
// gets the dialog's line and the message it showed, in that order, and later windows are written
// as usual.
TEST(ScriptedUi, AFailureInsideADialogStillLeavesItsLinesInOrder) {
    // A dialog whose answer makes the program fail after it showed a message.
    class FailingDialog : public ValueDialog {
    public:
        using ValueDialog::ValueDialog;
        DialogOutcome applyAnswer(const QString& answer, QString* error) override {
            // "bad" makes the dialog show its message, which uses the "Message: OK" line before
            // the exception is thrown.
            ValueDialog::applyAnswer(QStringLiteral("bad"), error);
            throw std::runtime_error("company file went away");
        }
    };
    Scripted s("Value: value 1\nMessage: OK\nMessage \"After\": OK\n");
    FailingDialog dialog(s.ui);
    EXPECT_THROW(s.ui.showDialog(dialog), std::runtime_error);
    auto lines = s.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].value(QStringLiteral("window")).toString(), QStringLiteral("Value"));
    // The dialog never finished, so its line records no outcome.
    EXPECT_FALSE(lines[0].contains(QStringLiteral("outcome")));
    EXPECT_EQ(lines[1].value(QStringLiteral("window")).toString(), QStringLiteral("Message"));

    // Later windows go straight to the transcript again.
    s.ui.message(QStringLiteral("Text"), QStringLiteral("After"));
    lines = s.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].value(QStringLiteral("title")).toString(), QStringLiteral("After"));
    // The "After" window matched the third line, so the exception left the status at 0.
    EXPECT_EQ(s.ui.exitStatus(), 0);
}
