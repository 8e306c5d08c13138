#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

namespace qm::testing {

// Runs an outside program to completion; its standard output, or an empty text with *ok false.
inline QString RunTool(const QString& program, const QStringList& arguments, bool* ok = nullptr,
                       const QByteArray& input = QByteArray()) {
    QProcess process;
    process.start(program, arguments);
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(60000);
    const bool good =
        finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok)
        *ok = good;
    if (!good)
        return QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// With QUILLMERE_KEEP_PDF set to a folder, a copy of the PDF file goes there under `name`, to
// be looked at after the test.
inline void KeepPdfCopy(const QString& pdf, const QString& name) {
    const QByteArray keep = qgetenv("QUILLMERE_KEEP_PDF");
    if (keep.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(keep));
    const QString copy = QDir(QString::fromLocal8Bit(keep)).filePath(name);
    QFile::remove(copy);
    QFile::copy(pdf, copy);
}

// A word of a PDF page as poppler's pdftotext -bbox gives it, in points from the top left.
struct PdfWord {
    int page;  // 1 for the first page
    double x1, y1, x2, y2;
    QString text;
};

struct PdfText {
    double width = 0, height = 0;  // of the last page, in points
    int pages = 0;
    std::vector<PdfWord> words;
};

// The words of every page of a PDF file; no pages when pdftotext cannot read it.
inline PdfText ReadPdfWords(const QString& pdf) {
    PdfText result;
    bool ok = false;
    const QString html = RunTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}, &ok);
    if (!ok)
        return result;
    static const QRegularExpression pageRe(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression wordRe(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    int page = 0;
    qsizetype pos = 0;
    while (true) {
        const auto pageMatch = pageRe.match(html, pos);
        const qsizetype next = pageMatch.hasMatch() ? pageMatch.capturedStart() : html.size();
        auto it = wordRe.globalMatch(html.mid(pos, next - pos));
        while (it.hasNext()) {
            const auto w = it.next();
            QString text = w.captured(5);
            text.replace(QLatin1String("&amp;"), QLatin1String("&"));
            result.words.push_back(PdfWord{page, w.captured(1).toDouble(), w.captured(2).toDouble(),
                                           w.captured(3).toDouble(), w.captured(4).toDouble(),
                                           text});
        }
        if (!pageMatch.hasMatch())
            break;
        ++page;
        result.width = pageMatch.captured(1).toDouble();
        result.height = pageMatch.captured(2).toDouble();
        pos = pageMatch.capturedEnd();
    }
    result.pages = page;
    return result;
}

}  // namespace qm::testing
