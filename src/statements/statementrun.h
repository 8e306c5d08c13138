#pragma once

#include "loaders/tables.h"
#include "statements/statementloop.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

namespace qm {

struct DataState;
class QueryRunner;
class ReportOutput;
namespace platform {
class Clock;
class OutputDevices;
class Progress;
class Ui;
}  // namespace platform

// What the printed statement of one group shows about the group and its period.
struct StatementHeading {
    QString PeriodFrom;  // dates in the company's date order
    QString PeriodTo;
    QString FinancialYearStart;
    QString FinancialYearEnd;
    int PeriodToMonth = 0;  // 1..12
    QString HeadOfficeName;
    std::array<QString, 6> HeadOfficeAddress;  // non-empty address lines first
    QString HeadOfficeId;
    double GroupDiscountRate = 0.0;  // fraction
    bool RemittanceColumn = false;   // formats 1 to 3
    int PortraitLines = 0;           // page capacity
    int LandscapeLines = 0;
    int HeadingBoxWidth = 10500;  // twips
    int HeadingBoxHeight = 500;
};

// The statements of one group, from the Statements command: preferences, period, group, head
// office, open sales, customer choice, then the lines in order to the printer or a workbook,
// and the end-of-run step however the run ends. Messages are the run's own; a failure inside
// a step is reported ("An error has occurred - ...", title "Error") and the run goes on with
// the next step.
class StatementRun {
public:
    // Shows the preferences dialog on its "Statement Options" tab; true when closed with OK.
    using PreferencesStep = std::function<bool()>;
    // Makes the page writer of a printed run over the run's output and shared state.
    using PagesFactory = std::function<std::unique_ptr<StatementPages>(ReportOutput& output,
                                                                       StatementLoopState& loop)>;

    StatementRun(DataState& state, QueryRunner& runner, platform::Ui& ui,
                 const platform::Clock& clock, platform::Progress& progress,
                 platform::OutputDevices& devices, PreferencesStep preferences, PagesFactory pages);
    ~StatementRun();
    StatementRun(const StatementRun&) = delete;
    StatementRun& operator=(const StatementRun&) = delete;

    // Runs once for the report code ("GRST").
    void Run(const QString& reportCode = QStringLiteral("GRST"));

    // What the last run chose and wrote, for callers and tests.
    const StatementLoopState& loopState() const { return m_loop; }
    const StatementHeading& heading() const { return m_heading; }
    const QStringList& groupList() const { return m_groupList; }
    const StatementSaleTable& sales() const { return m_sales; }
    int customersOffered() const { return m_customersOffered; }
    // The PDF file or workbook the last run completed on disk; empty when it wrote none.
    const QString& fileWritten() const { return m_fileWritten; }
    // True when the last run's statement went to a real printer.
    bool printedOnPaper() const { return m_printedOnPaper; }

private:
    enum class Step { Next, End };
    // Runs one step under the run's failure handler: a failure is reported and the run goes
    // on with the next step.
    Step Guarded(const std::function<Step()>& step);

    Step Reset();
    Step Preferences();
    Step OutputMode();
    Step Period();
    Step CustomLists();
    Step Cards();
    Step ChooseGroup();
    Step HeadOffice();
    Step HeadOfficeDetails();
    Step Sales();
    Step CustomerTotals();
    Step ChooseCustomers();
    Step Output();
    // The statement workbook in its full layout: the whole statement of the group.
    Step FullStatementOutput();
    // The workbook file chosen and a new workbook started; false when either is not.
    bool StartWorkbook();

    DataState& m_state;
    QueryRunner& m_runner;
    platform::Ui& m_ui;
    const platform::Clock& m_clock;
    platform::Progress& m_progress;
    platform::OutputDevices& m_devices;
    PreferencesStep m_preferences;
    PagesFactory m_pagesFactory;

    // Run state, reset at the start of every run.
    std::unique_ptr<ReportOutput> m_output;
    StatementLoopState m_loop;
    StatementHeading m_heading;
    QStringList m_groupList;
    std::vector<QString> m_businessTypes;  // by card position
    std::vector<Money> m_customerTotals;   // by card position
    StatementSaleTable m_sales;
    QString m_periodFromSql;
    QString m_periodToSql;
    int m_customersOffered = 0;
    QString m_fileWritten;
    bool m_printedOnPaper = false;
    bool m_clientFlag = false;
    bool m_printCardName = false;  // the user's own choice, before an Excel run turns it off
};

// The lines of a printed page by body font size when the page length is not set: portrait and
// landscape; {0, 0} for other sizes.
std::array<int, 2> LinesPerPageForFont(int bodyFont);

}  // namespace qm
