#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace qm::platform {

// One line of an answers file: the answer for one window, in the order the windows appear.
//   Message "<title>": <button>     Message: <button>      (any message box)
//   Input "<title>": <text>         Save: <path>           Open: <path>
//   <window name>: <answer>         (a named dialog; its own grammar, or Cancel)
// A title in quotes may be given for every kind; "\"" and "\\" stand for " and \ inside it.
struct AnswerEntry {
    QString window;                // "Message", "Input", "Save", "Open" or a dialog's name
    std::optional<QString> title;  // the quoted title, when the line names one
    QString answer;                // after the colon, surrounding blanks removed; a message
                                   // button is normalised to "OK", "Cancel", "Yes", "No",
                                   // "Retry", "Abort" or "Ignore"
    bool quoted = false;           // Input, Save, Open: the answer was written in quotes and
                                   // is taken literally ("Cancel" in quotes is text)
    int line = 0;                  // 1-based line number in the answers file

    bool isMessage() const { return window == QLatin1String("Message"); }
    bool isInput() const { return window == QLatin1String("Input"); }
    bool isSave() const { return window == QLatin1String("Save"); }
    bool isOpen() const { return window == QLatin1String("Open"); }
    bool isDialog() const { return !isMessage() && !isInput() && !isSave() && !isOpen(); }

    // How the line names its window, for messages: Message "Error", or DateRange.
    QString describe() const;
};

// Parses the text of an answers file. Blank lines and lines starting with '#' (after blanks)
// are skipped; a line may end in CR LF. On a malformed line returns nothing and sets *error to
// "line N: <what is wrong>".
std::optional<std::vector<AnswerEntry>> ParseAnswers(const QString& text, QString* error);

// The largest answers file read (1 MB).
constexpr qint64 MaxAnswersFileSize = 1024 * 1024;

// Reads and parses an answers file (UTF-8; a leading byte order mark is ignored). On an
// unreadable file, one that is not a plain file (a pipe, a device) or is larger than
// MaxAnswersFileSize, invalid UTF-8 (also a sequence cut off at a line's end) or a malformed
// line returns nothing and sets *error to a text naming the file (and the line).
std::optional<std::vector<AnswerEntry>> ReadAnswersFile(const QString& path, QString* error);

}  // namespace qm::platform
