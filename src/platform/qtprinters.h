#pragma once

#include "platform/printers.h"

#include <functional>
#include <future>

namespace qm::platform {

// The printers of the print system (CUPS on Linux), through Qt Print Support.
class QtPrinterCatalog final : public PrinterCatalog {
public:
    QStringList printerNames() const override;
    QString defaultPrinterName() const override;

    // Returns the asking of the print system for its printers and its default printer, to be
    // run on another thread while the caller goes on (loading the print support and asking
    // CUPS takes a while that a run can spend reading). The first printerNames() and the first
    // defaultPrinterName() after this wait for its answers and give them; later calls ask the
    // print system again. An asking that is dropped without being run is not waited for.
    std::function<void()> askAhead();

private:
    struct Answers {
        QStringList names;
        QString defaultName;
    };
    // The answers asked ahead while some are still to be given.
    const Answers* answersAhead() const;

    std::shared_future<Answers> m_ahead;
    mutable bool m_namesGiven = false;
    mutable bool m_defaultGiven = false;
};

}  // namespace qm::platform
