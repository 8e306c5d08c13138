#pragma once

#include "platform/clock.h"
#include "platform/outputregister.h"

#include <QString>
#include <optional>
#include <vector>

namespace qm::platform {

// The register as a SQLite database file (Qt SQL's SQLite driver). Every entry is written in a
// transaction of its own, so a program that dies leaves the entries before it whole and
// readable. Entry times come from the clock.
class SqlRegister final : public OutputRegister {
public:
    // The register file of a data folder.
    static QString PathIn(const QString& dataFolder);
    // Loads Qt's SQLite driver (its plugin and library) without opening anything, so that a
    // later open does not wait for it. Safe to call from any thread.
    static void LoadDriver();

    SqlRegister(QString path, const Clock& clock);
    ~SqlRegister() override;
    SqlRegister(const SqlRegister&) = delete;
    SqlRegister& operator=(const SqlRegister&) = delete;

    // Opens the database, creating the file and its table when needed. False, with the
    // driver's reason in *error, when it cannot.
    bool open(QString* error);

    bool record(RegisterRecord& entry, QString* error) override;

    std::optional<std::vector<RegisterRecord>> entries(const QDate& since, QString* error) override;

private:
    QString m_path;
    const Clock& m_clock;
    QString m_connection;  // Qt SQL connection name, unique per instance
};

}  // namespace qm::platform
