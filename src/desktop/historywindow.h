#pragma once

namespace qm {
class HistoryDialog;
}
class QWidget;

namespace qm::desktop {

// The "History" window: the register as a table sortable by any column, narrowed by group and
// period, with the file's state and the e-mail outcome; Open File (or a double click) opens
// the file of the chosen entry.
bool RunHistoryWindow(HistoryDialog& model, QWidget* parent);

}  // namespace qm::desktop
