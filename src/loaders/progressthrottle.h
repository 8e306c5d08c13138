#pragma once

#include "platform/progress.h"

#include <QElapsedTimer>
#include <QtGlobal>
#include <functional>

namespace qm {

// Drives a progress window from a loop over many rows: caption, maximum and value go straight
// through, but the user interface is given its chance to process pending events at most once
// per interval, so a loop over a million rows is not slowed down by repainting. A new caption
// is shown at the next call without waiting, so the window never names a step that is over.
class ProgressThrottle final : public platform::Progress {
public:
    using MillisecondSource = std::function<qint64()>;

    static constexpr qint64 DefaultIntervalMs = 50;

    // `now` gives a monotonic time in milliseconds; the default is the system's steady clock.
    explicit ProgressThrottle(platform::Progress& target, MillisecondSource now = {},
                              qint64 intervalMs = DefaultIntervalMs)
        : m_target(target), m_now(std::move(now)), m_intervalMs(intervalMs) {
        if (!m_now) {
            m_timer.start();
            m_now = [this] { return m_timer.elapsed(); };
        }
    }

    ProgressThrottle(const ProgressThrottle&) = delete;
    ProgressThrottle& operator=(const ProgressThrottle&) = delete;

    void show() override { m_target.show(); }
    void close() override { m_target.close(); }
    bool isShown() const override { return m_target.isShown(); }
    void setCaption(const QString& caption) override {
        m_target.setCaption(caption);
        m_hasRun = false;
    }
    void setMaximum(int maximum) override { m_target.setMaximum(maximum); }
    void setValue(int value) override { m_target.setValue(value); }
    bool cancelRequested() const override { return m_target.cancelRequested(); }
    void clearCancel() override { m_target.clearCancel(); }

    // The first call (and the first after a new caption) always goes through; later ones only
    // once the interval has passed.
    void processEvents() override {
        const qint64 now = m_now();
        if (m_hasRun && now - m_lastRun < m_intervalMs)
            return;
        m_hasRun = true;
        m_lastRun = now;
        m_target.processEvents();
    }

private:
    platform::Progress& m_target;
    MillisecondSource m_now;
    qint64 m_intervalMs;
    QElapsedTimer m_timer;
    bool m_hasRun = false;
    qint64 m_lastRun = 0;
};

}  // namespace qm
