/*
 * Saves the in-memory worksheet as an .xlsx file with libxlsxwriter by way of a temporary file
 * beside the target. begin creates and permits that file, write fills it, then syncs and checks
 * that the archive is whole, and finish renames it over the target. prepare runs write on another
 * thread ahead of time, and save reuses that work only for the same path. Each Begun owns its
 * QTemporaryFile, so a failed or dropped save removes the file when the Begun goes away. Formats
 * turns each distinct CellStyle into one shared lxw_format.
 */
#include "platform/xlsxworkbook.h"

#include "platform/safefile.h"

#include <xlsxwriter.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qm::platform {

namespace {

// BorderStyle::None, like any value not listed, maps to LXW_BORDER_NONE.
uint8_t LxwBorder(BorderStyle style) {
    switch (style) {
        case BorderStyle::Thin:
            return LXW_BORDER_THIN;
        case BorderStyle::Double:
            return LXW_BORDER_DOUBLE;
        case BorderStyle::None:
            break;
    }
    return LXW_BORDER_NONE;
}

lxw_color_t LxwColour(int rgb) {
    // libxlsxwriter reads 0 as "no colour"; black has its own value.
    const lxw_color_t colour = lxw_color_t(rgb) & 0xFFFFFF;
    // Only the low 24 bits are kept, so 0x000000 is sent as LXW_COLOR_BLACK instead of being
    // dropped as no colour.
    return colour == 0 ? lxw_color_t(LXW_COLOR_BLACK) : colour;
}

// One lxw_format per distinct cell look.
class Formats {
public:
    explicit Formats(lxw_workbook* workbook) : m_workbook(workbook) {}

    // A default style gives no format, so the cell takes the sheet's defaults. Other styles are
    // looked up by equality in a linear list, so two cells that are both bold with "#,##0.00"
    // share one lxw_format, and only a new look adds a format to the workbook.
    lxw_format* of(const CellStyle& style) {
        if (style == CellStyle{})
            return nullptr;
        for (const auto& [known, format] : m_known)
            if (known == style)
                return format;
        lxw_format* format = workbook_add_format(m_workbook);
        if (!style.fontName.isEmpty())
            format_set_font_name(format, style.fontName.toUtf8().constData());
        if (style.fontSize > 0)
            format_set_font_size(format, style.fontSize);
        if (style.bold)
            format_set_bold(format);
        if (style.fontColour >= 0)
            format_set_font_color(format, LxwColour(style.fontColour));
        if (style.fillColour >= 0) {
            // The solid pattern is set so that the background colour fills the cell.
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, LxwColour(style.fillColour));
        }
        if (!style.numberFormat.isEmpty())
            format_set_num_format(format, style.numberFormat.toUtf8().constData());
        switch (style.align) {
            case HAlign::Left:
                format_set_align(format, LXW_ALIGN_LEFT);
                break;
            case HAlign::Centre:
                format_set_align(format, LXW_ALIGN_CENTER);
                break;
            case HAlign::Right:
                format_set_align(format, LXW_ALIGN_RIGHT);
                break;
            case HAlign::General:
                break;
        }
        if (style.top != BorderStyle::None)
            format_set_top(format, LxwBorder(style.top));
        if (style.bottom != BorderStyle::None)
            format_set_bottom(format, LxwBorder(style.bottom));
        if (style.left != BorderStyle::None)
            format_set_left(format, LxwBorder(style.left));
        if (style.right != BorderStyle::None)
            format_set_right(format, LxwBorder(style.right));
        m_known.emplace_back(style, format);
        return format;
    }

private:
    lxw_workbook* m_workbook;
    std::vector<std::pair<CellStyle, lxw_format*>> m_known;
};

bool IsRefusal(lxw_error error) {
    // Only a file that could not be created counts as Refused; every other library error is Other.
    return error == LXW_ERROR_CREATING_XLSX_FILE;
}

// The system's reason for a failed save when the last failing call left one that speaks of
// the medium (libxlsxwriter's own texts say only "Zip generic error" for a full disk).
QString SystemReason(int error) {
    // Codes not listed give an empty text, and write then falls back to libxlsxwriter's own
    // message.
    switch (error) {
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
        case EROFS:
        case EIO:
        case EACCES:
        case EPERM:
            return QString::fromLocal8Bit(std::strerror(error));
        default:
            return {};
    }
}

quint32 Le32(const uchar* p) {
    // Reads four bytes as an unsigned little-endian number, the byte order used in zip records.
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// Whether the file ends in a zip archive's end record whose directory reaches exactly up to
// it: a workbook cut short on the way to the disk fails this.
bool IsCompleteZip(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    constexpr qint64 EndRecord = 22;  // libxlsxwriter writes no archive comment
    if (size < EndRecord || !file.seek(size - EndRecord))
        return false;
    const QByteArray end = file.read(EndRecord);
    if (end.size() != EndRecord)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(end.constData());
    if (Le32(p) != 0x06054b50)
        return false;
    // The end record holds the central directory's size at byte 12 and its offset at byte 16. In a
    // 10,000-byte file whose directory starts at 9,800 and is 178 bytes long, 9,800 + 178 = 9,978
    // = 10,000 - 22, so the check passes.
    const quint32 directorySize = Le32(p + 12);
    const quint32 directoryOffset = Le32(p + 16);
    if (directoryOffset == 0xFFFFFFFFu)
        return true;  // a zip64 archive; its own end record was written before this one
    return qint64(directoryOffset) + qint64(directorySize) == size - EndRecord;
}

}  // namespace

XlsxWorkbook::~XlsxWorkbook() {
    forgetPrepared();
}

void XlsxWorkbook::forgetPrepared() {
    // A background write reads this workbook and writes the temporary file, so it must end before
    // either one is dropped.
    if (m_writing.valid())
        m_writing.wait();
    m_writing = {};
    m_prepared = Begun{};  // the temporary file goes with it
    m_preparedPath.clear();
}

void XlsxWorkbook::prepare(const QString& path) {
    forgetPrepared();
    m_prepared = begin(path);
    m_preparedPath = path;
    // The thread starts only when begin succeeded. A failed begin stays in m_prepared and save
    // returns it for the same path. The lambda reads the workbook through this, so the workbook
    // must stay unchanged until save or forgetPrepared.
    if (m_prepared.result.ok())
        m_writing = std::async(
            std::launch::async,
            [this, temporaryPath = m_prepared.temporaryPath] { return write(temporaryPath); });
}

bool XlsxWorkbook::preparedFor(const QString& path) const {
    // An empty prepared path never matches, so nothing counts as prepared after forgetPrepared.
    return !m_preparedPath.isEmpty() && m_preparedPath == path;
}

SaveResult XlsxWorkbook::save(const QString& path) {
    Begun begun;
    if (preparedFor(path)) {
        // The Begun is moved out before forgetPrepared resets m_prepared; otherwise the temporary
        // file holding the finished workbook would be removed. get() makes the future invalid, so
        // forgetPrepared has nothing left to wait for.
        begun = std::move(m_prepared);
        if (m_writing.valid())
            begun.result = m_writing.get();
        forgetPrepared();
    } else {
        forgetPrepared();
        begun = begin(path);
        if (begun.result.ok())
            begun.result = write(begun.temporaryPath);
    }
    if (!begun.result.ok())
        return begun.result;  // the temporary file goes with `begun`
    return finish(begun, path);
}

XlsxWorkbook::Begun XlsxWorkbook::begin(const QString& path) const {
    Begun begun;
    SaveResult& result = begun.result;
    const QFileInfo target(path);
    // Paths such as "reports/" or an existing folder have no file part to replace.
    if (target.fileName().isEmpty() || target.isDir()) {
        result.failure = SaveFailure::Refused;
        result.description = QStringLiteral("\"%1\" is not a file name.").arg(path);
        return begun;
    }
    const QString folder = target.absolutePath();
    // The pattern matches the names made below, such as ".~Sales.AbC123.tmp" for "Sales.xlsx".
    RemoveStaleTemporaryFiles(folder, QStringLiteral(".~*.tmp"));

    // A unique name beside the target proves the folder can be written and keeps the rename
    // on one file system.
    begun.temporary = std::make_unique<QTemporaryFile>(
        QDir(folder).filePath(QStringLiteral(".~%1.XXXXXX.tmp").arg(target.completeBaseName())));
    QTemporaryFile& temporary = *begun.temporary;
    // Opening is what creates the file under a unique name, so failing here means the folder
    // refuses new files.
    if (!temporary.open()) {
        result.failure = SaveFailure::Refused;
        result.description = temporary.errorString();
        return begun;
    }
    // After open, fileName() returns the name with the XXXXXX filled in.
    begun.temporaryPath = temporary.fileName();
    // Readable like any other file the user saves (a temporary file starts private).
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ReadUser | QFileDevice::WriteUser |
                             QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // The file is closed so that libxlsxwriter can write it by path. It stays on disk until the
    // QTemporaryFile is destroyed or told to keep it.
    temporary.close();
    return begun;
}

// const, because it may run on prepare's thread while the caller holds the workbook. It reads the
// workbook and touches only the file at temporaryPath.
SaveResult XlsxWorkbook::write(const QString& temporaryPath) const {
    SaveResult result;
    const QByteArray temporaryName = QFile::encodeName(temporaryPath);
    lxw_workbook* workbook = workbook_new(temporaryName.constData());
    if (!workbook) {
        result.failure = SaveFailure::Other;
        result.description = QStringLiteral("The workbook could not be started.");
        return result;
    }
    const SheetSetup& page = setup();
    const QByteArray sheetName = page.name.toUtf8();
    lxw_worksheet* sheet =
        workbook_add_worksheet(workbook, page.name.isEmpty() ? nullptr : sheetName.constData());
    if (!sheet) {
        workbook_close(workbook);
        result.failure = SaveFailure::Other;
        result.description =
            QStringLiteral("The worksheet name \"%1\" was refused.").arg(page.name);
        return result;
    }
    Formats formats(workbook);

    if (landscape())
        worksheet_set_landscape(sheet);
    if (page.paper != PaperSize::Default)
        worksheet_set_paper(sheet, page.paper == PaperSize::A4 ? 9 : 1);
    if (page.fitToPageWidth)
        worksheet_fit_to_pages(sheet, 1, 0);
    // Rows count from 1 here and from 0 in libxlsxwriter. A range that starts below 1 or ends
    // before it starts is skipped.
    if (page.repeatFirstRow >= 1 && page.repeatLastRow >= page.repeatFirstRow)
        worksheet_repeat_rows(sheet, lxw_row_t(page.repeatFirstRow - 1),
                              lxw_row_t(page.repeatLastRow - 1));
    if (page.frozenRows > 0)
        worksheet_freeze_panes(sheet, lxw_row_t(page.frozenRows), 0);
    for (const auto& [column, width] : columnWidths())
        worksheet_set_column(sheet, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr);

    // Merged cells first; the first cell of each is then written with its value, the others
    // keep the merged look.
    auto coveredByMerge = [this](int row, int column) {
        // The test uses > for the first column, so the first cell of a merge is still written
        // below and supplies the merged cell's value.
        for (const Merge& m : merges())
            if (m.row == row && column > m.firstColumn && column <= m.lastColumn)
                return true;
        return false;
    };
    // Each range is laid down empty with the first cell's format, so every covered cell shows that
    // look.
    for (const Merge& m : merges()) {
        const Cell first = at(m.row, m.firstColumn);
        worksheet_merge_range(sheet, lxw_row_t(m.row - 1), lxw_col_t(m.firstColumn - 1),
                              lxw_row_t(m.row - 1), lxw_col_t(m.lastColumn - 1), "",
                              formats.of(first.style));
    }
    for (const auto& [position, cell] : cells()) {
        const auto [row, column] = position;
        // Positions below 1 have no place in a zero-based sheet and are dropped.
        if (row < 1 || column < 1 || coveredByMerge(row, column))
            continue;
        const lxw_row_t r = lxw_row_t(row - 1);
        const lxw_col_t c = lxw_col_t(column - 1);
        lxw_format* format = formats.of(cell.style);
        switch (cell.kind) {
            case CellKind::Text:
                worksheet_write_string(sheet, r, c, cell.text.toUtf8().constData(), format);
                break;
            case CellKind::Number:
                worksheet_write_number(sheet, r, c, cell.number, format);
                break;
            case CellKind::Formula:
                worksheet_write_formula_num(sheet, r, c,
                                            (QStringLiteral("=") + cell.text).toUtf8().constData(),
                                            format, cell.number);
                break;
            case CellKind::Empty:
                // A blank cell is only kept when it has a look of its own (a border, a fill).
                if (format)
                    worksheet_write_blank(sheet, r, c, format);
                break;
        }
    }
    const auto [selectedRow, selectedColumn] = selected();
    if (selectedRow >= 1 && selectedColumn >= 1)
        worksheet_set_selection(sheet, lxw_row_t(selectedRow - 1), lxw_col_t(selectedColumn - 1),
                                lxw_row_t(selectedRow - 1), lxw_col_t(selectedColumn - 1));

    // errno is cleared so that a value left by workbook_close can be told apart from an earlier
    // one, for example a full disk behind a generic zip error.
    errno = 0;
    const lxw_error error = workbook_close(workbook);
    const int closeErrno = errno;
    if (error != LXW_NO_ERROR) {
        result.failure = IsRefusal(error) ? SaveFailure::Refused : SaveFailure::Other;
        const QString reason = SystemReason(closeErrno);
        result.description = reason.isEmpty() ? QString::fromUtf8(lxw_strerror(error)) : reason;
        return result;
    }
    // The workbook must be whole on the medium before it takes the place of anything.
    QString syncError;
    if (!SyncFileToDisk(temporaryPath, &syncError)) {
        result.failure = SaveFailure::Other;
        result.description = syncError;
        return result;
    }
    // A file cut short on its way to the medium fails here even when the close and the sync
    // reported success.
    if (!IsCompleteZip(temporaryPath)) {
        result.failure = SaveFailure::Other;
        result.description = QStringLiteral("The workbook could not be written in full.");
        return result;
    }
    return result;
}

SaveResult XlsxWorkbook::finish(Begun& begun, const QString& path) const {
    SaveResult result;
    const QFileInfo target(path);
    const QByteArray temporaryName = QFile::encodeName(begun.temporaryPath);
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    // The temporary file lies in the target's folder, so the rename stays on one file system and
    // replaces the target in a single step. On failure the Begun still removes the temporary file,
    // and any existing target stays as it was.
    if (std::rename(temporaryName.constData(), targetName.constData()) != 0) {
        const int why = errno;
        result.failure = SaveFailure::Refused;
        result.description = QString::fromLocal8Bit(std::strerror(why));
        return result;
    }
    // Once the rename succeeds, the temporary name is gone, and the destructor must not try to
    // remove the file under that name.
    begun.temporary->setAutoRemove(false);
    // Its result is not checked, so the save counts as done once the rename has succeeded.
    SyncFolderOf(target.absoluteFilePath());
    return result;
}

}  // namespace qm::platform
