/*
 * Implements the output-options dialog model. open() ticks the three boxes from the settings. ok()
 * checks them, stores them and asks for the workbook and the XML file as needed. applyAnswer()
 * turns a scripted answer into box states and then calls ok(). chooseXmlFile() borrows DataState's
 * output-file fields to run the file chooser, then puts them back so that a workbook chosen just
 * before is kept.
 */
#include "invoices/filter3dialog.h"

#include "loaders/answersteps.h"
#include "loaders/datastate.h"
#include "platform/clock.h"
#include "shell/files.h"
#include "shell/outputfiles.h"

namespace qm {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The remembered output file and its kind, put back after a choice that must not replace it.
struct OutputFileState {
    // Copies the six output fields; restore() writes back the same six, so the two lists must stay
    // in step.
    explicit OutputFileState(const DataState& state)
        : kind(state.OutputKind),
          folder(state.OutputFolder),
          fileName(state.OutputFileName),
          workbook(state.OutputIsWorkbook),
          xml(state.OutputIsXml),
          separator(state.FieldSeparator) {}
    void restore(DataState& state) const {
        state.OutputKind = kind;
        state.OutputFolder = folder;
        state.OutputFileName = fileName;
        state.OutputIsWorkbook = workbook;
        state.OutputIsXml = xml;
        state.FieldSeparator = separator;
    }
    QString kind, folder, fileName;
    bool workbook, xml;
    QString separator;
};

}  // namespace

Filter3Dialog::Filter3Dialog(DataState& state, platform::Ui& ui, const platform::Clock& clock)
    : m_state(state), m_ui(ui), m_clock(clock) {}

QStringList Filter3Dialog::items() const {
    return {PrinterCaption(), ExcelCaption(), XmlCaption()};
}

bool Filter3Dialog::run() {
    open();
    // True only when the window was accepted and ok() left OK set; cancel() clears it.
    return m_ui.showDialog(*this) && OK;
}

void Filter3Dialog::open() {
    // The settings hold the flags as ints, and any non-zero value counts as ticked.
    printer = m_state.settings.XMPrintToPrinter != 0;
    excel = m_state.settings.XMPrintToFile != 0;
    xml = m_state.settings.XMPrintToXML != 0;
}

bool Filter3Dialog::chooseXmlFile() {
    // Taken before anything is changed, so restore() brings back exactly what ok() left, including
    // a workbook chosen just before.
    const OutputFileState before(m_state);
    // The generated base name is proposed; the run names the document again when it starts.
    m_state.OutputKind = QStringLiteral("XML");
    // With no XmlFolder remembered, the current OutputFolder is proposed.
    if (!m_state.XmlFolder.isEmpty())
        m_state.OutputFolder = m_state.XmlFolder;
    m_state.OutputFileName = MakeXmlFileName(m_state.settings, m_clock);
    bool chosen = ChooseOutputFile(m_state, m_ui, m_clock, QStringLiteral("XML"), PeriodTo,
                                   m_state.company.CompanyName);
    // Read after the choice and before restore(), which puts back the workbook's folder.
    const QString folder = m_state.OutputFolder;
    // FileExists gets the folder and the name joined with nothing between them.
    if (chosen && FileExists(folder + m_state.OutputFileName)) {
        chosen = m_ui.message(
                     QStringLiteral("This file already exists, do you want to replace it?") + CrLf,
                     QStringLiteral("File exists"), platform::Icon::None,
                     platform::Buttons::YesNo) == platform::Button::Yes;
    }
    // The remembered output file stays the workbook's; the XML folder is remembered apart.
    before.restore(m_state);
    // Only a confirmed choice updates XmlFolder; after a cancel or No the earlier folder is
    // proposed again.
    if (chosen)
        m_state.XmlFolder = folder;
    return chosen;
}

bool Filter3Dialog::ok() {
    // Both outputs are cleared first, so any early return leaves OK and ExcelFileChosen false.
    OK = false;
    ExcelFileChosen = false;
    if (!printer && !excel && !xml) {
        m_ui.message(QStringLiteral("Please select an output option") + CrLf,
                     QStringLiteral("Output option required"));
        return false;
    }
    Settings& settings = m_state.settings;
    // These are stored before the workbook choice, so they stay stored even when that choice is
    // cancelled and the dialog stays open.
    settings.XMPrintToPrinter = printer ? 1 : 0;
    settings.XMPrintToFile = excel ? 1 : 0;
    if (excel) {
        if (!ChooseWorkbookFile(m_state, m_ui, m_clock, PeriodTo, m_state.company.CompanyName))
            return false;
        ExcelFileChosen = true;
    }
    // A failed XML choice resets only this flag; the printer and Excel flags above keep their
    // stored values.
    settings.XMPrintToXML = xml ? 1 : 0;
    if (xml && !chooseXmlFile()) {
        settings.XMPrintToXML = 0;
        return false;
    }
    OK = true;
    return true;
}

void Filter3Dialog::cancel() {
    OK = false;
}

// A lone "Cancel" rejects. An empty answer rejects with an error. A lone "OK" keeps the boxes.
// Otherwise every step must be a caption, and the boxes are then set from it. For example, "Print
// to Excel; Print to XML" sets excel and xml and clears printer. The result is Accepted when ok()
// closes the dialog and StillOpen when it refuses or a chooser is cancelled.
platform::DialogOutcome Filter3Dialog::applyAnswer(const QString& answer, QString* error) {
    const QStringList steps = AnswerSteps(answer);
    // "Cancel" is recognised only alone; inside a list it is an unknown step and rejects the
    // answer.
    if (steps.size() == 1 && IsStep(steps[0], QStringLiteral("Cancel"))) {
        cancel();
        return platform::DialogOutcome::Rejected;
    }
    if (steps.isEmpty()) {
        if (error)
            *error = QStringLiteral("the answer names no output");
        return platform::DialogOutcome::Rejected;
    }
    if (!(steps.size() == 1 && IsStep(steps[0], QStringLiteral("OK")))) {
        bool wantPrinter = false, wantExcel = false, wantXml = false;
        for (const QString& step : steps) {
            if (IsStep(step, PrinterCaption())) {
                wantPrinter = true;
            } else if (IsStep(step, ExcelCaption())) {
                wantExcel = true;
            } else if (IsStep(step, XmlCaption())) {
                wantXml = true;
            } else if (!(IsStep(step, QStringLiteral("None")) && steps.size() == 1)) {
                if (error)
                    *error = QStringLiteral("\"%1\" is not one of the outputs offered: %2")
                                 .arg(step, items().join(QStringLiteral(", ")));
                return platform::DialogOutcome::Rejected;
            }
        }
        // The boxes change only after every step has passed, so a rejected answer leaves them as
        // they were.
        printer = wantPrinter;
        excel = wantExcel;
        xml = wantXml;
    }
    return ok() ? platform::DialogOutcome::Accepted : platform::DialogOutcome::StillOpen;
}

}  // namespace qm
