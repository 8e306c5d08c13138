/*
 * Passes each request straight to the Qt printer canvas or a new xlsx workbook; only PDF files get
 * the paper size chosen at construction, printers are opened by name alone.
 */
#include "platform/qtoutputdevices.h"

#include "platform/qtprintercanvas.h"
#include "platform/xlsxworkbook.h"

namespace qm::platform {

std::unique_ptr<PrinterCanvas> QtOutputDevices::openPrinter(const QString& name, QString* error) {
    return QtPrinterCanvas::openPrinter(name, error);
}

std::unique_ptr<PrinterCanvas> QtOutputDevices::openPdf(const QString& path, QString* error) {
    return QtPrinterCanvas::openPdf(path, error, m_paper);
}

std::unique_ptr<WorkbookWriter> QtOutputDevices::newWorkbook() {
    return std::make_unique<XlsxWorkbook>();
}

}  // namespace qm::platform
