#pragma once

#include <QString>

namespace qm::platform {

// The modeless progress window the loaders and runs drive. processEvents() lets the user
// interface catch up; implementations throttle it so tight loops stay fast.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void show() = 0;
    virtual void close() = 0;
    virtual bool isShown() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual void processEvents() = 0;
    // Whether the user asked to stop (the window's Cancel) since the last clearCancel(). A run
    // checks it between its steps and ends as its other Cancel buttons end it; a load that was
    // going on finishes first, so nothing is left half-read or half-written.
    virtual bool cancelRequested() const { return false; }
    virtual void clearCancel() {}
};

// For headless runs and tests: remembers what it was told, shows nothing.
class SilentProgress final : public Progress {
public:
    void show() override { m_shown = true; }
    void close() override { m_shown = false; }
    bool isShown() const override { return m_shown; }
    void setCaption(const QString& caption) override { m_caption = caption; }
    void setMaximum(int maximum) override { m_maximum = maximum; }
    void setValue(int value) override { m_value = value; }
    void processEvents() override {}

    QString caption() const { return m_caption; }
    int maximum() const { return m_maximum; }
    int value() const { return m_value; }

private:
    bool m_shown = false;
    QString m_caption;
    int m_maximum = 0;
    int m_value = 0;
};

}  // namespace qm::platform
