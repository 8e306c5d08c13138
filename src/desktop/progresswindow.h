#pragma once

#include "platform/progress.h"

#include <QWidget>
#include <memory>

namespace Ui {
class Progress;
}

namespace qm::desktop {

// The progress window the loaders and runs drive: modeless, centred on the screen when it is
// shown, with the activity as its caption (also shown inside the window) and a bar counting
// records, the count written in full under the bar. One window serves the whole program;
// showing it again reuses it with the new caption. The user cannot close it; the run that
// showed it closes it. Its Cancel asks the run to stop (cancelRequested()).
class ProgressWindow final : public QWidget, public platform::Progress {
    Q_OBJECT

public:
    explicit ProgressWindow(QWidget* parent = nullptr);
    ~ProgressWindow() override;

    void show() override;
    void close() override;
    bool isShown() const override { return m_shown; }
    void setCaption(const QString& caption) override;
    void setMaximum(int maximum) override;
    void setValue(int value) override;
    // Lets the user interface repaint and handle pending input.
    void processEvents() override;
    bool cancelRequested() const override { return m_cancelled; }
    void clearCancel() override;

    int maximum() const;
    int value() const;
    QString caption() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void centre();
    void showCount();

    std::unique_ptr<Ui::Progress> m_ui;
    bool m_shown = false;
    bool m_cancelled = false;
};

}  // namespace qm::desktop
