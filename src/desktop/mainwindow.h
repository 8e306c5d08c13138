#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

class QLabel;

namespace Ui {
class MainF;
}

namespace qm {
class MainCommands;
}

namespace qm::desktop {

// The program's main window "MainF": company label, what to do while no company file is open,
// the Statements and Invoices commands (Alt+S, Alt+I), Exit, the set-up menus, and the version
// and the connection in the status bar. F1 opens the help page of whatever window is active.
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
    // Closing by the close box (or the window system) asks whether to save changed settings;
    // Cancel keeps the window open.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void showCompanyName();
    void contextHelp();
    void exitProgram();
    void showHelp();
    void showAbout();

    MainCommands& m_commands;
    std::unique_ptr<::Ui::MainF> m_ui;
    QLabel* m_connectionLabel = nullptr;
    bool m_exited = false;
};

}  // namespace qm::desktop
