#pragma once

#include <QString>
#include <QStringList>

namespace qm::platform {

// The printers the system offers. The printer dialog lists them and the report output engine
// opens the chosen one by its name.
class PrinterCatalog {
public:
    virtual ~PrinterCatalog() = default;

    // The device name of every installed printer, in the platform's order.
    virtual QStringList printerNames() const = 0;
    // The name of the system's current (default) printer; empty when there is none.
    virtual QString defaultPrinterName() const = 0;
};

// The pseudo-printer that writes the printed pages into a PDF file instead of a printer. The
// printer dialog always offers it after the installed printers and asks for the file's path.
inline QString PdfFilePrinterName() {
    return QStringLiteral("PDF file");
}

}  // namespace qm::platform
