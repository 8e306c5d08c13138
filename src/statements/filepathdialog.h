#pragma once

#include "platform/ui.h"

namespace qm {

// The folder and file name a selection dialog offers for its output (or input) file, shared
// with the file path dialog for the length of a run.
struct FileDetails {
    QString FileFolder;  // ends with "/" after the dialog (unless empty)
    QString FileName;
    QString FileKind;  // "MYOB", "TXT", "ALL" or "EXCEL"
    int ExcelVersion = 2003;
};

// The file path dialog "FilePath": shows and changes a folder and a file name. "Change" picks
// the file with a file chooser; OK stores both fields, the folder with one trailing "/".
class FilePathDialog final : public platform::DialogModel {
public:
    FilePathDialog(FileDetails& details, platform::Ui& ui);

    QString windowName() const override { return QStringLiteral("FilePath"); }
    QString title() const override { return QStringLiteral("File Details"); }
    // "<folder>; <file name>" types both fields and presses OK; "OK" presses OK on the fields
    // as shown; "Cancel" closes the window without OK.
    platform::DialogOutcome applyAnswer(const QString& answer, QString* error) override;
    void cancel() override;

    QString folder() const { return m_folder; }
    void setFolder(const QString& folder) { m_folder = folder; }
    QString fileName() const { return m_name; }
    void setFileName(const QString& name) { m_name = name; }

    // The chooser "Change" opens: filters by the file kind, the fields as its starting point.
    platform::FileRequest changeRequest() const;
    // "Change": a confirmed choice is split into folder and name, which go into the fields and
    // the shared details; a cancelled chooser changes nothing.
    void change();
    // "&OK": stores the fields into the shared details.
    void ok();
    bool accepted() const { return m_accepted; }

private:
    FileDetails& m_details;
    platform::Ui& m_ui;
    QString m_folder;
    QString m_name;
    bool m_accepted = false;
};

}  // namespace qm
