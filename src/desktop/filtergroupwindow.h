#pragma once

#include "loaders/filtergroupdialog.h"

#include <QDialog>
#include <memory>

namespace Ui {
class FilterGroup;
}

namespace qm::desktop {

// The group dialog with the selection basis over FilterGroupDialog. Enter presses OK, Escape
// cancels.
class FilterGroupWindow final : public QDialog {
    Q_OBJECT

public:
    explicit FilterGroupWindow(FilterGroupDialog& model, QWidget* parent = nullptr);
    ~FilterGroupWindow() override;

    void reject() override;

private:
    void pressOk();

    FilterGroupDialog& m_model;
    std::unique_ptr<Ui::FilterGroup> m_ui;
};

}  // namespace qm::desktop
