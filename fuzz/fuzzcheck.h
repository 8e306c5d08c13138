#pragma once

#include <QString>
#include <cstdio>
#include <cstdlib>

// A broken invariant in a fuzz target: prints what was expected and aborts, so libFuzzer
// keeps the input as a crash.
#define FUZZ_CHECK(condition, what)                                                         \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n  %s\n", __FILE__, __LINE__, \
                         #condition, qPrintable(QString(what)));                            \
            std::abort();                                                                   \
        }                                                                                   \
    } while (false)

namespace qm::fuzz {

// Takes bytes from the front of a fuzz input: the shape of a case first, its text last.
class Input {
public:
    Input(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

    unsigned char byte() {
        if (m_size == 0)
            return 0;
        --m_size;
        return *m_data++;
    }
    template <typename T>
    T value() {
        T result{};
        unsigned char* out = reinterpret_cast<unsigned char*>(&result);
        for (size_t i = 0; i < sizeof(T); ++i) out[i] = byte();
        return result;
    }
    // Everything left, as UTF-8 (an invalid sequence reads as U+FFFD).
    QString restAsUtf8() {
        const QString text =
            QString::fromUtf8(reinterpret_cast<const char*>(m_data), qsizetype(m_size));
        m_size = 0;
        return text;
    }
    // Everything left, two bytes a character, so any UTF-16 unit (a lone surrogate too)
    // can occur.
    QString restAsUtf16() {
        QString text;
        for (; m_size >= 2; m_size -= 2, m_data += 2)
            text.append(QChar(char16_t(m_data[0] | (m_data[1] << 8))));
        m_size = 0;
        return text;
    }

private:
    const unsigned char* m_data;
    size_t m_size;
};

}  // namespace qm::fuzz
