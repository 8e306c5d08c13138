#pragma once

#include "platform/helpviewer.h"

#include <QString>
#include <QUrl>
#include <functional>

namespace qm::desktop {

// Opens the pages of the user guide in the system's web browser (through the desktop's
// handler for file:// addresses).
class DesktopHelpViewer final : public platform::HelpViewer {
public:
    // `folder`: the help folder holding the guide's pages.
    explicit DesktopHelpViewer(QString folder);

    bool showTopic(int context, QString* error) override;

    // What hands the address to the desktop; QDesktopServices::openUrl unless replaced.
    std::function<bool(const QUrl&)> openUrl;

private:
    QString m_folder;
};

}  // namespace qm::desktop
