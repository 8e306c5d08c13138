#pragma once

#include "commands/maincommands.h"
#include "commands/statementmail.h"

namespace qm {
class CompanyFile;
namespace platform {
class Clock;
class CredentialStore;
class OutputDevices;
class Progress;
class Ui;
}  // namespace platform
}  // namespace qm

namespace qm::app {

// The SMTP transport of the mail settings in the per-user store, with the password from
// QUILLMERE_SMTP_PASSWORD or `passwords`; none, with the reason, when mail cannot be sent.
MailTransport OpenMailTransport(const AppState& state, platform::CredentialStore& passwords,
                                const platform::Clock& clock);

// The statement run the main window's Statements command starts: the preferences on their
// "Statement Options" tab first, then the run over the company file, printing through the
// page writer to the chosen printer or PDF file, or writing the statement workbook. With
// `mailPasswords` the run has its e-mail step (StatementMailStep; the mail password from
// QUILLMERE_SMTP_PASSWORD or that store); without, it never e-mails. When `outcome` is given
// it receives what each run chose and wrote (head office card 0 when none was found, the
// attachment path empty when no file was completed).
MainCommands::Run MakeStatementRun(CompanyFile& file, platform::Ui& ui,
                                   const platform::Clock& clock, platform::Progress& progress,
                                   platform::OutputDevices& devices,
                                   platform::CredentialStore* mailPasswords,
                                   StatementMailFacts* outcome = nullptr);

// The invoice run the main window's Invoices command starts: the run over the company file,
// printing the listing to the chosen printer or PDF file or writing its workbook, writing the
// XML document, and e-mailing it over SMTP with the mail settings of the per-user store and
// the password from QUILLMERE_SMTP_PASSWORD or `passwords`.
MainCommands::Run MakeInvoiceRun(CompanyFile& file, platform::Ui& ui, const platform::Clock& clock,
                                 platform::Progress& progress, platform::OutputDevices& devices,
                                 platform::CredentialStore& passwords);

}  // namespace qm::app
