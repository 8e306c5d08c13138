#pragma once

namespace qm::desktop {

// Registers the window of every named dialog with the desktop user interface.
void RegisterWindows();

}  // namespace qm::desktop
