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

// A value of the company file that does not read as what its column holds (text in a numeric
// column, an impossible date, an amount or quantity beyond what the program can carry). The
// run stops; description() names the record (the sale or card) and the column.
class DataProblem : public RunError {
public:
    using RunError::RunError;
};

// A query that failed inside a loader. The connection has already told the user;
// the run only needs to stop what it was doing.
class QueryFailed : public RunError {
public:
    using RunError::RunError;
};

}  // namespace qm
