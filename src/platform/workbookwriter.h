#pragma once

#include <QString>
#include <map>
#include <utility>
#include <vector>

namespace qm::platform {

enum class CellKind { Empty, Text, Number };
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
    QString text;
    double number = 0;
    CellStyle style;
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
    std::pair<int, int> selected() const { return m_selected; }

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

protected:
    Cell& cell(int row, int column) { return m_cells[{row, column}]; }

private:
    std::map<std::pair<int, int>, Cell> m_cells;
    std::vector<Merge> m_merges;
    std::map<int, double> m_columnWidths;
    bool m_landscape = false;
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
