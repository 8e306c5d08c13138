#pragma once

#include <QString>

namespace qm {

struct ShellState;
struct Settings;

namespace platform {
class Clock;
class Progress;
class Ui;
}  // namespace platform

// Asks the user for the file a run writes: "EXCEL", "CSV" or "XML". First a reminder that the
// file must not be open, then a save dialog starting from the remembered folder and name.
// True when the user chose a file: ShellState's OutputFolder (ending in "/") and OutputFileName
// (with the kind's extension) then hold it, and the kind's flags and field separator are set.
// Cancelling either window gives false and leaves the remembered folder and name as they were.
// `periodTo` is the run's period end date and `companyName` the company file's name (together
// they name the workbook of one client). A workbook's chooser proposes `proposedName` (else a
// name made from the clock); a name the user types is kept as typed, the kind's extension
// added only when it does not end in it already.
bool ChooseOutputFile(ShellState& state, platform::Ui& ui, const platform::Clock& clock,
                      const QString& kind, const QString& periodTo = QString(),
                      const QString& companyName = QString(),
                      const QString& proposedName = QString());

// The workbook file of a run: ChooseOutputFile for "EXCEL", then, when the file exists, the
// question whether to replace it. True turns `XMPrintToFile` on; false leaves no output kind
// and `XMPrintToFile` off.
bool ChooseWorkbookFile(ShellState& state, platform::Ui& ui, const platform::Clock& clock,
                        const QString& periodTo = QString(), const QString& companyName = QString(),
                        const QString& proposedName = QString());

// True for a character a file name cannot hold on any of the systems the program runs on
// (slashes, ":*?"<>|" and control characters).
bool CannotStandInFileName(QChar c);

// A proposed file name from its parts: `what` ("Statements"), the group (may be empty) and the
// period end ("yyyy-MM", may be empty), joined by blanks, with the characters a file name
// cannot hold replaced by "-", then the extension.
QString ProposedFileName(const QString& what, const QString& group, const QString& month,
                         const QString& extension);

// "<prefix> file has been created as follows:" with the file name and its folder, as the
// end-of-run step tells the user about a file it wrote ("An Excel", "A PDF").
QString FileCreatedNotice(const QString& prefix, const QString& fileName, const QString& folder);

// The name as typed, with `extension` added unless it ends in it already (in any letter case).
QString WithExtensionKept(const QString& name, const QString& extension);

// What the end-of-run step asks of the report output engine of the run that ends.
class RunOutputs {
public:
    virtual ~RunOutputs() = default;
    // Whether a printer document is open.
    virtual bool PrinterOpen() const = 0;
    // Ends the printer document, puts orientation and print count back to their defaults and
    // lets the printer that was current before the run be the current one again.
    virtual void EndPrinterDocument() = 0;
    // Whether a workbook is open.
    virtual bool WorkbookOpen() const = 0;
    // Saves the open workbook as folder + file name and closes it; on failure the user has
    // been told and false comes back.
    virtual bool SaveWorkbook(const QString& folder, const QString& fileName) = 0;
    // Begins, while the run goes on, the writing of the open workbook that SaveWorkbook(folder,
    // fileName) then finishes; nothing is put in place before that, and the workbook must not
    // change in between. By default nothing is begun.
    virtual void PrepareWorkbook(const QString& folder, const QString& fileName) {
        Q_UNUSED(folder);
        Q_UNUSED(fileName);
    }
};

// How the run ended, for the end-of-run step.
struct RunEnd {
    bool LinesOutput = false;           // at least one line was printed or written
    bool StatementExcelOutput = false;  // the statement run wrote its workbook
    // The XML document written, when not the remembered output file.
    QString XmlFolder;
    QString XmlFileName;
};

// The end-of-run step of the statement and invoice runs, however they ended: closes the
// progress window, ends the printer document, tells the user about an XML file, saves the
// workbook and tells the user about it, and opens a saved workbook in the user's spreadsheet
// program. `outputs` may be null when the run opened no output.
void ShowOutputNotices(ShellState& state, platform::Ui& ui, platform::Progress& progress,
                       RunOutputs* outputs, const RunEnd& end);

// Whether a file can be created in the folder (a path ending in "/"): a file of a fresh,
// unique name is created, closed and deleted. On failure *errorNumber, when given, receives
// the QFileDevice::FileError code; on success it is 0. No existing file is touched.
bool CanWriteToFolder(const QString& folder, int* errorNumber = nullptr);

// Why an output may not be written to path: it is (links followed) the company file (the
// settings' data file, or the file a data source connection names) or the settings file this
// program run reads. Empty when the path names neither. Every writer asks
// before it creates anything, so an output never lands on an input.
QString OutputOnInputProblem(const ShellState& state, const QString& path);

// Splits a path at its last "/": the folder part up to and including it, the file part after
// it. A path without "/" leaves both outputs unchanged.
void SplitPath(const QString& path, QString& folder, QString& fileName);

// The base name, without extension, of the invoice run's files: "INV_LIVE_" when `XMLRunMode`
// is exactly "Live", else "INV_TEST_", then the clock's local date and time as
// yyyymmddThhmmss.
QString MakeXmlFileName(const Settings& settings, const platform::Clock& clock);

}  // namespace qm
