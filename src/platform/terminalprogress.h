#pragma once

#include "platform/progress.h"

#include <cstdio>

namespace qm::platform {

// Progress on a terminal: the caption and the percentage on one line of `stream`, rewritten
// in place as the percentage changes and cleared when the progress closes. Shows nothing when
// the stream is not a terminal (a run started by a timer, output sent to a file).
class TerminalProgress final : public Progress {
public:
    explicit TerminalProgress(std::FILE* stream = stderr);
    ~TerminalProgress() override;

    void show() override;
    void close() override;
    bool isShown() const override { return m_shown; }
    void setCaption(const QString& caption) override;
    void setMaximum(int maximum) override { m_maximum = maximum; }
    void setValue(int value) override;
    void processEvents() override {}

private:
    void draw();

    std::FILE* m_stream;
    bool m_terminal = false;
    bool m_shown = false;
    QString m_caption;
    int m_maximum = 0;
    int m_value = 0;
    int m_percent = -1;
    int m_width = 0;  // characters on the line now
};

}  // namespace qm::platform
