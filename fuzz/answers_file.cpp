// Fuzzes the answers file reader: bytes as a file holds them, read through the file reader
// (UTF-8 decoding line by line, then the line grammar).
// Invariants: the file reads exactly when its bytes are UTF-8 and every line parses; each
// entry written back in its canonical form (window, quoted title, answer) parses to the same
// entry on the same line number.

#include "fuzzcheck.h"
#include "platform/answersfile.h"

#include <sys/mman.h>
#include <unistd.h>
#include <QFile>

using namespace qm::platform;

namespace {

QString Quoted(QString text) {
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'"', QStringLiteral("\\\""));
    return u'"' + text + u'"';
}

QString CanonicalLine(const AnswerEntry& entry) {
    QString line = entry.window;
    if (entry.title)
        line += u' ' + Quoted(*entry.title);
    line += QStringLiteral(": ");
    line += entry.quoted ? Quoted(entry.answer) : entry.answer;
    return line;
}

bool Same(const AnswerEntry& a, const AnswerEntry& b) {
    return a.window == b.window && a.title == b.title && a.answer == b.answer &&
           a.quoted == b.quoted;
}

// The answers file: one memory file whose contents each run replaces.
const QString& FilePath() {
    static const QString path = [] {
        const int fd = memfd_create("answers", 0);
        FUZZ_CHECK(fd >= 0, QStringLiteral("memfd_create failed"));
        return QStringLiteral("/proc/self/fd/%1").arg(fd);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(FilePath());
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), file.errorString());
        FUZZ_CHECK(file.write(bytes) == bytes.size(), file.errorString());
    }
    QString error;
    const auto entries = ReadAnswersFile(FilePath(), &error);

    // Valid UTF-8 exactly when decoding and encoding again give the same bytes; a byte-order
    // mark at the start of the file is not part of the text.
    QString text = QString::fromUtf8(bytes);
    const bool utf8 = text.toUtf8() == bytes;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QString parseError;
    const auto parsed = utf8 ? ParseAnswers(text, &parseError) : std::nullopt;
    if (!utf8) {
        FUZZ_CHECK(!entries && error.contains(QStringLiteral("not valid UTF-8")), error);
        return 0;
    }
    FUZZ_CHECK(entries.has_value() == parsed.has_value(), error + QStringLiteral(" / ") + parseError);
    if (!entries) {
        FUZZ_CHECK(error.endsWith(parseError), error + QStringLiteral(" / ") + parseError);
        return 0;
    }
    FUZZ_CHECK(entries->size() == parsed->size(), text);

    for (const AnswerEntry& entry : *entries) {
        const QString line = CanonicalLine(entry);
        QString again;
        const auto reparsed = ParseAnswers(QString(entry.line - 1, u'\n') + line, &again);
        FUZZ_CHECK(reparsed && reparsed->size() == 1, line + QStringLiteral(" : ") + again);
        FUZZ_CHECK(Same(reparsed->front(), entry) && reparsed->front().line == entry.line, line);
    }
    return 0;
}
