/*
 * Stands in for the program's message boxes, input boxes, file choosers and dialogs during a
 * scripted run. Each window takes the next entry of the answers list, in order, and writes one
 * JSON line to the transcript describing what was shown and answered. take() matches an entry to
 * the window and advances m_next, while mismatch() and ranOut() record a problem and an exit
 * status that the next window line carries along. While a dialog applies its answer, lines wait in
 * m_held and follow the dialog's own line. After the first failed write, nothing more reaches the
 * transcript.
 */
#include "platform/scriptedui.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>

namespace qm::platform {

namespace {

// Window names as they appear in the transcript and in answer entries; "Cancel" is also the answer
// text that declines.
const QString kMessage = QStringLiteral("Message");
const QString kInput = QStringLiteral("Input");
const QString kSave = QStringLiteral("Save");
const QString kOpen = QStringLiteral("Open");
const QString kCancel = QStringLiteral("Cancel");

QString buttonName(Button button) {
    switch (button) {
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
    // Reached only for a value outside the enumerators; the transcript then shows an empty button
    // name.
    return {};
}

std::vector<Button> buttonsOf(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return {Button::Ok};
        case Buttons::OkCancel:
            return {Button::Ok, Button::Cancel};
        case Buttons::YesNo:
            return {Button::Yes, Button::No};
        case Buttons::YesNoCancel:
            return {Button::Yes, Button::No, Button::Cancel};
        case Buttons::RetryCancel:
            return {Button::Retry, Button::Cancel};
        case Buttons::AbortRetryIgnore:
            return {Button::Abort, Button::Retry, Button::Ignore};
    }
    return {Button::Ok};
}

QString iconName(Icon icon) {
    switch (icon) {
        case Icon::None:
            return {};
        case Icon::Information:
            return QStringLiteral("information");
        case Icon::Exclamation:
            return QStringLiteral("exclamation");
        case Icon::Critical:
            return QStringLiteral("critical");
        case Icon::Question:
            return QStringLiteral("question");
    }
    return {};
}

// An entry holding only a window and a title reuses AnswerEntry::describe(), so shown windows and
// expected entries are worded alike in problem texts.
QString describeShown(const QString& window, const QString& title) {
    AnswerEntry shown;
    shown.window = window;
    shown.title = title;
    return shown.describe();
}

QString lineText(const AnswerEntry& entry) {
    return QStringLiteral("answers file line %1").arg(entry.line);
}

}  // namespace

ScriptedUi::ScriptedUi(std::vector<AnswerEntry> answers, QIODevice* transcript, QString programName)
    : m_answers(std::move(answers)),
      m_transcript(transcript),
      m_programName(std::move(programName)) {}

std::vector<AnswerEntry> ScriptedUi::remainingAnswers() const {
    // m_next never passes the list's size, since take() advances it only while it is smaller.
    return {m_answers.begin() + std::ptrdiff_t(m_next), m_answers.end()};
}

ScriptedUi::Take ScriptedUi::take(const QString& window, const QString& title,
                                  const AnswerEntry** entry) {
    *entry = nullptr;
    // After a mismatch nothing more is consumed: every later window gets its declining answer
    // without reading the list.
    if (m_exitStatus == 2)
        return Take::Mismatch;
    // Past the last entry the window is declined, and status 3 is recorded if no problem was
    // recorded before.
    if (m_next >= m_answers.size()) {
        ranOut(describeShown(window, title));
        return Take::RanOut;
    }
    const AnswerEntry& next = m_answers[m_next];
    // An entry without a title matches any title; with one, the title must match exactly, as must
    // the window name.
    if (next.window != window || (next.title && *next.title != title)) {
        mismatch(QStringLiteral("%1 expected %2, but the program showed %3")
                     .arg(lineText(next), next.describe(), describeShown(window, title)));
        return Take::Mismatch;
    }
    // Only a matching entry is consumed; the pointer handed back points into m_answers.
    ++m_next;
    *entry = &next;
    return Take::Answered;
}

void ScriptedUi::mismatch(const QString& why) {
    // Only the first mismatch is kept, and it replaces a ran-out status 3 if one was recorded.
    if (m_exitStatus == 2)
        return;
    m_exitStatus = 2;
    m_problem = why;
    m_problemPending = true;
}

void ScriptedUi::ranOut(const QString& shown) {
    // Recorded only while no problem is, so a mismatch already reported keeps its text.
    if (m_exitStatus != 0)
        return;
    m_exitStatus = 3;
    m_problemPending = true;
    m_problem = QStringLiteral("the answers ran out at %1; it and every later window got Cancel")
                    .arg(shown);
}

QString ScriptedUi::shownTitle(const QString& title) const {
    return title.isEmpty() ? m_programName : title;
}

void ScriptedUi::write(const std::vector<Field>& fields) {
    std::vector<Field> all = fields;
    // The window at which the answers went wrong carries the problem along.
    if (m_problemPending && !all.empty() && all.front().first == QLatin1String("window")) {
        all.push_back({QStringLiteral("problem"), m_problem});
        m_problemPending = false;
    }
    QByteArray line = "{";
    for (const auto& [key, value] : all) {
        if (line.size() > 1)
            line += ',';
        // Each value in Qt's own compact JSON form, keys kept in this fixed order for readers.
        const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        line += '"' + key.toUtf8() + "\":" + json.mid(1, json.size() - 2);
    }
    line += "}\n";
    emitLine(line);
}

void ScriptedUi::emitLine(const QByteArray& line) {
    // Inside a dialog's applyAnswer the line is held, to be written after the dialog's own line.
    if (m_dialogDepth > 0) {
        m_held.push_back(line);
        return;
    }
    // After the first failure nothing more is written, so the transcript ends at its last whole
    // line.
    if (!m_transcript || !m_transcriptError.isEmpty())
        return;
    // A write the system cuts short is tried again for the rest: that goes on, or fails with
    // the system's reason ("No space left on device").
    qint64 done = 0;
    while (done < line.size()) {
        const qint64 count = m_transcript->write(line.constData() + done, line.size() - done);
        if (count <= 0)
            break;
        done += count;
    }
    auto* file = qobject_cast<QFileDevice*>(m_transcript);
    // A file device is flushed for each line, so a refused line shows at once. Any other device
    // counts as written once it has accepted all the bytes.
    if (done == line.size() && (!file || file->flush())) {
        // Counts only lines written and flushed whole; ScriptedSession cuts a transcript file back
        // to this count.
        m_transcriptBytes += done;
        return;
    }
    m_transcriptError = m_transcript->errorString();
    // When Qt gives no reason, or a file reports no error, a general text is used instead.
    if (m_transcriptError.isEmpty() || (file && file->error() == QFileDevice::NoError))
        m_transcriptError = QStringLiteral("a line could not be written in full");
}

Button ScriptedUi::showMessage(const MessageRequest& request) {
    const QString title = shownTitle(request.title);
    const std::vector<Button> offered = buttonsOf(request.buttons);
    QJsonArray buttonNames;
    for (Button b : offered) buttonNames.append(buttonName(b));

    std::vector<Field> fields{{QStringLiteral("window"), kMessage},
                              {QStringLiteral("title"), title},
                              {QStringLiteral("text"), request.text},
                              {QStringLiteral("buttons"), buttonNames}};
    if (request.icon != Icon::None)
        fields.push_back({QStringLiteral("icon"), iconName(request.icon)});

    const AnswerEntry* entry = nullptr;
    // Stays the declining button unless an entry is taken and names one of the offered buttons.
    Button chosen = DecliningButton(request.buttons);
    bool scripted = false;
    if (take(kMessage, title, &entry) == Take::Answered) {
        // Matched against the exact button names, so "ok" does not pick OK.
        const auto found = std::find_if(offered.begin(), offered.end(),
                                        [&](Button b) { return buttonName(b) == entry->answer; });
        if (found != offered.end()) {
            chosen = *found;
            scripted = true;
        } else {
            QStringList names;
            for (Button b : offered) names << buttonName(b);
            // The entry was consumed, but the box still gets its declining button, and the
            // mismatch stops every later answer.
            mismatch(QStringLiteral("%1 answered %2 with %3, but the box shown has only %4")
                         .arg(lineText(*entry), entry->describe(), entry->answer,
                              names.join(QStringLiteral(", "))));
        }
    }
    fields.push_back({QStringLiteral("answer"), buttonName(chosen)});
    if (!scripted)
        fields.push_back({QStringLiteral("scripted"), false});
    write(fields);
    return chosen;
}

std::optional<QString> ScriptedUi::askInput(const InputRequest& request) {
    const QString title = shownTitle(request.title);
    std::vector<Field> fields{{QStringLiteral("window"), kInput},
                              {QStringLiteral("title"), title},
                              {QStringLiteral("text"), request.prompt}};
    if (!request.defaultText.isEmpty())
        fields.push_back({QStringLiteral("default"), request.defaultText});

    const AnswerEntry* entry = nullptr;
    std::optional<QString> result;
    if (take(kInput, title, &entry) == Take::Answered) {
        // A quoted Cancel is text to enter; only an unquoted Cancel cancels.
        if (entry->quoted || entry->answer != kCancel)
            result = entry->answer;
    }
    fields.push_back({QStringLiteral("answer"), result.value_or(kCancel)});
    if (!result)
        fields.push_back({QStringLiteral("cancelled"), true});
    // An entry that cancelled still counts as scripted; only a window that took no entry is marked
    // scripted false.
    if (!entry)
        fields.push_back({QStringLiteral("scripted"), false});
    write(fields);
    return result;
}

std::optional<QString> ScriptedUi::chooseSaveFile(const FileRequest& request) {
    return chooseFile(kSave, request);
}

std::optional<QString> ScriptedUi::chooseOpenFile(const FileRequest& request) {
    return chooseFile(kOpen, request);
}

std::optional<QString> ScriptedUi::chooseFile(const QString& window, const FileRequest& request) {
    // Without a title, the chooser is called "Save As" or "Open", and entries with a title must
    // name that one.
    const QString title = !request.title.isEmpty()
                              ? request.title
                              : (window == kSave ? QStringLiteral("Save As") : kOpen);
    std::vector<Field> fields{{QStringLiteral("window"), window}, {QStringLiteral("title"), title}};
    if (!request.filter.isEmpty())
        fields.push_back({QStringLiteral("filter"), request.filter});
    if (!request.initialFolder.isEmpty())
        fields.push_back({QStringLiteral("folder"), request.initialFolder});
    if (!request.initialFile.isEmpty())
        fields.push_back({QStringLiteral("initial"), request.initialFile});

    const AnswerEntry* entry = nullptr;
    std::optional<QString> result;
    if (take(window, title, &entry) == Take::Answered &&
        (entry->quoted || entry->answer != kCancel)) {
        // A file chooser gives a full path and adds its default extension to a bare name.
        QString path = QFileInfo(entry->answer).absoluteFilePath();
        // Example: the answer out becomes out in the current folder plus defaultExtension. Both
        // out.txt, which has a suffix, and out., which ends in a dot, are kept as they are.
        if (window == kSave && !request.defaultExtension.isEmpty() &&
            QFileInfo(path).suffix().isEmpty() && !path.endsWith(QLatin1Char('.')))
            path += request.defaultExtension;
        result = path;
    }
    fields.push_back({QStringLiteral("answer"), result.value_or(kCancel)});
    if (!entry)
        fields.push_back({QStringLiteral("scripted"), false});
    write(fields);
    return result;
}

bool ScriptedUi::showDialog(DialogModel& dialog) {
    // Each round takes a new entry; a dialog that stays open after its answer loops for the next
    // one.
    for (;;) {
        const QString name = dialog.windowName();
        const QString title = dialog.title();
        std::vector<Field> fields{{QStringLiteral("window"), name},
                                  {QStringLiteral("title"), title}};
        const QStringList items = dialog.items();
        if (!items.isEmpty())
            fields.push_back({QStringLiteral("items"), QJsonArray::fromStringList(items)});

        const AnswerEntry* entry = nullptr;
        // Here Cancel declines whether it is quoted or not.
        if (take(name, title, &entry) != Take::Answered || entry->answer == kCancel) {
            dialog.cancel();
            fields.push_back({QStringLiteral("answer"), kCancel});
            if (!entry)
                fields.push_back({QStringLiteral("scripted"), false});
            write(fields);
            return false;
        }
        fields.push_back({QStringLiteral("answer"), entry->answer});

        // Windows the dialog shows while it takes the answer (a validation message) follow the
        // dialog's own line in the transcript.
        const std::size_t mark = m_held.size();
        ++m_dialogDepth;
        auto release = [&] {
            --m_dialogDepth;
            std::vector<QByteArray> inner(m_held.begin() + std::ptrdiff_t(mark), m_held.end());
            m_held.resize(mark);
            // The dialog's line is written after its outcome fields are added, and then the inner
            // lines. emitLine holds them again if an outer dialog is still applying its answer.
            write(fields);
            for (const QByteArray& line : inner) emitLine(line);
        };
        QString error;
        DialogOutcome outcome = DialogOutcome::Rejected;
        try {
            outcome = dialog.applyAnswer(entry->answer, &error);
        } catch (...) {
            // An exception still restores the depth and writes the held lines, with the dialog's
            // line carrying no outcome.
            release();
            throw;
        }

        if (!error.isEmpty()) {
            dialog.cancel();
            // An answer the dialog rejects with an error counts as a mismatch (status 2), so the
            // rest of the run is declined.
            mismatch(QStringLiteral("%1: %2 did not take the answer \"%3\": %4")
                         .arg(lineText(*entry), name, entry->answer, error));
            fields.push_back({QStringLiteral("outcome"), QStringLiteral("cancelled")});
            fields.push_back({QStringLiteral("error"), error});
            release();
            return false;
        }
        switch (outcome) {
            case DialogOutcome::Accepted:
                fields.push_back({QStringLiteral("outcome"), QStringLiteral("accepted")});
                release();
                return true;
            case DialogOutcome::Rejected:
                fields.push_back({QStringLiteral("outcome"), QStringLiteral("cancelled")});
                release();
                return false;
            case DialogOutcome::StillOpen:
                fields.push_back({QStringLiteral("outcome"), QStringLiteral("still open")});
                release();
                // Still open: the line is written, and the loop shows the dialog again with fresh
                // fields.
                break;
        }
    }
}

void ScriptedUi::fileWritten(const QString& kind, const QString& path) {
    // Event lines have no window field, so they never carry a pending problem.
    write({{QStringLiteral("event"), QStringLiteral("file")},
           {QStringLiteral("kind"), kind},
           {QStringLiteral("path"), path}});
}

void ScriptedUi::openWithAssociatedProgram(const QString& path) {
    write({{QStringLiteral("event"), QStringLiteral("open")}, {QStringLiteral("path"), path}});
}

void ScriptedUi::mailHandedOver(const QString& to, const QString& subject,
                                const QString& attachment) {
    write({{QStringLiteral("event"), QStringLiteral("mail")},
           {QStringLiteral("to"), to},
           {QStringLiteral("subject"), subject},
           {QStringLiteral("attachment"), attachment}});
}

void ScriptedUi::note(const QString& text) {
    write({{QStringLiteral("event"), QStringLiteral("note")}, {QStringLiteral("text"), text}});
}

}  // namespace qm::platform
