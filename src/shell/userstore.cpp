/*
 * Opens the per-user settings store and reads and writes two statement choices in it. Each
 * overload taking ShellState opens a fresh store from its UserStorePath. That store is released
 * when the call returns.
 */
#include "shell/userstore.h"

#include "shell/shellstate.h"

#include <QSettings>

namespace qm {

std::unique_ptr<QSettings> OpenUserStore(const QString& storePath) {
    if (!storePath.isEmpty())
        return std::make_unique<QSettings>(storePath, QSettings::IniFormat);
    // With no path, QSettings uses its native per-user store, which on Windows is the registry.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Quillmere"), QStringLiteral("Quillmere"));
}

std::unique_ptr<QSettings> OpenUserStore(const ShellState& state) {
    return OpenUserStore(state.UserStorePath);
}

namespace {
const QString WorkbookLayoutKey = QStringLiteral("Statements/WorkbookLayout");
const QString EmailStatementsKey = QStringLiteral("Statements/EmailToHeadOffice");
}  // namespace

WorkbookLayout LoadWorkbookLayout(QSettings& store) {
    // The value is trimmed and compared without case, so " full " reads as Full; anything else is
    // Basic.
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
    // sync writes at once, so status reports a failed write before the store is dropped.
    store->sync();
    return store->status() == QSettings::NoError;
}

bool LoadEmailStatements(QSettings& store) {
    // Only the text "true", in any case, counts; "1" or "yes" read as false.
    return store.value(EmailStatementsKey)
               .toString()
               .trimmed()
               .compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool LoadEmailStatements(const ShellState& state) {
    return LoadEmailStatements(*OpenUserStore(state));
}

bool StoreEmailStatements(const ShellState& state, bool email) {
    auto store = OpenUserStore(state);
    store->setValue(EmailStatementsKey, email ? QStringLiteral("true") : QStringLiteral("false"));
    store->sync();
    return store->status() == QSettings::NoError;
}

}  // namespace qm
