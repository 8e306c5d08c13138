#pragma once

#include "connection/odbcapi.h"
#include "shell/connectionsettings.h"

#include <QHash>
#include <QStringList>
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
// (unknown statements succeed with no columns).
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
            m_log->statements << sql;
            std::optional<Answer> answer;
            if (const auto it = m_answers->constFind(sql); it != m_answers->constEnd())
                answer = *it;
            else if (*m_handler)
                answer = (*m_handler)(sql);
            if (!answer) {
                *result = OdbcResult();
                return true;
            }
            if (!answer->ok) {
                *failure = answer->failure;
                return false;
            }
            *result = answer->result;
            return true;
        }

    private:
        std::shared_ptr<Log> m_log;
        std::shared_ptr<QHash<QString, Answer>> m_answers;
        std::shared_ptr<Handler> m_handler;
    };
};

}  // namespace qm::testing
