#pragma once

#include "connection/datasourcedialog.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class DataSource;
}

namespace qm::desktop {

// The "MYOB Connection" window over DataSourceDialog. The dialog model has already loaded its
// fields. Enter presses Close (which reconnects); Escape or the window's close box leave
// without reconnecting. The password field never shows its text.
class DataSourceWindow final : public QDialog {
    Q_OBJECT

public:
    explicit DataSourceWindow(DataSourceDialog& model, QWidget* parent = nullptr);
    ~DataSourceWindow() override;

    // What the Help button does, given the help context (6020) and the window. Without a
    // handler the user is told that no help pages are installed.
    using HelpHandler = std::function<void(int context, QWidget* window)>;
    static void setHelpHandler(HelpHandler handler);

    static constexpr int HelpContext = 6020;

    void reject() override;

private:
    void showFields();
    void readFields();
    void pressClose();
    void pressTest();
    void showHelp();

    DataSourceDialog& m_model;
    std::unique_ptr<Ui::DataSource> m_ui;
};

}  // namespace qm::desktop
