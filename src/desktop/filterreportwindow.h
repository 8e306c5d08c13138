#pragma once

#include "invoices/filterreportdialog.h"

#include <QDialog>
#include <memory>

namespace Ui {
class FilterReport;
}

namespace qm::desktop {

// The report options window over FilterReportDialog. Enter presses OK, Escape cancels.
class FilterReportWindow final : public QDialog {
    Q_OBJECT

public:
    explicit FilterReportWindow(FilterReportDialog& model, QWidget* parent = nullptr);
    ~FilterReportWindow() override;

    void reject() override;

private:
    void pressOk();

    FilterReportDialog& m_model;
    std::unique_ptr<Ui::FilterReport> m_ui;
};

}  // namespace qm::desktop
