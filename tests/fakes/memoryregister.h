#pragma once

#include "platform/outputregister.h"

#include <vector>

namespace qm::testing {

// A register held in memory, newest entry first as the real one gives them.
class MemoryRegister final : public platform::OutputRegister {
public:
    bool record(platform::RegisterRecord& entry, QString*) override {
        entry.Id = qint64(m_entries.size()) + 1;
        m_entries.insert(m_entries.begin(), entry);
        return true;
    }
    std::optional<std::vector<platform::RegisterRecord>> entries(const QDate&, QString*) override {
        return m_entries;
    }

private:
    std::vector<platform::RegisterRecord> m_entries;
};

}  // namespace qm::testing
