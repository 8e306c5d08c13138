#pragma once

#include <QString>

namespace qm::platform {

// Colours are 0xRRGGBB.
constexpr int ColourBlack = 0x000000;

// The paper the printed reports go on, in the manner of a line printer with a pen: a current
// print position in twips (1/1440 inch) measured from the top left corner of the printable
// area, a current font, text placed at tab columns and ended by line breaks, and lines and
// boxes drawn in twips.
//
// A tab column is a character column of the current font: column n starts (n - 1) average
// character widths from the left edge of the printable area. The average character width is
// the one the print system reports for the font; for "Arial" it is 904/2048 of the font size
// whatever font stands in for Arial, so that column layouts keep their width.
//
// Changes of orientation and print count take effect for the pages not yet started.
class PrinterCanvas {
public:
    virtual ~PrinterCanvas() = default;

    // The device name of the printer ("PDF file" for a PDF file).
    virtual QString deviceName() const = 0;

    // 1 portrait, 2 landscape.
    virtual int orientation() const = 0;
    virtual void setOrientation(int orientation) = 0;
    // Copies of each page.
    virtual int printCount() const = 0;
    virtual void setPrintCount(int count) = 0;

    // Sizes in twips: the whole sheet and the area the printer can print on.
    virtual int pageWidth() const = 0;
    virtual int pageHeight() const = 0;
    virtual int printableWidth() const = 0;
    virtual int printableHeight() const = 0;

    virtual int currentX() const = 0;
    virtual int currentY() const = 0;
    virtual void setCurrentX(int twips) = 0;
    virtual void setCurrentY(int twips) = 0;

    virtual QString fontName() const = 0;
    virtual void setFontName(const QString& name) = 0;
    virtual double fontSize() const = 0;  // points
    virtual void setFontSize(double points) = 0;
    virtual bool bold() const = 0;
    virtual void setBold(bool bold) = 0;
    virtual int colour() const = 0;  // 0xRRGGBB
    virtual void setColour(int rgb) = 0;

    // Width of the text in the current font, in twips.
    virtual int textWidth(const QString& text) const = 0;
    // Height of one line of the current font, in twips: what a line break advances.
    virtual int textHeight() const = 0;
    // Width of one tab column of the current font, in twips.
    virtual double tabColumnWidth() const = 0;

    // Prints the text at the current position; the position moves to the end of the text.
    virtual void print(const QString& text) = 0;
    // Moves to tab column `column` (1 is the left edge; lower values count as 1) of the current
    // line and prints the text there. Text that reaches over an earlier piece is not moved.
    void printAt(int column, const QString& text) {
        setCurrentX(columnX(column));
        print(text);
    }
    // The x of a tab column in twips.
    int columnX(int column) const {
        return column <= 1 ? 0 : int((column - 1) * tabColumnWidth() + 0.5);
    }
    // Ends the line: back to the left edge, down by the height of the current font.
    virtual void endLine() = 0;

    // A straight line between two points in twips, `thickness` printer line widths thick
    // (values below 1 count as 1).
    virtual void drawLine(int x1, int y1, int x2, int y2, int thickness) = 0;
    // The outline of a rectangle.
    void drawBox(int x, int y, int width, int height, int thickness) {
        drawLine(x, y, x + width, y, thickness);
        drawLine(x + width, y, x + width, y + height, thickness);
        drawLine(x + width, y + height, x, y + height, thickness);
        drawLine(x, y + height, x, y, thickness);
    }

    // Starts a new page; the position goes back to the top left corner.
    virtual void newPage() = 0;
    // The number of the current page, 1 for the first one.
    virtual int pageNumber() const = 0;
    // Whether anything has been printed or drawn yet.
    virtual bool hasOutput() const = 0;
    // Ends the document and hands it to the printer (or writes the file). False, with the
    // reason in *error, when the printer or the file refused it. Later calls do nothing.
    virtual bool endDocument(QString* error = nullptr) = 0;
};

// Average character width of Arial as the print system reports it, in font units of 2048
// to the em.
constexpr double ArialAverageCharWidthEm = 904.0 / 2048.0;

}  // namespace qm::platform
