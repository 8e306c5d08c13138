#pragma once

#include "statements/daterangemthdialog.h"

#include <QDialog>
#include <memory>

namespace Ui {
class DateRangeMth;
}

namespace qm::desktop {

// The month-based period window over DateRangeMthDialog. Enter presses OK, Escape cancels.
class DateRangeMthWindow final : public QDialog {
    Q_OBJECT

public:
    explicit DateRangeMthWindow(DateRangeMthDialog& model, QWidget* parent = nullptr);
    ~DateRangeMthWindow() override;

    void reject() override;

private:
    void pressOk();

    DateRangeMthDialog& m_model;
    std::unique_ptr<Ui::DateRangeMth> m_ui;
};

}  // namespace qm::desktop
