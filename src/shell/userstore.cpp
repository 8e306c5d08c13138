#include "shell/userstore.h"

#include "shell/shellstate.h"

#include <QSettings>

namespace qm {

std::unique_ptr<QSettings> OpenUserStore(const QString& storePath) {
    if (!storePath.isEmpty())
        return std::make_unique<QSettings>(storePath, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Quillmere"), QStringLiteral("Quillmere"));
}

std::unique_ptr<QSettings> OpenUserStore(const ShellState& state) {
    return OpenUserStore(state.UserStorePath);
}

}  // namespace qm
