#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class Preferences;
}

namespace qm {
class PreferencesDialog;
}

namespace qm::desktop {

// The Preferences window: shows a PreferencesDialog's controls; every rule stays in the model.
class PreferencesWindow final : public QDialog {
    Q_OBJECT
public:
    PreferencesWindow(PreferencesDialog& model, QWidget* parent = nullptr);
    ~PreferencesWindow() override;

    // Shows the window modally; true when it closed with OK.
    static bool Run(PreferencesDialog& model, QWidget* parent);

private:
    void showControls();
    void readControls();
    void showTab(int index);
    void pressOk();

    PreferencesDialog& m_model;
    std::unique_ptr<::Ui::Preferences> m_ui;
};

}  // namespace qm::desktop
