#include "app/runs.h"

#include "commands/appstate.h"
#include "commands/preferencesdialog.h"
#include "connection/companyfile.h"
#include "invoices/invoicerun.h"
#include "invoices/mailsettings.h"
#include "platform/smtpmailsender.h"
#include "statements/statementrun.h"

namespace qm::app {

namespace {

// The tab of the preferences that holds the statements' output, invoice type and status.
constexpr int kStatementOptionsTab = 3;

}  // namespace

MainCommands::Run MakeStatementRun(CompanyFile& file, platform::Ui& ui,
                                   const platform::Clock& clock, platform::Progress& progress,
                                   platform::OutputDevices& devices, StatementRunOutcome* outcome) {
    return [&file, &ui, &clock, &progress, &devices, outcome](AppState& state) {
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
        if (outcome) {
            outcome->Group = run.loopState().SelectedGroup;
            outcome->HeadOfficeCard = run.loopState().HeadOfficeCard;
            outcome->PeriodFrom = run.heading().PeriodFrom;
            outcome->PeriodTo = run.heading().PeriodTo;
        }
    };
}

MainCommands::Run MakeInvoiceRun(CompanyFile& file, platform::Ui& ui, const platform::Clock& clock,
                                 platform::Progress& progress, platform::OutputDevices& devices,
                                 platform::CredentialStore& passwords) {
    return [&file, &ui, &clock, &progress, &devices, &passwords](AppState& state) {
        auto mail = [&state, &clock, &passwords] {
            InvoiceMailTransport transport;
            MailTransportCheck check = CheckMailTransport(state, passwords);
            if (!check.Problem.isEmpty()) {
                transport.Problem = check.Problem;
                return transport;
            }
            transport.SenderAddress = check.Settings.SenderAddress;
            transport.Sender =
                std::make_unique<platform::SmtpMailSender>(check.Settings, check.Password, clock);
            return transport;
        };
        InvoiceRun run(state, file, ui, clock, progress, devices, mail);
        run.Run(state.ReportCode.isEmpty() ? QStringLiteral("INV") : state.ReportCode);
    };
}

}  // namespace qm::app
