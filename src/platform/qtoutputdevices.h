#pragma once

#include "platform/outputdevices.h"
#include "platform/qtprinters.h"

#include <QPageSize>

namespace qm::platform {

// The system's printers (CUPS) and PDF files through Qt, workbooks as xlsx files. Needs a
// QGuiApplication (fonts).
class QtOutputDevices final : public OutputDevices {
public:
    // `pdfPaper`: the paper size of PDF files.
    explicit QtOutputDevices(QPageSize::PageSizeId pdfPaper = QPageSize::A4) : m_paper(pdfPaper) {}

    const PrinterCatalog& printers() const override { return m_printers; }
    // See QtPrinterCatalog::askAhead.
    std::function<void()> askPrintersAhead() { return m_printers.askAhead(); }
    std::unique_ptr<PrinterCanvas> openPrinter(const QString& name, QString* error) override;
    std::unique_ptr<PrinterCanvas> openPdf(const QString& path, QString* error) override;
    std::unique_ptr<WorkbookWriter> newWorkbook() override;

private:
    QtPrinterCatalog m_printers;
    QPageSize::PageSizeId m_paper;
};

}  // namespace qm::platform
