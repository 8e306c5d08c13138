/*
 * BatchUi stands in for the interactive Ui in unattended runs. Before the run, the caller
 * registers dialog answers by window name, message buttons by title, notices by title and text
 * start, and save paths by extension. Each window the run opens is looked up in these. An input
 * box, an open chooser, an unanswered save chooser or an unanswerable dialog calls stop, which
 * sets the flag stopRequested reports and sends one line to the report callback. An unanswered
 * message box goes to stops() and the report instead. Written files and handed-over mails are
 * collected for the caller to read after the run, and reset clears everything between runs.
 */
#include "platform/batchui.h"

#include <QFileInfo>

namespace qm::platform {

namespace {

// A registered button is used only when the box offers it. For example, Yes registered for an
// OK/Cancel box is not taken.
bool Offers(Buttons buttons, Button button) {
    switch (buttons) {
        case Buttons::Ok:
            return button == Button::Ok;
        case Buttons::OkCancel:
            return button == Button::Ok || button == Button::Cancel;
        case Buttons::YesNo:
            return button == Button::Yes || button == Button::No;
        case Buttons::YesNoCancel:
            return button == Button::Yes || button == Button::No || button == Button::Cancel;
        case Buttons::RetryCancel:
            return button == Button::Retry || button == Button::Cancel;
        case Buttons::AbortRetryIgnore:
            return button == Button::Abort || button == Button::Retry || button == Button::Ignore;
    }
    // This is reached only for a value outside the listed button sets.
    return false;
}

// A message's text on one line: its line breaks become blanks.
QString OneLine(const QString& text) {
    // Besides turning line breaks into blanks, simplified() trims the text and collapses runs of
    // blanks into one.
    return text.simplified();
}

}  // namespace

BatchUi::BatchUi(std::function<void(const QString&)> report, QString programName)
    : m_report(std::move(report)), m_programName(std::move(programName)) {}

void BatchUi::answerDialog(const QString& window, const QString& answer) {
    // A later answer for the same window replaces the earlier one; the same holds for message
    // titles below.
    m_dialogAnswers.insert(window, answer);
}

void BatchUi::answerMessage(const QString& title, Button button) {
    m_messageAnswers.insert(title, button);
}

void BatchUi::acceptNotice(const QString& title, const QString& textStart) {
    // Notices are kept as a list, so one title may carry several text starts, checked in the order
    // they were added.
    m_notices.emplace_back(title, textStart);
}

void BatchUi::answerSave(const QString& extension, const QString& path) {
    // Extensions are upper-cased here and on lookup, so ".pdf" and ".PDF" are one entry.
    m_saveAnswers.insert(extension.toUpper(), path);
}

void BatchUi::reset() {
    m_dialogAnswers.clear();
    m_messageAnswers.clear();
    m_notices.clear();
    m_saveAnswers.clear();
    m_stops.clear();
    m_files.clear();
    m_mails.clear();
    // The report callback and program name are kept; only the per-run answers, records and stop
    // flag are cleared.
    m_unanswered = false;
}

void BatchUi::stop(const QString& line) {
    m_unanswered = true;
    if (m_report)
        m_report(line);
}

Button BatchUi::showMessage(const MessageRequest& request) {
    // A box without its own title is matched, recorded and reported under m_programName.
    const QString title = request.title.isEmpty() ? m_programName : request.title;
    const auto answer = m_messageAnswers.constFind(title);
    if (answer != m_messageAnswers.cend() && Offers(request.buttons, *answer))
        return *answer;
    // Notices apply only to boxes whose only button is OK.
    if (request.buttons == Buttons::Ok) {
        for (const auto& [noticeTitle, textStart] : m_notices)
            if (noticeTitle == title && request.text.startsWith(textStart))
                return Button::Ok;
    }
    // This path records and reports the box but does not set m_unanswered.
    m_stops.push_back(Message{title, request.text});
    if (m_report)
        m_report(title + QStringLiteral(": ") + OneLine(request.text));
    return DecliningButton(request.buttons);
}

std::optional<QString> BatchUi::askInput(const InputRequest& request) {
    stop(
        QStringLiteral("the run asked for \"%1\" (%2), which a command-line run cannot answer")
            .arg(OneLine(request.prompt), request.title.isEmpty() ? m_programName : request.title));
    return std::nullopt;
}

std::optional<QString> BatchUi::chooseSaveFile(const FileRequest& request) {
    const auto path = m_saveAnswers.constFind(request.defaultExtension.toUpper());
    if (path != m_saveAnswers.cend())
        return QFileInfo(*path).absoluteFilePath();
    stop(
        QStringLiteral("the run asked where to save a %1 file, which the command line does not say")
            .arg(request.defaultExtension.isEmpty() ? QStringLiteral("new")
                                                    : request.defaultExtension.mid(1)));
    return std::nullopt;
}

std::optional<QString> BatchUi::chooseOpenFile(const FileRequest& request) {
    stop(QStringLiteral("the run asked for a file to open (%1), which a command-line run cannot "
                        "answer")
             .arg(request.title.isEmpty() ? QStringLiteral("Open") : request.title));
    return std::nullopt;
}

bool BatchUi::showDialog(DialogModel& dialog) {
    const QString name = dialog.windowName();
    const auto answer = m_dialogAnswers.constFind(name);
    // Once the run is stopped, even a dialog with an answer is cancelled, and no further line is
    // reported for it.
    if (m_unanswered || answer == m_dialogAnswers.cend()) {
        dialog.cancel();
        if (!m_unanswered)
            stop(QStringLiteral("the run showed the %1 window (%2), which the command line does "
                                "not answer")
                     .arg(name, dialog.title()));
        return false;
    }
    QString error;
    const DialogOutcome outcome = dialog.applyAnswer(*answer, &error);
    // A non-empty error text decides failure, whatever outcome applyAnswer returned.
    if (!error.isEmpty()) {
        dialog.cancel();
        stop(QStringLiteral("%1: %2").arg(dialog.title(), error));
        return false;
    }
    switch (outcome) {
        case DialogOutcome::Accepted:
            return true;
        // The answer itself rejected the dialog, so the call returns false without stopping the
        // run.
        case DialogOutcome::Rejected:
            return false;
        case DialogOutcome::StillOpen:
            // The answer was applied but did not close the dialog, so the dialog is cancelled
            // rather than left open.
            dialog.cancel();
            stop(QStringLiteral("%1: \"%2\" was not accepted").arg(dialog.title(), *answer));
            return false;
    }
    return false;
}

void BatchUi::fileWritten(const QString& kind, const QString& path) {
    m_files.emplace_back(kind, path);
}

void BatchUi::mailHandedOver(const QString& to, const QString& subject, const QString& attachment) {
    // Only the recipient and attachment are kept; the subject is not recorded.
    m_mails.emplace_back(to, attachment);
}

}  // namespace qm::platform
