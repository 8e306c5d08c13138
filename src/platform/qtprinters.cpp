/*
 * Answers printer questions either from one query run ahead on another thread or directly from
 * Qt's QPrinterInfo. askAhead() stores a shared future and clears both given-flags. The first
 * printerNames() and the first defaultPrinterName() after that each take their half of the answer,
 * waiting if it is still running. Later calls ask live.
 */
#include "platform/qtprinters.h"

#include <QPrinterInfo>
#include <memory>

namespace qm::platform {

QStringList QtPrinterCatalog::printerNames() const {
    if (const Answers* ahead = m_namesGiven ? nullptr : answersAhead()) {
        m_namesGiven = true;
        return ahead->names;
    }
    return QPrinterInfo::availablePrinterNames();
}

QString QtPrinterCatalog::defaultPrinterName() const {
    if (const Answers* ahead = m_defaultGiven ? nullptr : answersAhead()) {
        m_defaultGiven = true;
        return ahead->defaultName;
    }
    return QPrinterInfo::defaultPrinterName();
}

std::function<void()> QtPrinterCatalog::askAhead() {
    auto asking = std::make_shared<std::packaged_task<Answers()>>([] {
        return Answers{QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName()};
    });
    m_ahead = asking->get_future().share();
    m_namesGiven = false;
    m_defaultGiven = false;
    // Only the returned function holds the task, so dropping it unrun breaks the promise; get()
    // then throws and the callers ask live instead of waiting.
    return [asking] { (*asking)(); };
}

const QtPrinterCatalog::Answers* QtPrinterCatalog::answersAhead() const {
    if (!m_ahead.valid())
        return nullptr;
    try {
        return &m_ahead.get();
    } catch (...) {
        return nullptr;  // never asked, or the asking failed: the caller asks now
    }
}

}  // namespace qm::platform
