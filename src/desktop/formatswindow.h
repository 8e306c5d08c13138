#pragma once

#include "statements/formatsdialog.h"

#include <QDialog>
#include <memory>

namespace Ui {
class Formats;
}

namespace qm::desktop {

// The statement format window over FormatsDialog. Enter presses OK, Escape cancels.
class FormatsWindow final : public QDialog {
    Q_OBJECT

public:
    explicit FormatsWindow(FormatsDialog& model, QWidget* parent = nullptr);
    ~FormatsWindow() override;

    void reject() override;

private:
    FormatsDialog& m_model;
    std::unique_ptr<Ui::Formats> m_ui;
};

}  // namespace qm::desktop
