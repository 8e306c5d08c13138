#pragma once

#include "platform/ui.h"
#include "shell/errors.h"

#include <QString>
#include <exception>

namespace qm {

// A run's own handler for an unexpected failure: "An error has occurred - " and the failure's
// description, titled "Error".
inline void ShowRunFailure(platform::Ui& ui, const QString& description)
{
    ui.message(QStringLiteral("An error has occurred - ") + description, QStringLiteral("Error"));
}

// Does `work` under that handler; true when it finished without a failure.
template <typename Work>
bool WithRunFailureShown(platform::Ui& ui, Work&& work)
{
    try {
        work();
        return true;
    } catch (const RunError& error) {
        ShowRunFailure(ui, error.description());
    } catch (const std::exception& error) {
        ShowRunFailure(ui, QString::fromLocal8Bit(error.what()));
    }
    return false;
}

}  // namespace qm
