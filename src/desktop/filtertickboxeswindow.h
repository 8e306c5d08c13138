#pragma once

#include "loaders/filtertickboxesdialog.h"

#include <QDialog>
#include <memory>

namespace Ui {
class FilterTickBoxes;
}

namespace qm::desktop {

// The tick-box list over FilterTickBoxesDialog. A click on an entry (anywhere on its line)
// toggles its tick when the mouse button is released, Shift-click ticks the range from the
// first ticked entry, Space toggles the current entry; the counter follows every change.
// Enter presses OK, Escape cancels.
class FilterTickBoxesWindow final : public QDialog {
    Q_OBJECT

public:
    explicit FilterTickBoxesWindow(FilterTickBoxesDialog& model, QWidget* parent = nullptr);
    ~FilterTickBoxesWindow() override;

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTicks();
    void pressOk();

    FilterTickBoxesDialog& m_model;
    std::unique_ptr<Ui::FilterTickBoxes> m_ui;
};

}  // namespace qm::desktop
