#pragma once

#include "commands/maincommands.h"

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

// What a statement run chose, for a command that acts on its statement afterwards.
struct StatementRunOutcome {
    QString Group;
    qint32 HeadOfficeCard = 0;  // card position of the group's head office; 0: none found
    QString PeriodFrom;         // dates as the statement shows them
    QString PeriodTo;
};

// The statement run the main window's Statements command starts: the preferences on their
// "Statement Options" tab first, then the run over the company file, printing through the
// page writer to the chosen printer or PDF file, or writing the statement workbook. When
// `outcome` is given it receives what each run chose.
MainCommands::Run MakeStatementRun(CompanyFile& file, platform::Ui& ui,
                                   const platform::Clock& clock, platform::Progress& progress,
                                   platform::OutputDevices& devices,
                                   StatementRunOutcome* outcome = nullptr);

// The invoice run the main window's Invoices command starts: the run over the company file,
// printing the listing to the chosen printer or PDF file or writing its workbook, writing the
// XML document, and e-mailing it over SMTP with the mail settings of the per-user store and
// the password from QUILLMERE_SMTP_PASSWORD or `passwords`.
MainCommands::Run MakeInvoiceRun(CompanyFile& file, platform::Ui& ui, const platform::Clock& clock,
                                 platform::Progress& progress, platform::OutputDevices& devices,
                                 platform::CredentialStore& passwords);

}  // namespace qm::app
