#pragma once

#include <QDir>
#include <QWidget>

namespace qm::testing {

// Saves a picture of a window when QUILLMERE_SCREENSHOTS names a folder, so the windows can be
// looked at after a test run.
inline void SaveScreenshot(QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("QUILLMERE_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

}  // namespace qm::testing
