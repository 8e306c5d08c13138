#pragma once

#include "platform/printers.h"

namespace qm::testing {

// A print system with a fixed list of printers.
class FakePrinterCatalog final : public platform::PrinterCatalog {
public:
    QStringList names;
    QString defaultName;

    QStringList printerNames() const override { return names; }
    QString defaultPrinterName() const override { return defaultName; }
};

}  // namespace qm::testing
