/*
 * Lets the user pick where a run's output file goes, and at the run's end closes the printer
 * document, saves the workbook and reports the files written. ChooseOutputFile and
 * ChooseWorkbookFile write the chosen folder, name, kind flags and field separator into
 * ShellState. ShowOutputNotices later reads those same fields to decide what to save and announce,
 * so a choice must come before the end-of-run step. Every chosen path is checked with
 * OutputOnInputProblem before it is remembered, so the company file and the settings file are
 * never accepted as an output. The smaller helpers build, split and check names and folders.
 */
#include "shell/outputfiles.h"

#include "platform/clock.h"
#include "platform/progress.h"
#include "platform/safefile.h"
#include "platform/ui.h"
#include "shell/files.h"
#include "shell/settingsfile.h"
#include "shell/shellstate.h"

#include <QDir>
#include <QTemporaryFile>
#include <algorithm>

namespace qm {

namespace {

// Windows line breaks for the message texts; the blank lines in the notices come from writing it
// twice.
const QString CrLf = QStringLiteral("\r\n");

// The extension a file of the kind is given.
QString KindExtension(const ShellState& state, const QString& kind) {
    if (kind == QLatin1String("EXCEL") || state.settings.StatementOutput == QLatin1String("Excel"))
        return QStringLiteral(".XLSX");
    if (kind == QLatin1String("CSV"))
        return QStringLiteral(".csv");
    if (kind == QLatin1String("XML"))
        return QStringLiteral(".XML");
    return QString();
}

// Everything from the first dot on is dropped, so "a.b.XLSX" becomes "a".
QString CutAtFirstDot(const QString& name) {
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

}  // namespace

QString FileCreatedNotice(const QString& prefix, const QString& fileName, const QString& folder) {
    return prefix + QStringLiteral(" file has been created as follows:") + CrLf + CrLf +
           QStringLiteral("File Name   ") + fileName + CrLf + CrLf +
           QStringLiteral("Folder         ") + folder + CrLf + CrLf;
}

bool ChooseOutputFile(ShellState& state, platform::Ui& ui, const platform::Clock& clock,
                      const QString& kind, const QString& periodTo, const QString& companyName,
                      const QString& proposedName) {
    const QString extension = KindExtension(state, kind);
    // The remembered name loses its old extension and takes this kind's, so a name from a CSV run
    // is proposed with ".XML" for an XML run.
    QString name = CutAtFirstDot(state.OutputFileName);
    if (!name.isEmpty())
        name = WithExtensionKept(name, extension);

    const platform::Button answer = ui.message(
        QStringLiteral("Please ensure that the ") + kind +
            QStringLiteral(" file you select is not open at present") + CrLf +
            QString(30, QLatin1Char(' ')) + QStringLiteral("Click OK to continue"),
        QStringLiteral("Output File"), platform::Icon::None, platform::Buttons::OkCancel);
    // Any answer but OK, including closing the window, ends here with nothing in ShellState
    // changed.
    if (answer != platform::Button::Ok)
        return false;

    platform::FileRequest request;
    // An unwritable or empty remembered folder is not offered as the starting folder, though it is
    // still joined to the proposed file name below.
    if (!state.OutputFolder.isEmpty() && CanWriteToFolder(state.OutputFolder))
        request.initialFolder = state.OutputFolder;
    if (!name.isEmpty())
        request.initialFile = state.OutputFolder + name;
    const QString allFiles = QStringLiteral("|All files (*.*)|*.*");
    // Each known kind sets its flags and separator before the dialog opens, so they stay changed
    // when the user then cancels the dialog; only the remembered folder and name stay as they
    // were.
    if (kind == QLatin1String("EXCEL")) {
        state.OutputIsWorkbook = true;
        state.OutputIsXml = false;
        state.FieldSeparator.clear();
        // Every workbook is written as an xlsx file, so that is what the dialog shows.
        request.filter = QStringLiteral("Excel files (*.XLSX)|*.XLSX") + allFiles;
        request.defaultExtension = QStringLiteral(".XLSX");
        // The workbook proposal replaces the remembered name: the caller's name, else the
        // clock-made INV_LIVE_ or INV_TEST_ base followed by the extension.
        request.initialFile = !proposedName.isEmpty()
                                  ? proposedName
                                  : MakeXmlFileName(state.settings, clock) + extension;
    } else if (kind == QLatin1String("CSV")) {
        state.FieldSeparator = QStringLiteral("\t");
        state.OutputIsWorkbook = false;
        state.OutputIsXml = false;
        request.filter = QStringLiteral("Comma separated files (*.CSV)|*.CSV") + allFiles;
        request.defaultExtension = QStringLiteral(".csv");
        // Only the CSV dialog asks the dialog itself to confirm overwriting; the workbook path
        // asks its own question in ChooseWorkbookFile.
        request.confirmOverwrite = true;
    } else if (kind == QLatin1String("XML")) {
        state.OutputIsXml = true;
        state.OutputIsWorkbook = false;
        state.FieldSeparator.clear();
        request.filter = QStringLiteral("XML files (*.XML)|*.XML") + allFiles;
        request.defaultExtension = QStringLiteral(".XML");
    } else {
        request.filter = QStringLiteral("All files (*.*)|*.*");
    }

    const std::optional<QString> chosen = ui.chooseSaveFile(request);
    // An empty answer counts as a cancel.
    if (!chosen || chosen->isEmpty())
        return false;

    // Seeding with the remembered folder and the whole answer means an answer without "/" keeps
    // the old folder and is taken whole as the file name, since SplitPath then changes neither.
    QString folder = state.OutputFolder;
    QString fileName = *chosen;
    SplitPath(*chosen, folder, fileName);

    // For one client's company with Excel statements, the typed name is replaced by a fixed name
    // ending in the period end date, its "/" turned into "-" because a file name cannot hold a
    // slash.
    if (state.settings.StatementOutput == QLatin1String("Excel") &&
        companyName.left(8).toUpper() == QLatin1String("HARTWELL")) {
        QString date = periodTo;
        date.replace(QLatin1Char('/'), QLatin1Char('-'));
        fileName = QStringLiteral("Hartwells Butchery FV 100281 WE ") + date + extension;
    }
    // Adds the extension only when missing, in any letter case: "Report.xlsx" stays, "Report"
    // becomes "Report.XLSX".
    fileName = WithExtensionKept(fileName, extension);

    // Checked on the final folder and name, after the extension is added, so a name typed without
    // extension that would land on an input is still caught.
    const QString problem = OutputOnInputProblem(state, folder + fileName);
    if (!problem.isEmpty()) {
        ui.message(problem, QStringLiteral("Output File"), platform::Icon::Critical);
        return false;
    }

    // Only now, after every check passed, is the choice remembered.
    state.OutputFolder = folder;
    state.OutputFileName = fileName;
    return true;
}

bool ChooseWorkbookFile(ShellState& state, platform::Ui& ui, const platform::Clock& clock,
                        const QString& periodTo, const QString& companyName,
                        const QString& proposedName) {
    // The kind is set before the dialog so that ChooseOutputFile takes its EXCEL branch; any
    // refusal clears it again.
    state.OutputKind = QStringLiteral("EXCEL");
    bool chosen =
        ChooseOutputFile(state, ui, clock, state.OutputKind, periodTo, companyName, proposedName);
    // Asked only after a choice was made; answering No is handled like a cancel.
    if (chosen && FileExists(state.OutputFolder + state.OutputFileName)) {
        chosen = ui.message(
                     QStringLiteral("This file already exists, do you want to replace it?") + CrLf,
                     QStringLiteral("File exists"), platform::Icon::None,
                     platform::Buttons::YesNo) == platform::Button::Yes;
    }
    if (!chosen) {
        state.OutputKind.clear();
        // XMPrintToFile follows the outcome, and ShowOutputNotices reads it to decide whether any
        // file is saved.
        state.settings.XMPrintToFile = 0;
        return false;
    }
    state.settings.XMPrintToFile = 1;
    return true;
}

void ShowOutputNotices(ShellState& state, platform::Ui& ui, platform::Progress& progress,
                       RunOutputs* outputs, const RunEnd& end) {
    // The body font of the statement layout is the user's setting and is left as it is.
    if (progress.isShown())
        progress.close();

    const bool printerOutput =
        state.settings.PrintToPrinter != 0 || state.settings.XMPrintToPrinter != 0;
    // The printer document is ended only when it is open, printing was asked for and at least one
    // line came out.
    if (outputs && outputs->PrinterOpen() && printerOutput && end.LinesOutput)
        outputs->EndPrinterDocument();

    if (state.settings.XMPrintToXML != 0 && end.LinesOutput) {
        // An XML file named in RunEnd is reported instead of the remembered output file.
        const QString folder = end.XmlFileName.isEmpty() ? state.OutputFolder : end.XmlFolder;
        const QString name = end.XmlFileName.isEmpty() ? state.OutputFileName : end.XmlFileName;
        ui.message(FileCreatedNotice(QStringLiteral("An XML"), name, folder),
                   QStringLiteral("XML File Created"));
    }

    // A statement workbook counts as file output even when XMPrintToFile is off.
    const bool fileOutput = state.settings.XMPrintToFile != 0 || end.StatementExcelOutput;
    if (fileOutput) {
        bool saved = false;
        QString prefix;
        const bool workbook = state.OutputIsWorkbook || end.StatementExcelOutput;
        // A workbook is saved only while still open; the CSV branch writes nothing here and counts
        // as saved.
        if (workbook) {
            prefix = QStringLiteral("An Excel");
            if (outputs && outputs->WorkbookOpen())
                saved = outputs->SaveWorkbook(state.OutputFolder, state.OutputFileName);
        } else if (!state.FieldSeparator.isEmpty()) {
            prefix = QStringLiteral("A CSV");
            saved = true;
        }
        // No notice when no line came out, even when the save succeeded.
        if (saved && end.LinesOutput) {
            ui.message(FileCreatedNotice(prefix, state.OutputFileName, state.OutputFolder),
                       QStringLiteral("Excel File Created"));
        }
        // Only a workbook that was saved now is opened: a failed save would show the old file.
        if (workbook && saved && end.LinesOutput)
            ui.openWithAssociatedProgram(state.OutputFolder + state.OutputFileName);
    }
}

// Characters below 32 are the control characters, and every one of them counts as unusable.
bool CannotStandInFileName(QChar c) {
    return QStringView(u"/\\:*?\"<>|").contains(c) || c.unicode() < 32;
}

// A blank-only group is left out, so ("Statements", "  ", "", ".pdf") gives "Statements.pdf",
// while a group "A/B" gives "Statements A-B.pdf".
QString ProposedFileName(const QString& what, const QString& group, const QString& month,
                         const QString& extension) {
    QStringList parts{what};
    if (!group.trimmed().isEmpty())
        parts << group.trimmed();
    if (!month.isEmpty())
        parts << month;
    QString name = parts.join(u' ');
    // The replacement runs over `what` and the month too, not only the group.
    for (QChar& c : name)
        if (CannotStandInFileName(c))
            c = u'-';
    return name + extension;
}

QString WithExtensionKept(const QString& name, const QString& extension) {
    if (name.endsWith(extension, Qt::CaseInsensitive))
        return name;
    return name + extension;
}

bool CanWriteToFolder(const QString& folder, int* errorNumber) {
    if (errorNumber)
        *errorNumber = 0;
    // A fresh unique name: a user's own file in the folder is never opened or removed.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".quillmere-write-check-XXXXXX")));
    // An empty folder is refused outright: QDir("") would otherwise put the probe in the current
    // folder. It reports OpenError.
    if (folder.isEmpty() || !probe.open()) {
        if (errorNumber)
            *errorNumber = folder.isEmpty() ? QFileDevice::OpenError : probe.error();
        return false;
    }
    probe.close();
    // A probe that cannot be removed also fails the check, with its own error code.
    if (!probe.remove()) {
        if (errorNumber)
            *errorNumber = probe.error();
        return false;
    }
    return true;
}

QString OutputOnInputProblem(const ShellState& state, const QString& path) {
    const auto isCompanyFile = [&](const QString& input) {
        return platform::IsSameFile(path, input);
    };
    // The company file is the connection's data file or any data source file; the settings file is
    // looked for only when a data folder is known.
    if (isCompanyFile(state.connection.DataFile) ||
        std::any_of(state.DataSourceFiles.cbegin(), state.DataSourceFiles.cend(), isCompanyFile))
        return QStringLiteral("\"%1\" is the company file. Choose another file for the output.")
            .arg(path);
    if (!state.DataFolder.isEmpty() &&
        platform::IsSameFile(path, WithTrailingBackslash(state.DataFolder) + SettingsFileName()))
        return QStringLiteral("\"%1\" is the settings file. Choose another file for the output.")
            .arg(path);
    return {};
}

void SplitPath(const QString& path, QString& folder, QString& fileName) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Both outputs are written only when a "/" is found, so callers seed them with their defaults
    // first, as ChooseOutputFile does.
    if (slash < 0)
        return;
    folder = path.left(slash + 1);
    fileName = path.mid(slash + 1);
}

QString MakeXmlFileName(const Settings& settings, const platform::Clock& clock) {
    // Any XMLRunMode other than exactly "Live", such as "live", gives the test prefix. The time
    // goes to the second, so two calls within one second give the same name.
    const QString prefix = settings.XMLRunMode == QLatin1String("Live")
                               ? QStringLiteral("INV_LIVE_")
                               : QStringLiteral("INV_TEST_");
    return prefix + clock.now().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

}  // namespace qm
