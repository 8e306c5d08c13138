#include "desktop/selectiondialogs.h"

#include "desktop/datasourcewindow.h"
#include "desktop/filter2window.h"
#include "desktop/filter3window.h"
#include "desktop/filtergroupwindow.h"
#include "desktop/filterreportwindow.h"
#include "desktop/filtertickboxeswindow.h"
#include "desktop/widgetui.h"

namespace qm::desktop {

namespace {

// Shows the model in its window; a model of another type than the window presents is
// cancelled.
template <typename Window, typename Model>
void Register(const QString& windowName) {
    WidgetUi::registerWindow(windowName, [](platform::DialogModel& dialog, QWidget* parent) {
        auto* model = dynamic_cast<Model*>(&dialog);
        if (!model) {
            dialog.cancel();
            return false;
        }
        Window window(*model, parent);
        return window.exec() == QDialog::Accepted;
    });
}

}  // namespace

void RegisterSelectionDialogs() {
    Register<Filter2Window, Filter2Dialog>(QStringLiteral("Filter2"));
    Register<FilterGroupWindow, FilterGroupDialog>(QStringLiteral("FilterGroup"));
    Register<FilterTickBoxesWindow, FilterTickBoxesDialog>(QStringLiteral("FilterTickBoxes"));
    Register<Filter3Window, Filter3Dialog>(QStringLiteral("Filter3"));
    Register<FilterReportWindow, FilterReportDialog>(QStringLiteral("FilterReport"));
    Register<DataSourceWindow, DataSourceDialog>(QStringLiteral("DataSource"));
}

}  // namespace qm::desktop
