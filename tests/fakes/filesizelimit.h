#pragma once

#include <sys/resource.h>

#include <csignal>

namespace qm::testing {

// Caps the size of every file this process writes for as long as it lives, the way a
// nearly full disk cuts a write short (the cap holds even for the superuser). A write that
// crosses the cap is cut short and fails with "File too large" instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_valid = getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = bytes;
        m_valid = m_valid && setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() { release(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the cap is in force.
    bool valid() const { return m_valid; }
    // Lifts the cap before the end of the scope (for the checks that follow).
    void release() {
        if (m_released)
            return;
        m_released = true;
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = SIG_DFL;
    bool m_valid = false;
    bool m_released = false;
};

}  // namespace qm::testing
