#pragma once

#include "platform/answersfile.h"
#include "platform/ui.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <utility>
#include <vector>

class QIODevice;

namespace qm::platform {

// Answers every window from an answers file, in order, and writes a transcript: JSON Lines,
// one object per window shown, per file, opening or e-mail noticed and per note, flushed line by
// line.
//
// Each window takes the next answer line. A line for another window than the one shown (or a
// message button the box does not have, or a dialog answer its grammar refuses) is a mismatch:
// the window gets Cancel, exitStatus() becomes 2, problem() says which window the line expected
// and which was shown, and stopRequested() turns true; every later window gets Cancel too.
// When the answers run out, every further window gets Cancel and exitStatus() becomes 3.
// "Cancel" for a message box without a Cancel button means its only button (OK), No for Yes/No
// and Abort for Abort/Retry/Ignore.
class ScriptedUi final : public Ui {
public:
    // transcript may be null (no transcript); it must stay open while this object lives.
    // programName is the title shown on a message box that has no title of its own.
    ScriptedUi(std::vector<AnswerEntry> answers, QIODevice* transcript,
               QString programName = QStringLiteral("Quillmere"));

    Button showMessage(const MessageRequest& request) override;
    std::optional<QString> askInput(const InputRequest& request) override;
    std::optional<QString> chooseSaveFile(const FileRequest& request) override;
    std::optional<QString> chooseOpenFile(const FileRequest& request) override;
    bool showDialog(DialogModel& dialog) override;

    void fileWritten(const QString& kind, const QString& path) override;
    void openWithAssociatedProgram(const QString& path) override;
    void mailHandedOver(const QString& to, const QString& subject,
                        const QString& attachment) override;
    void note(const QString& text) override;

    // 0 while every window got its answer from the file; 2 after a mismatch; 3 when a window
    // found no answer left (and no mismatch happened before).
    int exitStatus() const { return m_exitStatus; }
    // Empty, or what went wrong first: the answers-file line, the window it expected and the
    // window shown.
    QString problem() const { return m_problem; }
    // True after a mismatch: the run should finish as soon as it can.
    bool stopRequested() const override { return m_exitStatus == 2; }
    // Answer lines not used (yet), in file order.
    std::vector<AnswerEntry> remainingAnswers() const;
    // Empty while every transcript line went out whole; otherwise the system's reason for the
    // first line that did not, after which no further line is written.
    QString transcriptError() const { return m_transcriptError; }
    // The bytes of the transcript lines that went out whole.
    qint64 transcriptBytesWritten() const { return m_transcriptBytes; }

private:
    using Field = std::pair<QString, QJsonValue>;
    enum class Take { Answered, Mismatch, RanOut };

    Take take(const QString& window, const QString& title, const AnswerEntry** entry);
    void mismatch(const QString& why);
    void ranOut(const QString& shown);
    std::optional<QString> chooseFile(const QString& window, const FileRequest& request);
    void write(const std::vector<Field>& fields);
    void emitLine(const QByteArray& line);
    QString shownTitle(const QString& title) const;

    std::vector<AnswerEntry> m_answers;
    std::size_t m_next = 0;
    QIODevice* m_transcript = nullptr;
    QString m_programName;
    int m_exitStatus = 0;
    QString m_problem;
    bool m_problemPending = false;  // the next window line carries m_problem
    int m_dialogDepth = 0;
    std::vector<QByteArray> m_held;  // lines of windows shown while a dialog applies an answer
    QString m_transcriptError;
    qint64 m_transcriptBytes = 0;
};

}  // namespace qm::platform
