#pragma once

namespace qm::desktop {

// Registers the windows of the statement dialogs (DateRange, DateRangeMth, Formats, TextEntry,
// SelectPrinter, FilePath) with WidgetUi. Call once before the first dialog is shown.
void RegisterStatementDialogs();

}  // namespace qm::desktop
