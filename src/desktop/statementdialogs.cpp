/*
 * Maps each statement dialog's window name to its window class. None of them asks for centring, so
 * each opens where Qt places it.
 */
#include "desktop/statementdialogs.h"

#include "desktop/daterangemthwindow.h"
#include "desktop/daterangewindow.h"
#include "desktop/filepathwindow.h"
#include "desktop/formatswindow.h"
#include "desktop/selectprinterwindow.h"
#include "desktop/textentrywindow.h"
#include "desktop/widgetui.h"

namespace qm::desktop {

// A model whose window name matches but whose class differs is cancelled by RegisterModelWindow's
// type check, so each name must be paired with its model class.
void RegisterStatementDialogs() {
    RegisterModelWindow<DateRangeWindow, DateRangeDialog>(QStringLiteral("DateRange"));
    RegisterModelWindow<DateRangeMthWindow, DateRangeMthDialog>(QStringLiteral("DateRangeMth"));
    RegisterModelWindow<FormatsWindow, FormatsDialog>(QStringLiteral("Formats"));
    RegisterModelWindow<TextEntryWindow, TextEntryDialog>(QStringLiteral("TextEntry"));
    RegisterModelWindow<SelectPrinterWindow, SelectPrinterDialog>(QStringLiteral("SelectPrinter"));
    RegisterModelWindow<FilePathWindow, FilePathDialog>(QStringLiteral("FilePath"));
}

}  // namespace qm::desktop
