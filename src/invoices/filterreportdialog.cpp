/*
 * Implements the report-options model. open() picks the format and output from the settings, and
 * ok() writes them back. ok() asks for a workbook only when none was chosen earlier in the run.
 * applyAnswer() maps captions onto the two choices, then calls ok().
 */
#include "invoices/filterreportdialog.h"

#include "loaders/answersteps.h"
#include "loaders/datastate.h"
#include "shell/outputfiles.h"

#include <optional>

namespace qm {

FilterReportDialog::FilterReportDialog(DataState& state, platform::Ui& ui,
                                       const platform::Clock& clock)
    : m_state(state), m_ui(ui), m_clock(clock) {}

QStringList FilterReportDialog::items() const {
    return {DetailCaption(), SummaryCaption(), PrinterCaption(), ExcelCaption()};
}

bool FilterReportDialog::run() {
    open();
    return m_ui.showDialog(*this) && OK;
}

void FilterReportDialog::open() {
    excel = m_state.settings.XMPrintToFile != 0;
    // Any ReportFormat other than exactly "D", including empty, shows Summary.
    detail = m_state.settings.ReportFormat == QLatin1String("D");
}

bool FilterReportDialog::ok() {
    Settings& settings = m_state.settings;
    // Here the outputs exclude each other: the printer flag is always the opposite of Excel, even
    // if Filter3Dialog stored both on.
    settings.XMPrintToPrinter = excel ? 0 : 1;
    settings.XMPrintToFile = excel ? 1 : 0;
    ExcelOutput = excel;
    // A cancelled chooser returns before ReportFormat and OK are stored; with ExcelFileChosen
    // already true no chooser is shown.
    if (settings.XMPrintToFile != 0 && !ExcelFileChosen) {
        if (!ChooseWorkbookFile(m_state, m_ui, m_clock, PeriodTo, m_state.company.CompanyName))
            return false;
        ExcelFileChosen = true;
    }
    settings.ReportFormat = detail ? QStringLiteral("D") : QString();
    OK = true;
    return true;
}

void FilterReportDialog::cancel() {
    OK = false;
}

platform::DialogOutcome FilterReportDialog::applyAnswer(const QString& answer, QString* error) {
    const QStringList steps = AnswerSteps(answer);
    if (steps.size() == 1 && IsStep(steps[0], QStringLiteral("Cancel"))) {
        cancel();
        return platform::DialogOutcome::Rejected;
    }
    if (steps.isEmpty()) {
        if (error)
            *error = QStringLiteral("the answer names no option");
        return platform::DialogOutcome::Rejected;
    }
    // These record only what the answer names; a later step of the same pair wins, so "Detail;
    // Summary" gives Summary.
    std::optional<bool> wantDetail, wantExcel;
    if (!(steps.size() == 1 && IsStep(steps[0], QStringLiteral("OK")))) {
        for (const QString& step : steps) {
            if (IsStep(step, DetailCaption()) || IsStep(step, SummaryCaption())) {
                wantDetail = IsStep(step, DetailCaption());
            } else if (IsStep(step, PrinterCaption()) || IsStep(step, ExcelCaption())) {
                wantExcel = IsStep(step, ExcelCaption());
            } else {
                if (error)
                    *error = QStringLiteral("\"%1\" is not one of the options offered: %2")
                                 .arg(step, items().join(QStringLiteral(", ")));
                return platform::DialogOutcome::Rejected;
            }
        }
    }
    // A part the answer leaves out keeps the current choice, so "Excel" alone keeps the format
    // shown.
    if (wantDetail)
        detail = *wantDetail;
    if (wantExcel)
        excel = *wantExcel;
    return ok() ? platform::DialogOutcome::Accepted : platform::DialogOutcome::StillOpen;
}

}  // namespace qm
