#pragma once

#include "invoices/listing.h"
#include "invoices/mailsettings.h"
#include "loaders/tables.h"
#include "shell/money.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace qm {

struct DataState;
class QueryRunner;
class ReportOutput;
class InvoiceXmlFile;
namespace platform {
class Clock;
class OutputDevices;
class Progress;
class Ui;
}  // namespace platform

// The electronic invoices of one group, from the Invoices command: period, custom lists, the
// company's GST number, items, cards and the group, the head office and merchant with the
// trading partner's identities, the sale lines of the period and their checks, the choice of
// customers or invoices, the output options; then one pass over the sorted lines writing the
// INVOICES_150 document and the listing, the optional e-mail, and the end-of-run step however
// the run ends. Every stop shows its own message; an unexpected failure is reported
// ("An error has occurred - ...", title "Error") and ends the run through the end-of-run step,
// never leaving a half-written XML document behind.
class InvoiceRun {
public:
    // Gives the mail transport; asked only when the run is to e-mail its file.
    using MailTransportFactory = std::function<MailTransport()>;

    InvoiceRun(DataState& state, QueryRunner& runner, platform::Ui& ui,
               const platform::Clock& clock, platform::Progress& progress,
               platform::OutputDevices& devices, MailTransportFactory mail);
    ~InvoiceRun();
    InvoiceRun(const InvoiceRun&) = delete;
    InvoiceRun& operator=(const InvoiceRun&) = delete;

    // Runs once for the report code ("INV").
    void Run(const QString& reportCode = QStringLiteral("INV"));

    // What the last run chose and wrote, for callers and tests.
    const QString& selectedGroup() const { return m_selectedGroup; }
    const QStringList& groupList() const { return m_groupList; }
    qint32 headOfficeCard() const { return m_headOfficeCard; }
    qint32 merchantCard() const { return m_merchantCard; }
    const QString& partnerName() const { return m_partnerName; }
    const QString& exchangeID() const { return m_exchangeID; }
    const QString& supplierCode() const { return m_supplierCode; }
    const QString& merchantGSTNumber() const { return m_merchantGst; }
    const SaleLineTable& lines() const { return m_lines; }
    const QStringList& sortKeys() const { return m_sortKeys; }
    int invoicesWritten() const { return m_invoiceCount; }
    bool anyLineWritten() const { return m_anyLineWritten; }
    // The XML document put in place by the last run; empty when none was.
    const QString& xmlPath() const { return m_xmlPath; }
    int linesPerPage() const { return m_linesPerPage; }

    // The sort key of a kept row: group (20), customer name (30), date key (6), invoice number
    // (6), row number (`rowWidth`: 5 digits, more in a run of 100,000 rows or more; see
    // SortKeyNumberWidth). With `newestFirst` the date key counts down.
    static QString SortKey(const QString& group, const QString& customerName,
                           const QString& dateKey, const QString& invoiceNumber, qint32 row,
                           bool newestFirst, int rowWidth = 5);

private:
    enum class Step { Next, End };
    // Runs one step under the run's failure handler: a failure is reported and ends the run.
    Step Guarded(const std::function<Step()>& step);
    // Shows the stop message of a configuration or data problem.
    Step Stop(const QString& text, const QString& title);

    Step Reset();
    Step Period();
    Step CustomLists();
    Step MerchantGst();
    Step Items();
    Step Cards();
    Step HeadOffice();
    // Reads the addresses of the group's cards and the merchant.
    Step Addresses();
    Step Identities();
    Step SaleLines();
    Step Validate();
    Step Quantities();
    Step Select();
    Step SortLines();
    Step OutputOptions();
    Step MainLoop();
    Step End();
    Step Mail();

    // The first row's work: the document head and the listing heading. False when the loop
    // ends at once (the listing was cancelled and no document is written).
    bool FirstRow();

    DataState& m_state;
    QueryRunner& m_runner;
    platform::Ui& m_ui;
    const platform::Clock& m_clock;
    platform::Progress& m_progress;
    platform::OutputDevices& m_devices;
    MailTransportFactory m_mailFactory;

    // Run state, reset at the start of every run.
    std::unique_ptr<ReportOutput> m_output;
    std::unique_ptr<InvoiceListing> m_listing;
    std::unique_ptr<InvoiceXmlFile> m_xml;
    MailTransport m_mail;
    QString m_periodFrom, m_periodTo, m_yearStart, m_yearEnd;
    QString m_periodFromSql, m_periodToSql;
    int m_linesPerPage = 0;
    int m_longestItemNumber = 0;
    int m_longestItemName = 0;
    QStringList m_groupList;
    std::vector<QString> m_cardGroups;     // by card position
    std::vector<QString> m_businessTypes;  // by card position
    QString m_selectedGroup;
    qint32 m_headOfficeCard = 0;
    qint32 m_merchantCard = 0;
    QString m_partnerName;
    QString m_headOfficeEan, m_merchantEan, m_supplierCode, m_exchangeID, m_merchantGst;
    QString m_xmlEmailAddress, m_emailSubject;
    SaleLineTable m_lines;
    std::vector<Money> m_customerTotals;  // by card position
    std::vector<bool> m_cardTicked;       // by card position
    std::vector<bool> m_invoiceTicked;    // by row
    std::vector<qint32> m_saleFirstRow;   // by row: the first row of the same sale
    QStringList m_sortKeys;
    int m_sortKeyRowWidth = 5;  // the row number's width in this run's keys
    int m_invoiceCount = 0;
    Money m_invoiceTotal;  // tax-inclusive total of the lines written
    bool m_anyLineWritten = false;
    bool m_listingCancelled = false;
    bool m_xmlFinished = false;
    QString m_xmlFolder, m_xmlFileName, m_xmlPath;
};

// Printed lines per page of the listing by body font when the page length is not set:
// portrait and landscape; {0, 0} for other sizes.
std::array<int, 2> ListingLinesForFont(int bodyFont);

}  // namespace qm
