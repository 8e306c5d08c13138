#pragma once

#include "platform/workbookwriter.h"

#include <QTemporaryFile>
#include <future>
#include <memory>

namespace qm::platform {

// A workbook saved as an Excel 2007 (xlsx) file through libxlsxwriter. The file is written
// under a unique temporary name in the target folder and renamed over the target only when it
// is complete, so a failure leaves an existing file untouched.
//
// prepare() writes that temporary file on a thread of its own (libxlsxwriter's writing and
// compression take a while that the caller can spend on other output); save() then waits for it
// and puts it in place.
class XlsxWorkbook final : public WorkbookWriter {
public:
    ~XlsxWorkbook() override;
    SaveResult save(const QString& path) override;
    void prepare(const QString& path) override;
    bool preparedFor(const QString& path) const override;
    void forgetPrepared() override;

private:
    // A save begun: the temporary file beside the target, and what went wrong so far.
    struct Begun {
        SaveResult result;
        std::unique_ptr<QTemporaryFile> temporary;
        QString temporaryPath;
    };
    // On the calling thread: checks the target and makes the temporary file.
    Begun begin(const QString& path) const;
    // Writes the workbook into the temporary file and syncs it; reads the workbook only, so it
    // may run on another thread while nothing changes the workbook.
    SaveResult write(const QString& temporaryPath) const;
    // Puts the written temporary file in the target's place.
    SaveResult finish(Begun& begun, const QString& path) const;

    QString m_preparedPath;
    Begun m_prepared;
    std::future<SaveResult> m_writing;
};

}  // namespace qm::platform
