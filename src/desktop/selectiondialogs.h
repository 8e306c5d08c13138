#pragma once

namespace qm::desktop {

// Registers the windows of the selection dialogs (Filter2, FilterGroup, FilterTickBoxes,
// Filter3, FilterReport) and of the connection dialog (DataSource) with WidgetUi. Call once
// before the first dialog is shown.
void RegisterSelectionDialogs();

}  // namespace qm::desktop
