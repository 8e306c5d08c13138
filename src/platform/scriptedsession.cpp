/*
 * Sets up a scripted run's answers, transcript, answerer and clock, and turns its outcome into an
 * exit status. The constructor skips every later step once one fails and leaves the reason in
 * m_error. It still always builds the ScriptedUi and the clock, so ui() and clock() stay usable.
 * finish() then reports the problem and decides the status.
 */
#include "platform/scriptedsession.h"

#include "platform/safefile.h"

#include <QStringList>
#include <QTextStream>
#include <cstdio>

namespace qm::platform {

ScriptedSession::ScriptedSession(const QString& answersFile, const QString& transcriptFile,
                                 std::optional<QDateTime> now, DefaultTranscript defaultTranscript,
                                 const QStringList& inputs) {
    // Empty or "-" mean a standard stream, which cannot collide with an input file, so only a
    // named transcript is compared.
    const bool namedTranscript = !transcriptFile.isEmpty() && transcriptFile != QLatin1String("-");
    // Each conflicting input overwrites the message, so with several conflicts the last one is
    // reported.
    for (const QString& input : inputs) {
        if (IsSameFile(answersFile, input))
            m_error = QStringLiteral("the answers file \"%1\" is the program's own file \"%2\"")
                          .arg(answersFile, input);
        else if (namedTranscript && IsSameFile(transcriptFile, input))
            m_error = QStringLiteral(
                          "the transcript \"%1\" would replace the program's own file "
                          "\"%2\"")
                          .arg(transcriptFile, input);
    }
    if (m_error.isEmpty() && namedTranscript && IsSameFile(transcriptFile, answersFile))
        m_error = QStringLiteral("the transcript \"%1\" would replace the answers file")
                      .arg(transcriptFile);
    std::vector<AnswerEntry> answers;
    // The answers are read only when no file clashes, so nothing is parsed for a run that is
    // refused.
    if (m_error.isEmpty() && !answersFile.isEmpty()) {
        QString error;
        if (auto parsed = ReadAnswersFile(answersFile, &error))
            answers = std::move(*parsed);
        else
            m_error = error;
    }
    if (m_error.isEmpty()) {
        bool opened = false;
        if (!namedTranscript) {
            opened = m_transcript.open(
                defaultTranscript == DefaultTranscript::StandardError ? stderr : stdout,
                QIODevice::WriteOnly);
        } else {
            // A plain file, written line by line straight to the system, so a run that dies
            // still leaves its lines and a line the disk refuses shows at once.
            m_transcript.setFileName(transcriptFile);
            opened = m_transcript.open(QIODevice::WriteOnly | QIODevice::Truncate |
                                       QIODevice::Unbuffered);
            m_transcriptNamed = true;
        }
        if (!opened)
            m_error = QStringLiteral("cannot write the transcript \"%1\": %2")
                          .arg(transcriptFile.isEmpty() ? QStringLiteral("-") : transcriptFile,
                               m_transcript.errorString());
    }
    // When the transcript did not open, the answerer gets no device and still runs, but writes
    // nothing.
    m_ui = std::make_unique<ScriptedUi>(std::move(answers),
                                        m_transcript.isOpen() ? &m_transcript : nullptr);
    if (now)
        m_clock = std::make_unique<FixedClock>(*now);
    else
        m_clock = std::make_unique<SystemClock>();
}

ScriptedSession::~ScriptedSession() {
    // The answerer holds a pointer to m_transcript, so it goes first, before the file is closed.
    m_ui.reset();
    if (m_transcript.isOpen())
        m_transcript.close();
}

int ScriptedSession::finish(int runStatus) {
    QTextStream err(stderr);
    if (!ok()) {
        err << "quillmere: " << m_error << "\n";
        return 64;
    }
    if (m_transcript.isOpen())
        m_transcript.flush();
    // A transcript failure is checked before the answerer's status, so 74 wins over 2 or 3.
    if (const QString why = m_ui->transcriptError(); !why.isEmpty()) {
        // The file keeps only the lines that went out whole.
        if (m_transcriptNamed)
            m_transcript.resize(m_ui->transcriptBytesWritten());
        err << "quillmere: the transcript \""
            << (m_transcriptNamed ? m_transcript.fileName() : QStringLiteral("-"))
            << "\" could not be written in full: " << why << "\n";
        if (!m_ui->problem().isEmpty())
            err << "quillmere: " << m_ui->problem() << "\n";
        return kTranscriptFailed;
    }
    const int status = m_ui->exitStatus();
    if (status != 0) {
        err << "quillmere: " << m_ui->problem() << "\n";
        return status;
    }
    const auto unused = m_ui->remainingAnswers();
    if (!unused.empty()) {
        QStringList lines;
        for (const auto& entry : unused) lines << QString::number(entry.line);
        err << "quillmere: note: no window asked for answers file line"
            << (lines.size() > 1 ? "s " : " ") << lines.join(QStringLiteral(", ")) << "\n";
    }
    return runStatus;
}

}  // namespace qm::platform
