#pragma once

#include <QString>
#include <stdexcept>

namespace qm {

// A failure that a loader or helper passes up to the run that called it. The run's own
// handler shows "An error has occurred - " followed by description().
class RunError : public std::runtime_error {
public:
    explicit RunError(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description) {}
    const QString& description() const { return m_description; }

private:
    QString m_description;
};

// A query that failed inside a loader. The connection has already told the user;
// the run only needs to stop what it was doing.
class QueryFailed : public RunError {
public:
    using RunError::RunError;
};

}  // namespace qm
