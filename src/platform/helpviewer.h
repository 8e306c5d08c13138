#pragma once

#include <QString>

namespace qm::platform {

// Shows a page of the program's user guide. A help context is the number a window or
// command carries (20 the main window, 100 the statement run, 200..240 the statement formats,
// ...); the viewer opens the page that belongs to it.
class HelpViewer {
public:
    virtual ~HelpViewer() = default;

    // Opens the page of `context`. False, with a description for the user in *error, when the
    // page could not be shown.
    virtual bool showTopic(int context, QString* error) = 0;
};

}  // namespace qm::platform
