#pragma once

#include "platform/printers.h"

namespace qm::platform {

// The printers of the print system (CUPS on Linux), through Qt Print Support.
class QtPrinterCatalog final : public PrinterCatalog {
public:
    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
};

}  // namespace qm::platform
