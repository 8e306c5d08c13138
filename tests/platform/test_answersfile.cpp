/*
 * Tests the answers-file reader. ParseAnswers turns text into AnswerEntry records, each holding a
 * window name, an optional quoted title, the answer, whether that answer was quoted, and its line
 * number. ReadAnswersFile wraps the parser with file checks: it decodes UTF-8, drops a leading
 * byte-order mark and prefixes errors with the path. The tests cover every line form, the exact
 * error wording for malformed lines, and the files the reader refuses: bad or cut UTF-8, a mark
 * past the start, files over MaxAnswersFileSize, and anything that is not a plain file.
 */
#include "platform/answersfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QFile>
#include <QTemporaryDir>

using qm::platform::AnswerEntry;
using qm::platform::MaxAnswersFileSize;
using qm::platform::ParseAnswers;
using qm::platform::ReadAnswersFile;

TEST(AnswersFile, ReadsEveryKindInOrderSkippingCommentsAndBlankLines) {
    // CRLF and LF endings mix freely, and comments may be indented. Trailing spaces after an
    // unquoted answer are trimmed, while quotes keep them. Inside a quoted title, a backslash
    // escapes a quote or another backslash. A # inside an answer or a quoted path is plain text,
    // not a comment.
    const QString text = QString::fromUtf8(
        "# statement run for the Fresh group\r\n"
        "\r\n"
        "Message \"File exists\": yes\r\n"
        "   # an indented comment\n"
        "Message: OK\n"
        "Input \"Customer\": Café Nº 5  \n"
        "Input \"Customer\": \"Cancel\"\n"
        "Input \"Customer\": \"  two  \"\n"
        "Input \"Empty\":\n"
        "Save: /tmp/out/Statement.xlsx\n"
        "Save: Cancel\n"
        "Open: \"C:\\data\\#1.csv\"\n"
        "DateRange: from 01/03/2026 to 31/03/2026\n"
        "Filter2 \"Select \\\"group\\\" \\\\ x\": Fresh #1\n"
        "FilterTickBoxes:\n"
        "\n");
    QString error;
    const auto parsed = ParseAnswers(text, &error);
    ASSERT_TRUE(parsed) << error.toStdString();

    struct Expected {
        const char* window;
        // The title is absent for "Message: OK" but present, possibly with an empty answer, for
        // lines such as Input "Empty".
        std::optional<const char*> title;
        const char* answer;
        bool quoted;
        int line;
    };
    const std::vector<Expected> expected{
        {"Message", "File exists", "Yes", false, 3},
        {"Message", std::nullopt, "OK", false, 5},
        {"Input", "Customer", "Café Nº 5", false, 6},
        {"Input", "Customer", "Cancel", true, 7},
        {"Input", "Customer", "  two  ", true, 8},
        {"Input", "Empty", "", false, 9},
        {"Save", std::nullopt, "/tmp/out/Statement.xlsx", false, 10},
        {"Save", std::nullopt, "Cancel", false, 11},
        {"Open", std::nullopt, "C:\\data\\#1.csv", true, 12},
        {"DateRange", std::nullopt, "from 01/03/2026 to 31/03/2026", false, 13},
        {"Filter2", "Select \"group\" \\ x", "Fresh #1", false, 14},
        {"FilterTickBoxes", std::nullopt, "", false, 15},
    };
    ASSERT_EQ(parsed->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const AnswerEntry& got = (*parsed)[i];
        const Expected& want = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(got.window, QString::fromUtf8(want.window));
        ASSERT_EQ(got.title.has_value(), want.title.has_value());
        if (want.title) {
            EXPECT_EQ(*got.title, QString::fromUtf8(*want.title));
        }
        EXPECT_EQ(got.answer, QString::fromUtf8(want.answer));
        EXPECT_EQ(got.quoted, want.quoted);
        EXPECT_EQ(got.line, want.line);
    }
    // Entry 9 (DateRange) counts as a dialog, while entry 6 (Save) does not. describe() rebuilds
    // the window name and title with the same escaping the file used.
    EXPECT_TRUE((*parsed)[9].isDialog());
    EXPECT_FALSE((*parsed)[6].isDialog());
    EXPECT_EQ((*parsed)[10].describe(), QStringLiteral("Filter2 \"Select \\\"group\\\" \\\\ x\""));
}

struct MalformedCase {
    const char* text;
    const char* error;
};

class AnswersFileMalformed : public ::testing::TestWithParam<MalformedCase> {};

// Each malformed text must fail with exactly this message, numbered by physical line, blank and
// CRLF lines included.
TEST_P(AnswersFileMalformed, NamesTheLineAndWhatIsWrong) {
    QString error;
    EXPECT_FALSE(ParseAnswers(QString::fromUtf8(GetParam().text), &error));
    EXPECT_EQ(error, QString::fromUtf8(GetParam().error));
}

// Buttons are checked against the seven listed names, so "Okay" fails. Save and Open need a path
// or Cancel, and an empty quoted path counts as none. A quoted answer must be a single quoted text
// with nothing after it.
INSTANTIATE_TEST_SUITE_P(
    Lines, AnswersFileMalformed,
    ::testing::Values(
        MalformedCase{"# fine\nMessage: OK\nMessage \"x\" OK\n",
                      "line 3: a colon must follow Message \"x\""},
        MalformedCase{"\n\nMessage \"x\": Okay\n",
                      "line 3: \"Okay\" is not a button (OK, Cancel, Yes, No, Retry, Abort, "
                      "Ignore)"},
        MalformedCase{"Message:\n",
                      "line 1: Message needs a button (OK, Cancel, Yes, No, Retry, Abort, "
                      "Ignore)"},
        MalformedCase{"Message: OK\r\nInput \"Name: x\n", "line 2: the title has no closing quote"},
        MalformedCase{"\"Error\": OK\n",
                      "line 1: a line must start with a window name (Message, Input, Save, Open "
                      "or a dialog's name)"},
        MalformedCase{"DateRange from 1/1/2026\n", "line 1: a colon must follow DateRange"},
        MalformedCase{"Save:\n", "line 1: Save needs a path or Cancel"},
        MalformedCase{"Open: \"\"\n", "line 1: Open needs a path or Cancel"},
        MalformedCase{"Input \"Name\": \"a\" b\n",
                      "line 1: the answer of Input \"Name\" starts with a quote but is not one "
                      "quoted text"}));

TEST(AnswersFile, ReadsUtf8FilesWithByteOrderMarkAndReportsBadBytesAndMissingFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath(QStringLiteral("good.txt"));
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The leading three bytes are a UTF-8 byte-order mark. The reader drops them, so the first
        // line still starts with "Input" and the next line is numbered 2.
        f.write("\xEF\xBB\xBFInput \"Name\": Z\xC3\xBCrich\r\nMessage: Cancel\r\n");
    }
    QString error;
    const auto parsed = ReadAnswersFile(good, &error);
    ASSERT_TRUE(parsed) << error.toStdString();
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0].window, QStringLiteral("Input"));
    EXPECT_EQ((*parsed)[0].answer, QString::fromUtf8("Zürich"));
    EXPECT_EQ((*parsed)[1].line, 2);

    const QString bad = dir.filePath(QStringLiteral("bad.txt"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Message: OK\nInput \"Name\": Z\xFCrich\n");  // Latin-1, not UTF-8
    }
    EXPECT_FALSE(ReadAnswersFile(bad, &error));
    // Errors found inside the file take the form 'answers file "<path>", line N: ...', while a
    // missing file gets 'cannot read the answers file' followed by the system's reason.
    EXPECT_EQ(error, QStringLiteral("answers file \"%1\", line 2: not valid UTF-8").arg(bad));

    const QString malformed = dir.filePath(QStringLiteral("malformed.txt"));
    {
        QFile f(malformed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Message: OK\n\nMessage \"x\" OK\n");
    }
    EXPECT_FALSE(ReadAnswersFile(malformed, &error));
    EXPECT_EQ(error,
              QStringLiteral("answers file \"%1\", line 3: a colon must follow Message \"x\"")
                  .arg(malformed));

    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    EXPECT_FALSE(ReadAnswersFile(missing, &error));
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("cannot read the answers file \"%1\": ").arg(missing)))
        << error.toStdString();
}

// A sequence cut off at a line's end is an error (not dropped), and so is a byte-order mark
// after the first line; a file beyond 1 MB, a pipe
// and a device are refused without reading them to the end.
TEST(AnswersFile, RefusesCutSequencesOversizedFilesPipesAndDevices) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    QString error;
    // A multi-byte lead byte followed directly by a newline is reported as invalid on its own
    // line. The next case shows the same when the file ends mid-sequence.
    const QString cut = write("cut.txt", "Message: OK\nInput \"Name\": Z\xC3\nMessage: OK\n");
    EXPECT_FALSE(ReadAnswersFile(cut, &error));
    EXPECT_EQ(error, QStringLiteral("answers file \"%1\", line 2: not valid UTF-8").arg(cut));

    const QString atEnd = write("atend.txt", "Message: OK\nInput \"Name\": Z\xE2\x82");
    EXPECT_FALSE(ReadAnswersFile(atEnd, &error));
    EXPECT_EQ(error, QStringLiteral("answers file \"%1\", line 2: not valid UTF-8").arg(atEnd));

    // Only the file's first bytes may be a byte-order mark; one further down is not dropped.
    const QString mark = write("mark.txt", "Message: OK\n\xEF\xBB\xBFMessage: OK\n");
    EXPECT_FALSE(ReadAnswersFile(mark, &error));
    EXPECT_TRUE(error.startsWith(
        QStringLiteral("answers file \"%1\", line 2: a line must start with a window name")
            .arg(mark)))
        << error.toStdString();

    QByteArray big = "Message: OK\n";
    // The first line plus MaxAnswersFileSize filler bytes put the file just over the limit. The
    // message states the limit as 1048576.
    big += QByteArray(MaxAnswersFileSize, '#');
    const QString large = write("large.txt", big);
    EXPECT_FALSE(ReadAnswersFile(large, &error));
    EXPECT_EQ(error,
              QStringLiteral("the answers file \"%1\" is larger than 1048576 bytes").arg(large));

    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // Opening a FIFO for reading blocks until a writer appears, so the reader must refuse it by
    // file type. /dev/zero is refused the same way, since reading it would never reach an end.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(ReadAnswersFile(fifo, &error));  // returns at once: nothing writes to it
    EXPECT_EQ(error, QStringLiteral("the answers file \"%1\" is not a plain file").arg(fifo));
    EXPECT_FALSE(ReadAnswersFile(QStringLiteral("/dev/zero"), &error));
    EXPECT_EQ(error, QStringLiteral("the answers file \"/dev/zero\" is not a plain file"));
}
