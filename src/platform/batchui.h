#pragma once

#include "platform/ui.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace qm::platform {

// Answers the windows of a run nobody watches (a command-line run started by a person or by a
// timer). Named dialogs take the answers the command gave them, in the answers-file grammar of
// each dialog; save choosers take the path given for their file kind; message boxes whose
// title the command expects take the button it gave. Every other window gets its safe answer
// and stops the run: a message box gets Cancel, else No, else its only button; an input box,
// an open chooser or a dialog without an answer is cancelled. Stopping message boxes, and the
// reason a window could not be answered, go to `report` as one line each.
class BatchUi final : public Ui {
public:
    struct Message {
        QString title;  // as shown (the program's name when the box has no title of its own)
        QString text;   // line breaks kept
    };

    explicit BatchUi(std::function<void(const QString& line)> report,
                     QString programName = QStringLiteral("Quillmere"));

    // The answer a named dialog takes, e.g. ("Filter2", "Kauri Fresh Markets").
    void answerDialog(const QString& window, const QString& answer);
    // A message box with this title takes this button and lets the run go on.
    void answerMessage(const QString& title, Button button);
    // A message box with this title and only an OK button, whose text begins with
    // `textStart`, is a notice: it lets the run go on.
    void acceptNotice(const QString& title, const QString& textStart = QString());
    // A save chooser whose default extension is `extension` (".XLSX", ".XML", ".PDF"; any
    // letter case) takes `path`.
    void answerSave(const QString& extension, const QString& path);
    // Forgets the answers, the messages and the files of the run before.
    void reset();

    Button showMessage(const MessageRequest& request) override;
    std::optional<QString> askInput(const InputRequest& request) override;
    std::optional<QString> chooseSaveFile(const FileRequest& request) override;
    std::optional<QString> chooseOpenFile(const FileRequest& request) override;
    bool showDialog(DialogModel& dialog) override;

    void fileWritten(const QString& kind, const QString& path) override;
    void openWithAssociatedProgram(const QString& path) override {}
    void mailHandedOver(const QString& to, const QString& subject,
                        const QString& attachment) override;

    // True once a window could not be answered: the run should finish as soon as it can.
    bool stopRequested() const override { return m_unanswered; }

    // The message boxes that stopped the run, in order.
    const std::vector<Message>& stops() const { return m_stops; }
    // True when a window could not be answered as the command line asked.
    bool unanswered() const { return m_unanswered; }
    // The files the run wrote: kind ("PDF", "EXCEL", "XML") and path, in order.
    const std::vector<std::pair<QString, QString>>& files() const { return m_files; }
    // The e-mails handed over: recipient and attachment.
    const std::vector<std::pair<QString, QString>>& mails() const { return m_mails; }

private:
    void stop(const QString& line);

    std::function<void(const QString&)> m_report;
    QString m_programName;
    QHash<QString, QString> m_dialogAnswers;
    QHash<QString, Button> m_messageAnswers;
    std::vector<std::pair<QString, QString>> m_notices;  // title, text start
    QHash<QString, QString> m_saveAnswers;               // by upper-case extension
    std::vector<Message> m_stops;
    std::vector<std::pair<QString, QString>> m_files;
    std::vector<std::pair<QString, QString>> m_mails;
    bool m_unanswered = false;
};

}  // namespace qm::platform
