#include "shell/codepage.h"

#include <QStringDecoder>
#include <array>

namespace qm {

namespace {

// Characters of the bytes 0x80..0x9F, where Windows-1252 differs from Latin-1. Unassigned
// bytes keep their own number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

std::optional<char> ToWindows1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

}  // namespace

QString DecodeWindows1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        text += QChar(u >= 0x80 && u <= 0x9F ? kHighControls[u - 0x80] : char16_t(u));
    }
    return text;
}

std::optional<QByteArray> EncodeWindows1252(QStringView text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const auto b = ToWindows1252(c.unicode());
        if (!b)
            return std::nullopt;
        bytes += *b;
    }
    return bytes;
}

bool IsValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

namespace {

// True when some character of the text has no place in Windows-1252. A byte-order mark
// character does not count: its three bytes are also "ï»¿" in Windows-1252.
bool NeedsMoreThanWindows1252(QStringView text) {
    for (const QChar c : text)
        if (c.unicode() != 0xFEFF && !ToWindows1252(c.unicode()))
            return true;
    return false;
}

}  // namespace

QString DecodeTextFile(const QByteArray& bytes) {
    if (bytes.startsWith(kUtf8Mark)) {
        // Only the one mark is dropped: a further one is a character of the text.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(QByteArrayView(bytes).sliced(3));
    }
    // A file without the mark is Windows-1252, unless it is well-formed UTF-8 that holds
    // characters Windows-1252 has no place for: such a file was written in UTF-8 by an
    // earlier version of this program or by a text editor, never in Windows-1252 by us.
    if (IsValidUtf8(bytes)) {
        const QString utf8 = QString::fromUtf8(bytes);
        if (NeedsMoreThanWindows1252(utf8))
            return utf8;
    }
    return DecodeWindows1252(bytes);
}

QByteArray EncodeTextFile(QStringView text) {
    // Windows-1252 only when it reads back as the same text; otherwise marked UTF-8.
    if (auto bytes = EncodeWindows1252(text); bytes && DecodeTextFile(*bytes) == text)
        return *bytes;
    return QByteArray(kUtf8Mark) + text.toUtf8();
}

}  // namespace qm
