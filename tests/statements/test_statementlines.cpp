// Sort keys of the statement lines and the output loop's breaks, over a recording page writer.
#include "statements/statementkeys.h"
#include "statements/statementloop.h"

#include "fakes/fakeprinters.h"
#include "fakes/fakeui.h"
#include "loaders/datastate.h"
#include "platform/progress.h"
#include "platform/recordingdevices.h"
#include "statements/fullstatement.h"
#include "statements/outputengine.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// Dereferences Money::parse's result directly, so it is only given literals that parse.
Money M(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

}  // namespace

// The key is YYMMDD, so four- and two-digit years give the same key. Newest first subtracts from
// 1000000: 1000000 - 991231 = 8769, padded to "008769".
TEST(StatementKeys, DateKeysSortOldestOrNewestFirst) {
    struct Case {
        const char* date;
        const char* order;
        bool newestFirst;
        const char* key;
    } cases[] = {
        {"05/03/2026", "DMY", false, "260305"},
        {"05/03/26", "DMY", false, "260305"},
        {"03/05/2026", "MDY", false, "260305"},
        {"05/03/2026", "DMY", true, "739695"},  // 1000000 - 260305
        {"31/12/2099", "DMY", true, "008769"},  // padded with "0" on the left
        {"5/3/26", "DMY", false, "      "},     // any other length: six blanks
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StatementDateKey(QString::fromLatin1(c.date), QString::fromLatin1(c.order),
                                   c.newestFirst),
                  QString::fromLatin1(c.key))
            << c.date << " " << c.newestFirst;
    }
}

// Numeric invoice numbers pad to six digits with zeros, and longer ones stay whole. Newest first
// gives 1000000 minus the number: 1000000 - 1234 = 998766. Text, zero and empty values are not
// reversed. A value too big for a 64-bit integer is reversed in floating point: 1000000 - 1e20
// prints as -9.9999999999999e+19.
TEST(StatementKeys, InvoiceKeysReverseOnlyPositiveNumbers) {
    struct Case {
        const char* number;
        bool newestFirst;
        const char* key;
    } cases[] = {
        {"00001234", false, "00001234"},  // longer than six: kept whole
        {"1234", false, "001234"},
        {"00001234", true, "998766"},
        {"12", true, "999988"},
        {"ABC", true, "000ABC"},  // not numeric: sorts by its text
        {"ABC", false, "000ABC"},
        {"0", true, "000000"},
        {"", false, "000000"},
        // beyond a 64-bit integer: the reversed value in 15 significant digits
        {"99999999999999999999", true, "-9.9999999999999e+19"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StatementInvoiceKey(QString::fromLatin1(c.number), c.newestFirst),
                  QString::fromLatin1(c.key))
            << c.number << " " << c.newestFirst;
    }
}

// The long form is group (20) + name (30) + date key (6) + invoice key (6) + number (5) = 67
// characters. The short form drops the name for 37. A brought-forward key has date part "000000"
// and six blanks for the invoice. ReadStatementKey takes the 1-based position of the date part (51
// long, 21 short) and reports the group, the number and whether the key is brought forward.
TEST(StatementKeys, LongAndShortFormsAndTheirParts) {
    const QString longGroup = QStringLiteral("Southern Alps Supermarkets");  // 26 characters
    const QString longName = QStringLiteral("The Very Long Named Corner Dairy and Bakery");
    const QString key = StatementSaleKey(longGroup, longName, QStringLiteral("260305"),
                                         QStringLiteral("001234"), 42, true);
    ASSERT_EQ(key.size(), StatementLongKeyLength);
    EXPECT_EQ(key.left(20), QStringLiteral("Southern Alps Superm"));
    EXPECT_EQ(key.mid(20, 30), longName.left(30));
    EXPECT_EQ(key.mid(50), QStringLiteral("26030500123400042"));

    const QString shortKey =
        StatementSaleKey(QStringLiteral("Fresh"), longName, QStringLiteral("739695"),
                         QStringLiteral("998766"), 7, false);
    ASSERT_EQ(shortKey.size(), StatementShortKeyLength);
    EXPECT_EQ(shortKey, QStringLiteral("Fresh               73969599876600007"));

    const QString bf = BroughtForwardKey(QStringLiteral("Fresh"), QStringLiteral("Beta"), 12, true);
    ASSERT_EQ(bf.size(), StatementLongKeyLength);
    EXPECT_EQ(bf.mid(50), QStringLiteral("000000      00012"));

    StatementKeyParts parts = ReadStatementKey(key, 51);
    EXPECT_EQ(parts.Group, QStringLiteral("Southern Alps Superm"));
    EXPECT_EQ(parts.Number, 42);
    EXPECT_FALSE(parts.BroughtForward);
    parts = ReadStatementKey(bf, 51);
    EXPECT_TRUE(parts.BroughtForward);
    EXPECT_EQ(parts.Number, 12);
    parts = ReadStatementKey(BroughtForwardKey(QStringLiteral("Fresh"), QString(), 3, false), 21);
    EXPECT_TRUE(parts.BroughtForward);
    EXPECT_EQ(parts.Group, QStringLiteral("Fresh"));
    EXPECT_EQ(parts.Number, 3);
}

// Needs the words "GROUP DISCOUNT" in any case and reads the number just before the first "%" in
// the notes, skipping blanks before it. The scan stops at a letter or at a blank after digits, so
// "1 2%" reads 2. Values below 1 or above 100 give 0. 12.25% comes back as 0.123, not 0.1225.
TEST(StatementKeys, GroupDiscountRule) {
    struct Case {
        const char* notes;
        double rate;
    } cases[] = {
        {"GROUP DISCOUNT 12.25%", 0.123},
        {"Group discount 2.5%", 0.025},
        {"GROUP DISCOUNT 2.5 %", 0.025},  // blanks before the "%" are skipped
        {"GROUP DISCOUNT 0.5%", 0.0},     // below 1
        {"GROUP DISCOUNT 150%", 0.0},     // above 100
        {"GROUP DISCOUNT 100%", 1.0},
        {"5% off. GROUP DISCOUNT 10%", 0.05},  // the first "%" counts
        {"GROUP DISCOUNT x10%", 0.10},         // the scan stops at the letter
        {"GROUP DISCOUNT 1 2%", 0.02},         // a blank after digits ends the scan
        {"GROUP DISCOUNT none", 0.0},          // no "%"
        {"DISCOUNT 10%", 0.0},                 // the words are needed
        {"", 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(GroupDiscountRate(QString::fromLatin1(c.notes)), c.rate) << c.notes;
}

// Format 5 sets fixed tab columns and leaves Ref2Tab alone. With PrintOrderandInvoice, the
// description, debit and balance columns move 10 to the right and Ref2Tab becomes 50.
TEST(StatementKeys, FormatFiveColumns) {
    Settings s;
    s.Ref2Tab = 99;
    ApplyFormat5Tabs(s);
    EXPECT_EQ((std::array{s.DateTab, s.RefTab, s.DescrTab, s.DebitTab, s.BalanceTab, s.Ref2Tab}),
              (std::array{15, 35, 40, 65, 88, 99}));
    s.PrintOrderandInvoice = true;
    ApplyFormat5Tabs(s);
    EXPECT_EQ((std::array{s.DateTab, s.RefTab, s.DescrTab, s.DebitTab, s.BalanceTab, s.Ref2Tab}),
              (std::array{15, 35, 50, 75, 98, 50}));
}

namespace {

// A page writer that records what the loop asked of it and keeps the page position as the
// real one does: a page header of five lines, three lines of column headings, one line per
// customer line and per statement line.
class RecordingPages final : public StatementPages {
public:
    RecordingPages(StatementLoopState& loop, const Settings& settings)
        : m_loop(loop), m_settings(settings) {}

    // One entry per page event or finished output line, in call order; the tests compare this log
    // whole.
    QStringList calls;
    int cancelAtStart = 0;  // the n-th StartStatement is cancelled (0: never)
    // Counts every StartStatement, cancelled ones included, so cancelAtStart can pick one.
    int starts = 0;

    // A cancelled start returns false and leaves the page state untouched. Otherwise the five
    // header lines are counted, and BodyLinesOnPage returns to 0 so that formats 4 and 5 print
    // headings before the next customer line.
    bool StartStatement() override {
        ++starts;
        if (starts == cancelAtStart) {
            calls << QStringLiteral("cancelled");
            return false;
        }
        PageWriterState& p = m_loop.Page;
        ++p.PageNumber;
        calls << QStringLiteral("page %1").arg(p.PageNumber);
        p.LineCounter = 5;
        p.NewStatementPending = false;
        p.BodyLinesOnPage = 0;
        return true;
    }
    void Format4Headings() override { headings(4); }
    void Format5Headings() override { headings(5); }
    // In formats 4 and 5, a customer line that opens a page's body prints the column headings
    // first.
    void CustomerLine(const CardRow& card) override {
        if ((m_settings.StatementFormat == 4 || m_settings.StatementFormat == 5) &&
            m_loop.Page.BodyLinesOnPage == 0)
            headings(m_settings.StatementFormat);
        calls << QStringLiteral("customer ") + card.Name;
        ++m_loop.Page.LineCounter;
    }
    // Collects "column:text" pieces until AmountColumns closes the line.
    void PrintAt(int column, const QString& text) override {
        m_line << QStringLiteral("%1:%2").arg(column).arg(text);
    }
    // Ends the collected line with the amount, marking brought-forward amounts with " bf", and
    // counts one line.
    void AmountColumns(Money amount, const QString& invoiceNumber, bool broughtForward) override {
        m_line << amount.toString(2) + (broughtForward ? QStringLiteral(" bf") : QString());
        calls << m_line.join(QLatin1Char(' '));
        m_line.clear();
        ++m_loop.Page.LineCounter;
    }
    // A subtotal counts three lines, which moves the page breaks in the small-page tests.
    void StoreSubtotalLine() override {
        calls << QStringLiteral("subtotal ") + m_loop.Page.StoreSubtotal.toString(2);
        m_loop.Page.LineCounter += 3;
    }
    // Logs the running balance only and does not move the line counter.
    void GroupTotals() override {
        calls << QStringLiteral("totals ") + m_loop.Page.RunningBalance.toString(2);
    }

private:
    // Heading rows count three lines, and BodyLinesOnPage 1 keeps them from repeating on the same
    // page.
    void headings(int format) {
        calls << QStringLiteral("headings %1").arg(format);
        m_loop.Page.BodyLinesOnPage = 1;
        m_loop.Page.LineCounter += 3;
    }

    StatementLoopState& m_loop;
    const Settings& m_settings;
    QStringList m_line;
};

// One group ("Fresh") with a head office, two shops and a shop of another group; sales of the
// period and balances brought forward.
class StatementLoopTest : public ::testing::Test {
protected:
    // DateTab 2 and RefTab 14 are the "2:" and "14:" prefixes in the expected logs. Cards take
    // positions 1 to 4 with the head office at 1, and CardTicked's entry 0 is a filler. Sales are
    // numbered 1 to 5 in order added: Beta 10/03, Alpha 15/03, Beta 02/03 credit, Metro 02/03 and
    // head office 03/03. The group's sales sum to 30 - 5 + 20 + 9 = 54, and with Beta's 100
    // brought forward the total is 154.
    StatementLoopTest() {
        Settings& s = state.settings;
        s.StatementFormat = 1;
        s.DateTab = 2;
        s.RefTab = 14;
        s.Ref2Tab = 90;
        s.DescrTab = 30;
        s.PTLines = 60;
        state.DateOrder = QStringLiteral("DMY");
        addCard(QStringLiteral("Fresh Head Office"), QStringLiteral("Fresh"), M("0"));
        addCard(QStringLiteral("Beta Shop"), QStringLiteral("Fresh"), M("100"));
        addCard(QStringLiteral("Alpha Shop"), QStringLiteral("Fresh"), M("0"));
        addCard(QStringLiteral("Metro Shop"), QStringLiteral("Metro"), M("50"));
        loop.SelectedGroup = QStringLiteral("Fresh");
        loop.HeadOfficeCard = 1;
        loop.CardTicked = {false, true, true, true, true};
        loop.GroupBroughtForward = M("100");
        addSale(2, QStringLiteral("10/03/2026"), QStringLiteral("00000102"), M("20"));
        addSale(3, QStringLiteral("15/03/2026"), QStringLiteral("00000103"), M("30"));
        addSale(2, QStringLiteral("02/03/2026"), QStringLiteral("00000101"), M("-5"));
        addSale(4, QStringLiteral("02/03/2026"), QStringLiteral("00000104"), M("70"));
        addSale(1, QStringLiteral("03/03/2026"), QStringLiteral("00000100"), M("9"));
    }

    // Record IDs are kept apart from positions. CardGroups grows to count + 1, so each card's
    // group sits at its 1-based position. Each card's Current of 1 lets the ageing tests count
    // cards.
    void addCard(const QString& name, const QString& group, Money broughtForward) {
        CardRow& card = state.tables.Cards.append();
        card.CardRecordID = state.tables.Cards.count() + 10;
        card.Name = name;
        card.BroughtForward = broughtForward;
        card.Current = M("1");
        loop.CardGroups.resize(size_t(state.tables.Cards.count()) + 1);
        loop.CardGroups.back() = group;
    }
    void addSale(qint32 card, const QString& date, const QString& number, Money amount) {
        StatementSaleRow& sale = sales.append();
        sale.CardPosition = card;
        sale.InvoiceDate = date;
        sale.InvoiceNumber = number;
        // The order number is "PO" plus the invoice number's last three digits, so "00000103"
        // gives "PO103".
        sale.CustomerPONumber = QStringLiteral("PO") + number.right(3);
        sale.Memo = QStringLiteral("Memo of invoice ") + number;
        sale.OutstandingBalance = amount;
    }

    // Keys are rebuilt first, since WriteStatementLines walks loop.SortKeys.
    QStringList write() {
        BuildStatementKeys(state, sales, loop);
        RecordingPages pages(loop, state.settings);
        pages.cancelAtStart = cancelAtStart;
        WriteStatementLines(state, ui, progress, output, &pages, sales, loop);
        return pages.calls;
    }

    DataState state;
    StatementSaleTable sales;
    StatementLoopState loop;
    qm::testing::FakeUi ui;
    platform::SilentProgress progress;
    qm::testing::FakePrinterCatalog printers;
    platform::RecordingDevices devices{printers};
    ReportOutput output{state, ui, devices};
    int cancelAtStart = 0;
};

}  // namespace

// The head office is excluded, Alpha is unticked and Metro is another group, so only Beta is left.
// The brought-forward key sorts first because its date part "000000" sorts before any date.
TEST_F(StatementLoopTest, KeysOfTickedCustomersOfTheGroupInCustomerAndDateOrder) {
    state.settings.ExcludeHeadOff = true;
    loop.CardTicked[3] = false;  // Alpha Shop not ticked
    BuildStatementKeys(state, sales, loop);
    ASSERT_EQ(loop.SortKeys.size(), 3);  // Beta's two sales and Beta's brought-forward key
    EXPECT_EQ(loop.SortKeyLength, 67);
    EXPECT_EQ(loop.KeyDatePos, 51);
    EXPECT_EQ(loop.SortKeys[0].mid(20, 30).trimmed(), QStringLiteral("Beta Shop"));
    EXPECT_TRUE(ReadStatementKey(loop.SortKeys[0], 51).BroughtForward);
    EXPECT_EQ(ReadStatementKey(loop.SortKeys[1], 51).Number, 3);  // 02/03 before 10/03
    EXPECT_EQ(ReadStatementKey(loop.SortKeys[2], 51).Number, 1);
}

// After 100000 more cards, Zeta sits at position 100005, which needs six digits. So the number
// field widens to 6 and the key grows to 68. A brought-forward key's number is a card position,
// while a sale key's number is a sale number; both must read back to the card named in the key.
TEST_F(StatementLoopTest, KeysOfAFileBeyond99999CardsReadBackTheirOwnCustomers) {
    // A shop of the group with a balance brought forward at a card position of six digits.
    for (int i = 0; i < 100000; ++i)
        addCard(QStringLiteral("Metro Shop"), QStringLiteral("Metro"), M("0"));
    addCard(QStringLiteral("Zeta Shop"), QStringLiteral("Fresh"), M("40"));
    loop.CardTicked.resize(size_t(state.tables.Cards.count()) + 1, true);
    BuildStatementKeys(state, sales, loop);
    EXPECT_EQ(loop.KeyNumberWidth, 6);
    EXPECT_EQ(loop.SortKeyLength, 68);
    ASSERT_EQ(loop.SortKeys.size(), 6);  // the group's four sales, Beta's and Zeta's balances
    for (const QString& key : loop.SortKeys) {
        const StatementKeyParts parts = ReadStatementKey(key, loop.KeyDatePos, loop.KeyNumberWidth);
        const qint32 position =
            parts.BroughtForward ? parts.Number : sales[parts.Number].CardPosition;
        EXPECT_EQ(key.mid(20, 30).trimmed(), state.tables.Cards[position].Name)
            << key.toStdString();
    }
    EXPECT_TRUE(loop.SortKeys.back().startsWith(QStringLiteral("Fresh               Zeta Shop")));
}

// Format 1 and the long formats group by customer name. Format 2 without names uses the
// 37-character short key and lists the whole group newest first: 15/03, 10/03, 03/03, 02/03.
// Worksheet output adds no brought-forward keys.
TEST_F(StatementLoopTest, KeyFormsByFormatAndOutput) {
    struct Case {
        int format;
        bool cardName;
        bool excel;
        int length;
        int datePos;
        QList<int> sales;  // sale numbers in output order
    } cases[] = {
        // by customer name, oldest first: Alpha, Beta (02/03, 10/03), the head office
        {1, false, false, 67, 51, {2, 3, 1, 5}},
        // no names in the key: the whole group newest first
        {2, false, false, 37, 21, {2, 1, 5, 3}},
        // by customer name, newest first
        // long keys of format 2: the date key after the name, so a brought-forward key is
        // still told from a sale
        {2, true, false, 67, 51, {2, 1, 3, 5}},
        {2, false, true, 67, 51, {2, 1, 3, 5}},
        {3, true, false, 67, 51, {2, 1, 3, 5}},
    };
    for (const Case& c : cases) {
        state.settings.StatementFormat = c.format;
        state.settings.PrintCardName = c.cardName;
        loop.ExcelOutput = c.excel;
        BuildStatementKeys(state, sales, loop);
        EXPECT_EQ(loop.SortKeyLength, c.length) << c.format;
        EXPECT_EQ(loop.KeyDatePos, c.datePos) << c.format;
        // Eight-digit invoice numbers keep all their digits: the key is that much longer.
        for (const QString& key : loop.SortKeys)
            EXPECT_EQ(
                key.size(),
                c.length +
                    (c.format == 1 && key.mid(c.datePos - 1, 6) != QLatin1String("000000") ? 2 : 0))
                << key.toStdString();
        int broughtForward = 0;
        QList<int> numbers;
        for (const QString& key : loop.SortKeys) {
            const StatementKeyParts parts = ReadStatementKey(key, loop.KeyDatePos);
            if (parts.BroughtForward)
                ++broughtForward;
            else
                numbers << parts.Number;
        }
        // Beta Shop's balance brought forward, printed output only.
        EXPECT_EQ(broughtForward, c.excel ? 0 : 1) << c.format;
        EXPECT_EQ(numbers, c.sales) << c.format << " " << c.cardName;
    }
}

// With statement date only, the brought-forward key is built only when balances brought forward
// are printed.
TEST_F(StatementLoopTest, StatementDateOnlyKeepsBroughtForwardKeysOnlyWhenPrinted) {
    state.settings.StatementDateOnly = true;
    BuildStatementKeys(state, sales, loop);
    EXPECT_EQ(loop.SortKeys.size(), 4);
    state.settings.PrintBalForward = true;
    BuildStatementKeys(state, sales, loop);
    EXPECT_EQ(loop.SortKeys.size(), 5);
}

// Customer blocks come in name order, and Beta's block opens with its 100 brought forward. The
// subtotals are 30, 100 - 5 + 20 = 115 and 9, and the total is 154. Current ageing is 3 because
// each of the three printing cards adds its 1 once.
TEST_F(StatementLoopTest, CustomerBlocksWithBroughtForwardSubtotalsAndGroupTotals) {
    state.settings.PrintCardName = true;
    state.settings.PrintBalForward = true;
    const QStringList calls = write();
    const QStringList expected = {
        QStringLiteral("page 1"),
        QStringLiteral("customer Alpha Shop"),
        QStringLiteral("2:15/03/2026 14:00000103 30.00"),
        QStringLiteral("subtotal 30.00"),
        QStringLiteral("customer Beta Shop"),
        QStringLiteral("14:Balance brought forward 100.00 bf"),
        QStringLiteral("2:02/03/2026 14:00000101 -5.00"),
        QStringLiteral("2:10/03/2026 14:00000102 20.00"),
        QStringLiteral("subtotal 115.00"),
        QStringLiteral("customer Fresh Head Office"),
        QStringLiteral("2:03/03/2026 14:00000100 9.00"),
        QStringLiteral("subtotal 9.00"),
        QStringLiteral("totals 154.00"),
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(loop.Page.GroupAgeing.Current, M("3"));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(progress.caption(), QStringLiteral("Printing Statements ..."));
    EXPECT_EQ(progress.maximum(), 5);  // 4 sales of the group, 1 brought-forward key
    EXPECT_EQ(progress.value(), 5);
}

// Without customer names there are no customer lines or subtotals, and the group's 100 prints once
// at the top. The sale order still follows customer names, because format 1 keeps them in the key.
// PrintOrder puts the order number in the reference column.
TEST_F(StatementLoopTest, GroupBroughtForwardLineOnceWithoutCustomerBlocks) {
    state.settings.PrintBalForward = true;
    state.settings.PrintOrder = true;
    const QStringList calls = write();
    const QStringList expected = {
        QStringLiteral("page 1"),
        QStringLiteral("14:Balance brought forward 100.00 bf"),
        QStringLiteral("2:15/03/2026 14:PO103 30.00"),
        QStringLiteral("2:02/03/2026 14:PO101 -5.00"),
        QStringLiteral("2:10/03/2026 14:PO102 20.00"),
        QStringLiteral("2:03/03/2026 14:PO100 9.00"),
        QStringLiteral("totals 154.00"),
    };
    EXPECT_EQ(calls, expected);
}

// With 13 lines per page, page 1 holds header 5 + headings 3 + customer 1 + sale 1 + subtotal 3 =
// 13. That leaves fewer than 4 lines, so Beta starts page 2. Format 4 prints the memo, cut to 20
// characters, at DescrTab 30. With no brought forward printed, the total is 54.
TEST_F(StatementLoopTest, FormatFourPrintsHeadingsMemoAndNewPagesWhenFull) {
    Settings& s = state.settings;
    s.StatementFormat = 4;
    s.PrintCardName = true;
    s.PTLines = 13;  // header 5 + headings 3: room for very few lines
    const QStringList calls = write();
    const QStringList expected = {
        QStringLiteral("page 1"),
        QStringLiteral("headings 4"),
        QStringLiteral("customer Alpha Shop"),
        QStringLiteral("2:15/03/2026 14:00000103 30:Memo of invoice 0000 30.00"),
        QStringLiteral("subtotal 30.00"),
        // fewer than 4 lines left before a customer line: a new page first
        QStringLiteral("page 2"),
        QStringLiteral("headings 4"),
        QStringLiteral("customer Beta Shop"),
        QStringLiteral("2:02/03/2026 14:00000101 30:Memo of invoice 0000 -5.00"),
        QStringLiteral("2:10/03/2026 14:00000102 30:Memo of invoice 0000 20.00"),
        QStringLiteral("subtotal 15.00"),
        QStringLiteral("page 3"),
        QStringLiteral("headings 4"),
        QStringLiteral("customer Fresh Head Office"),
        QStringLiteral("2:03/03/2026 14:00000100 30:Memo of invoice 0000 9.00"),
        QStringLiteral("subtotal 9.00"),
        QStringLiteral("totals 54.00"),
    };
    EXPECT_EQ(calls, expected);
}

// Renaming Alpha puts Beta first. Beta's customer line and two sales fill 8 of the 9 lines, and
// the remaining blocks still reach a second page and the total.
TEST_F(StatementLoopTest, FewerThanTwoLinesLeftStartsANewPageWithTheCustomerAgain) {
    Settings& s = state.settings;
    s.PrintCardName = true;
    s.PTLines = 9;  // header 5, customer line 1, then two sale lines at most
    state.tables.Cards[3].Name = QStringLiteral("Zed Shop");  // Beta first, then Zed
    const QStringList calls = write();
    ASSERT_GE(calls.size(), 6);
    EXPECT_EQ(calls.mid(0, 5),
              (QStringList{QStringLiteral("page 1"), QStringLiteral("customer Beta Shop"),
                           QStringLiteral("2:02/03/2026 14:00000101 -5.00"),
                           QStringLiteral("2:10/03/2026 14:00000102 20.00"),
                           QStringLiteral("subtotal 15.00")}));
    EXPECT_TRUE(calls.contains(QStringLiteral("page 2")));
    EXPECT_EQ(calls.last(), QStringLiteral("totals 54.00"));
}

// Cancelling the first start stops the loop before anything prints. No totals and no "no entries"
// message follow.
TEST_F(StatementLoopTest, CancelledPrinterChoiceStopsWithoutTotalsOrMessage) {
    cancelAtStart = 1;
    const QStringList calls = write();
    EXPECT_EQ(calls, QStringList{QStringLiteral("cancelled")});
    EXPECT_TRUE(loop.OutputCancelled);
    EXPECT_FALSE(loop.EntriesOutput);
    EXPECT_TRUE(ui.shown.empty());
}

// A page still starts, but with nothing printed the user sees the "No entries to print" message.
TEST_F(StatementLoopTest, NothingPrintedSaysSo) {
    loop.CardTicked = {false, false, false, false, false};
    const QStringList calls = write();
    EXPECT_EQ(calls, QStringList{QStringLiteral("page 1")});  // brought-forward key only
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].message.text, QStringLiteral("No entries to print"));
    EXPECT_EQ(ui.shown[0].message.title, QStringLiteral("No data to print"));
}

// Keys cut group names to 20 characters, yet the selected group's sales are still found.
TEST_F(StatementLoopTest, LongGroupNamesCompareOnTheirFirstTwentyCharacters) {
    const QString group = QStringLiteral("Southern Alps Supermarkets Ltd");
    for (QString& g : loop.CardGroups)
        if (g == QLatin1String("Fresh"))
            g = group;
    loop.SelectedGroup = group;
    const QStringList calls = write();
    EXPECT_EQ(calls.last(), QStringLiteral("totals 54.00"));
}

// Worksheet output makes no page-writer calls, and ExcelTotal sums the sales only. The rows start
// under the "Date" heading: four sale rows in customer order, then a row with a zero amount. Below
// that, the total carries a currency number format.
TEST_F(StatementLoopTest, WorksheetRowsAndTotal) {
    loop.ExcelOutput = true;
    output.ExcelOutput = true;
    ASSERT_TRUE(output.StartExcel(QStringLiteral("P")));
    state.OutputFileName = QStringLiteral("Fresh.XLSX");
    const QStringList calls = write();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(loop.ExcelTotal, M("54"));
    EXPECT_TRUE(loop.EntriesOutput);
    const platform::WorkbookWriter& sheet = *output.worksheet();
    int heading = 0;
    for (const auto& [at, cell] : sheet.cells())
        if (at.second == 1 && cell.text == QLatin1String("Date"))
            heading = at.first;
    ASSERT_GT(heading, 0);
    QStringList rows;
    for (int row = heading + 1; row <= heading + 5; ++row)
        rows << sheet.at(row, 1).text + QLatin1Char(' ') + sheet.at(row, 2).text +
                    QLatin1Char(' ') + QString::number(sheet.at(row, 3).number);
    // Customer by customer, oldest first; no brought-forward lines, no other group.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("15/03/2026 00000103 30"),
                                 QStringLiteral("02/03/2026 00000101 -5"),
                                 QStringLiteral("10/03/2026 00000102 20"),
                                 QStringLiteral("03/03/2026 00000100 9"), QStringLiteral("  0")}));
    EXPECT_EQ(sheet.at(heading + 6, 3).number, 54.0);
    EXPECT_EQ(sheet.at(heading + 6, 3).style.numberFormat, QStringLiteral("$#,##0.00;-$#,##0.00"));
}

// Date order visits Beta at several points, yet Beta's Current and its Month1 of 7 each count
// once.
TEST_F(StatementLoopTest, InterleavedCustomersCountTheirAgeingOnce) {
    // Format 2 without names lists the group by date: Beta's brought-forward key, then Alpha,
    // Beta, the head office and Beta again. Each card's ageing counts once.
    state.settings.StatementFormat = 2;
    state.tables.Cards[2].Month1 = M("7");
    const QStringList calls = write();
    EXPECT_EQ(calls.last(), QStringLiteral("totals 54.00"));
    EXPECT_EQ(loop.Page.GroupAgeing.Current, M("3"));
    EXPECT_EQ(loop.Page.GroupAgeing.Month1, M("7"));
}

// The full statement workbook carries the printed statement's figures: whatever the choices
// of names, brought-forward lines and ticked customers, its subtotal is the printed running
// balance and its ageing the printed ageing.
TEST_F(StatementLoopTest, FullStatementHasThePrintedFigures) {
    // Each case reports the printed total and the number of shops. Unticking Alpha removes its 30,
    // giving 124 and two shops. Statement date only, without printed balances, leaves 54.
    struct Case {
        int format;
        bool names;
        bool broughtForward;
        bool dateOnly;
        bool alphaTicked;
        const char* total;
        int shops;
    } cases[] = {
        {1, true, true, false, true, "154.00", 3},   // each shop's brought-forward line
        {1, false, true, false, true, "154.00", 3},  // the group's one brought-forward line
        {1, true, false, false, true, "54.00", 3},   // no brought-forward lines
        {1, true, true, true, true, "54.00", 3},     // statement date only: none printed
        {2, false, true, false, true, "154.00", 3},  // short keys printed, shops here
        {1, true, true, false, false, "124.00", 2},  // Alpha not ticked
        {3, true, true, false, false, "124.00", 2},
    };
    // Each case restarts from this copy. The copy "full" is taken before write() changes the loop
    // state.
    const StatementLoopState fresh = loop;
    for (const Case& c : cases) {
        Settings& s = state.settings;
        s.StatementFormat = c.format;
        s.PrintCardName = c.names;
        s.PrintBalForward = c.broughtForward;
        s.StatementDateOnly = c.dateOnly;
        loop = fresh;
        loop.CardTicked[3] = c.alphaTicked;
        StatementLoopState full = loop;
        const QStringList calls = write();
        ASSERT_EQ(calls.filter(QStringLiteral("totals ")).size(), 1);
        EXPECT_EQ(calls.filter(QStringLiteral("totals ")).first(),
                  QStringLiteral("totals ") + QLatin1String(c.total))
            << c.format << c.names << c.broughtForward << c.dateOnly << c.alphaTicked;

        BuildFullStatementKeys(state, sales, full);
        StatementHeading heading;
        heading.PeriodToMonth = 3;
        // The full statement must match the printed figures. Its lines sum to each shop's
        // subtotal, and the shop subtotals plus the group's brought-forward amount give SubTotal.
        const FullStatement statement = BuildFullStatement(state, sales, full, heading, c.names);
        EXPECT_EQ(statement.SubTotal.toString(2), QLatin1String(c.total)) << c.format << c.names;
        EXPECT_EQ(statement.Balance, statement.SubTotal);
        EXPECT_EQ(int(statement.Shops.size()), c.shops) << c.format << c.names;
        EXPECT_EQ(statement.GroupBroughtForwardLine, !c.names && c.broughtForward);
        EXPECT_EQ(statement.Ageing.Current, loop.Page.GroupAgeing.Current) << c.format;
        Money shops;
        for (const FullStatementShop& shop : statement.Shops) {
            Money lines;
            for (const FullStatementLine& line : shop.Lines) lines += line.Amount;
            EXPECT_EQ(lines, shop.Subtotal) << shop.Name.toStdString();
            shops += shop.Subtotal;
        }
        EXPECT_EQ(shops + statement.GroupBroughtForward, statement.SubTotal);
    }
    // Shops come in name order.
    EXPECT_EQ(BuildFullStatement(
                  state, sales,
                  [&] {
                      StatementLoopState full = fresh;
                      BuildFullStatementKeys(state, sales, full);
                      return full;
                  }(),
                  StatementHeading(), true)
                  .Shops.front()
                  .Name,
              QStringLiteral("Alpha Shop"));
}

// 2.5% of 154 is 3.85, taken off to give 150.15 and also taken off the current month's ageing: 3 -
// 3.85 = -0.85.
TEST_F(StatementLoopTest, FullStatementDiscountComesOffTheBalanceAndTheCurrentMonth) {
    state.settings.PrintCardName = true;
    state.settings.PrintBalForward = true;
    BuildFullStatementKeys(state, sales, loop);
    StatementHeading heading;
    heading.GroupDiscountRate = 0.025;
    heading.PeriodToMonth = 2;
    const FullStatement statement = BuildFullStatement(state, sales, loop, heading, true);
    EXPECT_EQ(statement.SubTotal.toString(2), QStringLiteral("154.00"));
    EXPECT_EQ(statement.Discount.toString(2), QStringLiteral("-3.85"));
    EXPECT_EQ(statement.Balance.toString(2), QStringLiteral("150.15"));
    // Three cards aged (one each), less the discount.
    EXPECT_EQ(statement.Ageing.Current.toString(2), QStringLiteral("-0.85"));
    // A statement ending in February: November, December, January, February.
    EXPECT_EQ(statement.AgeingTitles, (QStringList{"Nov", "Dec", "Jan", "Feb"}));
}

// The worksheet of a month-first company whose statements print order numbers and no customer
// names: real dates in month-first form, the order number column, the group's one
// brought-forward line at the top and the total over it and the shop subtotals.
TEST_F(StatementLoopTest, FullStatementWorksheetColumnsAndGroupLine) {
    // Each date is rewritten month first, so "10/03/2026" becomes "03/10/2026".
    Settings& s = state.settings;
    s.PrintCardName = false;
    s.PrintBalForward = true;
    s.PrintOrder = true;
    state.DateOrder = QStringLiteral("MDY");
    for (StatementSaleRow& sale : sales)  // the same days written month first
        sale.InvoiceDate =
            sale.InvoiceDate.mid(3, 3) + sale.InvoiceDate.left(3) + sale.InvoiceDate.mid(6);
    BuildFullStatementKeys(state, sales, loop);
    StatementHeading heading;
    heading.PeriodFrom = QStringLiteral("03/01/2026");
    heading.PeriodTo = QStringLiteral("03/31/2026");
    heading.PeriodToMonth = 3;
    const FullStatement statement = BuildFullStatement(state, sales, loop, heading, false);
    output.ExcelOutput = true;
    output.SelectedGroup = loop.SelectedGroup;
    output.PeriodTo = heading.PeriodTo;
    ASSERT_TRUE(output.StartExcel(QStringLiteral("P")));
    // Returns the row of the total balance.
    const int balanceRow = WriteFullStatementWorksheet(output, state, statement);
    const platform::WorkbookWriter& sheet = *output.worksheet();

    int headingRow = 0;
    for (const auto& [position, cell] : sheet.cells())
        if (cell.text == QLatin1String("Order No"))
            headingRow = position.first;
    ASSERT_GT(headingRow, 0);
    const QStringList expected = {"Date",  "Inv No", "Order No", "Description",
                                  "Debit", "Credit", "Balance"};
    for (int column = 1; column <= 7; ++column)
        EXPECT_EQ(sheet.at(headingRow, column).text, expected[column - 1]);
    // The sheet is named after the group and the period end, with the slashes written as dashes.
    // Rows down to the heading stay frozen.
    EXPECT_EQ(sheet.setup().name, QStringLiteral("Fresh 03-31-2026"));
    EXPECT_EQ(sheet.setup().paper, platform::PaperSize::Letter);
    EXPECT_EQ(sheet.setup().frozenRows, headingRow);

    // The group's brought-forward line first, then Alpha Shop's block.
    const int groupLine = headingRow + 1;
    EXPECT_EQ(sheet.at(groupLine, 4).text, QStringLiteral("Balance brought forward"));
    EXPECT_EQ(sheet.at(groupLine, 5).number, 100.0);
    // Alpha's name heads its block two rows below the group line.
    EXPECT_EQ(sheet.at(groupLine + 2, 1).text, QStringLiteral("Alpha Shop"));
    const int alpha = groupLine + 3;
    // Dates are stored as day serial numbers with a month-first format, and each line's balance is
    // its debit minus its credit.
    EXPECT_EQ(sheet.at(alpha, 1).kind, platform::CellKind::Number);
    EXPECT_EQ(sheet.at(alpha, 1).number,
              double(platform::WorkbookWriter::DaySerial(QDate(2026, 3, 15))));
    EXPECT_EQ(sheet.at(alpha, 1).style.numberFormat, QStringLiteral("mm/dd/yyyy"));
    EXPECT_EQ(sheet.at(alpha, 2).text, QStringLiteral("00000103"));
    EXPECT_EQ(sheet.at(alpha, 3).text, QStringLiteral("PO103"));
    EXPECT_EQ(sheet.at(alpha, 7).text, QStringLiteral("E%1-F%1").arg(alpha));

    const platform::Cell total = sheet.at(balanceRow, 7);
    EXPECT_EQ(sheet.at(balanceRow, 4).text, QStringLiteral("Total Balance"));
    EXPECT_EQ(total.kind, platform::CellKind::Formula);
    // The total sums column G from the group line on, and it holds 154 as its value.
    EXPECT_TRUE(total.text.startsWith(QStringLiteral("SUM(G%1,").arg(groupLine)));
    EXPECT_EQ(total.number, 154.0);
    EXPECT_TRUE(total.style.bold);
    EXPECT_EQ(total.style.top, platform::BorderStyle::Thin);
    EXPECT_EQ(total.style.numberFormat, QStringLiteral("#,##0.00;-#,##0.00"));
}
