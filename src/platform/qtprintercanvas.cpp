#include "platform/qtprintercanvas.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace qm::platform {

namespace {

constexpr double TwipsPerInch = 1440.0;
constexpr double LineWidthsPerInch = 600.0;
// The edge of a PDF page that stays unprinted, as on an office laser printer: 1/6 inch.
constexpr double PdfMarginPoints = 12.0;

QFont ReportFont(const QString& family, double points, bool bold) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    // Positions are worked out in twips; the glyphs must not be moved to whole pixels.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

}  // namespace

QtPrinterCanvas::QtPrinterCanvas() : m_font(ReportFont(QStringLiteral("Arial"), 9, false)) {}

QtPrinterCanvas::~QtPrinterCanvas() {
    // A document left unended is abandoned: a PDF file is not written, a printer job is
    // ended so the spooler is not left waiting.
    if (m_printer && m_started && !m_ended)
        m_printer->abort();
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_pdf.reset();
    if (m_file)
        m_file->cancel();
}

std::unique_ptr<QtPrinterCanvas> QtPrinterCanvas::openPrinter(const QString& name, QString* error) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull()) {
        if (error)
            *error = QStringLiteral("There is no printer named \"%1\".").arg(name);
        return nullptr;
    }
    std::unique_ptr<QtPrinterCanvas> canvas(new QtPrinterCanvas);
    canvas->m_printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    canvas->m_printer->setFullPage(false);
    canvas->m_printer->setDocName(QStringLiteral("Quillmere"));
    canvas->m_deviceName = name;
    return canvas;
}

std::unique_ptr<QtPrinterCanvas> QtPrinterCanvas::openPdf(const QString& path, QString* error,
                                                          QPageSize::PageSizeId paper) {
    std::unique_ptr<QtPrinterCanvas> canvas(new QtPrinterCanvas);
    canvas->m_file = std::make_unique<SafeFile>(path);
    if (!canvas->m_file->open(error))
        return nullptr;
    // The pages are gathered in memory and go into the save file when the document ends.
    canvas->m_buffer = std::make_unique<QBuffer>();
    canvas->m_buffer->open(QIODevice::WriteOnly);
    canvas->m_pdf = std::make_unique<QPdfWriter>(canvas->m_buffer.get());
    canvas->m_pdf->setResolution(1200);
    canvas->m_pdf->setCreator(QStringLiteral("Quillmere"));
    canvas->m_pdf->setTitle(QFileInfo(path).completeBaseName());
    canvas->m_pdf->setPageLayout(
        QPageLayout(QPageSize(paper), QPageLayout::Portrait,
                    QMarginsF(PdfMarginPoints, PdfMarginPoints, PdfMarginPoints, PdfMarginPoints),
                    QPageLayout::Point));
    canvas->m_deviceName = QStringLiteral("PDF file");
    return canvas;
}

QPagedPaintDevice* QtPrinterCanvas::device() const {
    if (m_printer)
        return m_printer.get();
    return m_pdf.get();
}

double QtPrinterCanvas::toDevice(double twips) const {
    return twips * device()->logicalDpiX() / TwipsPerInch;
}

double QtPrinterCanvas::toTwips(double deviceUnits) const {
    return deviceUnits * TwipsPerInch / device()->logicalDpiX();
}

void QtPrinterCanvas::setOrientation(int orientation) {
    m_orientation = orientation == 2 ? 2 : 1;
    device()->setPageOrientation(m_orientation == 2 ? QPageLayout::Landscape
                                                    : QPageLayout::Portrait);
}

void QtPrinterCanvas::setPrintCount(int count) {
    m_printCount = count < 1 ? 1 : count;
    // Copies are the print system's business and must be asked for before the job starts;
    // a PDF file holds one copy.
    if (m_printer && !m_started)
        m_printer->setCopyCount(m_printCount);
}

int QtPrinterCanvas::pageWidth() const {
    return qRound(device()->pageLayout().fullRectPoints().width() * 20.0);
}

int QtPrinterCanvas::pageHeight() const {
    return qRound(device()->pageLayout().fullRectPoints().height() * 20.0);
}

int QtPrinterCanvas::printableWidth() const {
    return qRound(device()->pageLayout().paintRectPoints().width() * 20.0);
}

int QtPrinterCanvas::printableHeight() const {
    return qRound(device()->pageLayout().paintRectPoints().height() * 20.0);
}

void QtPrinterCanvas::setFontName(const QString& name) {
    m_font = ReportFont(name, m_font.pointSizeF(), m_font.bold());
}

void QtPrinterCanvas::setFontSize(double points) {
    if (points > 0)
        m_font.setPointSizeF(points);
}

void QtPrinterCanvas::setBold(bool bold) {
    m_font.setBold(bold);
}

QtPrinterCanvas::Measured& QtPrinterCanvas::measured() const {
    const int dpi = device()->logicalDpiX();
    const auto known = std::find_if(m_measured.begin(), m_measured.end(), [&](const auto& m) {
        return m.dpi == dpi && m.font == m_font;
    });
    if (known != m_measured.end())
        return *known;
    const QFontMetricsF metrics(m_font, device());
    return m_measured.emplace_back(
        Measured{m_font, dpi, qRound(toTwips(metrics.height())), metrics.ascent(), {}});
}

int QtPrinterCanvas::textWidth(const QString& text) const {
    // Enough for any report's distinct texts; beyond it texts are measured each time.
    constexpr qsizetype MostKept = 100000;
    Measured& known = measured();
    if (const auto it = known.widths.constFind(text); it != known.widths.cend())
        return *it;
    const QFontMetricsF metrics(m_font, device());
    const int width = qRound(toTwips(metrics.horizontalAdvance(text)));
    if (known.widths.size() < MostKept)
        known.widths.insert(text, width);
    return width;
}

int QtPrinterCanvas::textHeight() const {
    return measured().height;
}

double QtPrinterCanvas::tabColumnWidth() const {
    // The fonts that stand in for Arial here have the same glyph widths but report a wider
    // average; the columns keep Arial's.
    if (m_font.family().compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return m_font.pointSizeF() * 20.0 * ArialAverageCharWidthEm;
    const QFontMetricsF metrics(m_font, device());
    return toTwips(metrics.averageCharWidth());
}

bool QtPrinterCanvas::begin() {
    if (m_started)
        return m_painter && m_painter->isActive();
    if (m_ended)
        return false;
    m_started = true;
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(device())) {
        m_failed = true;
        return false;
    }
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    return true;
}

void QtPrinterCanvas::print(const QString& text) {
    if (begin() && !text.isEmpty()) {
        m_painter->setFont(m_font);
        m_painter->setPen(QColor::fromRgb(QRgb(m_colour)));
        // The position is the top of the text, as on a line printer.
        m_painter->drawText(QPointF(toDevice(m_x), toDevice(m_y) + measured().ascent), text);
    }
    m_x += textWidth(text);
}

void QtPrinterCanvas::endLine() {
    m_x = 0;
    m_y += textHeight();
}

void QtPrinterCanvas::drawLine(int x1, int y1, int x2, int y2, int thickness) {
    if (!begin())
        return;
    const double width =
        (thickness < 1 ? 1 : thickness) * device()->logicalDpiX() / LineWidthsPerInch;
    QPen pen(QColor::fromRgb(QRgb(m_colour)));
    pen.setWidthF(width);
    pen.setCapStyle(Qt::SquareCap);
    m_painter->setPen(pen);
    m_painter->drawLine(QPointF(toDevice(x1), toDevice(y1)), QPointF(toDevice(x2), toDevice(y2)));
}

void QtPrinterCanvas::newPage() {
    // A page break on an empty first page keeps that page, as paper would.
    if (begin())
        device()->newPage();
    ++m_page;
    m_x = 0;
    m_y = 0;
}

bool QtPrinterCanvas::endDocument(QString* error) {
    if (m_ended)
        return !m_failed;
    m_ended = true;
    if (!m_started) {
        // Nothing was printed: no job, no file.
        if (m_file)
            m_file->cancel();
        return true;
    }
    bool ok = !m_failed && m_painter && m_painter->end();
    QString why;
    if (m_printer && m_printer->printerState() == QPrinter::Error) {
        ok = false;
        why = QStringLiteral("The printer \"%1\" refused the document.").arg(m_deviceName);
    }
    if (m_file) {
        const QByteArray bytes = m_buffer->data();
        if (ok) {
            m_file->write(bytes);
            if (!m_file->commit(&why))
                ok = false;
        } else {
            m_file->cancel();
        }
        if (!ok && why.isEmpty())
            why = QStringLiteral("The PDF file could not be written.");
    }
    if (!ok && why.isEmpty())
        why = QStringLiteral("The printer could not print the document.");
    m_failed = !ok;
    if (!ok && error)
        *error = why;
    return ok;
}

}  // namespace qm::platform
