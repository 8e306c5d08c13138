/*
 * Keeps a working copy of the shared FileDetails' folder and name, lets the file chooser replace
 * it, and stores it back on OK. changeRequest builds the chooser's starting file and filters from
 * the fields and FileKind. change writes a confirmed choice into both the fields and the details
 * at once. ok and the scripted answers store the fields and set the accepted mark. Cancel only
 * clears that mark, so details already written by change stay as they are.
 */
#include "statements/filepathdialog.h"

#include "shell/files.h"

namespace qm {

FilePathDialog::FilePathDialog(FileDetails& details, platform::Ui& ui)
    : m_details(details), m_ui(ui), m_folder(details.FileFolder), m_name(details.FileName) {}

platform::FileRequest FilePathDialog::changeRequest() const {
    platform::FileRequest request;
    request.initialFolder = m_folder;
    // With no name the chooser gets only the folder; with no folder the bare name is used instead
    // of a joined path.
    if (!m_name.isEmpty())
        request.initialFile =
            m_folder.isEmpty() ? m_name : WithTrailingBackslash(m_folder) + m_name;

    const QString kind = m_details.FileKind;
    QString filter;
    if (kind == QLatin1String("MYOB")) {
        // The chooser preselects its first filter: the PLS one comes first for a PLS file.
        const QString dat = QStringLiteral("MYOB files(*.DAT)|*.DAT");
        const QString pls = QStringLiteral("MYOB PLus(*.PLS)|*.PLS");
        filter =
            m_name.toUpper().contains(QLatin1String("PLS")) ? pls + u'|' + dat : dat + u'|' + pls;
    } else if (kind == QLatin1String("TXT") || kind == QLatin1String("ALL")) {
        filter = QStringLiteral("Report files(*.TXT)|*.TXT");
    } else if (kind == QLatin1String("EXCEL")) {
        filter = m_details.ExcelVersion == 2007 ? QStringLiteral("Excel files (*.XLSX)|*.XLSX")
                                                : QStringLiteral("Excel files (*.XLS)|*.XLS");
    }
    // Every kind ends with the all-files pair. An unknown kind leaves filter empty before this
    // line, so the string would start with '|', which the next step drops.
    filter += QStringLiteral("|All files (*.*)|*.*");
    if (filter.startsWith(u'|'))
        filter.remove(0, 1);
    request.filter = filter;
    return request;
}

void FilePathDialog::change() {
    const platform::FileRequest request = changeRequest();
    // A company file is opened; every other kind names a file the program writes.
    const std::optional<QString> chosen = m_details.FileKind == QLatin1String("MYOB")
                                              ? m_ui.chooseOpenFile(request)
                                              : m_ui.chooseSaveFile(request);
    if (!chosen || chosen->isEmpty())
        return;
    // The split happens after the last '/': "C:/data/out.txt" gives folder "C:/data/" (separator
    // kept) and name "out.txt"; with no '/' the folder is emptied.
    const qsizetype slash = chosen->lastIndexOf(u'/');
    if (slash < 0) {
        m_folder.clear();
        m_name = *chosen;
    } else {
        m_folder = chosen->left(slash + 1);
        m_name = chosen->mid(slash + 1);
    }
    m_details.FileFolder = m_folder;
    m_details.FileName = m_name;
}

void FilePathDialog::ok() {
    // Only OK passes the folder through WithTrailingBackslash; change stores the folder as the
    // chooser returned it.
    m_details.FileFolder = WithTrailingBackslash(m_folder);
    m_details.FileName = m_name;
    m_accepted = true;
}

void FilePathDialog::cancel() {
    m_accepted = false;
}

platform::DialogOutcome FilePathDialog::applyAnswer(const QString& answer, QString* error) {
    const QString text = answer.trimmed();
    if (text.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0) {
        cancel();
        return platform::DialogOutcome::Rejected;
    }
    if (text.compare(QLatin1String("OK"), Qt::CaseInsensitive) != 0) {
        // Only the first ';' splits the answer, so a file name that contains ';' stays whole; both
        // parts are trimmed.
        const qsizetype separator = text.indexOf(u';');
        if (separator < 0) {
            if (error)
                *error = QStringLiteral("FilePath needs \"<folder>; <file name>\", OK or Cancel");
            return platform::DialogOutcome::Rejected;
        }
        m_folder = text.left(separator).trimmed();
        m_name = text.mid(separator + 1).trimmed();
    }
    ok();
    return platform::DialogOutcome::Accepted;
}

}  // namespace qm
