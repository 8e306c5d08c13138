#pragma once

#include <QMainWindow>
#include <memory>

namespace Ui {
class MainF;
}

namespace qm {
class MainCommands;
}

namespace qm::desktop {

// The program's main window "MainF": company label, the Statements and Invoices commands,
// Exit, the set-up menus and the version in the status bar.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(MainCommands& commands, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Centres the window on its screen, shows it and runs the load step.
    void showAndLoad();
    // True once the user chose Exit (the settings were saved).
    bool exited() const { return m_exited; }

    // Stores the window's position on every close (unless minimised).
    std::function<void(const QRect&, bool minimised)> onClose;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();
    void exitProgram();
    void showHelp();
    void showAbout();

    MainCommands& m_commands;
    std::unique_ptr<::Ui::MainF> m_ui;
    bool m_exited = false;
};

}  // namespace qm::desktop
