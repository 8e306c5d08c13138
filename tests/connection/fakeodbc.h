#pragma once

#include "connection/odbcapi.h"

#include <QHash>
#include <QStringList>
#include <memory>

namespace qm::testing {

// A driver manager with a fake driver: records every connection string and statement, and
// answers statements from a table the test fills (unknown statements succeed with no columns).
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
        return std::make_unique<Session>(log, answers);
    }

    static OdbcFailure failureOf(const QString& sqlState, const QString& message, int native = 0) {
        OdbcFailure f;
        f.records.append(OdbcDiagnostic{sqlState, native, message});
        return f;
    }

private:
    class Session : public OdbcSession {
    public:
        Session(std::shared_ptr<Log> log, std::shared_ptr<QHash<QString, Answer>> answers)
            : m_log(std::move(log)), m_answers(std::move(answers)) {}
        bool execute(const QString& sql, OdbcResult* result, OdbcFailure* failure) override {
            m_log->statements << sql;
            const auto it = m_answers->constFind(sql);
            if (it == m_answers->constEnd()) {
                *result = OdbcResult();
                return true;
            }
            if (!it->ok) {
                *failure = it->failure;
                return false;
            }
            *result = it->result;
            return true;
        }

    private:
        std::shared_ptr<Log> m_log;
        std::shared_ptr<QHash<QString, Answer>> m_answers;
    };
};

}  // namespace qm::testing
