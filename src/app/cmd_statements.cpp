// quillmere [--data-folder DIR] [--now "YYYY-MM-DD HH:MM:SS"] statements
//           (--group NAME | --all-groups) --period YYYY-MM|FROM-TO [--format 1..5]
//           (--pdf FILE | --xlsx FILE | --out DIR | --printer NAME) [--email] [--replace]
// The Statements command with nobody at the windows: start-up and the load step as the desktop
// program does them, then the statement run of each group with the command line's answers and
// the settings file's other choices. A question the command line does not answer gets its
// safe answer and stops that group's run; its message goes to standard error. With --email
// each statement written goes to its head office over SMTP. Exit status: 0 done, 1 a run (or
// the start) stopped with a message, 2 nothing to do, 64 a bad command line.
#include "app/batchcommand.h"
#include "app/commandlineapp.h"
#include "app/runs.h"
#include "commands/maincommands.h"
#include "commands/statementmail.h"
#include "connection/companyfile.h"
#include "invoices/mailsettings.h"
#include "platform/batchui.h"
#include "platform/keychainstore.h"
#include "platform/qtoutputdevices.h"
#include "platform/terminalprogress.h"
#include "shell/runfailure.h"
#include "statements/formatsdialog.h"
#include "statements/selectprinterdialog.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace qm::app {

namespace {

// The statement workbook's name as the workbook chooser makes it: cut at the first dot, with
// the upper-case extension.
QString WorkbookPath(const QString& path) {
    const QFileInfo info(QFileInfo(path).absoluteFilePath());
    return info.absolutePath() + u'/' + info.fileName().section(u'.', 0, 0) +
           QStringLiteral(".XLSX");
}

struct GroupResult {
    QString group;
    int status = kStopped;
};

// One group's statement run: the answers, the run, and the e-mail of what it wrote.
GroupResult RunGroup(BatchSession& session, const BatchOptions& o, const PeriodAnswer& period,
                     const QString& group, platform::MailSender* sender, const QString& from,
                     platform::Progress& progress, platform::OutputDevices& devices) {
    AppState& state = session.state();
    platform::BatchUi& ui = session.ui();
    GroupResult result{group, kStopped};
    session.setContext(group);
    ui.reset();
    ui.answerDialog(QStringLiteral("Preferences"), QStringLiteral("OK"));
    ui.answerDialog(period.window, period.answer);
    ui.answerDialog(QStringLiteral("Filter2"), group);
    ui.answerDialog(QStringLiteral("FilterTickBoxes"), QStringLiteral("All"));

    const bool excel =
        !o.xlsx.isEmpty() ||
        (!o.outDir.isEmpty() && state.settings.StatementOutput == QLatin1String("Excel"));
    const QString fileBase = FileNamePart(group) + u' ' + period.nameText;
    QString target;
    if (!o.printer.isEmpty()) {
        state.settings.StatementOutput = QStringLiteral("Printer");
        ui.answerDialog(QStringLiteral("SelectPrinter"), o.printer);
        ui.acceptNotice(QStringLiteral("Printing Done"));
    } else if (excel) {
        state.settings.StatementOutput = QStringLiteral("Excel");
        target = WorkbookPath(o.xlsx.isEmpty() ? QDir(o.outDir).filePath(fileBase) : o.xlsx);
        ui.answerMessage(QStringLiteral("Output File"), platform::Button::Ok);
        ui.answerSave(QStringLiteral(".XLSX"), target);
        if (o.replace)
            ui.answerMessage(QStringLiteral("File exists"), platform::Button::Yes);
        ui.acceptNotice(QStringLiteral("Excel File Created"));
    } else {
        state.settings.StatementOutput = QStringLiteral("Printer");
        target =
            QFileInfo(o.pdf.isEmpty() ? QDir(o.outDir).filePath(fileBase + QStringLiteral(".pdf"))
                                      : o.pdf)
                .absoluteFilePath();
        ui.answerDialog(QStringLiteral("SelectPrinter"), QStringLiteral("PDF ") + target);
        ui.acceptNotice(QStringLiteral("Quillmere"), SelectPrinterDialog::noPrintersMessage());
        ui.acceptNotice(QStringLiteral("PDF File Created"));
    }
    if (!target.isEmpty() && !MayWrite(session, target, o.replace))
        return result;

    // The run itself never e-mails here: --email sends what it wrote, below.
    StatementMailFacts facts;
    session.commands().setStatementRun(
        MakeStatementRun(session.file(), ui, session.clock(), progress, devices, nullptr, &facts));
    session.commands().statements();
    result.status =
        session.RunStatus({QStringLiteral("PDF"), QStringLiteral("EXCEL")}, !o.printer.isEmpty());
    if (result.status != kDone)
        return result;

    QString written;
    for (const auto& [kind, path] : ui.files())
        if (kind == QLatin1String("PDF") || kind == QLatin1String("EXCEL"))
            written = path;
    QTextStream out(stdout);
    if (!written.isEmpty())
        out << "written: " << written << "\n";
    else
        out << "printed: " << group << " on " << o.printer << "\n";
    out.flush();

    if (sender && !written.isEmpty()) {
        facts.Group = group;
        facts.AttachmentPath = written;
        StatementMailResult mail;
        const bool finished = WithRunFailureShown(
            ui, [&] { mail = SendStatementMail(state, session.file(), ui, *sender, from, facts); });
        if (!finished) {
            result.status = kStopped;
        } else if (mail.Outcome == StatementMailResult::Outcome::Sent) {
            out << "sent: " << written << " to " << mail.To << "\n";
        } else {
            session.report(mail.Problem + (mail.Outcome == StatementMailResult::Outcome::NoAddress
                                               ? QStringLiteral("; not sent")
                                               : QString()));
            result.status = kStopped;
        }
        out.flush();
    }
    return result;
}

int RunStatements(const CommandLine& line) {
    BatchOptions o;
    if (const auto error = ParseStatementOptions(line, o))
        return RefuseCommandLine(*error, kStatementsUsage);
    BatchSession session(o);
    // Statements printed or written as PDF files need the fonts and the printer list: they load
    // while the company file is read.
    platform::QtOutputDevices devices;
    RunWarmUp warmUp(o.xlsx.isEmpty() ? &devices : nullptr);
    if (!session.start())
        return kStopped;
    AppState& state = session.state();

    PeriodAnswer period;
    if (const auto error = ResolvePeriod(o.period, state, period)) {
        session.report(*error);
        return kBadCommandLine;
    }
    if (!o.outDir.isEmpty() && !QDir().mkpath(o.outDir)) {
        session.report(QStringLiteral("the folder %1 cannot be made").arg(o.outDir));
        return kStopped;
    }

    // The mail transport must be ready before anything is written.
    MailTransport mail;
    platform::KeychainStore mailPasswords;
    if (o.email) {
        mail = OpenMailTransport(state, mailPasswords, session.clock());
        if (!mail.Sender) {
            session.report(MailSetupTitle() + QStringLiteral(": ") + mail.Problem.simplified());
            return kStopped;
        }
    }

    // A format given here is chosen as in Format Selection, its layout reset with it.
    if (o.format != 0) {
        session.ui().reset();
        session.ui().answerDialog(QStringLiteral("Formats"),
                                  QStringLiteral("Invoice Statement No %1").arg(o.format));
        session.ui().answerMessage(QStringLiteral("Just Checking"), platform::Button::Yes);
        FormatsDialog formats(state.settings, session.ui());
        if (!session.ui().showDialog(formats) || !formats.accepted())
            return kStopped;
    }

    QStringList groups{o.group};
    if (o.allGroups) {
        const auto found = session.GroupsWithHeadOffice();
        if (!found)
            return kStopped;
        groups = *found;
        if (groups.isEmpty()) {
            session.report(QStringLiteral("no group has a head office"));
            return kNothingToDo;
        }
    }

    platform::TerminalProgress progress;
    std::vector<GroupResult> results;
    for (const QString& group : groups)
        results.push_back(RunGroup(session, o, period, group, mail.Sender.get(), mail.SenderAddress,
                                   progress, devices));
    session.setContext(QString());

    QStringList stopped, nothing;
    for (const GroupResult& r : results) {
        if (r.status == kStopped)
            stopped << r.group;
        else if (r.status == kNothingToDo)
            nothing << r.group;
    }
    if (groups.size() > 1) {
        if (!nothing.isEmpty())
            session.report(QStringLiteral("nothing to do for: ") +
                           nothing.join(QStringLiteral(", ")));
        if (!stopped.isEmpty())
            session.report(QStringLiteral("stopped: ") + stopped.join(QStringLiteral(", ")));
    }
    if (!stopped.isEmpty())
        return kStopped;
    if (nothing.size() == results.size())
        return kNothingToDo;
    return kDone;
}

const CommandRegistration registration("statements", kStatementsUsage, &RunStatements);

}  // namespace

}  // namespace qm::app
