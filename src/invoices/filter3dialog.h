#pragma once

#include "platform/ui.h"

#include <QString>

namespace qm {

struct DataState;

namespace platform {
class Clock;
}

// The output options of the invoice run, "Filter3" ("Group Selection"): "Print to Printer"
// (`ChkPrinter`), "Print to Excel" (`ChkExcel`) and "Print to XML" (`ChkXML`), ticked on
// opening from `XMPrintToPrinter`, `XMPrintToFile` and `XMPrintToXML`.
//
// OK refuses when nothing is ticked ("Output option required"). Otherwise it stores the
// printer and Excel choices; with Excel ticked the user chooses the workbook file (cancelling
// keeps the dialog open). With XML ticked the user chooses the XML file, the proposed name
// being the run's generated base name; its folder becomes DataState::XmlFolder, and a file that
// exists must be confirmed for replacing. Cancelling that choice or answering No switches
// `XMPrintToXML` off again and keeps the dialog open. Choosing the XML file never changes the
// remembered output file (the workbook's); the XML folder is proposed again next time.
//
// Scripted answer: the captions of the boxes to tick, separated by ";" (the others are
// cleared), e.g. "Print to Excel; Print to XML"; "None" clears all three; "OK" presses OK on
// the boxes shown; "Cancel". The message boxes and file choosers of OK take the next lines.
class Filter3Dialog final : public platform::DialogModel {
public:
    Filter3Dialog(DataState& state, platform::Ui& ui, const platform::Clock& clock);

    QString windowName() const override { return QStringLiteral("Filter3"); }
    QString title() const override { return QStringLiteral("Group Selection"); }
    QStringList items() const override;
    platform::DialogOutcome applyAnswer(const QString& answer, QString* error) override;
    void cancel() override;

    // The run's period end date (it names the workbook of one client).
    QString PeriodTo;

    // Opens the dialog (the opening step, then the window) and returns OK.
    bool run();
    // The opening step alone: the boxes from the settings.
    void open();

    bool printer = false;  // ChkPrinter
    bool excel = false;    // ChkExcel
    bool xml = false;      // ChkXML

    // "&OK". Returns whether the dialog closes.
    bool ok();

    // Outputs, read by the caller after the dialog closed. OK keeps its value until the dialog
    // is next used.
    bool OK = false;
    // A workbook file was chosen here (the report options need not ask again).
    bool ExcelFileChosen = false;

    static QString PrinterCaption() { return QStringLiteral("Print to Printer"); }
    static QString ExcelCaption() { return QStringLiteral("Print to Excel"); }
    static QString XmlCaption() { return QStringLiteral("Print to XML"); }

private:
    bool chooseXmlFile();

    DataState& m_state;
    platform::Ui& m_ui;
    const platform::Clock& m_clock;
};

}  // namespace qm
