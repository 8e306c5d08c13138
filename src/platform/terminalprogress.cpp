/*
 * Shows a caption and a whole-number percentage on one terminal line, rewritten in place after a
 * carriage return and blanked on close. Showing the progress or changing its caption forgets the
 * last drawn percentage so the next draw always writes, while a new value redraws only when the
 * percentage moves. The widest line drawn so far is remembered so that shorter lines and the final
 * clear cover every old character.
 */
#include "platform/terminalprogress.h"

#include <unistd.h>

namespace qm::platform {

TerminalProgress::TerminalProgress(std::FILE* stream)
    : m_stream(stream), m_terminal(stream && ::isatty(::fileno(stream)) == 1) {}

TerminalProgress::~TerminalProgress() {
    close();
}

void TerminalProgress::show() {
    m_shown = true;
    // -1 is never a computed percentage, so draw cannot skip this write.
    m_percent = -1;
    draw();
}

void TerminalProgress::close() {
    if (m_terminal && m_width > 0) {
        std::fprintf(m_stream, "\r%*s\r", m_width, "");
        std::fflush(m_stream);
    }
    m_width = 0;
    m_shown = false;
}

void TerminalProgress::setCaption(const QString& caption) {
    m_caption = caption;
    if (m_shown) {
        m_percent = -1;
        draw();
    }
}

void TerminalProgress::setValue(int value) {
    m_value = value;
    if (m_shown)
        draw();
}

void TerminalProgress::draw() {
    if (!m_terminal)
        return;
    const int percent =
        m_maximum > 0 ? int(qint64(qBound(0, m_value, m_maximum)) * 100 / m_maximum) : 0;
    if (percent == m_percent)
        return;
    m_percent = percent;
    const QByteArray line = (m_caption + QStringLiteral(" %1%").arg(percent)).toLocal8Bit();
    std::fprintf(m_stream, "\r%s", line.constData());
    if (int(line.size()) < m_width)
        std::fprintf(m_stream, "%*s", m_width - int(line.size()), "");
    // The width only grows, so close blanks the longest line drawn since the last close.
    m_width = qMax(m_width, int(line.size()));
    std::fflush(m_stream);
}

}  // namespace qm::platform
