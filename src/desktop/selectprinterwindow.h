#pragma once

#include "statements/selectprinterdialog.h"

#include <QDialog>
#include <memory>

namespace Ui {
class SelectPrinter;
}

namespace qm::desktop {

// The printer window over SelectPrinterDialog. Enter presses OK, Escape cancels.
class SelectPrinterWindow final : public QDialog {
    Q_OBJECT

public:
    explicit SelectPrinterWindow(SelectPrinterDialog& model, QWidget* parent = nullptr);
    ~SelectPrinterWindow() override;

    void reject() override;

private:
    void pressOk();

    SelectPrinterDialog& m_model;
    std::unique_ptr<Ui::SelectPrinter> m_ui;
};

}  // namespace qm::desktop
