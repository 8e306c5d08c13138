// The windows' statement run's e-mail step on the paths that send nothing: the choice off, the
// transport not set up, a statement printed on paper. (Sending is shown end to end against a
// mail server in the command-line tests.)
#include "commands/appstate.h"
#include "commands/statementmail.h"
#include "fakes/fakequeryrunner.h"
#include "fakes/fakeui.h"
#include "invoices/mailsettings.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <memory>

using namespace qm;

namespace {

// Counts what it is given; never reached on these paths.
class CountingSender final : public platform::MailSender {
public:
    explicit CountingSender(int& sent) : m_sent(sent) {}
    platform::MailResult send(const platform::MailMessage&) override {
        ++m_sent;
        return {true, {}};
    }

private:
    int& m_sent;
};

class StatementMailStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        facts.Group = QStringLiteral("Kauri Fresh Markets");
        facts.PeriodFrom = QStringLiteral("01/02/2026");
        facts.PeriodTo = QStringLiteral("28/02/2026");
    }

    // The transport the step is given: ready, or not set up with `problem`.
    StatementMailStep::TransportFactory transport(const QString& problem = QString()) {
        return [this, problem] {
            ++opened;
            MailTransport t;
            if (problem.isEmpty()) {
                t.Sender = std::make_unique<CountingSender>(sent);
                t.SenderAddress = QStringLiteral("accounts@kowhai.example");
            }
            t.Problem = problem;
            return t;
        };
    }

    QTemporaryDir dir;
    AppState state;
    qm::testing::FakeUi ui;
    qm::testing::FakeQueryRunner runner;
    StatementMailFacts facts;
    int opened = 0;
    int sent = 0;
};

}  // namespace

TEST_F(StatementMailStepTest, WithTheChoiceOffNothingIsCheckedOrSent) {
    state.EmailStatements = false;
    StatementMailStep step(state, runner, ui, transport());
    EXPECT_TRUE(step.prepare());
    facts.AttachmentPath = dir.filePath(QStringLiteral("statement.pdf"));
    step.deliver(facts, false);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(sent, 0);
}

TEST_F(StatementMailStepTest, ATransportNotSetUpStopsTheRunWithItsReason) {
    state.EmailStatements = true;
    StatementMailStep step(state, runner, ui,
                           transport(QStringLiteral("Please enter the mail server.")));
    EXPECT_FALSE(step.prepare());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].message.title, MailSetupTitle());
    EXPECT_TRUE(
        ui.shown[0].message.text.startsWith(QLatin1String("Please enter the mail server.")));
    EXPECT_TRUE(ui.shown[0].message.text.contains(QLatin1String("Email each statement")));
    // Nothing is sent afterwards, whatever the run wrote.
    facts.AttachmentPath = dir.filePath(QStringLiteral("statement.pdf"));
    step.deliver(facts, false);
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(sent, 0);
}

TEST_F(StatementMailStepTest, AStatementPrintedOnPaperIsNotSentAndTheUserIsTold) {
    state.EmailStatements = true;
    StatementMailStep step(state, runner, ui, transport());
    ASSERT_TRUE(step.prepare());
    EXPECT_EQ(opened, 1);
    step.deliver(facts, true);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].message.title, StatementMailStep::NotSentTitle());
    EXPECT_TRUE(ui.shown[0].message.text.contains(QLatin1String("went to the printer")));
    // A run that wrote and printed nothing (cancelled, nothing to print) says nothing more.
    step.deliver(facts, false);
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(runner.queries.isEmpty());
    EXPECT_EQ(sent, 0);
}
