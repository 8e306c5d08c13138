#pragma once

#include "platform/printers.h"
#include "platform/ui.h"

namespace qm {

// What the printer dialog returns to the report output engine.
struct PrinterChoice {
    bool Cancelled = false;  // true after Cancel
    int PrintCount = 0;      // 1 after OK
    QString PrinterName;     // the chosen device name, or platform::PdfFilePrinterName(); empty
                             // after Cancel
    QString PdfFile;         // the file to write when the PDF pseudo-printer was chosen

    bool toPdf() const { return PrinterName == platform::PdfFilePrinterName(); }
};

// The printer dialog "SelectPrinter": lists the installed printers and, after them, the "PDF
// file" pseudo-printer. On a system without printers it says so (the PDF entry stays).
// The remembered printer (or else the system's current printer) is selected on opening.
class SelectPrinterDialog final : public platform::DialogModel {
public:
    // Opening the dialog: lists the printers and shows the message when there are none.
    // `rememberedPrinter` is the printer chosen earlier in this program run (may be empty);
    // `rememberedPdfFile` the PDF file chosen earlier; `proposedPdfName` the name the PDF
    // chooser proposes (in the remembered file's folder), else the remembered file is offered.
    SelectPrinterDialog(const platform::PrinterCatalog& printers, platform::Ui& ui,
                        const QString& rememberedPrinter, const QString& rememberedPdfFile = {},
                        const QString& proposedPdfName = {});

    QString windowName() const override { return QStringLiteral("SelectPrinter"); }
    QString title() const override { return QStringLiteral("Printer Selection"); }
    // The installed printers in the platform's order, then "PDF file".
    QStringList items() const override { return m_entries; }
    // "<printer>" selects that printer and presses OK; "PDF <path>" prints into that PDF file;
    // "OK" presses OK on the selection shown; "Cancel" cancels.
    platform::DialogOutcome applyAnswer(const QString& answer, QString* error) override;
    void cancel() override;

    int selectedIndex() const { return m_selected; }
    void select(int index);

    // "&OK": takes the selected entry. For the PDF entry the file is asked for first (the name
    // as typed, ".PDF" added when it does not end in ".pdf"); when that chooser is cancelled
    // the dialog stays open (false).
    bool ok();
    const PrinterChoice& result() const { return m_result; }

    // The fixed message of a system without printers.
    static QString noPrintersMessage() {
        return QStringLiteral(
            "Sorry, no printers available.  Please install a printer and try again.");
    }

private:
    void accept(const QString& printer, const QString& pdfFile);

    platform::Ui& m_ui;
    QStringList m_entries;
    QString m_pdfFile;
    QString m_proposedPdfName;
    int m_selected = -1;
    PrinterChoice m_result;
};

}  // namespace qm
