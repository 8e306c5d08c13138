#pragma once

#include "platform/printercanvas.h"
#include "platform/printers.h"
#include "platform/workbookwriter.h"

#include <QString>
#include <memory>

namespace qm::platform {

// Where reports go: the printers of the system, PDF files and workbooks. The report output
// engine opens its devices here, so the same code prints on paper, into a PDF file, or into
// a recorder under test.
class OutputDevices {
public:
    virtual ~OutputDevices() = default;

    virtual const PrinterCatalog& printers() const = 0;
    // The printer with this device name; nothing, with the reason in *error, when it cannot be
    // opened.
    virtual std::unique_ptr<PrinterCanvas> openPrinter(const QString& name, QString* error) = 0;
    // A PDF file at the path (written when the document ends); nothing when it cannot be
    // created.
    virtual std::unique_ptr<PrinterCanvas> openPdf(const QString& path, QString* error) = 0;
    // A new, empty workbook with one worksheet.
    virtual std::unique_ptr<WorkbookWriter> newWorkbook() = 0;
};

}  // namespace qm::platform
