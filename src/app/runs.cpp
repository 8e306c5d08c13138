#include "app/runs.h"

#include "connection/companyfile.h"
#include "shell/appstate.h"
#include "shell/preferencesdialog.h"
#include "statements/statementrun.h"

namespace qm::app {

namespace {

// The tab of the preferences that holds the statements' output, invoice type and status.
constexpr int kStatementOptionsTab = 3;

}  // namespace

MainCommands::Run MakeStatementRun(CompanyFile& file, platform::Ui& ui,
                                   const platform::Clock& clock, platform::Progress& progress,
                                   platform::OutputDevices& devices) {
    return [&file, &ui, &clock, &progress, &devices](AppState& state) {
        auto preferences = [&state, &file, &ui] {
            PreferencesDialog dialog(state, file, ui, kStatementOptionsTab);
            dialog.open();
            return ui.showDialog(dialog);
        };
        StatementRun run(state, file, ui, clock, progress, devices, preferences,
                         [&state](ReportOutput& output, StatementLoopState& loop) {
                             return MakeStatementPages(state, output, loop);
                         });
        run.Run(state.ReportCode.isEmpty() ? QStringLiteral("GRST") : state.ReportCode);
    };
}

}  // namespace qm::app
