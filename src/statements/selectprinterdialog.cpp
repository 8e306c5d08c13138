/*
 * A printer-selection dialog model that lists the catalog's printers followed by the PDF
 * pseudo-printer. It tracks the selection as an index into that list. A PrinterChoice is produced
 * by ok, cancel, or a typed answer through applyAnswer. Choosing the PDF entry goes through the
 * save-file chooser, and the chosen path is kept in m_pdfFile to be offered the next time.
 */
#include "statements/selectprinterdialog.h"

#include "shell/outputfiles.h"

#include <QDir>
#include <QFileInfo>

namespace qm {

SelectPrinterDialog::SelectPrinterDialog(const platform::PrinterCatalog& printers, platform::Ui& ui,
                                         const QString& rememberedPrinter,
                                         const QString& rememberedPdfFile,
                                         const QString& proposedPdfName)
    : m_ui(ui), m_pdfFile(rememberedPdfFile), m_proposedPdfName(proposedPdfName) {
    m_entries = printers.printerNames();
    // The message does not stop the dialog; the PDF entry is still added below.
    if (m_entries.isEmpty())
        m_ui.message(noPrintersMessage(), QString(), platform::Icon::Critical);
    m_entries << platform::PdfFilePrinterName();

    // A remembered printer wins over the system default. A name no longer listed gives index -1,
    // so nothing is selected.
    const QString wanted =
        rememberedPrinter.isEmpty() ? printers.defaultPrinterName() : rememberedPrinter;
    if (!wanted.isEmpty())
        select(m_entries.indexOf(wanted));
}

void SelectPrinterDialog::select(int index) {
    m_selected = (index >= 0 && index < m_entries.size()) ? index : -1;
}

void SelectPrinterDialog::accept(const QString& printer, const QString& pdfFile) {
    m_result = PrinterChoice{};
    m_result.PrinterName = printer;
    m_result.PdfFile = pdfFile;
    m_result.PrintCount = 1;
}

bool SelectPrinterDialog::ok() {
    // With nothing selected the empty name is accepted as an ordinary printer.
    const QString printer = m_selected >= 0 ? m_entries.at(m_selected) : QString();
    if (printer != platform::PdfFilePrinterName()) {
        accept(printer, QString());
        return true;
    }
    platform::FileRequest request;
    request.title = QStringLiteral("Print to PDF file");
    request.filter = QStringLiteral("PDF files (*.PDF)|*.PDF|All files (*.*)|*.*");
    request.initialFile = m_pdfFile;
    if (!m_proposedPdfName.isEmpty()) {
        // The proposed name goes into the remembered file's folder: "C:/out/a.pdf" with "b.pdf"
        // proposed gives "C:/out/b.pdf".
        request.initialFile = m_pdfFile.isEmpty()
                                  ? m_proposedPdfName
                                  : QFileInfo(m_pdfFile).dir().filePath(m_proposedPdfName);
    }
    request.defaultExtension = QStringLiteral(".PDF");
    request.confirmOverwrite = true;
    const std::optional<QString> chosen = m_ui.chooseSaveFile(request);
    // A cancelled or empty choice leaves m_result unchanged, and the caller keeps the dialog open.
    if (!chosen || chosen->isEmpty())
        return false;
    const QString path = WithExtensionKept(*chosen, request.defaultExtension);
    m_pdfFile = path;
    accept(printer, path);
    return true;
}

void SelectPrinterDialog::cancel() {
    m_result = PrinterChoice{};
    m_result.Cancelled = true;
}

platform::DialogOutcome SelectPrinterDialog::applyAnswer(const QString& answer, QString* error) {
    const QString text = answer.trimmed();
    if (text.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0) {
        cancel();
        return platform::DialogOutcome::Rejected;
    }
    // An exact entry match is tried first, so a printer whose name begins with "PDF " is selected
    // as a printer rather than read as a path.
    const int index = m_entries.indexOf(text);
    if (index >= 0) {
        // A printer, or the PDF entry itself (its file is then asked for).
        select(index);
    } else if (text.startsWith(QLatin1String("PDF "))) {
        // This form skips the file chooser and takes the path as typed.
        const QString path = text.mid(4).trimmed();  // a chooser's answer: the path as given
        // The PDF entry is always the last one in the list.
        select(m_entries.size() - 1);
        m_pdfFile = path;
        accept(platform::PdfFilePrinterName(), path);
        return platform::DialogOutcome::Accepted;
    } else if (text.compare(QLatin1String("OK"), Qt::CaseInsensitive) != 0) {
        if (error)
            *error = QStringLiteral("\"%1\" is not one of the printers offered: %2")
                         .arg(text, m_entries.join(QStringLiteral(", ")));
        return platform::DialogOutcome::Rejected;
    }
    // Reached only for "OK" or an exact entry; for the PDF entry, ok() then opens the file
    // chooser.
    return ok() ? platform::DialogOutcome::Accepted : platform::DialogOutcome::StillOpen;
}

}  // namespace qm
