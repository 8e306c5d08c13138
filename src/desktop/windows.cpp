/*
 * Registers every window the program opens, first the set-up windows and then the statement and
 * selection groups. Call it once at start-up, before the first showDialog.
 */
#include "desktop/windows.h"

#include "commands/historydialog.h"
#include "commands/maincommands.h"
#include "commands/preferencesdialog.h"
#include "desktop/companyinformationwindow.h"
#include "desktop/historywindow.h"
#include "desktop/mailsettingswindow.h"
#include "desktop/preferenceswindow.h"
#include "desktop/selectiondialogs.h"
#include "desktop/statementdialogs.h"
#include "desktop/widgetui.h"
#include "invoices/mailsettingsdialog.h"

namespace qm::desktop {

void RegisterWindows() {
    RegisterModelWindow<PreferencesWindow, PreferencesDialog>(QStringLiteral("Preferences"));
    RegisterModelWindow<MailSettingsWindow, MailSettingsDialog>(QStringLiteral("MailSettings"));
    // These two are registered directly. Their static_cast does no type check, unlike
    // RegisterModelWindow's dynamic_cast, so only a model of that exact class may carry the name
    // "CompanyInformation" or "History".
    WidgetUi::registerWindow(QStringLiteral("CompanyInformation"), [](platform::DialogModel& model,
                                                                      QWidget* parent) {
        return RunCompanyInformationWindow(static_cast<CompanyInformationDialog&>(model), parent);
    });
    WidgetUi::registerWindow(
        QStringLiteral("History"), [](platform::DialogModel& model, QWidget* parent) {
            return RunHistoryWindow(static_cast<HistoryDialog&>(model), parent);
        });
    RegisterStatementDialogs();
    RegisterSelectionDialogs();
}

}  // namespace qm::desktop
