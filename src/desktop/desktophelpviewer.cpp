#include "desktop/desktophelpviewer.h"

#include "shell/help.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace qm::desktop {

DesktopHelpViewer::DesktopHelpViewer(QString folder)
    : openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      m_folder(std::move(folder)) {}

bool DesktopHelpViewer::showTopic(int context, QString* error) {
    const QString path = HelpPagePath(m_folder, context);
    // A missing page is reported before any browser is asked, so the message blames the page and
    // not the browser.
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("The help page %1 could not be found.")
                         .arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()))) {
        if (error)
            *error = QStringLiteral(
                         "The help page %1 could not be opened. Please check that a "
                         "web browser is installed.")
                         .arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

}  // namespace qm::desktop
