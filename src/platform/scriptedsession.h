#pragma once

#include "platform/clock.h"
#include "platform/scriptedui.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace qm::platform {

// Everything a scripted command needs: the answers, the transcript device, the answerer and the
// program's clock. Construct it, check ok(), run with ui() and clock(), and return
// finish(runStatus) from the command.
class ScriptedSession {
public:
    // Where the transcript goes when no file is named: commands whose standard output is
    // their own report send it to standard error.
    enum class DefaultTranscript { StandardOutput, StandardError };

    // answersFile empty: no answers (every window gets Cancel). transcriptFile empty or "-":
    // the default stream. now: fixes the clock; otherwise the system clock. inputs: the files
    // the program reads (settings file, company file); a transcript that is one of them, or
    // the answers file, or an answers file that is one of them is refused before anything is
    // written.
    ScriptedSession(const QString& answersFile, const QString& transcriptFile,
                    std::optional<QDateTime> now,
                    DefaultTranscript defaultTranscript = DefaultTranscript::StandardOutput,
                    const QStringList& inputs = {});
    ~ScriptedSession();

    // False when the answers file could not be read or parsed or the transcript could not be
    // opened; error() says why and finish() returns 64.
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    ScriptedUi& ui() { return *m_ui; }
    Clock& clock() { return *m_clock; }

    // The process exit status: 64 when the session could not start, 74 when a transcript line
    // could not be written (the system's reason printed; a transcript file is cut back to its
    // whole lines), 2 or 3 from the answerer (which win over the run's own status), else
    // runStatus. Prints the problem, and answer lines left unused, to standard error.
    int finish(int runStatus);

    static constexpr int kTranscriptFailed = 74;

private:
    QString m_error;
    QFile m_transcript;
    bool m_transcriptNamed = false;  // a file of the command line's, not a standard stream
    std::unique_ptr<ScriptedUi> m_ui;
    std::unique_ptr<Clock> m_clock;
};

}  // namespace qm::platform
