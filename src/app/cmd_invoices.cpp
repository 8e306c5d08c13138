// quillmere [--data-folder DIR] [--now "YYYY-MM-DD HH:MM:SS"] invoices --group NAME
//           --period YYYY-MM|FROM-TO [--customers all|"NAME;NAME"] --out DIR
//           [--listing summary|detail] [--listing-file FILE] [--send] [--replace]
// The Invoices command with nobody at the windows: start-up and the load step as the desktop
// program does them, then the invoice run of one group with the command line's answers and
// the settings file's other choices. The XML document is written into DIR under the name the
// run gives it; the listing goes to FILE (a workbook when it ends in .xlsx, else a PDF file),
// by default a PDF file in DIR named after the group and period. The document is e-mailed only
// with --send. A check that stops the run stops it, with its message on standard error.
// Exit status: 0 done, 1 stopped with a message, 2 nothing to do, 64 a bad command line.
#include "app/batchcommand.h"
#include "app/runs.h"
#include "commands/maincommands.h"
#include "invoices/xmlwriter.h"
#include "platform/batchui.h"
#include "platform/clock.h"
#include "platform/keychainstore.h"
#include "platform/qtoutputdevices.h"
#include "platform/terminalprogress.h"
#include "statements/selectprinterdialog.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace qm::app {

namespace {

int RunInvoices(const CommandLine& line) {
    BatchOptions o;
    if (const auto error = ParseInvoiceOptions(line, o))
        return RefuseCommandLine(*error, kInvoicesUsage);
    BatchSession session(o);
    if (!session.start())
        return kStopped;
    AppState& state = session.state();
    Settings& s = state.settings;
    platform::BatchUi& ui = session.ui();

    PeriodAnswer period;
    if (const auto error = ResolvePeriod(o.period, state, period)) {
        session.report(*error);
        return kBadCommandLine;
    }
    const QString folder = QFileInfo(o.outDir).absoluteFilePath();
    if (!QDir().mkpath(folder)) {
        session.report(QStringLiteral("the folder %1 cannot be made").arg(folder));
        return kStopped;
    }

    ui.reset();
    session.setContext(o.group);
    ui.answerDialog(period.window, period.answer);
    ui.answerDialog(QStringLiteral("FilterGroup"), o.group);
    QString customers = QStringLiteral("All");
    if (!o.customers.isEmpty() && o.customers.compare(QLatin1String("all"), Qt::CaseInsensitive))
        customers = o.customers.split(u';', Qt::SkipEmptyParts).join(QStringLiteral("; "));
    ui.answerDialog(QStringLiteral("FilterTickBoxes"), customers);

    // The document's folder is chosen with a file in it; the run names the document itself.
    ui.answerMessage(QStringLiteral("Output File"), platform::Button::Ok);
    ui.answerSave(QStringLiteral(".XML"),
                  QDir(folder).filePath(XmlDocumentFileName(s, session.clock().now())));
    if (o.replace)
        ui.answerMessage(QStringLiteral("File exists"), platform::Button::Yes);
    ui.acceptNotice(QStringLiteral("XML File Created"));

    const QString listingFile =
        QFileInfo(o.listingFile.isEmpty()
                      ? QDir(folder).filePath(FileNamePart(o.group) + u' ' + period.nameText +
                                              QStringLiteral(" listing.pdf"))
                      : o.listingFile)
            .absoluteFilePath();
    const bool listingWorkbook = listingFile.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
    const QString detail = o.listing == QLatin1String("detail")    ? QStringLiteral("Detail; ")
                           : o.listing == QLatin1String("summary") ? QStringLiteral("Summary; ")
                                                                   : QString();
    if (listingWorkbook) {
        ui.answerDialog(QStringLiteral("Filter3"), QStringLiteral("Print to Excel; Print to XML"));
        ui.answerSave(QStringLiteral(".XLSX"), listingFile);
        ui.answerDialog(QStringLiteral("FilterReport"), detail + QStringLiteral("Excel"));
        ui.acceptNotice(QStringLiteral("Excel File Created"));
    } else {
        if (!MayWrite(session, listingFile, o.replace))
            return kStopped;
        ui.answerDialog(QStringLiteral("Filter3"), QStringLiteral("Print to XML"));
        ui.answerDialog(QStringLiteral("FilterReport"), detail + QStringLiteral("Printer"));
        ui.answerDialog(QStringLiteral("SelectPrinter"), QStringLiteral("PDF ") + listingFile);
        ui.acceptNotice(QStringLiteral("Quillmere"), SelectPrinterDialog::noPrintersMessage());
        ui.acceptNotice(QStringLiteral("PDF File Created"));
    }

    // Nothing is e-mailed unless asked for here, whatever the settings say.
    s.SendEmail = o.send;
    if (o.send)
        ui.answerMessage(QStringLiteral("Email XML file"), platform::Button::Yes);

    platform::TerminalProgress progress;
    platform::QtOutputDevices devices;
    platform::KeychainStore mailPasswords;
    session.commands().setInvoiceRun(
        MakeInvoiceRun(session.file(), ui, session.clock(), progress, devices, mailPasswords));
    session.commands().invoices();

    const int status = session.RunStatus({QStringLiteral("XML")}, false);
    QTextStream out(stdout);
    for (const auto& [kind, path] : ui.files()) out << "written: " << path << "\n";
    for (const auto& [to, attachment] : ui.mails())
        out << "sent: " << attachment << " to " << to << "\n";
    return status;
}

const CommandRegistration registration("invoices", kInvoicesUsage, &RunInvoices);

}  // namespace

}  // namespace qm::app
