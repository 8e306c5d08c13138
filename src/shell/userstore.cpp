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

namespace {
const QString WorkbookLayoutKey = QStringLiteral("Statements/WorkbookLayout");
}

WorkbookLayout LoadWorkbookLayout(QSettings& store) {
    const QString value = store.value(WorkbookLayoutKey).toString().trimmed();
    return value.compare(QLatin1String("Full"), Qt::CaseInsensitive) == 0 ? WorkbookLayout::Full
                                                                          : WorkbookLayout::Basic;
}

WorkbookLayout LoadWorkbookLayout(const ShellState& state) {
    return LoadWorkbookLayout(*OpenUserStore(state));
}

bool StoreWorkbookLayout(const ShellState& state, WorkbookLayout layout) {
    auto store = OpenUserStore(state);
    store->setValue(WorkbookLayoutKey, layout == WorkbookLayout::Full ? QStringLiteral("Full")
                                                                      : QStringLiteral("Basic"));
    store->sync();
    return store->status() == QSettings::NoError;
}

}  // namespace qm
