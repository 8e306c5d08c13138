/*
 * Builds the callables that MainCommands keeps as its statement and invoice runs, and the mail
 * transport both runs use. Each returned Run captures the company file, UI, clock, progress and
 * output devices by reference, so those objects must outlive the Run, while the AppState is passed
 * in on each call. The statement run can add an e-mail step whose transport is opened through a
 * lambda handed to that step. It reports what it chose and wrote through StatementMailFacts.
 */
#include "app/runs.h"

#include "commands/appstate.h"
#include "commands/preferencesdialog.h"
#include "connection/companyfile.h"
#include "invoices/invoicerun.h"
#include "invoices/mailsettings.h"
#include "platform/smtpmailsender.h"
#include "statements/statementrun.h"

#include <optional>

namespace qm::app {

namespace {

// The tab of the preferences that holds the statements' output, invoice type and status.
constexpr int kStatementOptionsTab = 3;

}  // namespace

MailTransport OpenMailTransport(const AppState& state, platform::CredentialStore& passwords,
                                const platform::Clock& clock) {
    MailTransport transport;
    MailTransportCheck check = CheckMailTransport(state, passwords);
    // A non-empty problem from the check means no sender is built, and the caller gets a transport
    // carrying only the Problem text.
    if (!check.Problem.isEmpty()) {
        transport.Problem = check.Problem;
        return transport;
    }
    transport.SenderAddress = check.Settings.SenderAddress;
    transport.Sender =
        std::make_unique<platform::SmtpMailSender>(check.Settings, check.Password, clock);
    return transport;
}

MainCommands::Run MakeStatementRun(CompanyFile& file, platform::Ui& ui,
                                   const platform::Clock& clock, platform::Progress& progress,
                                   platform::OutputDevices& devices,
                                   platform::CredentialStore* mailPasswords,
                                   StatementMailFacts* outcome) {
    return [&file, &ui, &clock, &progress, &devices, mailPasswords, outcome](AppState& state) {
        std::optional<StatementMailStep> mail;
        // With no credential store there is no mail step at all. With one, the step receives a
        // lambda rather than an open transport, so when the transport is opened is left to the
        // step.
        if (mailPasswords)
            mail.emplace(state, file, ui, [&state, mailPasswords, &clock] {
                return OpenMailTransport(state, *mailPasswords, clock);
            });
        // Passed to StatementRun as its preferences step. The && short-circuits, so the mail step
        // prepares only after the dialog was accepted, and a failed prepare returns false just as
        // a cancelled dialog does.
        auto preferences = [&state, &file, &ui, &mail] {
            PreferencesDialog dialog(state, file, ui, kStatementOptionsTab);
            dialog.open();
            // The mail transport must be ready before anything is written.
            return ui.showDialog(dialog) && (!mail || mail->prepare());
        };
        StatementRun run(state, file, ui, clock, progress, devices, preferences,
                         [&state](ReportOutput& output, StatementLoopState& loop) {
                             return MakeStatementPages(state, output, loop);
                         });
        // An empty ReportCode falls back to GRST, the same code MainCommands::statements sets
        // before calling the run.
        run.Run(state.ReportCode.isEmpty() ? QStringLiteral("GRST") : state.ReportCode);

        // The facts are read from the run after it returns, so they hold whatever the run reached.
        // deliver gets them together with whether the output went to paper, and outcome receives
        // the same copy whether or not a mail step exists.
        StatementMailFacts facts;
        facts.Group = run.loopState().SelectedGroup;
        facts.HeadOfficeCard = run.loopState().HeadOfficeCard;
        facts.PeriodFrom = run.heading().PeriodFrom;
        facts.PeriodTo = run.heading().PeriodTo;
        facts.Balance = state.Recording.Balance;
        facts.AttachmentPath = run.fileWritten();
        if (mail)
            mail->deliver(facts, run.printedOnPaper());
        if (outcome)
            *outcome = facts;
    };
}

MainCommands::Run MakeInvoiceRun(CompanyFile& file, platform::Ui& ui, const platform::Clock& clock,
                                 platform::Progress& progress, platform::OutputDevices& devices,
                                 platform::CredentialStore& passwords) {
    return [&file, &ui, &clock, &progress, &devices, &passwords](AppState& state) {
        InvoiceRun run(state, file, ui, clock, progress, devices,
                       [&] { return OpenMailTransport(state, passwords, clock); });
        // Same fallback as the statement run, with INV; the transport lambda is left to the
        // invoice run to call.
        run.Run(state.ReportCode.isEmpty() ? QStringLiteral("INV") : state.ReportCode);
    };
}

}  // namespace qm::app
