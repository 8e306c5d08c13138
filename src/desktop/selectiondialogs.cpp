/*
 * Maps each selection dialog's window name to its window class. The five filter windows open
 * centred on the screen, and the DataSource window opens where Qt places it.
 */
#include "desktop/selectiondialogs.h"

#include "desktop/datasourcewindow.h"
#include "desktop/filter2window.h"
#include "desktop/filter3window.h"
#include "desktop/filtergroupwindow.h"
#include "desktop/filterreportwindow.h"
#include "desktop/filtertickboxeswindow.h"
#include "desktop/widgetui.h"

namespace qm::desktop {

// The registry is a map, so registering a name a second time replaces the earlier window for that
// name.
void RegisterSelectionDialogs() {
    RegisterModelWindow<Filter2Window, Filter2Dialog>(QStringLiteral("Filter2"), true);
    RegisterModelWindow<FilterGroupWindow, FilterGroupDialog>(QStringLiteral("FilterGroup"), true);
    RegisterModelWindow<FilterTickBoxesWindow, FilterTickBoxesDialog>(
        QStringLiteral("FilterTickBoxes"), true);
    RegisterModelWindow<Filter3Window, Filter3Dialog>(QStringLiteral("Filter3"), true);
    RegisterModelWindow<FilterReportWindow, FilterReportDialog>(QStringLiteral("FilterReport"),
                                                                true);
    RegisterModelWindow<DataSourceWindow, DataSourceDialog>(QStringLiteral("DataSource"), false);
}

}  // namespace qm::desktop
