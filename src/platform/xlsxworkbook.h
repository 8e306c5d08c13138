#pragma once

#include "platform/workbookwriter.h"

namespace qm::platform {

// A workbook saved as an Excel 2007 (xlsx) file through libxlsxwriter. The file is written
// under a unique temporary name in the target folder and renamed over the target only when it
// is complete, so a failure leaves an existing file untouched.
class XlsxWorkbook final : public WorkbookWriter {
public:
    SaveResult save(const QString& path) override;
};

}  // namespace qm::platform
