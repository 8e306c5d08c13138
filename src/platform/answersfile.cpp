/*
 * Turns an answers file into a list of AnswerEntry values. ReadAnswersFile accepts only a plain
 * file of at most MaxAnswersFileSize bytes and decodes it line by line as strict UTF-8. It then
 * passes the rejoined text to ParseAnswers. ParseAnswers skips blank and '#' lines and hands every
 * other line to parseLine. parseLine reads the window name, an optional quoted title and the
 * answer after the colon, then checks the answer for the window's kind. The first bad line ends
 * the parse with an error that names its 1-based line, and no partial list is returned.
 */
#include "platform/answersfile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

namespace qm::platform {

namespace {

// These are the only answers a Message line may take. parseLine matches them without regard to
// case, stores the spelling listed here, and shows the list in its error texts.
const QStringList& buttonWords() {
    static const QStringList words{QStringLiteral("OK"),    QStringLiteral("Cancel"),
                                   QStringLiteral("Yes"),   QStringLiteral("No"),
                                   QStringLiteral("Retry"), QStringLiteral("Abort"),
                                   QStringLiteral("Ignore")};
    return words;
}

// Only ASCII letters and the underscore may begin a name. Digits may follow, so "Filter2" is a
// name but "2Filter: x" is rejected.
bool isNameStart(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_');
}

bool isNameChar(QChar c) {
    return isNameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// Reads a quoted text starting at text[pos] == '"'; \" and \\ stand for " and \. Returns the
// text and moves pos past the closing quote, or nothing when the closing quote is missing.
std::optional<QString> readQuoted(const QString& text, qsizetype& pos) {
    QString result;
    // A backslash escapes only a quote or another backslash. Before any other character, or at the
    // end of the text, it is kept as written, so a\b stays a\b.
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') && i + 1 < text.size() &&
            (text[i + 1] == QLatin1Char('"') || text[i + 1] == QLatin1Char('\\'))) {
            // The pre-increment consumes the escaped character, so the loop never takes an escaped
            // quote as the closing one.
            result += text[++i];
        } else if (c == QLatin1Char('"')) {
            pos = i + 1;
            return result;
        } else {
            result += c;
        }
    }
    return std::nullopt;
}

// Parses one line that is neither blank nor a comment; returns an error text or nothing.
std::optional<QString> parseLine(const QString& line, AnswerEntry& entry) {
    qsizetype pos = 0;
    // ParseAnswers has already trimmed the line, so a leading blank never reaches here. A line
    // such as ": OK" fails at once.
    if (line.isEmpty() || !isNameStart(line[0]))
        return QStringLiteral(
            "a line must start with a window name (Message, Input, Save, "
            "Open or a dialog's name)");
    while (pos < line.size() && isNameChar(line[pos])) ++pos;
    // The name ends at the first character that is not a letter, digit or underscore. For example,
    // Message "Error": OK yields the name Message, with pos left at the blank.
    entry.window = line.left(pos);

    auto skipBlanks = [&] {
        while (pos < line.size() && line[pos].isSpace()) ++pos;
    };
    skipBlanks();
    // The title is optional. Without one, title stays empty, which makes describe() show the bare
    // window name.
    if (pos < line.size() && line[pos] == QLatin1Char('"')) {
        const auto title = readQuoted(line, pos);
        if (!title)
            return QStringLiteral("the title has no closing quote");
        entry.title = *title;
        skipBlanks();
    }
    if (pos >= line.size() || line[pos] != QLatin1Char(':'))
        return QStringLiteral("a colon must follow %1").arg(entry.describe());
    // The answer is everything after the first colon that follows the name and title, so a later
    // colon stays in it. For example, Save: C:\out.pdf keeps C:\out.pdf.
    entry.answer = line.mid(pos + 1).trimmed();

    if (entry.isMessage()) {
        if (entry.answer.isEmpty())
            return QStringLiteral("%1 needs a button (%2)")
                .arg(entry.describe(), buttonWords().join(QStringLiteral(", ")));
        // For example, the answer "yes" matches Yes and is stored as "Yes".
        for (const QString& word : buttonWords()) {
            if (entry.answer.compare(word, Qt::CaseInsensitive) == 0) {
                entry.answer = word;
                return std::nullopt;
            }
        }
        return QStringLiteral("\"%1\" is not a button (%2)")
            .arg(entry.answer, buttonWords().join(QStringLiteral(", ")));
    }
    if (entry.isInput() || entry.isSave() || entry.isOpen()) {
        // The answer is taken literally only when the whole of it is one quoted text. "Cancel" in
        // quotes becomes Cancel with quoted set, while "a" b fails because quotePos stops before
        // the end.
        if (entry.answer.startsWith(QLatin1Char('"'))) {
            qsizetype quotePos = 0;
            const auto literal = readQuoted(entry.answer, quotePos);
            if (!literal || quotePos != entry.answer.size())
                return QStringLiteral(
                           "the answer of %1 starts with a quote but is not one "
                           "quoted text")
                    .arg(entry.describe());
            entry.answer = *literal;
            entry.quoted = true;
        }
        // An Input answer may be empty; Save and Open need one. Empty quotes "" decode to an empty
        // answer and fail here as well.
        if (!entry.isInput() && entry.answer.isEmpty())
            return QStringLiteral("%1 needs a path or Cancel").arg(entry.describe());
    }
    // Named dialogs are not checked here, because each dialog's answer follows that dialog's own
    // grammar.
    return std::nullopt;
}

}  // namespace

// The title is escaped the way readQuoted unescapes it. Backslashes go first, so those added
// before quotes are not doubled: a"b shows as Message "a\"b".
QString AnswerEntry::describe() const {
    if (!title)
        return window;
    QString quotedTitle = *title;
    quotedTitle.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quotedTitle.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QStringLiteral("%1 \"%2\"").arg(window, quotedTitle);
}

std::optional<std::vector<AnswerEntry>> ParseAnswers(const QString& text, QString* error) {
    std::vector<AnswerEntry> entries;
    // The text is split on LF only. A CR left at a line's end is removed by the trimming below.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();  // also drops the CR of a CR LF line end
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        AnswerEntry entry;
        // Lines are counted over all lines, skipped ones included, so the number matches the line
        // in the file.
        entry.line = int(i + 1);
        if (const auto problem = parseLine(line, entry)) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(entry.line).arg(*problem);
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<std::vector<AnswerEntry>> ReadAnswersFile(const QString& path, QString* error) {
    QFile file(path);
    // Only a plain file: a pipe or a device would block or never end.
    const QFileInfo info(path);
    // A path that does not exist passes this check and then fails in open below with the system's
    // error text.
    if (info.exists() && !info.isFile()) {
        if (error)
            *error = QStringLiteral("the answers file \"%1\" is not a plain file").arg(path);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read the answers file \"%1\": %2")
                         .arg(path, file.errorString());
        return std::nullopt;
    }
    // Reading one byte past the limit tells a file of exactly MaxAnswersFileSize bytes from a
    // larger one without reading the rest.
    const QByteArray bytes = file.read(MaxAnswersFileSize + 1);
    if (bytes.size() > MaxAnswersFileSize) {
        if (error)
            *error = QStringLiteral("the answers file \"%1\" is larger than %2 bytes")
                         .arg(path)
                         .arg(MaxAnswersFileSize);
        return std::nullopt;
    }
    // The bytes are split before decoding so that an invalid sequence can be tied to its line. In
    // UTF-8 the LF byte never occurs inside a multi-byte sequence.
    const QList<QByteArray> byteLines = bytes.split('\n');
    QStringList lines;
    for (qsizetype i = 0; i < byteLines.size(); ++i) {
        // Stateless: a sequence cut off at the line's end is an error too, never dropped. Only
        // the file's first line may start with a byte-order mark; any later one is kept as text.
        QStringDecoder decoder(
            QStringDecoder::Utf8,
            i == 0 ? QStringConverter::Flag::Stateless
                   : QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        lines << decoder(byteLines[i]);
        if (decoder.hasError()) {
            if (error)
                *error = QStringLiteral("answers file \"%1\", line %2: not valid UTF-8")
                             .arg(path)
                             .arg(i + 1);
            return std::nullopt;
        }
    }
    // The lines are rejoined with LF so that ParseAnswers numbers them the same way.
    const QString text = lines.join(QLatin1Char('\n'));
    QString problem;
    auto entries = ParseAnswers(text, &problem);
    if (!entries && error)
        *error = QStringLiteral("answers file \"%1\", %2").arg(path, problem);
    return entries;
}

}  // namespace qm::platform
