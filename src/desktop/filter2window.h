#pragma once

#include "loaders/filter2dialog.h"

#include <QDialog>
#include <memory>

namespace Ui {
class Filter2;
}

namespace qm::desktop {

// The group dialog over Filter2Dialog. Enter presses OK, Escape cancels.
class Filter2Window final : public QDialog {
    Q_OBJECT

public:
    explicit Filter2Window(Filter2Dialog& model, QWidget* parent = nullptr);
    ~Filter2Window() override;

    void reject() override;

private:
    void pressOk();

    Filter2Dialog& m_model;
    std::unique_ptr<Ui::Filter2> m_ui;
};

}  // namespace qm::desktop
