#pragma once

#include "statements/daterangedialog.h"

#include <QDialog>
#include <memory>

namespace Ui {
class DateRange;
}

namespace qm::desktop {

// The typed-date period window over DateRangeDialog. Leaving a date field checks it (unless
// the user is on the way to Cancel); Enter in the from-date moves on to the to-date, Enter in
// the to-date presses OK; Escape cancels.
class DateRangeWindow final : public QDialog {
    Q_OBJECT

public:
    explicit DateRangeWindow(DateRangeDialog& model, QWidget* parent = nullptr);
    ~DateRangeWindow() override;

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void leaveFrom();
    void leaveTo();
    void pressOk();
    void showFields();

    DateRangeDialog& m_model;
    std::unique_ptr<Ui::DateRange> m_ui;
    bool m_fromPending = false;  // edited and not checked since
    bool m_toPending = true;     // an empty to-date still has to become today
    bool m_busy = false;         // a check is running (it may open the input box)
    bool m_closing = false;
};

}  // namespace qm::desktop
