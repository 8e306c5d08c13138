#include "desktop/statementdialogs.h"

#include "desktop/daterangemthwindow.h"
#include "desktop/daterangewindow.h"
#include "desktop/filepathwindow.h"
#include "desktop/formatswindow.h"
#include "desktop/selectprinterwindow.h"
#include "desktop/textentrywindow.h"
#include "desktop/widgetui.h"

namespace qm::desktop {

namespace {

// Shows the model in its window; a model of another type than the window presents is
// cancelled.
template <typename Window, typename Model>
void Register(const QString& windowName) {
    WidgetUi::registerWindow(windowName, [](platform::DialogModel& dialog, QWidget* parent) {
        auto* model = dynamic_cast<Model*>(&dialog);
        if (!model) {
            dialog.cancel();
            return false;
        }
        Window window(*model, parent);
        return window.exec() == QDialog::Accepted;
    });
}

}  // namespace

void RegisterStatementDialogs() {
    Register<DateRangeWindow, DateRangeDialog>(QStringLiteral("DateRange"));
    Register<DateRangeMthWindow, DateRangeMthDialog>(QStringLiteral("DateRangeMth"));
    Register<FormatsWindow, FormatsDialog>(QStringLiteral("Formats"));
    Register<TextEntryWindow, TextEntryDialog>(QStringLiteral("TextEntry"));
    Register<SelectPrinterWindow, SelectPrinterDialog>(QStringLiteral("SelectPrinter"));
    Register<FilePathWindow, FilePathDialog>(QStringLiteral("FilePath"));
}

}  // namespace qm::desktop
