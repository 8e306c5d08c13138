#pragma once

#include "platform/ui.h"

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace qm::desktop {

// Shows a dialog model in its window; returns true when the window closed accepted.
using DialogWindow = std::function<bool(platform::DialogModel&, QWidget* parent)>;

// The user interface with real windows: message boxes, input boxes and file choosers of Qt,
// and each named dialog in the window registered for its name.
class WidgetUi final : public platform::Ui {
public:
    explicit WidgetUi(QWidget* parent = nullptr) : m_parent(parent) {}

    void setParentWindow(QWidget* parent) { m_parent = parent; }
    // Opens a page of the guide: a message that names a help context gets a Help button that
    // calls this and shows the message again.
    void setHelpHandler(std::function<void(int context)> handler) { m_help = std::move(handler); }
    static void registerWindow(const QString& windowName, DialogWindow window);

    platform::Button showMessage(const platform::MessageRequest& request) override;
    std::optional<QString> askInput(const platform::InputRequest& request) override;
    std::optional<QString> chooseSaveFile(const platform::FileRequest& request) override;
    std::optional<QString> chooseOpenFile(const platform::FileRequest& request) override;
    bool showDialog(platform::DialogModel& dialog) override;
    void fileWritten(const QString& kind, const QString& path) override;
    void openWithAssociatedProgram(const QString& path) override;
    void mailHandedOver(const QString& to, const QString& subject,
                        const QString& attachment) override;

    // "Excel files (*.XLSX)|*.XLSX|All files (*.*)|*.*" in Qt's form, with each pattern
    // offered in both letter cases (file names on Linux are case-sensitive).
    static QString qtFilter(const QString& programFilter);

private:
    QPointer<QWidget> m_parent;
    std::function<void(int)> m_help;
};

// Places a window in the middle of the screen its parent is on (else the primary screen).
void CentreOnScreen(QWidget& window, QWidget* parent);

// Registers `Window` (a QDialog constructed from the model and a parent) as the window of the
// dialogs of type `Model` named `windowName`. A model of another type is cancelled.
// `centred`: the window opens in the middle of the screen.
template <typename Window, typename Model>
void RegisterModelWindow(const QString& windowName, bool centred = false) {
    WidgetUi::registerWindow(windowName, [centred](platform::DialogModel& dialog, QWidget* parent) {
        auto* model = dynamic_cast<Model*>(&dialog);
        if (!model) {
            dialog.cancel();
            return false;
        }
        Window window(*model, parent);
        if (centred)
            CentreOnScreen(window, parent);
        return window.exec() == QDialog::Accepted;
    });
}

}  // namespace qm::desktop
