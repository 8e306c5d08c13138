#include "desktop/selectiondialogs.h"

#include "desktop/datasourcewindow.h"
#include "desktop/filter2window.h"
#include "desktop/filter3window.h"
#include "desktop/filtergroupwindow.h"
#include "desktop/filterreportwindow.h"
#include "desktop/filtertickboxeswindow.h"
#include "desktop/widgetui.h"

#include <QGuiApplication>
#include <QScreen>

namespace qm::desktop {

namespace {

// Places a window in the middle of the screen its parent is on (else the primary screen).
void CentreOnScreen(QWidget& window, QWidget* parent) {
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window.adjustSize();
    const QRect area = screen->availableGeometry();
    window.move(area.left() + (area.width() - window.width()) / 2,
                area.top() + (area.height() - window.height()) / 2);
}

// Shows the model in its window; a model of another type than the window presents is
// cancelled. `centred`: the window opens in the middle of the screen.
template <typename Window, typename Model>
void Register(const QString& windowName, bool centred) {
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

}  // namespace

void RegisterSelectionDialogs() {
    Register<Filter2Window, Filter2Dialog>(QStringLiteral("Filter2"), true);
    Register<FilterGroupWindow, FilterGroupDialog>(QStringLiteral("FilterGroup"), true);
    Register<FilterTickBoxesWindow, FilterTickBoxesDialog>(QStringLiteral("FilterTickBoxes"), true);
    Register<Filter3Window, Filter3Dialog>(QStringLiteral("Filter3"), true);
    Register<FilterReportWindow, FilterReportDialog>(QStringLiteral("FilterReport"), true);
    Register<DataSourceWindow, DataSourceDialog>(QStringLiteral("DataSource"), false);
}

}  // namespace qm::desktop
