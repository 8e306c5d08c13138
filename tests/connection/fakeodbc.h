#pragma once

#include "connection/odbcapi.h"
#include "shell/connectionsettings.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace qm::testing {

// Direct connection settings with every required value filled in, for the fake driver.
inline ConnectionSettings CompleteDirectSettings() {
    ConnectionSettings s;
    s.Mode = QStringLiteral("Direct");
    s.UserId = QStringLiteral("Administrator");
    s.Password = QString();
    s.DataFile = QStringLiteral("C:\\MYOB\\Clearwater.myo");
    s.HostExePath = QStringLiteral("C:\\MYOB\\MYOBP.exe");
    s.Driver = QStringLiteral("MYOAU1001");
    return s;
}

// A driver manager with a fake driver: records every connection string and statement, and
// answers statements from a table the test fills, then from the handler the test may set
// (unknown statements succeed with no columns). Rows read in pieces come in pieces of the
// size asked for; a failing answer that holds rows hands its whole pieces of them over before
// it fails, as a driver that fails part way through fetching does.
class FakeOdbc : public OdbcApi {
public:
    struct Log {
        QStringList connectionStrings;
        QStringList statements;
    };
    struct Answer {
        bool ok = true;
        OdbcResult result;
        OdbcFailure failure;
    };

    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<QHash<QString, Answer>> answers = std::make_shared<QHash<QString, Answer>>();
    using Handler = std::function<std::optional<Answer>(const QString& sql)>;
    std::shared_ptr<Handler> handler = std::make_shared<Handler>();
    std::vector<OdbcDriverInfo> driverList;
    std::vector<OdbcDataSourceInfo> sourceList;
    bool connectFails = false;
    OdbcFailure connectFailure;

    std::vector<OdbcDriverInfo> drivers() override { return driverList; }
    std::vector<OdbcDataSourceInfo> dataSources() override { return sourceList; }

    std::unique_ptr<OdbcSession> connect(const QString& connectionString,
                                         OdbcFailure* failure) override {
        log->connectionStrings << connectionString;
        if (connectFails) {
            *failure = connectFailure;
            return nullptr;
        }
        return std::make_unique<Session>(log, answers, handler);
    }

    static OdbcFailure failureOf(const QString& sqlState, const QString& message, int native = 0) {
        OdbcFailure f;
        f.records.append(OdbcDiagnostic{sqlState, native, message});
        return f;
    }

private:
    class Session : public OdbcSession {
    public:
        Session(std::shared_ptr<Log> log, std::shared_ptr<QHash<QString, Answer>> answers,
                std::shared_ptr<Handler> handler)
            : m_log(std::move(log)), m_answers(std::move(answers)), m_handler(std::move(handler)) {}
        bool execute(const QString& sql, OdbcResult* result, OdbcFailure* failure) override {
            const Answer answer = find(sql);
            if (!answer.ok) {
                *failure = answer.failure;
                return false;
            }
            *result = answer.result;
            return true;
        }

        bool executeInPieces(const QString& sql, int rowsPerPiece,
                             const std::function<void(OdbcResult&)>& piece,
                             OdbcFailure* failure) override {
            Answer answer = find(sql);
            const RowStore& all = answer.result.rows;
            const int columns = int(answer.result.columns.size());
            if (answer.ok && (columns == 0 || all.rowCount() == 0)) {
                piece(answer.result);
                return true;
            }
            OdbcResult part{answer.result.columns, RowStore(columns)};
            for (int row = 0; row < all.rowCount(); ++row) {
                for (int column = 0; column < columns; ++column)
                    part.rows.append(all.value(row, column));
                // A piece the failure cuts short is not handed over.
                if (part.rows.rowCount() == std::max(rowsPerPiece, 1) ||
                    (answer.ok && row + 1 == all.rowCount())) {
                    piece(part);
                    part.columns = answer.result.columns;
                    part.rows.clear(columns);
                }
            }
            if (!answer.ok)
                *failure = answer.failure;
            return answer.ok;
        }

    private:
        Answer find(const QString& sql) {
            m_log->statements << sql;
            if (const auto it = m_answers->constFind(sql); it != m_answers->constEnd())
                return *it;
            if (*m_handler)
                if (auto answer = (*m_handler)(sql))
                    return *answer;
            return Answer();
        }

        std::shared_ptr<Log> m_log;
        std::shared_ptr<QHash<QString, Answer>> m_answers;
        std::shared_ptr<Handler> m_handler;
    };
};

}  // namespace qm::testing
