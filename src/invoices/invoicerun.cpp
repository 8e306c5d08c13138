/*
 * Drives one invoice run for a selected group as a fixed sequence of steps, each returning Next or
 * End. Run executes the steps in order under Guarded, so a failure, a stop request or a progress
 * cancel skips the rest. The early steps gather the period, custom lists, items, cards and the
 * head office and merchant identities into members. Then sale lines are loaded, checked, chosen by
 * the user and ordered by fixed-width sort keys. MainLoop writes the listing and the XML document
 * invoice by invoice, End completes them and Mail sends the document. Run always finishes by
 * showing the notices and freeing the outputs.
 */
#include "invoices/invoicerun.h"

#include "invoices/filter3dialog.h"
#include "invoices/filterreportdialog.h"
#include "invoices/identity.h"
#include "invoices/linechecks.h"
#include "invoices/mailsettings.h"
#include "invoices/xmlmail.h"
#include "invoices/xmlwriter.h"
#include "loaders/addresses.h"
#include "loaders/cards.h"
#include "loaders/customlists.h"
#include "loaders/datastate.h"
#include "loaders/fieldreads.h"
#include "loaders/filtergroupdialog.h"
#include "loaders/filtertickboxesdialog.h"
#include "loaders/items.h"
#include "loaders/progressthrottle.h"
#include "loaders/salelines.h"
#include "platform/clock.h"
#include "platform/outputdevices.h"
#include "platform/progress.h"
#include "platform/ui.h"
#include "shell/dates.h"
#include "shell/errors.h"
#include "shell/outputfiles.h"
#include "shell/outputrecords.h"
#include "shell/runfailure.h"
#include "shell/textutil.h"
#include "statements/daterangedialog.h"
#include "statements/daterangemthdialog.h"
#include "statements/outputengine.h"
#include "statements/period.h"
#include "statements/periodtexts.h"

#include <QHash>
#include <algorithm>
#include <charconv>
#include <exception>

namespace qm {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString SetUpGroups =
    QStringLiteral("Please set up the Group details in Setup / Preferences/ Groups");

// Puts `text`, cut to `width`, into `key` at `position` (0-based), as a fixed-width field.
void PutField(QString& key, int position, int width, QStringView text) {
    // Copies at most `width` characters and leaves the rest of the field as it was; `key` must
    // already reach position + width.
    const QStringView part = text.left(width);
    std::copy(part.begin(), part.end(), key.begin() + position);
}

// The same for `text` right-justified with zeros to `width` first.
void PutZeroFilled(QString& key, int position, int width, QStringView text) {
    // Over-long text keeps its first characters: "1234567" in width 6 gives "123456".
    if (text.size() >= width) {
        PutField(key, position, width, text);
        return;
    }
    // For example, "42" in width 6 becomes "000042".
    const qsizetype zeros = width - text.size();
    std::fill(key.begin() + position, key.begin() + position + zeros, u'0');
    std::copy(text.begin(), text.end(), key.begin() + position + zeros);
}

// Restores XMPrintToXML after the end-of-run step, which must not announce a document that
// was not completed.
class XmlNoticeGuard {
public:
    // The saved value is taken before it is cleared; the destructor puts it back even when the
    // notices fail.
    XmlNoticeGuard(Settings& settings, bool documentWritten)
        : m_settings(settings), m_value(settings.XMPrintToXML) {
        if (!documentWritten)
            m_settings.XMPrintToXML = 0;
    }
    ~XmlNoticeGuard() { m_settings.XMPrintToXML = m_value; }
    XmlNoticeGuard(const XmlNoticeGuard&) = delete;
    XmlNoticeGuard& operator=(const XmlNoticeGuard&) = delete;

private:
    Settings& m_settings;
    int m_value;
};

}  // namespace

// Run reads only the second element, as the listing's lines per page. The zeros for fonts outside
// 8 to 11 make Reset fall back to 58.
std::array<int, 2> ListingLinesForFont(int bodyFont) {
    switch (bodyFont) {
        case 8:
            return {85, 58};
        case 9:
            return {78, 58};
        case 10:
            return {70, 50};
        case 11:
            return {62, 42};
        default:
            return {0, 0};
    }
}

QString InvoiceRun::SortKey(const QString& group, const QString& customerName,
                            const QString& dateKey, const QString& invoiceNumber, qint32 row,
                            bool newestFirst, int rowWidth) {
    // Group fills positions 0-19, customer 20-49, date 50-55, invoice 56-61 and the row number
    // from 62. Comparing keys as text therefore orders lines by group, customer, date, invoice and
    // row.
    QString key(62 + rowWidth, u' ');
    PutField(key, 0, 20, group);
    PutField(key, 20, 30, customerName);
    // Subtracting from 1000000 reverses the order of six-digit date keys: 240131 gives 759869 and
    // 240201 gives 759799, so the later date sorts first. An empty key stays on the plain branch
    // and becomes "000000".
    if (newestFirst && !dateKey.trimmed().isEmpty())
        PutZeroFilled(key, 50, 6, QString::number(1000000 - dateKey.toInt()));
    else
        PutZeroFilled(key, 50, 6, dateKey);
    // Zero-filling makes invoice numbers of different lengths sort by value: "95" becomes
    // "000095", which sorts before "000100".
    PutZeroFilled(key, 56, 6, invoiceNumber);
    // The row digits are widened to QChar and zero-filled to the fixed row width. MainLoop reads
    // the row back from that many rightmost characters.
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, row);
    QChar rowText[16];
    std::copy(digits, written.ptr, rowText);
    PutZeroFilled(key, 62, rowWidth, QStringView(rowText, written.ptr - digits));
    return key;
}

InvoiceRun::InvoiceRun(DataState& state, QueryRunner& runner, platform::Ui& ui,
                       const platform::Clock& clock, platform::Progress& progress,
                       platform::OutputDevices& devices, MailTransportFactory mail)
    : m_state(state),
      m_runner(runner),
      m_ui(ui),
      m_clock(clock),
      m_progress(progress),
      m_devices(devices),
      m_mailFactory(std::move(mail)) {}

InvoiceRun::~InvoiceRun() = default;

InvoiceRun::Step InvoiceRun::Guarded(const std::function<Step()>& step) {
    Step result = Step::Next;
    // When WithRunFailureShown reports a failure, the step's own result is discarded and the run
    // ends.
    if (WithRunFailureShown(m_ui, [&] { result = step(); }))
        return result;
    // Going on after a failure would write a document or send mail from incomplete data.
    return Step::End;
}

InvoiceRun::Step InvoiceRun::Stop(const QString& text, const QString& title) {
    m_ui.message(text, title);
    return Step::End;
}

void InvoiceRun::Run(const QString& reportCode) {
    m_state.ReportCode = reportCode;
    // Created before any step, because Period, Cards and OutputOptions write into it and the final
    // notices read it.
    m_output = std::make_unique<ReportOutput>(m_state, m_ui, m_devices);

    const std::function<Step()> steps[] = {
        [this] { return Reset(); },         [this] { return Period(); },
        [this] { return CustomLists(); },   [this] { return MerchantGst(); },
        [this] { return Items(); },         [this] { return Cards(); },
        [this] { return HeadOffice(); },    [this] { return Addresses(); },
        [this] { return Identities(); },    [this] { return SaleLines(); },
        [this] { return Validate(); },      [this] { return Quantities(); },
        [this] { return Select(); },        [this] { return SortLines(); },
        [this] { return OutputOptions(); }, [this] { return MainLoop(); },
        [this] { return End(); },           [this] { return Mail(); },
    };
    // Clears the cancel flag so a cancel left from an earlier run does not stop this one at its
    // first step.
    m_progress.clearCancel();
    for (const auto& step : steps) {
        // Breaking here also skips End and Mail, but the notices below still run.
        if (Guarded(step) == Step::End || m_ui.stopRequested() || m_progress.cancelRequested())
            break;
    }

    // The end of every run, however it ended. A document that was not completed is dropped
    // here (its temporary file is removed) and not announced.
    m_xml.reset();
    WithRunFailureShown(m_ui, [&] {
        // With no finished document the XML notice is suppressed; the guard's destructor puts the
        // user's setting back afterwards.
        XmlNoticeGuard guard(m_state.settings, m_xmlFinished);
        RunEnd end;
        end.LinesOutput = m_anyLineWritten;
        end.XmlFolder = m_xmlFolder;
        end.XmlFileName = m_xmlFileName;
        ShowOutputNotices(m_state, m_ui, m_progress, m_output.get(), end);
    });
    // The listing goes before the output because it was built on *m_output.
    m_listing.reset();
    m_output.reset();
    // A fresh MailTransport drops the sender obtained for this run.
    m_mail = MailTransport();
}

// Everything a later step fills is cleared, so an InvoiceRun object can run again from nothing; a
// new member must be cleared here too.
InvoiceRun::Step InvoiceRun::Reset() {
    const Settings& s = m_state.settings;
    m_state.Recording.clearTotals();
    m_invoiceTotal = Money();
    m_listing.reset();
    m_xml.reset();
    m_mail = MailTransport();
    m_periodFrom.clear();
    m_periodTo.clear();
    m_yearStart.clear();
    m_yearEnd.clear();
    m_periodFromSql.clear();
    m_periodToSql.clear();
    // A stored PTLines of 1 or more selects the stored pair of line counts; otherwise the counts
    // come from the body font.
    const std::array<int, 2> lines =
        s.PTLines >= 1 ? std::array<int, 2>{s.PTLines, s.LSLines} : ListingLinesForFont(s.BodyFont);
    // The listing is printed across the page.
    m_linesPerPage = lines[1] > 0 ? lines[1] : 58;
    m_longestItemNumber = 0;
    m_longestItemName = 0;
    m_groupList.clear();
    m_cardGroups.clear();
    m_businessTypes.clear();
    m_selectedGroup.clear();
    m_headOfficeCard = 0;
    m_merchantCard = 0;
    m_partnerName.clear();
    m_headOfficeEan.clear();
    m_merchantEan.clear();
    m_supplierCode.clear();
    m_exchangeID.clear();
    m_merchantGst.clear();
    m_xmlEmailAddress.clear();
    m_emailSubject.clear();
    m_lines.clear();
    m_customerTotals.clear();
    m_cardTicked.clear();
    m_invoiceTicked.clear();
    m_saleFirstRow.clear();
    m_sortKeys.clear();
    m_invoiceCount = 0;
    m_anyLineWritten = false;
    m_listingCancelled = false;
    m_xmlFinished = false;
    m_xmlFolder.clear();
    m_xmlFileName.clear();
    m_xmlPath.clear();
    return Step::Next;
}

InvoiceRun::Step InvoiceRun::Period() {
    const Settings& s = m_state.settings;
    const PeriodInput input = PeriodInput::FromState(m_state, s.StatementDateOnly, false);
    PeriodResult result;
    // DateFromKeys chooses which date dialog is shown; either one ends the run when closed without
    // OK.
    if (!s.DateFromKeys) {
        DateRangeMthDialog dialog(input, m_ui, m_clock);
        if (!m_ui.showDialog(dialog) || !dialog.result().OK)
            return Step::End;
        result = dialog.result();
    } else {
        DateRangeDialog dialog(input, m_ui, m_clock);
        if (!m_ui.showDialog(dialog) || !dialog.result().OK)
            return Step::End;
        result = dialog.result();
    }
    m_periodTo = result.PeriodTo;
    m_yearEnd = result.FinancialYearEnd;
    // A statement-date-only run takes everything up to PeriodTo, with a fixed early start in place
    // of the dialog's dates.
    if (s.StatementDateOnly) {
        m_periodFrom = QStringLiteral("01/01/2001");
        m_yearStart = QStringLiteral("01/01/2001");
    } else {
        m_periodFrom = result.PeriodFrom;
        m_yearStart = result.FinancialYearStart;
    }
    const PeriodTexts texts =
        BuildPeriodTexts(m_periodFrom, m_periodTo, m_yearStart, m_yearEnd, m_state, m_clock, m_ui);
    m_periodFromSql = texts.PeriodFromSql;
    m_periodToSql = texts.PeriodToSql;
    m_output->PeriodFrom = m_periodFrom;
    m_output->PeriodTo = m_periodTo;
    return Step::Next;
}

InvoiceRun::Step InvoiceRun::CustomLists() {
    Settings& s = m_state.settings;
    LoadCustomLists(m_runner, QString(), m_state.tables.CustomLists,
                    m_state.tables.CustomListsLoaded);
    const CustomListTable& lists = m_state.tables.CustomLists;
    // The name of the customer list numbered `number`.
    auto listName = [&lists](int number) {
        QString any;
        for (const CustomListRow& row : lists) {
            if (row.CustomListNumber != number)
                continue;
            if (row.TypeLetter == QLatin1String("C"))
                return row.CustomListName;
            if (any.isEmpty())
                any = row.CustomListName;
        }
        return any;
    };
    // The Group box must name custom list 1 to 3. Business Type may also be 4, which stands for
    // the notes box instead of a list.
    if (s.GroupBoxNbr < 1 || s.GroupBoxNbr > 3)
        return Stop(
            QStringLiteral("No Custom List selected for the 'Group' box") + CrLf + SetUpGroups,
            QStringLiteral("No Group details"));
    if (s.StoreBoxNbr < 1 || s.StoreBoxNbr > 4)
        return Stop(QStringLiteral("No Custom List selected for the 'Business Type' box") + CrLf +
                        SetUpGroups,
                    QStringLiteral("No 'Business Type' details"));
    if (s.StoreBoxNbr == s.GroupBoxNbr)
        return Stop(QStringLiteral("The 'Business Type' box must be different to the 'Group' box") +
                        CrLf + SetUpGroups,
                    QStringLiteral("Incorrect Group details"));
    s.GroupBoxText = listName(s.GroupBoxNbr);
    s.StoreBoxText = s.StoreBoxNbr == 4 ? QStringLiteral("NotesBox") : listName(s.StoreBoxNbr);
    return Step::Next;
}

InvoiceRun::Step InvoiceRun::MerchantGst() {
    QString error;
    // Always "INV", so a missing number, or a New Zealand number of the wrong length, stops the
    // run here.
    m_merchantGst = MerchantGSTNumber(QStringLiteral("INV"), m_state.company, &error);
    if (!error.isEmpty())
        return Stop(error, QStringLiteral("Error with Merchant GST Number"));
    return Step::Next;
}

InvoiceRun::Step InvoiceRun::Items() {
    LoadItems(m_state, m_runner, m_progress);
    // These widths feed ListingColumns in OutputOptions; names wider than 40 are counted as 40.
    for (const ItemRow& item : m_state.tables.Items) {
        m_longestItemNumber = std::max(m_longestItemNumber, int(item.ItemNumber.size()));
        m_longestItemName = std::max(m_longestItemName, int(item.Description.size()));
    }
    m_longestItemName = std::min(m_longestItemName, 40);
    return Step::Next;
}

InvoiceRun::Step InvoiceRun::Cards() {
    // Cards are loaded once per DataState and reused by later runs.
    if (!m_state.tables.CardsLoaded)
        LoadCards(m_state, m_runner, m_progress);
    const CardTable& cards = m_state.tables.Cards;
    CardGroupsAndTypes(m_state, &m_cardGroups, &m_businessTypes);
    const QString headOffice = m_state.settings.HeadOfficeText.toUpper();
    UpperCaseTexts upper;
    // Card positions are 1-based; m_cardGroups and m_businessTypes are indexed by the same
    // position.
    for (qint32 position = 1; position <= cards.count(); ++position) {
        const QString& group = m_cardGroups[size_t(position)];
        // Only groups with a card whose business type matches HeadOfficeText, ignoring case, are
        // offered, each once.
        if (upper(m_businessTypes[size_t(position)]) == headOffice && !m_groupList.contains(group))
            m_groupList << group;
    }
    SortTexts(m_groupList, 0, int(m_groupList.size()));

    FilterGroupDialog dialog(m_state.settings);
    dialog.clearGroups();
    // Groups are numbered from 1 in their sorted order.
    for (int i = 0; i < m_groupList.size(); ++i) dialog.addGroup(m_groupList[i], i + 1);
    if (!dialog.run(m_ui) || !dialog.OK)
        return Step::End;
    m_selectedGroup = dialog.SelectedGroup;
    m_output->SelectedGroup = m_selectedGroup;
    return Step::Next;
}

InvoiceRun::Step InvoiceRun::HeadOffice() {
    const CardTable& cards = m_state.tables.Cards;
    m_progress.setCaption(QStringLiteral("Reading Customers for ") + m_selectedGroup +
                          QStringLiteral(" ..."));
    m_progress.setMaximum(cards.count());
    m_progress.show();
    const QString headOffice = m_state.settings.HeadOfficeText.toUpper();
    const bool debug = m_state.settings.Debug == QLatin1String("ON");
    UpperCaseTexts upper;
    // When several cards match, the last one wins. The merchant is matched in every group, not
    // only the selected one.
    for (qint32 position = 1; position <= cards.count(); ++position) {
        const CardRow& card = cards[position];
        const QString& type = upper(m_businessTypes[size_t(position)]);
        if (m_cardGroups[size_t(position)] == m_selectedGroup && type == headOffice)
            m_headOfficeCard = position;
        if (type == QLatin1String("MERCHANT"))
            m_merchantCard = position;
        if (debug && card.Name.contains(QLatin1String("XML")))
            m_ui.message(QStringLiteral("Found XML Card ID = ") + card.CardIdentification);
    }
    m_progress.close();
    // Position 0 means no head office card was found in the selected group.
    if (m_headOfficeCard < 1)
        return Stop(QStringLiteral("No 'Head Office' found in the 'Business Type' box for ") +
                        m_selectedGroup + CrLf +
                        QStringLiteral("Please set up the 'Business Type' box in MYOB Custom List"),
                    QStringLiteral("Incorrect Group details"));
    return Step::Next;
}

InvoiceRun::Step InvoiceRun::Addresses() {
    LoadCardAddresses(m_state, m_runner, m_progress, m_cardGroups, m_selectedGroup, m_merchantCard);
    return Step::Next;
}

InvoiceRun::Step InvoiceRun::Identities() {
    const Settings& s = m_state.settings;
    // HeadOffice has already ensured that m_headOfficeCard is at least 1.
    const CardRow& headOffice = m_state.tables.Cards[m_headOfficeCard];
    m_headOfficeEan = ReadEanPrefix(s, headOffice);
    if (m_headOfficeEan.isEmpty())
        return Stop(
            QStringLiteral("No Customer EAN found for XML Customer ") + headOffice.Name + CrLf,
            QStringLiteral("No Customer ID"));
    // SplitHeadOfficeID shows its own message, so the step ends without Stop.
    if (!SplitHeadOfficeID(headOffice.CardIdentification, m_selectedGroup, m_ui, &m_exchangeID,
                           &m_supplierCode))
        return Step::End;
    LoadEmail(m_runner, headOffice.CardRecordID, m_xmlEmailAddress);
    if (m_xmlEmailAddress.isEmpty())
        return Stop(QStringLiteral("No XML Email address found for ") + m_selectedGroup + CrLf +
                        QStringLiteral("Please set up the Email address"),
                    QStringLiteral("Head Office Email address"));
    // The subject and transport are needed only when mail is to be sent. A missing factory or an
    // empty Sender stops the run with the transport's Problem text or a default.
    if (s.SendEmail) {
        m_emailSubject = LoadEmailSubject(m_runner, headOffice.CardRecordID);
        if (m_emailSubject.isEmpty())
            return Stop(QStringLiteral("No Email Subject text found"),
                        QStringLiteral("Incorrect details"));
        // The transport must be ready before anything is written.
        if (m_mailFactory)
            m_mail = m_mailFactory();
        if (!m_mail.Sender)
            return Stop(m_mail.Problem.isEmpty() ? QStringLiteral("No mail transport is set up.")
                                                 : m_mail.Problem,
                        MailSetupTitle());
    }
    if (m_supplierCode.isEmpty())
        return Stop(QStringLiteral("No Supplier Code found in ") + headOffice.Name + CrLf,
                    QStringLiteral("No Supplier Code found"));
    if (m_merchantCard < 1)
        return Stop(
            QStringLiteral("No Merchant found in the Card list for ") + m_selectedGroup + CrLf,
            QStringLiteral("No Merchant found"));
    if (m_exchangeID.isEmpty())
        return Stop(QStringLiteral("No EAN Prefix found for Supplier ") + headOffice.Name + CrLf,
                    QStringLiteral("No EAN Prefix"));
    // The merchant position was checked just above; an empty merchant EAN is not refused.
    m_merchantEan = ReadEanPrefix(s, m_state.tables.Cards[m_merchantCard]);
    // The partner name is the group text of the head office card.
    m_partnerName = m_cardGroups[size_t(m_headOfficeCard)];
    return Step::Next;
}

InvoiceRun::Step InvoiceRun::SaleLines() {
    InvoiceSaleQuery query;
    query.SaleType = QStringLiteral("I");
    query.StatusSelector = QStringLiteral("I");
    query.PeriodFromSql = m_periodFromSql;
    query.PeriodToSql = m_periodToSql;
    query.SelectedGroup = m_selectedGroup;
    QString zeroQuantity;
    ReadInvoiceSales(m_state, m_runner, m_ui, m_progress, query, m_cardGroups, m_lines,
                     zeroQuantity);
    // The lines without a quantity are listed, and only Yes lets the run go on.
    if (!zeroQuantity.isEmpty()) {
        const platform::Button answer = m_ui.message(
            QStringLiteral("Entries found with no quantity") + CrLf + CrLf + zeroQuantity + CrLf +
                CrLf + QStringLiteral("Do you wish to continue?"),
            QStringLiteral("Errors found"), platform::Icon::None, platform::Buttons::YesNo);
        if (answer != platform::Button::Yes)
            return Step::End;
    }
    return Step::Next;
}

InvoiceRun::Step InvoiceRun::Validate() {
    RowChecks checks =
        CheckRows(m_state.settings, m_lines, m_state.tables.Items, m_state.tables.Cards);
    // Taken before the problem test so that Select can offer customers by their totals; on a
    // problem the run stops anyway.
    m_customerTotals = std::move(checks.CustomerTotals);
    if (!checks.ProblemText.isEmpty())
        return Stop(checks.ProblemText,
                    QStringLiteral("Processing discontinued due to errors found"));
    return Step::Next;
}

InvoiceRun::Step InvoiceRun::Quantities() {
    const QString problems = CheckQuantitiesAndPrices(m_lines);
    if (!problems.isEmpty()) {
        const platform::Button answer =
            m_ui.message(problems + CrLf + CrLf + QStringLiteral("Do you wish to continue?"),
                         QStringLiteral("Checking Invoice quantities"), platform::Icon::None,
                         platform::Buttons::YesNo);
        if (answer != platform::Button::Yes)
            return Step::End;
    }
    return Step::Next;
}

InvoiceRun::Step InvoiceRun::Select() {
    const CardTable& cards = m_state.tables.Cards;
    const Settings& s = m_state.settings;
    // Sized count + 1 so they can be indexed by 1-based positions and rows; index 0 is unused.
    m_cardTicked.assign(size_t(cards.count()) + 1, false);
    m_invoiceTicked.assign(size_t(m_lines.count()) + 1, false);
    m_saleFirstRow.assign(size_t(m_lines.count()) + 1, 0);

    // A card is offered when it exists, is in the selected group, has a non-zero total and an
    // empty Kind. The size test keeps the totals lookup inside the vector.
    auto offered = [&](qint32 position) {
        return cards.contains(position) && m_cardGroups[size_t(position)] == m_selectedGroup &&
               size_t(position) < m_customerTotals.size() &&
               !m_customerTotals[size_t(position)].isZero() && cards[position].Kind.isEmpty();
    };

    const bool byInvoice = s.SelectionBasis == QLatin1String("I");
    FilterTickBoxesDialog dialog(m_state.settings, m_ui);
    dialog.clearEntries();
    dialog.ReportCode = m_state.ReportCode;
    if (byInvoice) {
        dialog.Heading = FilterGroupDialog::InvoicesCaption();
        dialog.Mode = QStringLiteral("INV");
        dialog.InvoiceTicked = &m_invoiceTicked;
        QHash<qint32, qint32> firstRowOfSale;
        // One entry per sale. The first row of each SaleID carries the tick, and every later row
        // of that sale points back to it. For example, rows 3, 4 and 5 of one sale all map to 3.
        for (qint32 row = 1; row <= m_lines.count(); ++row) {
            const SaleLineRow& line = m_lines[row];
            const auto it = firstRowOfSale.constFind(line.SaleID);
            if (it != firstRowOfSale.constEnd()) {
                m_saleFirstRow[size_t(row)] = *it;
                continue;
            }
            firstRowOfSale.insert(line.SaleID, row);
            m_saleFirstRow[size_t(row)] = row;
            if (offered(line.CustomerPosition))
                dialog.addEntry(line.InvoiceNumber + QStringLiteral("  ") + line.InvoiceDate +
                                    QStringLiteral("  ") + cards[line.CustomerPosition].Name,
                                row);
        }
    } else {
        dialog.Heading = FilterGroupDialog::CustomersCaption();
        dialog.Mode = QStringLiteral("CUST");
        dialog.CardTicked = &m_cardTicked;
        for (qint32 position = 1; position <= cards.count(); ++position)
            if (offered(position))
                dialog.addEntry(cards[position].Name, position);
    }
    // With nothing to offer there is nothing to choose: the sort step says so.
    if (dialog.entryCount() == 0)
        return Step::Next;
    if (!dialog.run() || !dialog.OK)
        return Step::End;
    return Step::Next;
}

InvoiceRun::Step InvoiceRun::SortLines() {
    const Settings& s = m_state.settings;
    const CardTable& cards = m_state.tables.Cards;
    const bool byInvoice = s.SelectionBasis == QLatin1String("I");
    const bool newestFirst = s.StatementFormat == 2 || s.StatementFormat == 3;
    m_sortKeys.clear();
    // One row width serves every key, so all keys have the same length and the row can be read
    // back from the right.
    m_sortKeyRowWidth = SortKeyNumberWidth(m_lines.count());
    for (qint32 row = 1; row <= m_lines.count(); ++row) {
        const SaleLineRow& line = m_lines[row];
        const qint32 customer = line.CustomerPosition;
        // Lines outside the group are left out before the tick test, and so are the head office's
        // own lines when ExcludeHeadOff is set.
        if (!cards.contains(customer) || m_cardGroups[size_t(customer)] != m_selectedGroup)
            continue;
        if (s.ExcludeHeadOff && customer == m_headOfficeCard)
            continue;
        // By invoice, the tick on the sale's first row decides for all of its lines.
        const bool ticked = byInvoice ? m_invoiceTicked[size_t(m_saleFirstRow[size_t(row)])]
                                      : m_cardTicked[size_t(customer)];
        if (!ticked)
            continue;
        m_sortKeys << SortKey(m_selectedGroup, cards[customer].Name,
                              DateToYYMMDD(line.InvoiceDate, m_state.DateOrder), line.InvoiceNumber,
                              row, newestFirst, m_sortKeyRowWidth);
    }
    if (m_sortKeys.isEmpty())
        return Stop(QStringLiteral("No entries found within the date range") + CrLf,
                    QStringLiteral("No entries found"));
    SortTexts(m_sortKeys, 0, int(m_sortKeys.size()));
    return Step::Next;
}

InvoiceRun::Step InvoiceRun::OutputOptions() {
    Settings& s = m_state.settings;
    m_listing = std::make_unique<InvoiceListing>(m_state, *m_output);
    m_listing->Columns = ListingColumns::For(m_longestItemNumber, m_longestItemName);
    m_listing->LinesPerPage = m_linesPerPage;
    m_listing->BodyFontSize = s.BodyFont >= 8 && s.BodyFont <= 11 ? s.BodyFont : 9;

    Filter3Dialog options(m_state, m_ui, m_clock);
    options.PeriodTo = m_periodTo;
    // Filter3Dialog comes first; passing ExcelFileChosen on keeps the report options from asking
    // for the workbook again.
    if (!options.run() || !options.OK)
        return Step::End;
    FilterReportDialog report(m_state, m_ui, m_clock);
    report.PeriodTo = m_periodTo;
    report.ExcelFileChosen = options.ExcelFileChosen;
    if (!report.run() || !report.OK)
        return Step::End;
    // Read after the report dialog has stored ReportFormat.
    m_listing->Detail = s.ReportFormat == QLatin1String("D");
    m_output->Orientation = 2;
    // The workbook is started only for Excel output, and a failure to start it ends the run.
    if (s.XMPrintToFile != 0 && !m_output->StartExcel(QStringLiteral("L")))
        return Step::End;
    m_output->ExcelRow = 1;
    return Step::Next;
}

// Called by MainLoop for the first sorted line only, so files are opened only when there is
// something to write. Returns false only when the listing failed to open and no XML document is
// being written.
bool InvoiceRun::FirstRow() {
    Settings& s = m_state.settings;
    if (s.XMPrintToXML != 0) {
        const QDateTime now = m_clock.now();
        m_xmlFolder = m_state.XmlFolder;
        m_xmlFileName = XmlDocumentFileName(s, now);
        m_xml = std::make_unique<InvoiceXmlFile>();
        // Either problem throws RunError, which Guarded shows before ending the run.
        QString error = OutputOnInputProblem(m_state, m_xmlFolder + m_xmlFileName);
        if (!error.isEmpty() || !m_xml->open(m_xmlFolder + m_xmlFileName, &error))
            throw RunError(error);
        const CardTable& cards = m_state.tables.Cards;
        InvoiceXmlWriter& writer = m_xml->writer();
        writer.writeDocumentStart(m_partnerName, s.XMLRunMode, now);
        writer.writeCustomer(XmlCompanyOf(cards[m_headOfficeCard], m_headOfficeEan));
        writer.writeSupplier(XmlCompanyOf(cards[m_merchantCard], m_merchantEan), m_supplierCode,
                             m_merchantGst);
        // The listing always comes with a document.
        if (s.XMPrintToPrinter == 0 && s.XMPrintToFile == 0)
            s.XMPrintToPrinter = 1;
    }
    if (s.XMPrintToPrinter != 0 || s.XMPrintToFile != 0) {
        // When XML is on, the listing receives the document's file name.
        if (!m_listing->OpenListing(s.XMPrintToXML != 0 ? m_xmlFileName : QString())) {
            s.XMPrintToPrinter = 0;
            s.XMPrintToFile = 0;
            // Setting this keeps End from showing "No entries to print".
            m_listingCancelled = true;
            if (s.XMPrintToXML == 0)
                return false;
            // The document goes on without its listing.
            m_output->OutputCancelled = false;
        }
    }
    return true;
}

InvoiceRun::Step InvoiceRun::MainLoop() {
    const Settings& s = m_state.settings;
    const CardTable& cards = m_state.tables.Cards;
    const ItemTable& items = m_state.tables.Items;
    ProgressThrottle progress(m_progress);
    progress.setCaption(QStringLiteral("Writing invoices for ") + m_selectedGroup +
                        QStringLiteral(" ..."));
    progress.setMaximum(int(m_sortKeys.size()));
    progress.show();

    QString previousCustomer;
    QString previousDate;
    QString previousInvoice;
    qint32 previousCustomerPosition = 0;
    const XmlCompany headOffice = XmlCompanyOf(cards[m_headOfficeCard], m_headOfficeEan);
    bool invoiceOpen = false;
    for (int index = 0; index < m_sortKeys.size(); ++index) {
        // Reads the row number from the last m_sortKeyRowWidth characters; with width 4, a key
        // ending "0012" gives row 12.
        const qint32 row = QStringView(m_sortKeys[index]).right(m_sortKeyRowWidth).toInt();
        const SaleLineRow& line = m_lines[row];
        const CardRow& customer = cards[line.CustomerPosition];
        const LineValues values = ForSale(
            line, [&] { return BuildLineValues(s, m_state.DateOrder, m_lines, row, items); });
        progress.setValue(index + 1);

        // When FirstRow fails, the loop stops before anything is written.
        if (index == 0 && !FirstRow())
            break;
        // Read on every pass, because FirstRow may switch the output flags.
        InvoiceXmlWriter* writer = m_xml ? &m_xml->writer() : nullptr;
        const bool listing = s.XMPrintToPrinter != 0 || s.XMPrintToFile != 0;

        // A new invoice begins whenever the customer, date or invoice number changes; the sort
        // keeps each invoice's lines together.
        const bool newCustomer = index == 0 || line.CustomerPosition != previousCustomerPosition;
        if (newCustomer || line.InvoiceDate != previousDate ||
            line.InvoiceNumber != previousInvoice) {
            // The previous invoice is closed before its customer, and both before the new header
            // is written.
            if (invoiceOpen) {
                if (writer)
                    writer->writeInvoiceEnd();
                if (listing)
                    m_listing->EndInvoice();
            }
            if (newCustomer && index > 0 && listing)
                m_listing->EndCustomer();
            // Counts invoice starts; End records the count and passes it to the listing.
            ++m_invoiceCount;
            if (writer)
                writer->writeInvoiceHeader(
                    XmlInvoiceHeaderOf(line, customer, values, s.AllowBlankOrders));
            if (listing) {
                m_listing->StartInvoice(line.InvoiceDate, line.InvoiceNumber, line.CustomerPONumber,
                                        line.Comment);
                if (newCustomer)
                    m_listing->StartCustomer(customer);
            }
            if (writer)
                writer->writeBillTo(headOffice, line.TotalLines, line.TotalTax);
            invoiceOpen = true;
            previousCustomer = customer.Name;
            previousCustomerPosition = line.CustomerPosition;
            previousDate = line.InvoiceDate;
            previousInvoice = line.InvoiceNumber;
        }

        if (writer)
            writer->writeInvoiceLine(XmlInvoiceLineOf(values));
        if (listing) {
            ListingAmounts amounts;
            amounts.Weight = ForSale(line, [&] { return Money::fromDouble(values.WeightValue); });
            amounts.Amount = values.Amount;
            amounts.Gst = values.Gst;
            amounts.Total = values.Total;
            const ItemRow& item = items.value(line.ItemPosition);
            m_listing->AddLine(item.ItemNumber, values.ItemName, amounts);
        }
        // Every line's total adds up to the figure End records.
        m_invoiceTotal += values.Total;
        m_anyLineWritten = true;

        progress.processEvents();
        // A cancel or stop takes effect after the current line; the invoice left open is closed in
        // End.
        if (m_output->OutputCancelled || m_ui.stopRequested())
            break;
    }
    progress.close();
    // Only a stop request ends the run here. A cancelled output still goes on to End, so a started
    // document can be finished.
    return m_ui.stopRequested() ? Step::End : Step::Next;
}

InvoiceRun::Step InvoiceRun::End() {
    Settings& s = m_state.settings;
    m_progress.close();
    m_state.Recording.InvoiceCount = m_invoiceCount;
    m_state.Recording.InvoiceTotal = m_invoiceTotal.toString(2);
    // Runs when lines were written, or when an XML document was opened even though no line reached
    // it.
    if (m_anyLineWritten || (s.XMPrintToXML != 0 && m_xml)) {
        InvoiceXmlWriter* writer = m_xml ? &m_xml->writer() : nullptr;
        if (writer && writer->invoiceOpen())
            writer->writeInvoiceEnd();
        if (s.XMPrintToPrinter != 0 || s.XMPrintToFile != 0) {
            // The invoice and customer are closed only when lines went out; the listing is ended
            // either way.
            if (m_anyLineWritten) {
                m_listing->EndInvoice();
                m_listing->EndCustomer();
            }
            m_listing->EndListing(m_invoiceCount);
            // The listing is complete: its workbook is written while the document is finished
            // and recorded, and put in place when the run ends.
            if (s.XMPrintToFile != 0 && m_state.OutputIsWorkbook && m_output->WorkbookOpen())
                m_output->PrepareWorkbook(m_state.OutputFolder, m_state.OutputFileName);
        }
        if (writer) {
            writer->writeDocumentEnd();
            QString error;
            // A failed commit throws before m_xmlFinished is set, so the document is neither
            // announced nor mailed.
            if (!m_xml->commit(&error))
                throw RunError(error);
            m_xmlFinished = true;
            m_xmlPath = m_xmlFolder + m_xmlFileName;
            m_ui.fileWritten(QStringLiteral("XML"), m_xmlPath);
            RecordDocument(m_state, m_ui, QStringLiteral("XML"), m_xmlPath,
                           {m_selectedGroup, m_periodFrom, m_periodTo});
        }
        m_xml.reset();
    } else if (!m_listingCancelled && !m_output->OutputCancelled) {
        return Stop(QStringLiteral("No entries to print"), QStringLiteral("No data to print"));
    }
    return Step::Next;
}

InvoiceRun::Step InvoiceRun::Mail() {
    const Settings& s = m_state.settings;
    // Mail goes only when XML is on, sending is enabled, the document was committed and a sender
    // exists.
    if (s.XMPrintToXML == 0 || !s.SendEmail || !m_xmlFinished || !m_mail.Sender)
        return Step::Next;
    ConfirmAndSendXml(
        m_ui, *m_mail.Sender,
        XmlMailMessage(m_mail.SenderAddress, m_xmlEmailAddress, m_emailSubject, m_xmlPath),
        [this](const platform::MailMessage& message, const platform::MailResult& result) {
            RecordMail(m_state, m_ui, message.to, message.subject, message.attachmentPath,
                       result.ok, result.error, {m_selectedGroup, m_periodFrom, m_periodTo});
        });
    return Step::Next;
}

}  // namespace qm
