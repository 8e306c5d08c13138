#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace qm {

// Text files the program shares with other programs (the settings file) are held in the
// Windows-1252 code page when every character fits, and otherwise in UTF-8 behind a
// byte-order mark. A file reads back exactly as it was written, and a Windows-1252 file whose
// bytes happen to be valid UTF-8 stays Windows-1252; an unmarked UTF-8 file (earlier versions
// wrote UTF-8 without the mark) is still read as UTF-8 when it needs more than Windows-1252.

// Decodes Windows-1252. Every byte maps to one character; the five bytes the code page
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the
// same number, so that any file reads back and writes out unchanged.
QString DecodeWindows1252(const QByteArray& bytes);

// Encodes into Windows-1252, or nothing when a character has no place in the code page.
std::optional<QByteArray> EncodeWindows1252(QStringView text);

// True when the bytes are well-formed UTF-8 (plain ASCII is).
bool IsValidUtf8(const QByteArray& bytes);

// Reads a text file's contents: UTF-8 after a leading byte-order mark (the mark dropped);
// without the mark UTF-8 when the bytes are valid UTF-8 holding a character Windows-1252 has
// no place for, Windows-1252 otherwise.
QString DecodeTextFile(const QByteArray& bytes);

// Writes a text file's contents: Windows-1252 when every character fits and the bytes read
// back as the same text, otherwise a byte-order mark followed by UTF-8.
QByteArray EncodeTextFile(QStringView text);

// The UTF-8 byte-order mark that starts a text file written in UTF-8.
inline constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

}  // namespace qm
