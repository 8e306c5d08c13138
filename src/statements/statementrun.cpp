/*
 * Drives one statement run as a fixed sequence of steps, from resetting state through the period,
 * group, head office, sales and customer choices to the output. Each step returns Next or End. Run
 * stops after the first End, a stop request or a progress cancel. When WithRunFailureShown returns
 * false for a step, the step counts as Next. Steps share their results through m_state, the output
 * loop state m_loop, m_heading, the group and business-type lists, the per-card customer totals
 * and the loaded sales, so each step relies on what earlier ones filled. However the run ends,
 * output notices are shown and the output engine's file and paper results are kept before the
 * engine is released.
 */
#include "statements/statementrun.h"

#include "connection/recordset.h"
#include "loaders/cards.h"
#include "loaders/customlists.h"
#include "loaders/datastate.h"
#include "loaders/fieldreads.h"
#include "loaders/filter2dialog.h"
#include "loaders/filtertickboxesdialog.h"
#include "loaders/sales.h"
#include "platform/clock.h"
#include "platform/outputdevices.h"
#include "platform/progress.h"
#include "platform/ui.h"
#include "shell/outputfiles.h"
#include "statements/daterangedialog.h"
#include "statements/daterangemthdialog.h"
#include "statements/fullstatement.h"
#include "statements/outputengine.h"
#include "statements/period.h"
#include "statements/periodtexts.h"
#include "statements/statementkeys.h"

#include "shell/runfailure.h"

#include <exception>

namespace qm {

namespace {

// Appended after the first line of each group-setup message in CustomLists.
const QString kSetUpGroups =
    QStringLiteral("Please set up the Group details in Setup / Preferences/ Groups");

// Card loops over more than this many cards show their progress.
constexpr int kProgressCards = 500;

}  // namespace

// Returns {portrait, landscape} lines per page for a body font size. Reset uses it when the
// settings give no portrait count. For example, font 10 gives 70 portrait and 50 landscape lines.
// Any size outside 8 to 11 gives {0, 0}.
std::array<int, 2> LinesPerPageForFont(int bodyFont) {
    switch (bodyFont) {
        case 8:
            return {85, 58};
        case 9:
            return {75, 55};
        case 10:
            return {70, 50};
        case 11:
            return {62, 42};
        default:
            return {0, 0};
    }
}

StatementRun::StatementRun(DataState& state, QueryRunner& runner, platform::Ui& ui,
                           const platform::Clock& clock, platform::Progress& progress,
                           platform::OutputDevices& devices, PreferencesStep preferences,
                           PagesFactory pages)
    : m_state(state),
      m_runner(runner),
      m_ui(ui),
      m_clock(clock),
      m_progress(progress),
      m_devices(devices),
      m_preferences(std::move(preferences)),
      m_pagesFactory(std::move(pages)) {}

StatementRun::~StatementRun() = default;

// The step sets result inside the wrapper. Its value is returned only when WithRunFailureShown
// returns true; otherwise the step counts as Next whatever it set.
StatementRun::Step StatementRun::Guarded(const std::function<Step()>& step) {
    Step result = Step::Next;
    if (WithRunFailureShown(m_ui, [&] { result = step(); }))
        return result;
    return Step::Next;
}

void StatementRun::Run(const QString& reportCode) {
    m_state.ReportCode = reportCode;
    // A fresh output engine for each run. It is released at the end of Run, after its results have
    // been copied.
    m_output = std::make_unique<ReportOutput>(m_state, m_ui, m_devices);
    // An Excel run turns PrintCardName and XMPrintToPrinter off for its own duration only.
    std::optional<ExcelRunSettings> excelSettings;

    const std::function<Step()> steps[] = {
        [this] { return Reset(); },
        [this] { return Preferences(); },
        [this, &excelSettings] {
            // Read before ExcelRunSettings is emplaced, so m_printCardName keeps the user's
            // PrintCardName even when an Excel run turns it off. FullStatementOutput passes this
            // saved value on.
            m_printCardName = m_state.settings.PrintCardName;
            // excelSettings is declared outside the step list, so it lasts until Run returns,
            // through the output step and the end notices.
            if (m_state.settings.StatementOutput == QLatin1String("Excel"))
                excelSettings.emplace(m_state.settings);
            return OutputMode();
        },
        [this] { return Period(); },
        [this] {
            // Loaded before the CustomLists step reads them to name the Group and Business Type
            // boxes.
            LoadCustomLists(m_runner, QString(), m_state.tables.CustomLists,
                            m_state.tables.CustomListsLoaded);
            return Step::Next;
        },
        [this] { return CustomLists(); },
        [this] {
            // Cards are loaded only while CardsLoaded is unset, so a later run on the same state
            // reuses them. The Cards step then clears their amounts.
            if (!m_state.tables.CardsLoaded) {
                LoadCards(m_state, m_runner, m_progress);
                m_progress.close();
            }
            return Step::Next;
        },
        [this] { return Cards(); },
        [this] { return ChooseGroup(); },
        [this] {
            // Relies on CardGroups from the Cards step and SelectedGroup from ChooseGroup.
            LoadCardAddresses(m_state, m_runner, m_progress, m_loop.CardGroups,
                              m_loop.SelectedGroup);
            return Step::Next;
        },
        [this] { return HeadOffice(); },
        [this] { return HeadOfficeDetails(); },
        [this] {
            // Only stored card IDs of the selected group are passed, bounded by the SQL period
            // texts set by the Period step.
            LoadSales(
                m_state, m_runner, m_progress, m_periodFromSql, m_periodToSql,
                GroupStoredCardIDs(m_state.tables.Cards, m_loop.CardGroups, m_loop.SelectedGroup),
                m_sales);
            return Step::Next;
        },
        [this] { return Sales(); },
        [this] { return CustomerTotals(); },
        [this] { return ChooseCustomers(); },
        [this] { return Output(); },
    };
    // Clears any earlier cancel, so the check after each step sees only cancels made during this
    // run.
    m_progress.clearCancel();
    for (const auto& step : steps) {
        // The stop and cancel checks come after a step has finished. They only keep later steps
        // from running.
        if (Guarded(step) == Step::End || m_ui.stopRequested() || m_progress.cancelRequested())
            break;
    }

    // The end of every run, however it ended.
    WithRunFailureShown(m_ui, [&] {
        RunEnd end;
        end.LinesOutput = m_loop.EntriesOutput;
        end.StatementExcelOutput = m_loop.ExcelOutput;
        ShowOutputNotices(m_state, m_ui, m_progress, m_output.get(), end);
    });
    // Copied before the engine is reset so they stay readable after Run returns.
    m_fileWritten = m_output->fileWritten();
    m_printedOnPaper = m_output->printedOnPaper();
    m_output.reset();
}

// Clears what a previous run left, so the same StatementRun can run again with fresh loop,
// heading, lists, totals and sales.
StatementRun::Step StatementRun::Reset() {
    const Settings& s = m_state.settings;
    m_state.Recording.clearTotals();
    m_loop = StatementLoopState();
    m_loop.Page.NewStatementPending = true;
    m_loop.Page.NewPagePending = false;
    m_heading = StatementHeading();
    // Format 4 gets a wider heading box than the other formats.
    m_heading.HeadingBoxWidth = s.StatementFormat == 4 ? 10800 : 10500;
    m_heading.HeadingBoxHeight = 500;
    // A PTLines below 1 means both counts come from the body font; otherwise both come from the
    // settings. For example, PTLines 0 with BodyFont 9 gives 75 portrait and 55 landscape lines.
    if (s.PTLines < 1) {
        const auto lines = LinesPerPageForFont(s.BodyFont);
        m_heading.PortraitLines = lines[0];
        m_heading.LandscapeLines = lines[1];
    } else {
        m_heading.PortraitLines = s.PTLines;
        m_heading.LandscapeLines = s.LSLines;
    }
    m_groupList.clear();
    m_businessTypes.clear();
    m_customerTotals.clear();
    m_sales.clear();
    m_periodFromSql.clear();
    m_periodToSql.clear();
    m_customersOffered = 0;
    m_fileWritten.clear();
    m_printedOnPaper = false;
    m_clientFlag = false;
    return Step::Next;
}

// Without a preferences callback the step passes; a callback returning false ends the run.
StatementRun::Step StatementRun::Preferences() {
    if (m_preferences && !m_preferences())
        return Step::End;
    return Step::Next;
}

// PrintToPrinter becomes 0 for Excel output and -1 for any other output, and the engine gets the
// same Excel flag as the loop.
StatementRun::Step StatementRun::OutputMode() {
    Settings& s = m_state.settings;
    if (s.StatementOutput != QLatin1String("Excel")) {
        s.PrintToPrinter = -1;
        m_loop.ExcelOutput = false;
    } else {
        s.PrintToPrinter = 0;
        m_loop.ExcelOutput = true;
    }
    m_output->ExcelOutput = m_loop.ExcelOutput;
    // The one client whose statement workbooks carry its own heading.
    m_clientFlag = m_state.company.CompanyName.toUpper().left(8) == QLatin1String("HARTWELL");
    m_output->ClientWorkbook = m_clientFlag;
    return Step::Next;
}

// DateFromKeys picks which of the two date dialogs is shown. Closing or cancelling either one ends
// the run.
StatementRun::Step StatementRun::Period() {
    const Settings& s = m_state.settings;
    const PeriodInput input = PeriodInput::FromState(m_state, s.StatementDateOnly, false);
    PeriodResult result;
    if (s.DateFromKeys) {
        DateRangeDialog dialog(input, m_ui, m_clock);
        if (!m_ui.showDialog(dialog) || !dialog.result().OK)
            return Step::End;
        result = dialog.result();
    } else {
        DateRangeMthDialog dialog(input, m_ui, m_clock);
        if (!m_ui.showDialog(dialog) || !dialog.result().OK)
            return Step::End;
        result = dialog.result();
    }
    // With StatementDateOnly the period start and financial year start are set to the same
    // constant date whatever the dialog returned. Only the end dates come from the dialog.
    if (s.StatementDateOnly) {
        m_heading.PeriodFrom = QStringLiteral("01/01/2001");
        m_heading.FinancialYearStart = QStringLiteral("01/01/2001");
    } else {
        m_heading.PeriodFrom = result.PeriodFrom;
        m_heading.FinancialYearStart = result.FinancialYearStart;
    }
    m_heading.PeriodTo = result.PeriodTo;
    m_heading.FinancialYearEnd = result.FinancialYearEnd;
    const PeriodTexts texts =
        BuildPeriodTexts(m_heading.PeriodFrom, m_heading.PeriodTo, m_heading.FinancialYearStart,
                         m_heading.FinancialYearEnd, m_state, m_clock, m_ui);
    // The SQL forms bound the sales load, while the heading and the engine keep the displayed
    // forms.
    m_periodFromSql = texts.PeriodFromSql;
    m_periodToSql = texts.PeriodToSql;
    m_heading.PeriodToMonth = texts.PeriodToMonth;
    m_output->PeriodFrom = m_heading.PeriodFrom;
    m_output->PeriodTo = m_heading.PeriodTo;
    return Step::Next;
}

StatementRun::Step StatementRun::CustomLists() {
    Settings& s = m_state.settings;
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

    // The Group box must name list 1 to 3. Business Type may name list 1 to 3 or 4, which gives
    // the fixed notes-box text. The two boxes must differ. Any breach shows a message and ends the
    // run.
    if (s.GroupBoxNbr < 1 || s.GroupBoxNbr > 3) {
        m_ui.message(
            QStringLiteral("No Custom List selected for the 'Group' box\r\n") + kSetUpGroups,
            QStringLiteral("No Group details"));
        return Step::End;
    }
    s.GroupBoxText = listName(s.GroupBoxNbr);
    if (s.StoreBoxNbr >= 1 && s.StoreBoxNbr <= 3) {
        s.StoreBoxText = listName(s.StoreBoxNbr);
    } else if (s.StoreBoxNbr == 4) {
        s.StoreBoxText = QStringLiteral("NotesBox");
    } else {
        m_ui.message(QStringLiteral("No Custom List selected for the 'Business Type' box\r\n") +
                         kSetUpGroups,
                     QStringLiteral("No 'Business Type' details"));
        return Step::End;
    }
    if (s.StoreBoxNbr == s.GroupBoxNbr) {
        m_ui.message(QStringLiteral("The 'Business Type' box must be different to the 'Group' "
                                    "box\r\n") +
                         kSetUpGroups,
                     QStringLiteral("Incorrect Group details"));
        return Step::End;
    }

    // The groups offered are the distinct texts of the Group list's C rows, in table order.
    for (const CustomListRow& row : lists) {
        if (row.CustomListNumber == s.GroupBoxNbr && row.TypeLetter == QLatin1String("C") &&
            !m_groupList.contains(row.CustomListText))
            m_groupList << row.CustomListText;
    }
    return Step::Next;
}

StatementRun::Step StatementRun::Cards() {
    CardTable& cards = m_state.tables.Cards;
    // Per-card vectors are sized count + 1 because cards are numbered from 1; index 0 is unused.
    const size_t size = size_t(cards.count()) + 1;
    CardGroupsAndTypes(m_state, &m_loop.CardGroups, &m_businessTypes);
    m_customerTotals.assign(size, Money());
    m_loop.CardTicked.assign(size, false);
    // The amounts are cleared on every run, since the cards may still hold them from an earlier
    // run.
    for (qint32 position = 1; position <= cards.count(); ++position) {
        CardRow& card = cards[position];
        card.BroughtForward = Money();
        card.Current = Money();
        card.Month1 = Money();
        card.Month2 = Money();
        card.Month3Plus = Money();
    }
    return Step::Next;
}

StatementRun::Step StatementRun::ChooseGroup() {
    // Sorts the groups by name while keeping each one's list position. Each sort text is the name
    // padded to 40 characters followed by its 1-based position in five digits. For example, the
    // third group ends in 00003; after sorting, mid(40) gives 3, so the dialog gets m_groupList[2]
    // with position 3.
    QStringList order;
    for (int i = 0; i < m_groupList.size(); ++i)
        order << PadField(m_groupList[i], 40) +
                     QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'));
    SortTexts(order, 0, int(order.size()));
    Filter2Dialog dialog;
    dialog.clearGroups();
    for (const QString& item : order) {
        const int position = item.mid(40).toInt();
        dialog.addGroup(m_groupList[position - 1], position);
    }
    if (!dialog.run(m_ui) || !dialog.OK)
        return Step::End;
    m_loop.SelectedGroup = dialog.SelectedGroup;
    m_output->SelectedGroup = dialog.SelectedGroup;
    return Step::Next;
}

// Picks the first card, in card order, of the selected group whose upper-cased business type
// equals the upper-cased HeadOfficeText. With none found, the run ends.
StatementRun::Step StatementRun::HeadOffice() {
    Settings& s = m_state.settings;
    // XML and file output are switched off at this step of every run.
    s.XMPrintToXML = 0;
    s.XMPrintToFile = 0;
    const CardTable& cards = m_state.tables.Cards;
    const bool showProgress = cards.count() > kProgressCards;
    if (showProgress) {
        m_progress.setCaption(QStringLiteral("Gathering data ..."));
        m_progress.setMaximum(cards.count());
        m_progress.show();
    }
    const QString headOffice = s.HeadOfficeText.toUpper();
    UpperCaseTexts upper;
    for (qint32 position = 1; position <= cards.count(); ++position) {
        if (showProgress) {
            m_progress.setValue(position);
            m_progress.processEvents();
        }
        if (m_loop.CardGroups[size_t(position)] == m_loop.SelectedGroup &&
            upper(m_businessTypes[size_t(position)]) == headOffice) {
            m_loop.HeadOfficeCard = position;
            break;
        }
    }
    if (showProgress)
        m_progress.close();
    if (m_loop.HeadOfficeCard < 1) {
        m_ui.message(QStringLiteral("No 'Head Office' found in the 'Business Type' box for ") +
                         m_loop.SelectedGroup +
                         QStringLiteral("\r\nPlease set up the 'Business Type' box in MYOB "
                                        "Custom List"),
                     QStringLiteral("Incorrect Group details"));
        return Step::End;
    }
    const CardRow& card = cards[m_loop.HeadOfficeCard];
    m_heading.HeadOfficeName = card.Name;
    size_t slot = 0;
    for (int line = 1; line <= 5; ++line) {
        const QString& text = card.AddressLines[1][size_t(line)];
        if (!text.isEmpty())
            m_heading.HeadOfficeAddress[slot++] = text;
    }
    return Step::Next;
}

// The head office id comes from the custom field named by EANPrefixField, with field 1 for any
// other value. It falls back to the card identification when that field is empty.
StatementRun::Step StatementRun::HeadOfficeDetails() {
    Settings& s = m_state.settings;
    const CardRow& card = m_state.tables.Cards[m_loop.HeadOfficeCard];
    if (s.EANPrefixField == QLatin1String("Fld2"))
        m_heading.HeadOfficeId = card.CustomField2;
    else if (s.EANPrefixField == QLatin1String("Fld3"))
        m_heading.HeadOfficeId = card.CustomField3;
    else
        m_heading.HeadOfficeId = card.CustomField1;
    if (m_heading.HeadOfficeId.isEmpty())
        m_heading.HeadOfficeId = card.CardIdentification;
    // Format 0 is stored back as format 1. Formats 1 to 3 get the remittance column.
    if (s.StatementFormat == 0)
        s.StatementFormat = 1;
    m_heading.RemittanceColumn = s.StatementFormat >= 1 && s.StatementFormat <= 3;
    m_heading.GroupDiscountRate = 0.0;
    // The rate is read from the head office card's notes. When the query returns no row, it stays
    // 0.
    if (s.PrintGroupDisc) {
        const QString sql = QStringLiteral(
                                "SELECT CardRecordID, Notes FROM MYOB.Cards WHERE "
                                "CardRecordID = ") +
                            QString::number(card.CardRecordID) + QStringLiteral(" ;");
        const std::unique_ptr<RecordSet> rows = m_runner.RunQuery(sql);
        if (rows && !rows->eof())
            m_heading.GroupDiscountRate = GroupDiscountRate(rows->text(QStringLiteral("Notes")));
    }
    return Step::Next;
}

// An empty sales load for the period ends the run with a message.
StatementRun::Step StatementRun::Sales() {
    if (m_sales.isEmpty()) {
        m_ui.message(QStringLiteral("No entries found within the date range\r\n"),
                     QStringLiteral("No entries found"));
        return Step::End;
    }
    return Step::Next;
}

// Adds each sale's outstanding balance, through ForSale, to the total of its card. Sales of
// positions outside the table or of another group are skipped. Brought-forward amounts are added
// only for cards with at least one such sale. For example, if ForSale adds both sales, outstanding
// 100 and 50 with 20 brought forward total 170, and the 20 also goes into GroupBroughtForward.
StatementRun::Step StatementRun::CustomerTotals() {
    const CardTable& cards = m_state.tables.Cards;
    std::vector<bool> listed(size_t(cards.count()) + 1, false);
    for (const StatementSaleRow& sale : m_sales) {
        const qint32 position = sale.CardPosition;
        if (!cards.contains(position) ||
            m_loop.CardGroups[size_t(position)] != m_loop.SelectedGroup)
            continue;
        listed[size_t(position)] = true;
        ForSale(sale, [&] { m_customerTotals[size_t(position)] += sale.OutstandingBalance; });
    }
    for (qint32 position = 1; position <= cards.count(); ++position) {
        if (!listed[size_t(position)])
            continue;
        m_loop.GroupBroughtForward += cards[position].BroughtForward;
        m_customerTotals[size_t(position)] += cards[position].BroughtForward;
    }
    return Step::Next;
}

StatementRun::Step StatementRun::ChooseCustomers() {
    const CardTable& cards = m_state.tables.Cards;
    FilterTickBoxesDialog dialog(m_state.settings, m_ui);
    dialog.clearEntries();
    // Cleared again here; the dialog writes its ticks into this vector through the pointer set
    // below.
    m_loop.CardTicked.assign(size_t(cards.count()) + 1, false);
    const bool showProgress = cards.count() > kProgressCards;
    if (showProgress) {
        m_progress.setCaption(QStringLiteral("Finding Customers ..."));
        m_progress.setMaximum(cards.count());
        m_progress.show();
    }
    m_customersOffered = 0;
    for (qint32 position = 1; position <= cards.count(); ++position) {
        if (showProgress) {
            m_progress.setValue(position);
            m_progress.processEvents();
        }
        const CardRow& card = cards[position];
        // Offered cards are those of the group with a non-zero total and an empty Kind, each added
        // pre-ticked.
        if (m_loop.CardGroups[size_t(position)] == m_loop.SelectedGroup &&
            !m_customerTotals[size_t(position)].isZero() && card.Kind.isEmpty()) {
            dialog.addEntry(card.Name, position, true);
            ++m_customersOffered;
        }
    }
    if (showProgress)
        m_progress.close();
    if (m_customersOffered == 0) {
        m_ui.message(QStringLiteral("No Customer totals found for the ") + m_loop.SelectedGroup +
                         QStringLiteral(" group\r\n"),
                     QStringLiteral("No Customers found"));
        return Step::End;
    }
    dialog.Heading = QStringLiteral("Select Customers");
    dialog.Mode = QStringLiteral("CUST");
    dialog.ReportCode = m_state.ReportCode;
    dialog.CardTicked = &m_loop.CardTicked;
    if (!dialog.run() || !dialog.OK) {
        m_ui.message(QStringLiteral("Cancelling Statement run\r\n"), QStringLiteral("Cancelling"));
        return Step::End;
    }
    // Ticking fewer than were offered asks for confirmation; any answer but Yes ends the run.
    if (dialog.TickedCount < m_customersOffered) {
        const platform::Button answer =
            m_ui.message(QStringLiteral("Warning: Some Customers have not been selected.\r\n"
                                        "  Do you wish to continue?\r\n"),
                         QString(), platform::Icon::None, platform::Buttons::YesNo);
        if (answer != platform::Button::Yes)
            return Step::End;
    }
    return Step::Next;
}

// The full workbook layout takes its own path. Otherwise the keys are built and format 5 tabs are
// applied for printer output. Then either a workbook is started or a page writer is made, before
// the lines are written.
StatementRun::Step StatementRun::Output() {
    Settings& s = m_state.settings;
    if (m_loop.ExcelOutput && m_state.StatementWorkbookLayout == WorkbookLayout::Full)
        return FullStatementOutput();
    BuildStatementKeys(m_state, m_sales, m_loop);
    if (s.StatementOutput == QLatin1String("Printer") && s.StatementFormat == 5)
        ApplyFormat5Tabs(s);

    std::unique_ptr<StatementPages> pages;
    if (m_loop.ExcelOutput) {
        if (!StartWorkbook())
            return Step::End;
    } else if (m_pagesFactory) {
        m_output->Orientation = 1;
        // The page writer reads the addressee, discount and period from loop.Page, so they are
        // copied in before the factory builds it. Empty address lines are dropped.
        PageWriterState& page = m_loop.Page;
        page.RemittanceColumn = m_heading.RemittanceColumn;
        page.GroupDiscountRate = m_heading.GroupDiscountRate;
        page.HeadOfficeName = m_heading.HeadOfficeName;
        page.HeadOfficeAddress.clear();
        for (const QString& line : m_heading.HeadOfficeAddress)
            if (!line.isEmpty())
                page.HeadOfficeAddress << line;
        page.HeadOfficeId = m_heading.HeadOfficeId;
        page.PeriodFrom = m_heading.PeriodFrom;
        page.PeriodTo = m_heading.PeriodTo;
        page.PeriodToMonth = m_heading.PeriodToMonth;
        pages = m_pagesFactory(*m_output, m_loop);
    }
    WriteStatementLines(m_state, m_ui, m_progress, *m_output, pages.get(), m_sales, m_loop);
    // The balance the statement shows goes with the entries of the register.
    m_state.Recording.Balance =
        (m_loop.ExcelOutput ? m_loop.ExcelTotal : m_loop.Page.Balance).toString(2);
    return Step::Next;
}

// Proposes a file name from the group and the first seven characters of the SQL period end, then
// starts Excel output. Either failing returns false, and both callers then end the run.
bool StatementRun::StartWorkbook() {
    if (!ChooseWorkbookFile(m_state, m_ui, m_clock, m_heading.PeriodTo, m_state.company.CompanyName,
                            ProposedFileName(QStringLiteral("Statements"), m_loop.SelectedGroup,
                                             m_periodToSql.left(7), QStringLiteral(".XLSX"))))
        return false;
    if (!m_output->StartExcel(QStringLiteral("P")))
        return false;
    // Writing starts at the sheet's first row.
    m_output->ExcelRow = 1;
    return true;
}

StatementRun::Step StatementRun::FullStatementOutput() {
    // The long keys are built before the workbook is chosen, because the progress maximum is their
    // count.
    BuildFullStatementKeys(m_state, m_sales, m_loop);
    if (!StartWorkbook())
        return Step::End;
    m_progress.setCaption(QStringLiteral("Printing Statements ..."));
    m_progress.setMaximum(int(m_loop.SortKeys.size()));
    m_progress.show();
    // The whole statement is built before anything is written. A stop request after building ends
    // the run with no worksheet written.
    const FullStatement statement =
        BuildFullStatement(m_state, m_sales, m_loop, m_heading, m_printCardName);
    m_progress.setValue(int(m_loop.SortKeys.size()));
    m_progress.processEvents();
    if (m_ui.stopRequested())
        return Step::End;
    WriteFullStatementWorksheet(*m_output, m_state, statement);
    // Sets the same two results that Output sets for the other paths.
    m_loop.EntriesOutput = statement.hasLines();
    m_state.Recording.Balance = statement.Balance.toString(2);
    return Step::Next;
}

}  // namespace qm
