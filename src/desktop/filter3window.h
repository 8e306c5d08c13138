#pragma once

#include "invoices/filter3dialog.h"

#include <QDialog>
#include <memory>

namespace Ui {
class Filter3;
}

namespace qm::desktop {

// The output options window over Filter3Dialog. Enter presses OK, Escape cancels.
class Filter3Window final : public QDialog {
    Q_OBJECT

public:
    explicit Filter3Window(Filter3Dialog& model, QWidget* parent = nullptr);
    ~Filter3Window() override;

    void reject() override;

private:
    void pressOk();

    Filter3Dialog& m_model;
    std::unique_ptr<Ui::Filter3> m_ui;
};

}  // namespace qm::desktop
