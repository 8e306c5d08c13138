#pragma once

#include <QDate>
#include <QString>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace qm::platform {

// A formula cell keeps its text without the leading "=" and the value it evaluates to, so a
// reader that does not calculate still sees the figure.
enum class CellKind { Empty, Text, Number, Formula };
enum class PaperSize { Default, A4, Letter };
enum class HAlign { General, Left, Centre, Right };
enum class BorderStyle { None, Thin, Double };

// How one cell looks. Colours are 0xRRGGBB, -1 for the sheet's default.
struct CellStyle {
    QString fontName;     // empty: the sheet's default font
    double fontSize = 0;  // 0: the default size
    bool bold = false;
    int fontColour = -1;
    int fillColour = -1;
    QString numberFormat;  // Excel's number format text; empty: General
    HAlign align = HAlign::General;
    BorderStyle top = BorderStyle::None;
    BorderStyle bottom = BorderStyle::None;
    BorderStyle left = BorderStyle::None;
    BorderStyle right = BorderStyle::None;

    bool operator==(const CellStyle&) const = default;
    bool hasBorder() const {
        return top != BorderStyle::None || bottom != BorderStyle::None ||
               left != BorderStyle::None || right != BorderStyle::None;
    }
};

struct Cell {
    CellKind kind = CellKind::Empty;
    QString text;       // the text, or the formula
    double number = 0;  // the number, or the formula's value
    CellStyle style;
};

// How the worksheet prints and opens: paper, fitting, rows repeated on every page and the rows
// kept in view while the rest scrolls.
struct SheetSetup {
    QString name;  // empty: the spreadsheet's own ("Sheet1")
    PaperSize paper = PaperSize::Default;
    bool fitToPageWidth = false;
    int repeatFirstRow = 0;  // 0: no repeated rows
    int repeatLastRow = 0;
    int frozenRows = 0;  // rows above the scrolling part
};

// Where a save went wrong.
enum class SaveFailure {
    None,
    Refused,  // the file could not be created or replaced (folder, permissions, file in use)
    Other     // anything else; the description says what
};

struct SaveResult {
    SaveFailure failure = SaveFailure::None;
    QString description;
    bool ok() const { return failure == SaveFailure::None; }
};

// One worksheet held in memory the way a spreadsheet program holds it while a report is
// written: cells are set and restyled one property at a time, in any order, and the whole
// workbook is written when it is saved. Rows and columns count from 1 ("A" is column 1).
//
// Implementations differ only in how they save.
class WorkbookWriter {
public:
    virtual ~WorkbookWriter() = default;

    // Writes the workbook to the path. The file appears whole or not at all: on failure a file
    // already at the path stays as it was.
    virtual SaveResult save(const QString& path) = 0;

    // Begins writing the workbook for a save to `path` while the caller goes on, where the
    // implementation can: nothing takes the place of any file before save(path), and a
    // workbook destroyed without that save leaves nothing behind. The workbook (its cells,
    // its look, the selected cell) must not change after this. By default nothing is begun.
    virtual void prepare(const QString& path) { Q_UNUSED(path); }
    // Whether a save to `path` has been begun by prepare.
    virtual bool preparedFor(const QString& path) const {
        Q_UNUSED(path);
        return false;
    }
    // Waits for and drops a save begun by prepare; the workbook may change again.
    virtual void forgetPrepared() {}

    // Values. A text that must stay text (a date, a number with leading zeros) is written with
    // setTextKept: the cell gets the text number format "@".
    void setText(int row, int column, const QString& text) {
        Cell& c = cell(row, column);
        c.kind = CellKind::Text;
        c.text = text;
    }
    void setTextKept(int row, int column, const QString& text) {
        setText(row, column, text);
        cell(row, column).style.numberFormat = QStringLiteral("@");
    }
    void setNumber(int row, int column, double value) {
        Cell& c = cell(row, column);
        c.kind = CellKind::Number;
        c.number = value;
        c.text.clear();
    }
    // A formula ("SUM(E5:E9)", no leading "=") with the value it evaluates to.
    void setFormula(int row, int column, const QString& formula, double value) {
        Cell& c = cell(row, column);
        c.kind = CellKind::Formula;
        c.text = formula;
        c.number = value;
    }
    // A real date: the spreadsheet's day number, shown in the given date format.
    void setDate(int row, int column, const QDate& date, const QString& format) {
        setNumber(row, column, double(DaySerial(date)));
        cell(row, column).style.numberFormat = format;
    }

    // Properties of one cell; a cell that gets only properties stays blank but keeps them
    // (a border under an empty cell is drawn).
    void setFontName(int row, int column, const QString& name) {
        cell(row, column).style.fontName = name;
    }
    void setFontSize(int row, int column, double size) { cell(row, column).style.fontSize = size; }
    void setBold(int row, int column, bool bold) { cell(row, column).style.bold = bold; }
    void setFontColour(int row, int column, int rgb) { cell(row, column).style.fontColour = rgb; }
    void setFillColour(int row, int column, int rgb) { cell(row, column).style.fillColour = rgb; }
    void setNumberFormat(int row, int column, const QString& format) {
        cell(row, column).style.numberFormat = format;
    }
    void setAlignment(int row, int column, HAlign align) { cell(row, column).style.align = align; }
    void setBottomBorder(int row, int column, BorderStyle style) {
        cell(row, column).style.bottom = style;
    }
    void setTopBorder(int row, int column, BorderStyle style) {
        cell(row, column).style.top = style;
    }
    void setLeftBorder(int row, int column, BorderStyle style) {
        cell(row, column).style.left = style;
    }
    void setRightBorder(int row, int column, BorderStyle style) {
        cell(row, column).style.right = style;
    }

    // Merges the cells of one row from firstColumn to lastColumn (the same column merges
    // nothing). The first cell's value and look stand for the merged cell.
    void merge(int row, int firstColumn, int lastColumn) {
        if (lastColumn < firstColumn)
            std::swap(firstColumn, lastColumn);
        if (lastColumn == firstColumn)
            return;
        for (const Merge& m : m_merges)
            if (m.row == row && m.firstColumn == firstColumn && m.lastColumn == lastColumn)
                return;
        m_merges.push_back(Merge{row, firstColumn, lastColumn});
    }
    void setColumnWidth(int column, double width) { m_columnWidths[column] = width; }
    void setLandscape(bool landscape) { m_landscape = landscape; }
    // The worksheet's name, made acceptable to spreadsheet programs (SafeSheetName).
    void setSheetName(const QString& name) { m_setup.name = SafeSheetName(name); }
    void setPaper(PaperSize paper) { m_setup.paper = paper; }
    void setFitToPageWidth(bool fit) { m_setup.fitToPageWidth = fit; }
    void setRepeatedRows(int firstRow, int lastRow) {
        m_setup.repeatFirstRow = firstRow;
        m_setup.repeatLastRow = lastRow;
    }
    // Keeps the rows above `row` in view while the rest scrolls.
    void freezeRowsAbove(int row) { m_setup.frozenRows = row > 1 ? row - 1 : 0; }
    // The cell that is selected when the workbook is opened.
    void select(int row, int column) { m_selected = {row, column}; }

    // Reading back.
    struct Merge {
        int row = 0;
        int firstColumn = 0;
        int lastColumn = 0;
    };
    const std::map<std::pair<int, int>, Cell>& cells() const { return m_cells; }
    Cell at(int row, int column) const {
        const auto it = m_cells.find({row, column});
        return it == m_cells.end() ? Cell{} : it->second;
    }
    const std::vector<Merge>& merges() const { return m_merges; }
    const std::map<int, double>& columnWidths() const { return m_columnWidths; }
    bool landscape() const { return m_landscape; }
    const SheetSetup& setup() const { return m_setup; }
    std::pair<int, int> selected() const { return m_selected; }

    // Widens the columns to the longest value shown in rows fromRow..toRow (the text, or the
    // number as its format shows it); a column keeps its width when that is wider already.
    // Cells inside merged ranges and cells `skip` names (a text that may run on into empty
    // neighbours) do not count.
    template <typename Skip>
    void fitColumnWidths(int fromRow, int toRow, Skip skip) {
        std::map<int, double> widths;
        for (const auto& [position, c] : m_cells) {
            const auto [row, column] = position;
            if (row < fromRow || row > toRow || c.kind == CellKind::Empty || skip(row, column))
                continue;
            bool merged = false;
            for (const Merge& m : m_merges)
                merged =
                    merged || (m.row == row && column >= m.firstColumn && column <= m.lastColumn);
            if (merged)
                continue;
            const double chars = double(ShownText(c).size()) * (c.style.bold ? 1.1 : 1.0) + 2;
            widths[column] = std::max(widths[column], chars);
        }
        for (const auto& [column, width] : widths)
            if (width > m_columnWidths[column])
                m_columnWidths[column] = width;
    }
    // About what a cell shows: its text, or its number in the cell's number format (money
    // formats with thousands separators and two places, date formats as ten characters).
    static QString ShownText(const Cell& c) {
        if (c.kind == CellKind::Text)
            return c.text;
        const QString& format = c.style.numberFormat;
        if (format.contains(QLatin1String("yy")))
            return QStringLiteral("00/00/0000");
        if (format.contains(QLatin1String("0.00"))) {
            QString digits = QString::number(std::abs(c.number), 'f', 2);
            for (qsizetype at = digits.indexOf(u'.') - 3; at > 0; at -= 3) digits.insert(at, u',');
            if (format.contains(u'$'))
                digits.prepend(u'$');
            if (c.number < 0)
                digits.prepend(u'-');
            if (format.contains(u'%'))
                return QString::number(c.number * 100, 'f', 2) + u'%';
            return digits;
        }
        return QString::number(c.number, 'g', 15);
    }

    // Column letters to number and back: "A" 1, "Z" 26, "AA" 27. Anything not a letter gives 0.
    static int ColumnNumber(const QString& letters) {
        int n = 0;
        for (const QChar ch : letters) {
            const char16_t u = ch.toUpper().unicode();
            if (u < u'A' || u > u'Z')
                return 0;
            n = n * 26 + (u - u'A' + 1);
        }
        return n;
    }
    static QString ColumnLetters(int column) {
        QString letters;
        while (column > 0) {
            const int d = (column - 1) % 26;
            letters.prepend(QChar(u'A' + d));
            column = (column - 1) / 26;
        }
        return letters;
    }

    // The day number of a date as spreadsheets count them (1900 date system: 1 January 1900
    // is 1, 1 March 1900 is 61).
    static qint64 DaySerial(const QDate& date) { return QDate(1899, 12, 30).daysTo(date); }
    // A sheet name spreadsheet programs accept: the characters []:*?/\ become "-", leading
    // and trailing apostrophes and blanks go, at most 31 characters; "Sheet1" when nothing is
    // left.
    static QString SafeSheetName(const QString& name) {
        QString safe;
        for (const QChar ch : name)
            safe += QStringLiteral("[]:*?/\\").contains(ch) || ch < QChar(0x20) ? QChar(u'-') : ch;
        while (!safe.isEmpty() && (safe.front() == u'\'' || safe.front() == u' '))
            safe.remove(0, 1);
        safe.truncate(31);
        while (!safe.isEmpty() && (safe.back() == u'\'' || safe.back() == u' ')) safe.chop(1);
        return safe.isEmpty() ? QStringLiteral("Sheet1") : safe;
    }

protected:
    // A cell is usually given several properties one after the other: the last one found is
    // kept at hand.
    Cell& cell(int row, int column) {
        const std::pair<int, int> position{row, column};
        if (!m_last.cell || m_last.position != position) {
            m_last.cell = &m_cells[position];
            m_last.position = position;
        }
        return *m_last.cell;
    }

private:
    // The cell found last (cells are never removed, so it stays valid); a copied workbook
    // starts without one.
    struct LastCell {
        std::pair<int, int> position;
        Cell* cell = nullptr;
        LastCell() = default;
        LastCell(const LastCell&) {}
        LastCell& operator=(const LastCell&) {
            cell = nullptr;
            return *this;
        }
    };

    std::map<std::pair<int, int>, Cell> m_cells;
    LastCell m_last;
    std::vector<Merge> m_merges;
    std::map<int, double> m_columnWidths;
    bool m_landscape = false;
    SheetSetup m_setup;
    std::pair<int, int> m_selected{1, 1};
};

// A workbook that is never written to disk: tests read what the program put in it. Its save
// records the path and fails when told to.
class RecordingWorkbook final : public WorkbookWriter {
public:
    SaveResult save(const QString& path) override {
        savedPaths.push_back(path);
        return nextSave;
    }

    std::vector<QString> savedPaths;
    SaveResult nextSave;
};

}  // namespace qm::platform
