/*
 * Output devices for tests that need real PDF output but no printing. The printer catalog is a
 * FakePrinterCatalog left empty, opening a printer always fails with an error text, and no
 * workbook writer is given. PDF files are written by QtPrinterCanvas on the paper size chosen at
 * construction.
 */
#pragma once

#include "fakes/fakeprinters.h"
#include "platform/outputdevices.h"
#include "platform/qtprintercanvas.h"

#include <QPageSize>

namespace qm::testing {

// Output devices that offer no printer and write PDF files on paper of one size.
class PdfDevices final : public platform::OutputDevices {
public:
    explicit PdfDevices(QPageSize::PageSizeId paper) : m_paper(paper) {}
    const platform::PrinterCatalog& printers() const override { return m_printers; }
    std::unique_ptr<platform::PrinterCanvas> openPrinter(const QString&, QString* error) override {
        if (error)
            *error = QStringLiteral("no printers here");
        return nullptr;
    }
    std::unique_ptr<platform::PrinterCanvas> openPdf(const QString& path, QString* error) override {
        return platform::QtPrinterCanvas::openPdf(path, error, m_paper);
    }
    std::unique_ptr<platform::WorkbookWriter> newWorkbook() override { return nullptr; }

private:
    FakePrinterCatalog m_printers;
    QPageSize::PageSizeId m_paper;
};

}  // namespace qm::testing
