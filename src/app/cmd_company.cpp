// quillmere [--data-folder DIR] [--answers FILE] [--transcript FILE] company
// The user's quick connection test: starts up as the program does, opens the company file and
// reads its information exactly as the main window's load step does, then prints what it read
// (name, address, contact details, financial year, first month, country, version, GST number,
// date order, tax codes). Messages (a connection failure, the date format question) are
// answered from the answers file and recorded in the transcript, standard error unless
// --transcript names a file. Exit status 0 only when the company file is connected and its
// information read; 1 otherwise (2 and 3 come from the answers, as for every scripted run).
#include "app/commands.h"
#include "commands/appstate.h"
#include "connection/companyfile.h"
#include "connection/password.h"
#include "connection/readcompanyinfo.h"
#include "platform/keychainstore.h"
#include "platform/scriptedsession.h"
#include "shell/startup.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

namespace qm::app {

namespace {

void PrintCompanyInfo(QTextStream& out, const AppState& state, const CompanyFile& file) {
    const CompanyFileInfo& info = state.company;
    const ConnectionSettings& c = state.connection;
    out << "Data file: " << c.DataFile << "\n";
    out << "Driver: " << c.Driver << " (" << c.Mode << ")\n";
    out << "Company name: " << info.CompanyName << "\n";
    for (int i = 1; i <= 6; ++i)
        if (!info.AddressLine[size_t(i)].isEmpty())
            out << "Address line " << i << ": " << info.AddressLine[size_t(i)] << "\n";
    out << "Phone: " << info.Phone << "\n";
    out << "Fax: " << info.FaxNumber << "\n";
    out << "E-mail: " << info.Email << "\n";
    out << "Financial year: " << info.CurrentFinancialYear << "\n";
    out << "First month: " << state.settings.FirstMonth << "\n";
    out << "Country: " << info.DataFileCountry << "\n";
    out << "Version: " << info.DataBaseVersion << "\n";
    if (!info.SerialNumber.isEmpty())
        out << "Serial number: " << info.SerialNumber << "\n";
    out << "GST number: " << info.GSTRegistrationNumber << "\n";
    out << "Multiple currencies: " << (info.UseMultipleCurrencies ? "Yes" : "No") << "\n";
    out << "Date order: " << state.DateOrder << "\n";
    int count = 0;
    for (int i = 1; i <= 20; ++i) {
        const TaxCodeEntry& t = info.TaxCodes[size_t(i)];
        if (t.TaxCode.isEmpty() && t.TaxCodeID == 0)
            continue;
        ++count;
        out << "Tax code " << i << ": " << t.TaxCode << " " << t.TaxPercentageRate.toString(4)
            << "% (ID " << t.TaxCodeID << ", collected account " << t.TaxCollectedAccountID
            << ", paid account " << t.TaxPaidAccountID << ")\n";
    }
    if (count == 0)
        out << "Tax codes: none\n";
}

int RunCompany(const CommandLine& line) {
    ApplicationArguments arguments;
    QCoreApplication application(arguments.argc, arguments.argv);
    QTextStream err(stderr);

    if (!line.arguments.isEmpty()) {
        err << "quillmere: company takes no arguments\n";
        return 64;
    }

    platform::ScriptedSession session(
        line.answersFile, line.transcriptFile, line.now,
        platform::ScriptedSession::DefaultTranscript::StandardError,
        RunInputFiles(SystemStartupEnvironment(line.dataFolder), *CreateOdbcApi()));
    if (!session.ok())
        return session.finish(64);

    int status = 1;
    {
        platform::ScriptedUi& ui = session.ui();
        AppState state;
        RunStartup(state, ui, SystemStartupEnvironment(line.dataFolder));

        // The password comes from the credential store (an old settings file's one moves there).
        platform::KeychainStore store;
        PasswordKeeper passwords(state, store, ui);
        passwords.LoadPassword();

        // The main window's load step: connect, then read the company file information.
        CompanyFile file(state, ui);
        file.OpenCompanyFile();
        CompanyInfoOutcome outcome = CompanyInfoOutcome::QueryFailed;
        if (file.Connected())
            outcome = ReadCompanyFileInfo(state, file, ui);
        if (outcome == CompanyInfoOutcome::Invalid)
            file.Close();

        QTextStream out(stdout);
        if (file.Connected() && outcome == CompanyInfoOutcome::Read) {
            PrintCompanyInfo(out, state, file);
            status = 0;
        } else if (!file.Connected()) {
            err << "quillmere: not connected to the company file";
            if (!file.lastFailure().records.isEmpty())
                err << " (SQLSTATE " << file.lastFailure().sqlState() << ", native code "
                    << file.lastFailure().nativeCode() << ")";
            err << "\n";
        } else if (outcome == CompanyInfoOutcome::EndProgram) {
            err << "quillmere: the short-date format was not accepted; the program ends\n";
        } else {
            err << "quillmere: the company file information could not be read\n";
        }
        out.flush();
        err.flush();
    }
    return session.finish(status);
}

static CommandRegistration registration(
    "company", "company     connect to the company file and print its information", RunCompany);

}  // namespace

}  // namespace qm::app
