#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace qm {

// Text files the program shares with other programs (the settings file) are held in the
// Windows-1252 code page when every character fits, and in UTF-8 otherwise.

// Decodes Windows-1252. Every byte maps to one character; the five bytes the code page
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the
// same number, so that any file reads back and writes out unchanged.
QString DecodeWindows1252(const QByteArray& bytes);

// Encodes into Windows-1252, or nothing when a character has no place in the code page.
std::optional<QByteArray> EncodeWindows1252(QStringView text);

// True when the bytes are well-formed UTF-8 (plain ASCII is).
bool IsValidUtf8(const QByteArray& bytes);

// Reads a text file's contents: UTF-8 (a leading byte-order mark is dropped) when the bytes
// are valid UTF-8, Windows-1252 otherwise.
QString DecodeTextFile(const QByteArray& bytes);

// Writes a text file's contents: Windows-1252 when every character fits, UTF-8 (no
// byte-order mark) otherwise.
QByteArray EncodeTextFile(QStringView text);

}  // namespace qm
