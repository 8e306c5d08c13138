/*
 * Runs a report header end to end. A FakeUi answers the printer dialog with "PDF <path>", and
 * ReportOutput then prints its header through QtOutputDevices into a Qt PDF canvas.
 * EndPrinterDocument writes the file, which pdftotext reads back twice: once for the text of each
 * line and once for the line boxes that show each line is centred.
 */
#include "platform/qtoutputdevices.h"
#include "platform/readback.h"
#include "statements/outputengine.h"

#include "fakes/fakeui.h"
#include "loaders/datastate.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QTemporaryDir>

using qm::testing::RunTool;

// A printed report header through the printer choice "PDF <path>", the Qt canvas and the end
// of the document, read back from the PDF file.
TEST(ReportPdf, HeaderPrintedIntoTheChosenPdfFile) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("listing.pdf"));
    qm::DataState state;
    state.company.CompanyName = QStringLiteral("Quillmere Foods Ltd");
    state.company.AddressLine[1] = QStringLiteral("12 Harbour Road");
    state.company.Phone = QStringLiteral("03 555 0101");
    state.company.FaxNumber = QStringLiteral("03 555 0102");
    state.settings.XMPrintToPrinter = 1;
    qm::testing::FakeUi ui;
    // The FakeUi answers the one dialog it is given through the dialog's own applyAnswer, and
    // reports success only if the answer is accepted.
    ui.dialogs.push_back([pdf](qm::platform::DialogModel& dialog) {
        QString error;
        return dialog.applyAnswer(QStringLiteral("PDF ") + pdf, &error) ==
               qm::platform::DialogOutcome::Accepted;
    });
    qm::platform::QtOutputDevices devices;
    qm::ReportOutput output(state, ui, devices);
    output.SelectedGroup = QStringLiteral("Fresh Choice");
    output.PeriodFrom = QStringLiteral("01/03/2025");
    output.PeriodTo = QStringLiteral("31/03/2025");
    EXPECT_EQ(output.ReportHeader(QStringLiteral("Electronic Invoices (xml)"), QString()), 5);
    ASSERT_NE(output.printer(), nullptr);
    // The chosen device is the PDF file, not a named printer.
    EXPECT_EQ(output.printer()->deviceName(), QStringLiteral("PDF file"));
    output.EndPrinterDocument();
    // After the document ends, the UI has been told exactly once about the written output, in the
    // same "PDF <path>" form that was chosen.
    EXPECT_EQ(ui.written, QStringList{QStringLiteral("PDF ") + pdf});

    bool ok = false;
    const QString text = RunTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &ok);
    ASSERT_TRUE(ok) << text.toStdString();
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("Quillmere Foods Ltd"), QStringLiteral("12 Harbour Road"),
                           QStringLiteral("Phone: 03 555 0101 Fax: 03 555 0102"),
                           QStringLiteral("Electronic Invoices (xml) - Fresh Choice"),
                           QStringLiteral("01/03/2025 to 31/03/2025")}))
        << text.toStdString();

    // Centred: each line's middle is the middle of the page (A4, 595 points wide).
    const QString html = RunTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-bbox-layout"), pdf, QStringLiteral("-")}, &ok);
    // -bbox-layout gives one <line> element per printed line; only its xMin and xMax are captured.
    static const QRegularExpression lineRe(
        QStringLiteral("<line xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\""));
    int count = 0;
    for (auto it = lineRe.globalMatch(html); it.hasNext(); ++count) {
        const auto m = it.next();
        const double middle = (m.captured(1).toDouble() + m.captured(2).toDouble()) / 2;
        // A line from 250 to 345 points has its middle at 297.5, the centre of the 595-point A4
        // page; 1.5 points of slack are allowed.
        EXPECT_NEAR(middle, 595.0 / 2, 1.5) << m.captured(0).toStdString();
    }
    // Exactly five line boxes, so a missing or extra header line fails the test.
    EXPECT_EQ(count, 5);
}
