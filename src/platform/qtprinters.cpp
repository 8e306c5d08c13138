#include "platform/qtprinters.h"

#include <QPrinterInfo>

namespace qm::platform {

QStringList QtPrinterCatalog::printerNames() const {
    return QPrinterInfo::availablePrinterNames();
}

QString QtPrinterCatalog::defaultPrinterName() const {
    return QPrinterInfo::defaultPrinterName();
}

}  // namespace qm::platform
