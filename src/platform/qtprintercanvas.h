#pragma once

#include "platform/printercanvas.h"
#include "platform/safefile.h"

#include <QFont>
#include <QHash>
#include <QPageSize>
#include <QString>
#include <memory>
#include <vector>

class QBuffer;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QPdfWriter;

namespace qm::platform {

// The printer canvas on Qt's paint devices: a printer of the print system (CUPS), chosen by
// its device name, or a PDF file. Pages are painted at 1200 dots per inch, so fonts keep the
// sizes asked for. One printer line width (the thickness of lines and boxes) is 1/600 inch.
//
// A PDF file is written through a save file: it appears whole when the document ends, and an
// existing file of that name stays untouched until then (and for good when the document
// fails). Printing starts with the first text or line; a document with nothing on it sends
// nothing to the printer and writes no file.
class QtPrinterCanvas final : public PrinterCanvas {
public:
    ~QtPrinterCanvas() override;

    // The printer of the print system with this device name; nothing (and *error says why)
    // when there is no such printer.
    static std::unique_ptr<QtPrinterCanvas> openPrinter(const QString& name, QString* error);
    // A PDF file on paper of the given size; nothing when the file cannot be created.
    static std::unique_ptr<QtPrinterCanvas> openPdf(const QString& path, QString* error,
                                                    QPageSize::PageSizeId paper = QPageSize::A4);

    QString deviceName() const override { return m_deviceName; }
    int orientation() const override { return m_orientation; }
    void setOrientation(int orientation) override;
    int printCount() const override { return m_printCount; }
    void setPrintCount(int count) override;

    int pageWidth() const override;
    int pageHeight() const override;
    int printableWidth() const override;
    int printableHeight() const override;

    int currentX() const override { return m_x; }
    int currentY() const override { return m_y; }
    void setCurrentX(int twips) override { m_x = twips; }
    void setCurrentY(int twips) override { m_y = twips; }

    QString fontName() const override { return m_font.family(); }
    void setFontName(const QString& name) override;
    double fontSize() const override { return m_font.pointSizeF(); }
    void setFontSize(double points) override;
    bool bold() const override { return m_font.bold(); }
    void setBold(bool bold) override;
    int colour() const override { return m_colour; }
    void setColour(int rgb) override { m_colour = rgb & 0xFFFFFF; }

    int textWidth(const QString& text) const override;
    int textHeight() const override;
    double tabColumnWidth() const override;

    void print(const QString& text) override;
    void endLine() override;
    void drawLine(int x1, int y1, int x2, int y2, int thickness) override;
    void newPage() override;
    int pageNumber() const override { return m_page; }
    bool hasOutput() const override { return m_started; }
    bool endDocument(QString* error = nullptr) override;

private:
    QtPrinterCanvas();
    QPagedPaintDevice* device() const;
    bool begin();
    double toDevice(double twips) const;
    double toTwips(double deviceUnits) const;

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<SafeFile> m_file;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QPdfWriter> m_pdf;
    std::unique_ptr<QPainter> m_painter;
    QString m_deviceName;
    QFont m_font;
    // What is already measured, per font and resolution: a report measures the same texts
    // again and again (columns are fitted, then printed), and measuring shapes the text.
    struct Measured {
        QFont font;
        int dpi = 0;
        int height = 0;       // twips
        double ascent = 0.0;  // device units
        QHash<QString, int> widths;
    };
    // The measures of the current font.
    Measured& measured() const;
    mutable std::vector<Measured> m_measured;
    int m_colour = ColourBlack;
    int m_orientation = 1;
    int m_printCount = 1;
    int m_x = 0;
    int m_y = 0;
    int m_page = 1;
    bool m_started = false;
    bool m_ended = false;
    bool m_failed = false;
};

}  // namespace qm::platform
