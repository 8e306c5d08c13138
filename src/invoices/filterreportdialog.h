#pragma once

#include "platform/ui.h"

#include <QString>

namespace qm {

struct DataState;

namespace platform {
class Clock;
}

// The report options of the invoice listing, "FilterReport" ("Report Options"): format
// "Detail" (`OptDetail`) or "Summary" (`OptSummary`), output "Printer" (`OptPrinter`) or
// "Excel" (`OptExcel`). Opening chooses Excel when `XMPrintToFile` is on and Detail when
// `ReportFormat` is "D".
//
// OK stores `XMPrintToPrinter`, `XMPrintToFile` and ExcelOutput from the output choice; for
// Excel, when no workbook file was chosen yet in this run, the user chooses one (cancelling
// keeps the dialog open). Then `ReportFormat` becomes "D" for Detail, else empty.
//
// Scripted answer: "<format>; <output>" with the option captions, e.g. "Summary; Excel"
// (either part may be left out to keep what is shown); "OK"; "Cancel".
class FilterReportDialog final : public platform::DialogModel {
public:
    FilterReportDialog(DataState& state, platform::Ui& ui, const platform::Clock& clock);

    QString windowName() const override { return QStringLiteral("FilterReport"); }
    QString title() const override { return QStringLiteral("Report Options"); }
    QStringList items() const override;
    platform::DialogOutcome applyAnswer(const QString& answer, QString* error) override;
    void cancel() override;

    // Filled by the caller: the run's period end date (it names the workbook of one client),
    // and whether a workbook file was chosen already in this run (Filter3Dialog's
    // ExcelFileChosen). OK sets it once the file is chosen here.
    QString PeriodTo;
    bool ExcelFileChosen = false;

    // Opens the dialog (the opening step, then the window) and returns OK.
    bool run();
    // The opening step alone: the options from the settings.
    void open();

    bool detail = false;  // OptDetail, else OptSummary
    bool excel = false;   // OptExcel, else OptPrinter

    // "&OK". Returns whether the dialog closes.
    bool ok();

    // Outputs, read by the caller after the dialog closed.
    bool OK = false;
    bool ExcelOutput = false;  // the listing goes to a workbook

    static QString DetailCaption() { return QStringLiteral("Detail"); }
    static QString SummaryCaption() { return QStringLiteral("Summary"); }
    static QString PrinterCaption() { return QStringLiteral("Printer"); }
    static QString ExcelCaption() { return QStringLiteral("Excel"); }

private:
    DataState& m_state;
    platform::Ui& m_ui;
    const platform::Clock& m_clock;
};

}  // namespace qm
