#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class MailSettings;
}

namespace qm {
class MailSettingsDialog;
}

namespace qm::desktop {

// The "Mail Settings" window over the mail settings dialog logic.
class MailSettingsWindow final : public QDialog {
    Q_OBJECT
public:
    MailSettingsWindow(MailSettingsDialog& model, QWidget* parent = nullptr);
    ~MailSettingsWindow() override;

private:
    void pressOk();

    MailSettingsDialog& m_model;
    std::unique_ptr<::Ui::MailSettings> m_ui;
};

}  // namespace qm::desktop
