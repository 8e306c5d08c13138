#pragma once

#include "platform/printercanvas.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qm::platform {

// A sheet of paper in twips, upright: the whole sheet and the area a printer prints on.
struct RecordingPaper {
    int pageWidth = 11906;  // A4, less 1/6 inch at every edge
    int pageHeight = 16838;
    int printableWidth = 11424;
    int printableHeight = 16356;

    static RecordingPaper A4() { return {}; }
    static RecordingPaper Letter() { return {12240, 15840, 11760, 15360}; }
};

// A printer canvas that prints nothing and remembers every piece of text and every line with
// its page, position and font, for tests and for checking a layout without paper.
//
// Its font metric is fixed and needs no font files: every character is half the font size
// wide, a line is 2288/2048 of the font size high (Arial's ascent plus descent), and a tab
// column is Arial's average character width, 904/2048 of the font size.
class RecordingCanvas final : public PrinterCanvas {
public:
    struct Text {
        int page = 1;
        int x = 0;
        int y = 0;
        QString text;
        QString fontName;
        double fontSize = 0;
        bool bold = false;
        int colour = ColourBlack;
    };
    struct Line {
        int page = 1;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int thickness = 1;
    };

    explicit RecordingCanvas(QString deviceName = QStringLiteral("Recorder"),
                             RecordingPaper paper = RecordingPaper())
        : m_deviceName(std::move(deviceName)), m_paper(paper) {}

    QString deviceName() const override { return m_deviceName; }
    int orientation() const override { return m_orientation; }
    void setOrientation(int orientation) override { m_orientation = orientation; }
    int printCount() const override { return m_printCount; }
    void setPrintCount(int count) override { m_printCount = count; }

    int pageWidth() const override { return landscape() ? m_paper.pageHeight : m_paper.pageWidth; }
    int pageHeight() const override { return landscape() ? m_paper.pageWidth : m_paper.pageHeight; }
    int printableWidth() const override {
        return landscape() ? m_paper.printableHeight : m_paper.printableWidth;
    }
    int printableHeight() const override {
        return landscape() ? m_paper.printableWidth : m_paper.printableHeight;
    }

    int currentX() const override { return m_x; }
    int currentY() const override { return m_y; }
    void setCurrentX(int twips) override { m_x = twips; }
    void setCurrentY(int twips) override { m_y = twips; }

    QString fontName() const override { return m_fontName; }
    void setFontName(const QString& name) override { m_fontName = name; }
    double fontSize() const override { return m_fontSize; }
    void setFontSize(double points) override { m_fontSize = points; }
    bool bold() const override { return m_bold; }
    void setBold(bool bold) override { m_bold = bold; }
    int colour() const override { return m_colour; }
    void setColour(int rgb) override { m_colour = rgb; }

    int textWidth(const QString& text) const override {
        return int(text.size() * m_fontSize * 10.0 + 0.5);
    }
    int textHeight() const override { return int(m_fontSize * 20.0 * 2288.0 / 2048.0 + 0.5); }
    double tabColumnWidth() const override { return m_fontSize * 20.0 * ArialAverageCharWidthEm; }

    void print(const QString& text) override {
        texts.push_back(Text{m_page, m_x, m_y, text, m_fontName, m_fontSize, m_bold, m_colour});
        m_x += textWidth(text);
        m_output = true;
    }
    void endLine() override {
        m_x = 0;
        m_y += textHeight();
        ++lineEnds;
    }
    void drawLine(int x1, int y1, int x2, int y2, int thickness) override {
        lines.push_back(Line{m_page, x1, y1, x2, y2, thickness < 1 ? 1 : thickness});
        m_output = true;
    }
    void newPage() override {
        ++m_page;
        m_x = 0;
        m_y = 0;
    }
    int pageNumber() const override { return m_page; }
    bool hasOutput() const override { return m_output; }
    bool endDocument(QString* error = nullptr) override {
        if (!m_ended) {
            m_ended = true;
            ++documentsEnded;
        }
        return true;
    }

    bool ended() const { return m_ended; }

    // The texts of one page, in the order printed.
    QStringList textsOfPage(int page) const {
        QStringList result;
        for (const Text& t : texts)
            if (t.page == page)
                result << t.text;
        return result;
    }
    // The first piece printed with exactly this text, or null.
    const Text* find(const QString& text) const {
        for (const Text& t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }
    // The tab column a piece was printed at (the inverse of columnX).
    int columnOf(const Text& t) const {
        const double width = t.fontSize * 20.0 * ArialAverageCharWidthEm;
        return width > 0 ? int(t.x / width + 0.5) + 1 : 1;
    }

    std::vector<Text> texts;
    std::vector<Line> lines;
    int lineEnds = 0;
    int documentsEnded = 0;

private:
    bool landscape() const { return m_orientation == 2; }

    QString m_deviceName;
    RecordingPaper m_paper;
    int m_orientation = 1;
    int m_printCount = 1;
    int m_x = 0;
    int m_y = 0;
    QString m_fontName = QStringLiteral("Arial");
    double m_fontSize = 9;
    bool m_bold = false;
    int m_colour = ColourBlack;
    int m_page = 1;
    bool m_output = false;
    bool m_ended = false;
};

}  // namespace qm::platform
