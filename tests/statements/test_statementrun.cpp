// The statement run from the preferences to the end-of-run step, answered like a scripted run
// over a fake company file: every message of the run, the failure handler, and the user's
// settings after an Excel run however it ends.
#include "statements/statementrun.h"

#include "fakes/fakeprinters.h"
#include "fakes/fakequeryrunner.h"
#include "loaders/datastate.h"
#include "platform/answersfile.h"
#include "platform/clock.h"
#include "platform/progress.h"
#include "platform/recordingdevices.h"
#include "platform/scriptedui.h"
#include "statements/outputengine.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace qm;
using qm::testing::Cash;
using qm::testing::Day;
using qm::testing::Int;
using qm::testing::MakeRecordSet;
using qm::testing::Text;

namespace {

// One message box of a transcript.
struct ShownMessage {
    // Filled by messages() from one transcript line whose window is Message; answer holds the
    // button the script chose.
    QString title;
    QString text;
    QStringList buttons;
    QString answer;
};

// A group "Fresh" (head office, two shops, a merchant card) and a group "Metro" without a
// head office, sales of March 2026 and one of February (brought forward).
// A progress window whose Cancel the user presses as soon as it is shown, when asked to.
class CancellingProgress final : public platform::Progress {
public:
    // With cancelOnShow set, showing the window already counts as Cancel pressed, so
    // cancelRequested is true from the moment the run shows it.
    void show() override {
        shown = true;
        if (cancelOnShow)
            cancelled = true;
    }
    void close() override { shown = false; }
    bool isShown() const override { return shown; }
    void setCaption(const QString&) override {}
    void setMaximum(int) override {}
    void setValue(int) override {}
    void processEvents() override {}
    bool cancelRequested() const override { return cancelled; }
    // Clears a pending Cancel. The first test sets cancelled before a run and expects that run to
    // go on anyway.
    void clearCancel() override { cancelled = false; }

    bool cancelOnShow = false;
    bool shown = false;
    bool cancelled = false;
};

class StatementRunTest : public ::testing::Test {
protected:
    // Group is custom list 1 and Business Type is list 2, matching CustomListNumber in
    // customLists(). Card group IDs 1 and 2 are Fresh and Metro; type IDs 11, 12 and 13 are head
    // office, shop and merchant.
    StatementRunTest() {
        Settings& s = state.settings;
        s.GroupBoxNbr = 1;
        s.StoreBoxNbr = 2;
        s.StoreBoxType = QStringLiteral("CL");
        s.GroupBoxText = QStringLiteral("Group");
        s.StoreBoxText = QStringLiteral("Business Type");
        s.HeadOfficeText = QStringLiteral("Head Office");
        s.StatementFormat = 1;
        s.StatementOutput = QStringLiteral("Printer");
        s.DateFromKeys = true;
        s.PrintGroupDisc = true;
        s.PrintCardName = true;
        // The baselines PrintCardName true and XMPrintToPrinter -1 are what the Excel tests expect
        // to find after every run.
        s.XMPrintToPrinter = -1;
        s.BodyFont = 9;
        s.PTLines = 70;
        s.InvoiceType = 5;
        s.InvoiceStatus = 1;
        state.DateOrder = QStringLiteral("DMY");
        state.company.CompanyName = QStringLiteral("Kowhai Valley Foods Ltd");
        state.company.CurrentFinancialYear = 2026;
        state.settings.FirstMonth = 4;

        // Fresh has card 100 (kind HO), shops 101 and 102 and card 104 (kind M); Metro has only
        // shop 103. Only the two Fresh shops are offered as customers.
        addCard(100, QStringLiteral("Fresh Head Office"), 1, 11, QStringLiteral("HO"));
        addCard(101, QStringLiteral("Fresh Beta"), 1, 12, QString());
        addCard(102, QStringLiteral("Fresh Alpha"), 1, 12, QString());
        addCard(103, QStringLiteral("Metro Gamma"), 2, 12, QString());
        addCard(104, QStringLiteral("Fresh Merchant"), 1, 13, QStringLiteral("M"));
        // With CardsLoaded set, these cards are used as they are. The cancel test clears it so
        // that the run reads the cards itself.
        state.tables.CardsLoaded = true;
        printers.names = {QStringLiteral("Office Laser")};
        printers.defaultName = QStringLiteral("Office Laser");

        // Card, ISO date, invoice number and amount. The February sale of card 101 falls before
        // the March period and is brought forward.
        sales = {
            {101, "2026-03-10", "00000102", "20.00"},
            {102, "2026-03-15", "00000103", "30.00"},
            {101, "2026-02-02", "00000101", "5.00"},
            {103, "2026-03-02", "00000104", "70.00"},
        };
        // Routes each query by the start of its SQL text; any other query gets an empty record
        // set.
        runner.handler = [this](const QString& sql) -> std::optional<RecordSet> {
            if (sql.startsWith(QLatin1String("SELECT CustomListID")))
                return customLists();
            if (sql.startsWith(QLatin1String("SELECT SaleID"))) {
                // Records both settings as they stand when the run asks for sales, before
                // failSales is checked. This lets the Excel test tell what the run set during the
                // run from what it left afterwards.
                seenDuringRun.PrintCardName = state.settings.PrintCardName;
                seenDuringRun.XMPrintToPrinter = state.settings.XMPrintToPrinter;
                // Returning no record set makes the sales query fail; the run shows an error and
                // carries on.
                if (failSales)
                    return std::nullopt;
                return salesRows();
            }
            // Notes for card 100, the Fresh head office. Its GROUP DISCOUNT 2.5% text comes back
            // from the run as a rate of 0.025.
            if (sql.startsWith(QLatin1String("SELECT CardRecordID, Notes")))
                return MakeRecordSet({QStringLiteral("CardRecordID"), QStringLiteral("Notes")},
                                     {{Int(100), Text(notes)}});
            return RecordSet();
        };
    }

    // Appends a card to the loaded table; the street line is the name followed by Street.
    void addCard(qint32 id, const QString& name, qint32 group, qint32 type, const QString& kind) {
        CardRow& card = state.tables.Cards.append();
        card.CardRecordID = id;
        card.Name = name;
        card.CustomList1ID = group;
        card.CustomList2ID = type;
        card.Kind = kind;
        card.AddressLines[1][1] = name + QStringLiteral(" Street");
    }

    RecordSet customLists() const {
        const QStringList columns = {
            QStringLiteral("CustomListID"), QStringLiteral("CustomListText"),
            QStringLiteral("CustomListNumber"), QStringLiteral("CustomListName"),
            QStringLiteral("CustomListType")};
        // Each row holds the ID, the text, the list number, the list name and the type Customer.
        auto row = [](int id, const char* text, int number, const char* name) {
            return std::vector<FieldValue>{Int(id), Text(QString::fromLatin1(text)), Int(number),
                                           Text(QString::fromLatin1(name)),
                                           Text(QStringLiteral("Customer"))};
        };
        return MakeRecordSet(columns, {row(1, "Fresh", 1, "Group"), row(2, "Metro", 1, "Group"),
                                       row(11, "HEAD OFFICE", 2, "Business Type"),
                                       row(12, "SHOP", 2, "Business Type"),
                                       row(13, "MERCHANT", 2, "Business Type")});
    }

    struct Sale {
        qint32 card;
        const char* date;
        const char* number;
        const char* amount;
    };

    RecordSet salesRows() const {
        const QStringList columns = {
            QStringLiteral("SaleID"),           QStringLiteral("CardRecordID"),
            QStringLiteral("InvoiceDate"),      QStringLiteral("InvoiceNumber"),
            QStringLiteral("InvoiceTypeID"),    QStringLiteral("InvoiceStatusID"),
            QStringLiteral("CustomerPONumber"), QStringLiteral("OutstandingBalance"),
            QStringLiteral("Comment"),          QStringLiteral("Memo"),
            QStringLiteral("CurrencyID"),       QStringLiteral("TransactionExchangeRate")};
        std::vector<std::vector<FieldValue>> rows;
        int id = 1;
        // SaleIDs count from 1 in list order. Each sale has type I, status O, PO1, Memo, currency
        // 1 and rate 1.0, and its date is split from the ISO text into year, month and day.
        for (const Sale& sale : sales) {
            const QDate date = QDate::fromString(QString::fromLatin1(sale.date), Qt::ISODate);
            rows.push_back({Int(id++), Int(sale.card), Day(date.year(), date.month(), date.day()),
                            Text(QString::fromLatin1(sale.number)), Text(QStringLiteral("I")),
                            Text(QStringLiteral("O")), Text(QStringLiteral("PO1")),
                            Cash(sale.amount), Text(QString()), Text(QStringLiteral("Memo")),
                            Int(1), qm::testing::Real(1.0)});
        }
        return MakeRecordSet(columns, rows);
    }

    // Runs the statements with these answers; the transcript's lines come back.
    void run(const QString& answers) {
        // A parse error fails the test before anything runs. The buffer is emptied first so that
        // transcript() shows only this run.
        QString error;
        auto parsed = platform::ParseAnswers(answers, &error);
        ASSERT_TRUE(parsed) << error.toStdString();
        transcriptBuffer.setData(QByteArray());
        transcriptBuffer.open(QIODevice::WriteOnly);
        // ScriptedUi plays the parsed answers and writes one JSON line per window into the buffer.
        platform::ScriptedUi ui(std::move(*parsed), &transcriptBuffer);
        // The preferences step returns preferencesOk, and pages are made by MakeStatementPages
        // over this state.
        StatementRun statementRun(
            state, runner, ui, clock, progress, devices, [this] { return preferencesOk; },
            [this](ReportOutput& output, StatementLoopState& loop) {
                return MakeStatementPages(state, output, loop);
            });
        statementRun.Run();
        // Results are copied into fields after Run, so tests can read them once the run object is
        // gone.
        offered = statementRun.customersOffered();
        discount = statementRun.heading().GroupDiscountRate;
        entries = statementRun.loopState().EntriesOutput;
        exitStatus = ui.exitStatus();
        problem = ui.problem();
        transcriptBuffer.close();
    }

    // Splits the buffer at newlines and parses each line as a JSON object, skipping empty ones
    // such as the one after the final newline.
    std::vector<QJsonObject> transcript() const {
        std::vector<QJsonObject> lines;
        for (const QByteArray& line : transcriptBuffer.data().split('\n'))
            if (!line.isEmpty())
                lines.push_back(QJsonDocument::fromJson(line).object());
        return lines;
    }

    std::vector<ShownMessage> messages() const {
        std::vector<ShownMessage> shown;
        for (const QJsonObject& line : transcript()) {
            if (line.value(QStringLiteral("window")).toString() != QLatin1String("Message"))
                continue;
            ShownMessage m;
            m.title = line.value(QStringLiteral("title")).toString();
            m.text = line.value(QStringLiteral("text")).toString();
            for (const auto& b : line.value(QStringLiteral("buttons")).toArray())
                m.buttons << b.toString();
            m.answer = line.value(QStringLiteral("answer")).toString();
            shown.push_back(m);
        }
        return shown;
    }

    // Window names of all transcript lines in order, message boxes included.
    QStringList windows() const {
        QStringList names;
        for (const QJsonObject& line : transcript())
            names << line.value(QStringLiteral("window")).toString();
        return names;
    }

    DataState state;
    qm::testing::FakeQueryRunner runner;
    // The fixed time lies in March, within the period the date range answer gives.
    platform::FixedClock clock{QDateTime(QDate(2026, 3, 20), QTime(10, 0))};
    CancellingProgress progress;
    qm::testing::FakePrinterCatalog printers;
    platform::RecordingDevices devices{printers};
    QBuffer transcriptBuffer;
    std::vector<Sale> sales;
    QString notes = QStringLiteral("Head office. GROUP DISCOUNT 2.5% on all statements");
    bool preferencesOk = true;
    bool failSales = false;
    // Defaults equal the settings' baselines, so an unchanged value means the sales query did not
    // run or saw the baseline.
    struct {
        bool PrintCardName = true;
        int XMPrintToPrinter = -1;
    } seenDuringRun;
    int offered = 0;
    double discount = 0;
    bool entries = false;
    int exitStatus = 0;
    QString problem;
};

// Every run except the declined-preferences one answers the date range window first, with the
// March period.
const QString kPeriod = QStringLiteral("DateRange: 01/03/2026 31/03/2026\n");
// The second line of each configuration message, after the CRLF.
const QString kSetUp =
    QStringLiteral("Please set up the Group details in Setup / Preferences/ Groups");

}  // namespace

TEST_F(StatementRunTest, TheProgressWindowsCancelEndsTheRunAfterTheLoadGoingOn) {
    // A Cancel left over from an earlier run does not stop this one.
    progress.cancelled = true;
    run(kPeriod + QStringLiteral("Filter2: Fresh\nFilterTickBoxes: All\n"
                                 "SelectPrinter: PDF /tmp/never-written.pdf\n"
                                 "Message \"PDF File Created\": OK\n"));
    // entries shows that the run reached output despite the leftover Cancel.
    EXPECT_TRUE(entries);

    // Pressed while the cards are read: they are read whole, then the run ends, asking nothing
    // more and writing nothing.
    progress.cancelOnShow = true;
    // The cards must be read this time. The first run's canvases are dropped so that only this
    // run's output is checked.
    state.tables.CardsLoaded = false;
    devices.canvases.clear();
    run(kPeriod);
    EXPECT_EQ(exitStatus, 0) << problem.toStdString();
    EXPECT_FALSE(windows().contains(QStringLiteral("Filter2")));
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(devices.canvases.empty());
    EXPECT_FALSE(entries);
}

// Group box 0 and 4 give the same message, as do Business Type box 0 and 5; equal boxes get a
// message of their own.
TEST_F(StatementRunTest, ConfigurationMessagesEndTheRun) {
    struct Case {
        int groupBox;
        int storeBox;
        QString title;
        QString text;
    } cases[] = {
        {0, 2, QStringLiteral("No Group details"),
         QStringLiteral("No Custom List selected for the 'Group' box\r\n") + kSetUp},
        {4, 2, QStringLiteral("No Group details"),
         QStringLiteral("No Custom List selected for the 'Group' box\r\n") + kSetUp},
        {1, 0, QStringLiteral("No 'Business Type' details"),
         QStringLiteral("No Custom List selected for the 'Business Type' box\r\n") + kSetUp},
        {1, 5, QStringLiteral("No 'Business Type' details"),
         QStringLiteral("No Custom List selected for the 'Business Type' box\r\n") + kSetUp},
        {2, 2, QStringLiteral("Incorrect Group details"),
         QStringLiteral("The 'Business Type' box must be different to the 'Group' box\r\n") +
             kSetUp},
    };
    for (const Case& c : cases) {
        state.settings.GroupBoxNbr = c.groupBox;
        state.settings.StoreBoxNbr = c.storeBox;
        // Each run answers only the date range and the message with the case's title.
        run(kPeriod + QStringLiteral("Message \"%1\": OK\n").arg(c.title));
        const auto shown = messages();
        ASSERT_EQ(shown.size(), 1u) << c.title.toStdString();
        EXPECT_EQ(shown[0].text, c.text);
        // Only DateRange and the message: the run ends before a group is chosen.
        EXPECT_EQ(windows(), (QStringList{QStringLiteral("DateRange"), QStringLiteral("Message")}));
        EXPECT_EQ(exitStatus, 0) << problem.toStdString();
    }
}

TEST_F(StatementRunTest, GroupWithoutHeadOffice) {
    // Metro has no head office card, so choosing it ends the run with a message.
    run(kPeriod + QStringLiteral("Filter2: Metro\nMessage \"Incorrect Group details\": OK\n"));
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("No 'Head Office' found in the 'Business Type' box for Metro\r\n"
                             "Please set up the 'Business Type' box in MYOB Custom List"));
    EXPECT_EQ(exitStatus, 0) << problem.toStdString();
    // The groups are offered in name order.
    EXPECT_EQ(transcript()[1].value(QStringLiteral("items")).toArray().size(), 2);
}

TEST_F(StatementRunTest, NoSaleInTheSelection) {
    // With no sales, the head office notes are still read: the discount is 0.025 though nothing is
    // printed.
    sales.clear();
    run(kPeriod + QStringLiteral("Filter2: Fresh\nMessage \"No entries found\": OK\n"));
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("No entries found within the date range\r\n"));
    EXPECT_EQ(discount, 0.025);
    EXPECT_EQ(exitStatus, 0) << problem.toStdString();
}

TEST_F(StatementRunTest, GroupWithOnlyHeadOfficeAndMerchantSales) {
    // Sales only on the head office and merchant cards, which are not offered as customers, leave
    // the group without customer totals.
    sales = {{100, "2026-03-10", "00000102", "20.00"}, {104, "2026-03-15", "00000103", "30.00"}};
    run(kPeriod + QStringLiteral("Filter2: Fresh\nMessage \"No Customers found\": OK\n"));
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("No Customer totals found for the Fresh group\r\n"));
    EXPECT_EQ(exitStatus, 0) << problem.toStdString();
}

TEST_F(StatementRunTest, CancelledCustomerChoice) {
    run(kPeriod +
        QStringLiteral("Filter2: Fresh\nFilterTickBoxes: Cancel\nMessage \"Cancelling\": OK\n"));
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Cancelling Statement run\r\n"));
    EXPECT_EQ(offered, 2);  // the shops; neither the head office nor the merchant
    EXPECT_EQ(exitStatus, 0) << problem.toStdString();
}

TEST_F(StatementRunTest, SomeCustomersNotTickedAsksWhetherToGoOn) {
    const QString warning = QStringLiteral(
        "Warning: Some Customers have not been selected.\r\n"
        "  Do you wish to continue?\r\n");
    // Only Fresh Alpha is ticked, so the warning comes up, and answering No stops the run before
    // the printer choice.
    run(kPeriod + QStringLiteral("Filter2: Fresh\nFilterTickBoxes: Fresh Alpha\nMessage: No\n"));
    auto shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, warning);
    EXPECT_EQ(shown[0].title, QStringLiteral("Quillmere"));  // no title of its own
    EXPECT_EQ(shown[0].buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    EXPECT_FALSE(windows().contains(QStringLiteral("SelectPrinter")));

    // Yes goes on to the printer with the ticked customer only.
    run(kPeriod + QStringLiteral("Filter2: Fresh\nFilterTickBoxes: Fresh Alpha\nMessage: Yes\n"
                                 "SelectPrinter: PDF /tmp/never-written.pdf\n"
                                 "Message \"PDF File Created\": OK\n"));
    EXPECT_EQ(exitStatus, 0) << problem.toStdString();
    EXPECT_TRUE(entries);
    ASSERT_FALSE(devices.canvases.empty());
    QStringList printed;
    for (const auto& text : devices.canvases.back()->texts) printed << text.text;
    EXPECT_TRUE(printed.contains(QStringLiteral("Customer:  Fresh Alpha")));
    EXPECT_TRUE(printed.contains(QStringLiteral("00000103")));
    EXPECT_FALSE(printed.contains(QStringLiteral("00000102")));  // Fresh Beta's sale
}

TEST_F(StatementRunTest, FailureInAStepIsReportedAndTheRunGoesOn) {
    // The failed sales query shows an error, then the run goes on to report no entries.
    failSales = true;
    run(kPeriod + QStringLiteral("Filter2: Fresh\nMessage \"Error\": OK\n"
                                 "Message \"No entries found\": OK\n"));
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("An error has occurred - ")))
        << shown[0].text.toStdString();
    EXPECT_EQ(shown[1].title, QStringLiteral("No entries found"));
    EXPECT_EQ(exitStatus, 0) << problem.toStdString();
}

TEST_F(StatementRunTest, CancelledPreferencesEndSilently) {
    preferencesOk = false;
    // Preferences declined: the empty answers are never needed, no window appears and the exit is
    // normal.
    run(QString());
    EXPECT_TRUE(transcript().empty());
    EXPECT_EQ(exitStatus, 0);
}

TEST_F(StatementRunTest, ExcelRunPutsTheUsersSettingsBackHoweverItEnds) {
    // Three ways an Excel run can end. Before each case the settings and the recorded values go
    // back to their baselines.
    state.settings.StatementOutput = QStringLiteral("Excel");
    struct Case {
        const char* what;
        QString answers;
        bool failSales;
    } cases[] = {
        {"group cancelled", kPeriod + QStringLiteral("Filter2: Cancel\n"), false},
        {"sales failed",
         kPeriod + QStringLiteral("Filter2: Fresh\nMessage \"Error\": OK\n"
                                  "Message \"No entries found\": OK\n"),
         true},
        {"file choice cancelled",
         kPeriod + QStringLiteral("Filter2: Fresh\nFilterTickBoxes: All\n"
                                  "Message \"Output File\": Cancel\n"),
         false},
    };
    for (const Case& c : cases) {
        state.settings.PrintCardName = true;
        state.settings.XMPrintToPrinter = -1;
        seenDuringRun.PrintCardName = true;
        seenDuringRun.XMPrintToPrinter = -1;
        failSales = c.failSales;
        run(c.answers);
        EXPECT_EQ(exitStatus, 0) << c.what << ": " << problem.toStdString();
        EXPECT_TRUE(state.settings.PrintCardName) << c.what;
        EXPECT_EQ(state.settings.XMPrintToPrinter, -1) << c.what;
        // In the failed-sales and file-choice cases the sales query ran, and while it ran
        // PrintCardName was false and XMPrintToPrinter was 0. The group-cancelled case ends before
        // that query. The file case is picked by its what text.
        if (c.failSales || QString::fromLatin1(c.what).startsWith(QLatin1String("file"))) {
            EXPECT_FALSE(seenDuringRun.PrintCardName) << c.what;
            EXPECT_EQ(seenDuringRun.XMPrintToPrinter, 0) << c.what;
        }
    }
}

TEST_F(StatementRunTest, ExcelRunWritesTheWorksheetAndTellsTheUser) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    state.settings.StatementOutput = QStringLiteral("Excel");
    // The save answer names a file in the temporary folder, and the workbook must record that path
    // exactly.
    run(kPeriod + QStringLiteral("Filter2: Fresh\nFilterTickBoxes: All\n"
                                 "Message \"Output File\": OK\nSave: %1/fresh.xlsx\n"
                                 "Message \"Excel File Created\": OK\n")
                      .arg(dir.path()));
    EXPECT_EQ(exitStatus, 0) << problem.toStdString();
    EXPECT_TRUE(entries);
    ASSERT_EQ(devices.workbooks.size(), 1u);
    const auto& book = *devices.workbooks[0];
    ASSERT_EQ(book.savedPaths.size(), 1u);
    EXPECT_EQ(book.savedPaths[0], dir.path() + QStringLiteral("/fresh.xlsx"));  // as typed
    QStringList numbers;
    // Cells whose key has 2 as its second part and whose text starts with 0000 are the invoice
    // numbers.
    for (const auto& [at, cell] : book.cells())
        if (at.second == 2 && cell.text.startsWith(QLatin1String("0000")))
            numbers << cell.text;
    // Alpha first (by name), then Beta; the February sale is brought forward, not listed.
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("00000103"), QStringLiteral("00000102")}));
    // The setting is also back after an Excel run that saved its file.
    EXPECT_TRUE(state.settings.PrintCardName);
}

TEST_F(StatementRunTest, PrintedStatementWithGroupBalanceBroughtForwardAndDiscount) {
    // Brought-forward balances are on and card names off for this statement.
    state.settings.PrintCardName = false;
    state.settings.PrintBalForward = true;
    run(kPeriod + QStringLiteral("Filter2: Fresh\nFilterTickBoxes: All\n"
                                 "SelectPrinter: PDF /tmp/never-written.pdf\n"
                                 "Message \"PDF File Created\": OK\n"));
    ASSERT_EQ(exitStatus, 0) << problem.toStdString();
    EXPECT_DOUBLE_EQ(discount, 0.025);
    ASSERT_FALSE(devices.canvases.empty());
    QStringList printed;
    // Texts are trimmed so that labels and amounts compare without padding.
    for (const auto& text : devices.canvases.back()->texts) printed << text.text.trimmed();
    // The balance of February comes first, once, for the whole group.
    EXPECT_EQ(printed.count(QStringLiteral("Balance brought forward")), 1);
    const qsizetype first = printed.indexOf(QStringLiteral("Balance brought forward"));
    // The text printed right after the label is its amount, the February sale of 5.00.
    EXPECT_EQ(printed.value(first + 1), QStringLiteral("5.00"));
    EXPECT_LT(first, printed.indexOf(QStringLiteral("00000103")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Group Discount")));
    // 5 + 20 + 30 = 55, less 2.5 % (1.375, rounded to 1.38): 53.62.
    EXPECT_TRUE(printed.contains(QStringLiteral("1.38 Cr")) ||
                printed.contains(QStringLiteral("1.38")))
        << printed.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("53.62")))
        << printed.join(QLatin1Char('|')).toStdString();
}
