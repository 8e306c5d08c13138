/*
 * Checks QtPrinterCanvas by writing PDF files and reading them back with pdftotext, pdfinfo and
 * pdftoppm through RunTool. The canvas measures in twips, 20 to the point, and places text with
 * printAt at 1-based tab columns. The tests expect each column to be Arial's average character
 * width at the current size, and the text to sit 12 points in from the page edge. A canvas is
 * opened with OpenPdf, given a font, and fed with printAt, print, endLine, newPage and drawBox.
 * endDocument then writes the whole file, and Words turns the word boxes pdftotext reports into
 * page and position checks. The last test checks that PrinterCatalog gives the same printer names
 * whether asked ahead on another thread or asked now.
 */
#include "fakes/filesizelimit.h"
#include "platform/qtprintercanvas.h"
#include "platform/qtprinters.h"
#include "platform/readback.h"
#include "shell/settings.h"
#include "statements/layout.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <thread>

using qm::platform::ArialAverageCharWidthEm;
using qm::platform::QtPrinterCanvas;
using qm::testing::RunTool;

namespace {

// Expected xMin of a word printed at column 1; later columns add whole tab widths to it.
constexpr double MarginPoints = 12.0;  // the PDF page's unprinted edge

// Fails the calling test with the canvas's own error text when openPdf returns null, but still
// returns that null so callers can stop with ASSERT_TRUE.
std::unique_ptr<QtPrinterCanvas> OpenPdf(const QString& path,
                                         QPageSize::PageSizeId paper = QPageSize::A4) {
    QString error;
    auto canvas = QtPrinterCanvas::openPdf(path, &error, paper);
    EXPECT_TRUE(canvas) << error.toStdString();
    return canvas;
}

// One word's bounding box in PDF points as pdftotext reports it, plus the 1-based page it was
// found on.
struct Word {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int page = 0;
};

// Every word of the PDF with its box in points, read back by pdftotext.
std::multimap<QString, Word> Words(const QString& pdf) {
    bool ok = false;
    // pdftotext -bbox writes HTML with one <page> element per page and one <word> element per
    // line, each holding its box; "-" sends it to standard output.
    const QString html = RunTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}, &ok);
    EXPECT_TRUE(ok) << html.toStdString();
    std::multimap<QString, Word> words;
    static const QRegularExpression pageRe(QStringLiteral("<page "));
    // Needs the four coordinates in the order xMin, yMin, xMax, yMax; a word line in any other
    // form is skipped.
    static const QRegularExpression wordRe(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    // Starts at 0 and is raised on each "<page " line, so words on the first page get 1.
    int page = 0;
    for (const QString& line : html.split(QLatin1Char('\n'))) {
        if (line.contains(pageRe))
            ++page;
        const auto m = wordRe.match(line);
        // Keyed by the word's text; a word that appears twice keeps both entries.
        if (m.hasMatch())
            words.emplace(m.captured(5),
                          Word{m.captured(1).toDouble(), m.captured(2).toDouble(),
                               m.captured(3).toDouble(), m.captured(4).toDouble(), page});
    }
    return words;
}

}  // namespace

// At 20 twips per point the tab width is size × 20 × 904/2048 twips; at 9 points that is 180 ×
// 0.4414 ≈ 79.45 twips, or about 1.40 mm, as checked below.
TEST(QtPrinterCanvas, TabColumnIsArialsAverageCharacterWidthAtEverySize) {
    QTemporaryDir dir;
    auto canvas = OpenPdf(dir.filePath(QStringLiteral("t.pdf")));
    ASSERT_TRUE(canvas);
    for (const double size : {8.0, 9.0, 10.0, 11.0, 12.0}) {
        canvas->setFontSize(size);
        EXPECT_NEAR(canvas->tabColumnWidth(), size * 20 * 904.0 / 2048.0, 1e-9) << size;
    }
    canvas->setFontSize(9);
    // 1.40 mm at 9 points, not the ~0.58 em the stand-in font reports as its average.
    EXPECT_NEAR(canvas->tabColumnWidth() / 1440.0 * 25.4, 1.40, 0.005);
    // Columns are 1-based: column 1 starts at x 0, and column 0 is clamped to the same place.
    EXPECT_EQ(canvas->columnX(1), 0);
    EXPECT_EQ(canvas->columnX(0), 0);
    // Column 11 lies ten tab widths from column 1, rounded to whole twips.
    EXPECT_EQ(canvas->columnX(11), qRound(10 * 9 * 20 * ArialAverageCharWidthEm));
}

TEST(QtPrinterCanvas, ArialStandInKeepsArialsGlyphWidths) {
    QTemporaryDir dir;
    auto canvas = OpenPdf(dir.filePath(QStringLiteral("t.pdf")));
    ASSERT_TRUE(canvas);
    canvas->setFontName(QStringLiteral("Arial"));
    canvas->setFontSize(9);
    // Arial's digits are 1139/2048 em wide and its blank half that: the money formatter pads
    // with two blanks per missing digit.
    const int digits = canvas->textWidth(QString(10, QLatin1Char('0')));
    // Ten digits at 9 points are 1800 × 1139/2048 ≈ 1001 twips, give or take 3 for rounding.
    EXPECT_NEAR(digits, 10 * 9 * 20 * 1139.0 / 2048.0, 3);
    EXPECT_NEAR(canvas->textWidth(QString(20, QLatin1Char(' '))), digits, 3);
    // A line is Arial's ascent plus descent.
    EXPECT_NEAR(canvas->textHeight(), 9 * 20 * 2288.0 / 2048.0, 2);
    EXPECT_DOUBLE_EQ(canvas->fontSize(), 9.0);
}

// Widths are kept once measured: a text measured again in another size, weight or font gets
// that font's width, and the first font's width again when it comes back.
TEST(QtPrinterCanvas, TextMeasuredAgainInAnotherFontTakesThatFontsWidth) {
    QTemporaryDir dir;
    auto canvas = OpenPdf(dir.filePath(QStringLiteral("t.pdf")));
    ASSERT_TRUE(canvas);
    const QString text = QStringLiteral("Invoice Totals 1,234.56");
    canvas->setFontName(QStringLiteral("Arial"));
    canvas->setFontSize(9);
    // The first measurement, in plain 9-point Arial, is the reference that the later measurements
    // are compared with.
    const int plain = canvas->textWidth(text);
    canvas->setBold(true);
    const int bold = canvas->textWidth(text);
    canvas->setBold(false);
    canvas->setFontSize(18);
    const int large = canvas->textWidth(text);
    canvas->setFontSize(9);
    canvas->setFontName(QStringLiteral("Courier New"));
    const int fixed = canvas->textWidth(text);
    EXPECT_GT(bold, plain);
    // Twice the size gives twice the width, within 2 twips of rounding.
    EXPECT_NEAR(large, 2 * plain, 2);
    EXPECT_NE(fixed, plain);
    canvas->setFontName(QStringLiteral("Arial"));
    // Back in the first font the width must be exactly the first integer, not merely close to it.
    EXPECT_EQ(canvas->textWidth(text), plain);
    canvas->setBold(true);
    EXPECT_EQ(canvas->textWidth(text), bold);
}

// Each case prints two lines and a box on page one and a word on page two. The finished PDF is
// then checked for its page count and paper size, the order of the columns, word positions, font
// height and line spacing.
TEST(QtPrinterCanvas, PdfHasThePaperSizeAndTextAtItsColumns) {
    struct Case {
        QPageSize::PageSizeId paper;
        const char* size;
    };
    for (const Case& c : {Case{QPageSize::A4, "595 x 842 pts (A4)"},
                          Case{QPageSize::Letter, "612 x 792 pts (letter)"}}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("statement.pdf"));
        auto canvas = OpenPdf(path, c.paper);
        ASSERT_TRUE(canvas);
        canvas->setFontName(QStringLiteral("Arial"));
        canvas->setFontSize(9);
        // Columns 3, 43 and 128 put the three words far apart on one line, so pdftotext -layout
        // keeps them in that order with blanks between.
        canvas->printAt(3, QStringLiteral("DATE"));
        canvas->printAt(43, QStringLiteral("CHARGES"));
        canvas->printAt(128, QStringLiteral("REMIT"));
        canvas->endLine();
        // The Y after one endLine is one line height, because the first line starts at Y 0.
        const int secondLineY = canvas->currentY();
        canvas->printAt(3, QStringLiteral("Second"));
        canvas->endLine();
        canvas->drawBox(500, 2000, 10800, 500, 3);
        canvas->newPage();
        // newPage puts the current Y back at the top of the new page.
        EXPECT_EQ(canvas->currentY(), 0);
        canvas->printAt(10, QStringLiteral("Following"));
        ASSERT_TRUE(canvas->endDocument());
        // Destroys the canvas before the command-line tools open the file.
        canvas.reset();

        bool ok = false;
        const QString info = RunTool(QStringLiteral("pdfinfo"), {path}, &ok);
        ASSERT_TRUE(ok) << info.toStdString();
        // pdfinfo prints "Pages:" padded with blanks, hence the " +" in the pattern.
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +2\\n"))))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QString::fromLatin1(c.size))) << info.toStdString();

        const QString layout = RunTool(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-layout"), path, QStringLiteral("-")});
        EXPECT_TRUE(layout.contains(QRegularExpression(QStringLiteral("DATE +CHARGES +REMIT"))))
            << layout.toStdString();

        const auto words = Words(path);
        // At 9 points a tab column is 9 × 904/2048 ≈ 3.97 points wide.
        const double column = 9 * ArialAverageCharWidthEm;  // points per tab column
        struct Expect {
            const char* word;
            int column;
            int page;
        };
        for (const Expect& e :
             {Expect{"DATE", 3, 1}, Expect{"CHARGES", 43, 1}, Expect{"REMIT", 128, 1},
              Expect{"Second", 3, 1}, Expect{"Following", 10, 2}}) {
            const auto it = words.find(QString::fromLatin1(e.word));
            ASSERT_NE(it, words.end()) << e.word;
            // For example, CHARGES at column 43 should start at 12 + 42 × 3.97 ≈ 178.9 points,
            // within 0.8.
            EXPECT_NEAR(it->second.xMin, MarginPoints + (e.column - 1) * column, 0.8) << e.word;
            EXPECT_EQ(it->second.page, e.page) << e.word;
        }
        // Printed at 9 points exactly (not rounded to the device's pixels, which gives 9.12):
        // the word box is the font's ascent plus descent, 1.115 em for Liberation Sans.
        const Word date = words.find(QStringLiteral("DATE"))->second;
        EXPECT_NEAR(date.yMax - date.yMin, 9 * 1.1152, 0.04);
        // The second line starts one line height lower.
        const double firstTop = words.find(QStringLiteral("DATE"))->second.yMin;
        const double secondTop = words.find(QStringLiteral("Second"))->second.yMin;
        // secondLineY is in twips, so dividing by 20 gives points to compare with the PDF's yMin
        // values.
        EXPECT_NEAR(secondTop - firstTop, secondLineY / 20.0, 0.5);
    }
}

// Printing leaves an existing file at the path untouched; only a successful endDocument replaces
// it, and it leaves no other file beside it.
TEST(QtPrinterCanvas, PdfIsWrittenWholeWhenTheDocumentEnds) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous statement");
    }
    auto canvas = OpenPdf(path);
    ASSERT_TRUE(canvas);
    canvas->print(QStringLiteral("New"));
    auto contents = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    // Text already printed has not touched the old file.
    EXPECT_EQ(contents(), QByteArray("previous statement"));
    // Abandoned without an end: the old file stays.
    canvas.reset();
    EXPECT_EQ(contents(), QByteArray("previous statement"));

    canvas = OpenPdf(path);
    canvas->print(QStringLiteral("New"));
    ASSERT_TRUE(canvas->endDocument());
    // A PDF file starts with "%PDF", so this shows the old content was replaced.
    EXPECT_TRUE(contents().startsWith("%PDF"));
    // Counting hidden files too shows that no temporary file was left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A PDF cut short on its way to the disk (here by the file size limit, as by a full disk) is
// refused with the system's reason; the earlier file stays and nothing is left beside it.
TEST(QtPrinterCanvas, PdfCutShortKeepsTheEarlierFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    const QByteArray previous = "%PDF previous statement";
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(previous);
    }
    auto canvas = OpenPdf(path);
    ASSERT_TRUE(canvas);
    // Forty lines make the PDF bigger than the 2048-byte limit set below, so writing it must be
    // cut short.
    for (int line = 0; line < 40; ++line) {
        canvas->print(QStringLiteral("A statement line that takes its room %1").arg(line));
        canvas->endLine();
    }
    QString error;
    // The limit is set only around endDocument, so opening and printing are unaffected, and it is
    // released before the file is read back.
    qm::testing::FileSizeLimit limit(2048);
    ASSERT_TRUE(limit.valid());
    const bool ended = canvas->endDocument(&error);
    limit.release();
    EXPECT_FALSE(ended);
    // The expected error is the system's text for a write past the file size limit.
    EXPECT_EQ(error, QStringLiteral("File too large"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), previous);
    // Only the earlier file is left in the folder; no partial PDF or temporary file remains.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("out.pdf")});
}

// hasOutput stays false until something is printed. endDocument with nothing printed still reports
// success but creates no file.
TEST(QtPrinterCanvas, EmptyDocumentWritesNoFileAndUnwritablePathIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.pdf"));
    auto canvas = OpenPdf(path);
    ASSERT_TRUE(canvas);
    EXPECT_FALSE(canvas->hasOutput());
    EXPECT_TRUE(canvas->endDocument());
    EXPECT_FALSE(QFile::exists(path));

    QString error;
    EXPECT_FALSE(
        QtPrinterCanvas::openPdf(dir.filePath(QStringLiteral("no/such/folder/x.pdf")), &error));
    EXPECT_FALSE(error.isEmpty());
    // An unknown printer name is refused, and the error names that printer.
    EXPECT_FALSE(QtPrinterCanvas::openPrinter(QStringLiteral("No Such Printer 42"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("No Such Printer 42")));
}

// Every statement format's columns, at its body font, end inside the printable width of A4
// and Letter portrait, and so do the 10800-twip heading boxes drawn 500 twips in.
TEST(QtPrinterCanvas, EveryStatementFormatFitsA4AndLetterPortrait) {
    // The boxes need 500 + 10800 = 11300 twips of printable width, and every paper tried must have
    // at least that.
    for (const QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter}) {
        QTemporaryDir dir;
        auto canvas = OpenPdf(dir.filePath(QStringLiteral("fit.pdf")), paper);
        ASSERT_TRUE(canvas);
        const int width = canvas->printableWidth();
        EXPECT_GE(width, 500 + 10800);
        for (int format = 1; format <= 5; ++format) {
            for (const bool orderAndInvoice : {false, true}) {
                // Only format 5 has an order-and-invoice variant; for the other formats the second
                // pass is skipped.
                if (orderAndInvoice && format != 5)
                    continue;
                qm::Settings s;
                qm::ResetLayout(s, format);
                // Moves the tabs of format 5 to match its order-and-invoice layout: a second
                // reference 15 columns after the first, and the debit and balance columns 10
                // columns further right.
                if (format == 5 && orderAndInvoice) {
                    s.Ref2Tab = s.RefTab + 15;
                    s.DebitTab += 10;
                    s.BalanceTab += 10;
                }
                canvas->setFontName(QStringLiteral("Arial"));
                canvas->setFontSize(s.BodyFont);
                const QString amount = QStringLiteral("  9,999,999.99");  // wider than width 11
                int right = 0;
                const bool remittance = format <= 3;
                // For each amount column, the right edge is its X plus the widest amount and a "
                // Cr" suffix; the largest such edge must fit.
                for (const int tab : {s.DebitTab, s.CreditTab, s.BalanceTab, s.Box1Tab}) {
                    right = std::max(right, canvas->columnX(tab) + canvas->textWidth(amount) +
                                                canvas->textWidth(QStringLiteral(" Cr")));
                }
                // Formats 1 to 3 also print a remittance part, with a second debit column and a
                // page number, which must fit as well.
                if (remittance) {
                    right =
                        std::max(right, canvas->columnX(s.Debit2Tab) + canvas->textWidth(amount));
                    right = std::max(right, canvas->columnX(s.PageNbrLeft) +
                                                canvas->textWidth(QStringLiteral("Page 999")));
                }
                EXPECT_LE(right, width) << "format " << format << " paper " << int(paper);
            }
        }
    }
}

// A sample page to look at: set QM_SAMPLE_PDF to a path to keep it.
TEST(QtPrinterCanvas, SamplePage) {
    QTemporaryDir dir;
    const QString keep = qEnvironmentVariable("QM_SAMPLE_PDF");
    // An empty QM_SAMPLE_PDF writes into the temporary folder, which is removed after the test.
    const QString path = keep.isEmpty() ? dir.filePath(QStringLiteral("sample.pdf")) : keep;
    auto canvas = OpenPdf(path);
    ASSERT_TRUE(canvas);
    canvas->setFontName(QStringLiteral("Arial"));
    canvas->setFontSize(11);
    canvas->setBold(true);
    canvas->printAt(10, QStringLiteral("Sample Supplies Ltd"));
    canvas->setBold(false);
    canvas->setFontSize(10);
    canvas->endLine();
    canvas->printAt(10, QStringLiteral("12 Harbour Road"));
    canvas->endLine();
    canvas->endLine();
    // The box is drawn from the Y after the two-line address block and one blank line.
    const int top = canvas->currentY();
    canvas->drawBox(500, top, 10800, 500, 3);
    // The headings go 100 twips below the box's top, and setCurrentX(500 + column) shifts them
    // right to match the box's 500-twip left edge.
    canvas->setCurrentY(top + 100);
    canvas->setBold(true);
    for (const auto& [column, text] :
         std::vector<std::pair<int, QString>>{{10, QStringLiteral("DATE")},
                                              {25, QStringLiteral("REF")},
                                              {40, QStringLiteral("DESCRIPTION")},
                                              {65, QStringLiteral("CHARGES")},
                                              {86, QStringLiteral("CREDITS")},
                                              {104, QStringLiteral("BALANCE")}}) {
        canvas->setCurrentX(500 + canvas->columnX(column));
        canvas->print(text);
    }
    canvas->setBold(false);
    // The rows start below the 500-twip-high heading box; X goes back to 0 so that printAt's
    // columns are measured from the left margin again.
    canvas->setCurrentY(top + 600);
    canvas->setCurrentX(0);
    for (int i = 0; i < 5; ++i) {
        canvas->printAt(10, QStringLiteral("0%1/03/2025").arg(i + 1));
        canvas->printAt(25, QStringLiteral("000%1").arg(1200 + i));
        canvas->printAt(40, QStringLiteral("Meat order"));
        canvas->printAt(65, QStringLiteral("   1,234.50"));
        canvas->printAt(111, QStringLiteral("  12,345.00"));
        canvas->endLine();
    }
    // The remittance column of formats 1 to 3 at the right edge, at 9 points.
    canvas->setFontSize(9);
    canvas->endLine();
    canvas->printAt(3, QStringLiteral("01/03/2025"));
    canvas->printAt(18, QStringLiteral("00001299"));
    canvas->printAt(43, QStringLiteral("  9,999,999.99"));
    canvas->printAt(110, QStringLiteral("00001299"));
    canvas->printAt(128, QStringLiteral("  9,999,999.99"));
    canvas->endLine();
    canvas->printAt(130, QStringLiteral("Page 1"));
    canvas->endLine();
    canvas->setFontSize(10);
    const int k = 82;
    canvas->drawLine(40 * k - 100, canvas->currentY() + 80, 111 * k + 1700, canvas->currentY() + 80,
                     3);
    canvas->endLine();
    canvas->printAt(40, QStringLiteral("Store Subtotal"));
    canvas->printAt(107, QStringLiteral("  12,345.00"));
    canvas->endLine();
    ASSERT_TRUE(canvas->endDocument());
    bool ok = false;
    // Renders the PDF to PNG at 60 dpi; a page-1.png file shows the PDF could be rendered.
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), path,
             dir.filePath(QStringLiteral("page"))},
            &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("page-1.png"))));
}

// The printer list asked for ahead on another thread is the one asked for now; an asking that
// is dropped without being run is not waited for.
TEST(PrinterCatalog, AnswersAskedAheadAreTheSystemsAnswers) {
    // The answers asked for directly are the reference for the catalogs below.
    qm::platform::QtPrinterCatalog live;
    const QStringList names = live.printerNames();
    const QString defaultName = live.defaultPrinterName();

    qm::platform::QtPrinterCatalog ahead;
    // askAhead returns a callable that is run here on another thread while the questions below are
    // asked at the same time.
    std::thread asking(ahead.askAhead());
    EXPECT_EQ(ahead.printerNames(), names);
    EXPECT_EQ(ahead.defaultPrinterName(), defaultName);
    asking.join();
    // After the thread has finished, asking again still gives the same list.
    EXPECT_EQ(ahead.printerNames(), names);  // asked again

    qm::platform::QtPrinterCatalog dropped;
    (void)dropped.askAhead();
    // The callable was discarded without being run; asking must neither wait for it nor give a
    // different answer.
    EXPECT_EQ(dropped.printerNames(), names);
    EXPECT_EQ(dropped.defaultPrinterName(), defaultName);
}
