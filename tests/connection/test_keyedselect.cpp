// Reading rows for a list of keys: the batches, the three forms of the key list and the
// fallback from one form to the next when the driver refuses it as a syntax error.
#include "connection/companyfile.h"
#include "connection/companyfilestate.h"
#include "connection/keyedselect.h"
#include "fakeodbc.h"
#include "fakes/fakeui.h"
#include "qstringprinter.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

using namespace qm;
using qm::testing::FakeOdbc;
using qm::testing::FakeUi;

namespace {

const KeyedSelect kLines{QStringLiteral("SELECT SaleID, Amount FROM MYOB.MiscSaleLines "), false,
                         QStringLiteral("SaleID")};

std::vector<qint32> Keys(qint32 count) {
    std::vector<qint32> keys;
    for (qint32 k = 1; k <= count; ++k) keys.push_back(k);
    return keys;
}

// A company file behind a fake driver that answers every query with one row per key it names
// and refuses the IN form, the OR form or any query as the test says, with the given SQLSTATE.
// With `failAfterRows` set, every query fails with that SQLSTATE while it is being fetched,
// after handing over so many rows.
struct Driver {
    CompanyFileState state;
    FakeUi ui;
    FakeOdbc* odbc = nullptr;
    std::unique_ptr<CompanyFile> file;
    bool refuseIn = false, refuseOr = false, refuseAll = false;
    int failAfterRows = -1;
    QString refusal = QStringLiteral("42000");

    Driver() {
        state.connection = qm::testing::CompleteDirectSettings();
        auto fake = std::make_unique<FakeOdbc>();
        odbc = fake.get();
        *odbc->handler = [this](const QString& sql) { return answer(sql); };
        file = std::make_unique<CompanyFile>(state, ui, std::move(fake));
        file->OpenCompanyFile();
    }

    std::optional<FakeOdbc::Answer> answer(const QString& sql) const {
        FakeOdbc::Answer a;
        const bool in = sql.contains(QStringLiteral(" IN ("));
        const bool orList = sql.contains(QStringLiteral(" OR "));
        if (refuseAll || (in && refuseIn) || (orList && refuseOr)) {
            a.ok = false;
            a.failure = FakeOdbc::failureOf(refusal, QStringLiteral("[MYOB]Syntax error"));
            return a;
        }
        a.result.columns = QStringList{QStringLiteral("SaleID"), QStringLiteral("Amount")};
        a.result.rows.clear(2);
        static const QRegularExpression number(QStringLiteral("(\\d+)(?=[,) ])"));
        const qsizetype where = sql.indexOf(QStringLiteral("WHERE"));
        auto it = number.globalMatch(sql.mid(where));
        while (it.hasNext()) {
            const qint64 key = it.next().captured(1).toLongLong();
            if (a.result.rows.rowCount() == failAfterRows) {
                a.ok = false;
                a.failure = FakeOdbc::failureOf(refusal, QStringLiteral("[MYOB]Fetch failed"));
                break;
            }
            a.result.rows.appendRow({FieldValue::integer(key), FieldValue::integer(key * 10)});
        }
        return a;
    }

    const QStringList& statements() const { return odbc->log->statements; }

    // Runs the select for the keys and gives every SaleID read, in order.
    std::vector<qint32> read(const std::vector<qint32>& keys, bool* ok = nullptr) {
        std::vector<qint32> seen;
        const bool done = RunKeyedSelect(*file, kLines, keys, [&](RecordSet& rs) {
            for (; !rs.eof(); rs.moveNext()) {
                EXPECT_EQ(rs.integer(QStringLiteral("Amount")),
                          rs.integer(QStringLiteral("SaleID")) * 10);
                seen.push_back(qint32(rs.integer(QStringLiteral("SaleID"))));
            }
        });
        if (ok)
            *ok = done;
        return seen;
    }
};

}  // namespace

TEST(KeyedSelectSql, ThreeFormsWithAndWithoutAWhereClause) {
    const qint32 keys[] = {7, 11, 12};
    EXPECT_EQ(KeyedSelectSql(kLines, KeyListForm::InList, keys, 3),
              QStringLiteral(
                  "SELECT SaleID, Amount FROM MYOB.MiscSaleLines WHERE SaleID IN (7, 11, 12) ;"));
    EXPECT_EQ(KeyedSelectSql(kLines, KeyListForm::OrList, keys, 2),
              QStringLiteral("SELECT SaleID, Amount FROM MYOB.MiscSaleLines WHERE (SaleID = 7 OR "
                             "SaleID = 11) ;"));
    EXPECT_EQ(KeyedSelectSql(kLines, KeyListForm::OneByOne, keys + 2, 1),
              QStringLiteral("SELECT SaleID, Amount FROM MYOB.MiscSaleLines WHERE SaleID = 12 ;"));
    const KeyedSelect sales{QStringLiteral("SELECT SaleID FROM MYOB.Sales WHERE InvoiceDate <= "
                                           "'2024-01-31' "),
                            true, QStringLiteral("CardRecordID")};
    EXPECT_EQ(KeyedSelectSql(sales, KeyListForm::InList, keys, 1),
              QStringLiteral("SELECT SaleID FROM MYOB.Sales WHERE InvoiceDate <= '2024-01-31' AND "
                             "CardRecordID IN (7) ;"));
    EXPECT_EQ(KeyedSelectSql(sales, KeyListForm::OrList, keys, 2),
              QStringLiteral("SELECT SaleID FROM MYOB.Sales WHERE InvoiceDate <= '2024-01-31' AND "
                             "(CardRecordID = 7 OR CardRecordID = 11) ;"));
}

TEST(RunKeyedSelect, BatchesOfFiveHundredKeys) {
    const struct {
        qint32 keys;
        int queries;
    } cases[] = {{0, 0}, {1, 1}, {500, 1}, {501, 2}, {1000, 2}, {1001, 3}};
    for (const auto& c : cases) {
        Driver driver;
        EXPECT_EQ(driver.read(Keys(c.keys)), Keys(c.keys)) << c.keys;
        ASSERT_EQ(driver.statements().size(), c.queries) << c.keys;
        for (const QString& sql : driver.statements())
            EXPECT_LE(sql.mid(sql.indexOf(QStringLiteral(" IN ("))).count(u',') + 1,
                      MaxKeysPerQuery);
        EXPECT_TRUE(driver.ui.shown.empty());
        EXPECT_TRUE(driver.ui.notes.isEmpty());
    }
}

TEST(RunKeyedSelect, RefusedFormsFallBackOnceToOrThenToOneKeyPerQuery) {
    const struct {
        const char* refusal;
        bool refuseIn, refuseOr;
        int queries;  // for 501 keys
        int notes;
    } cases[] = {
        {"42000", true, false, 3, 1},   // IN refused: the batch again with OR, then OR
        {"37000", true, false, 3, 1},   // the same from an ODBC 2 driver
        {"42S00", true, true, 503, 2},  // both refused: IN, OR, then 501 single keys
        {"37000", false, true, 2, 0},   // OR is never tried while IN is spoken
    };
    // Rows in pieces as they are fetched, and in one piece: a refused form hands over no row,
    // so each key's row comes once, in order.
    for (const int pieceRows : {2, 4096})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.refusal) + (c.refuseIn ? " IN" : "") +
                         (c.refuseOr ? " OR" : "") + " pieces of " + std::to_string(pieceRows));
            Driver driver;
            driver.file->setPieceRows(pieceRows);
            driver.refusal = QLatin1String(c.refusal);
            driver.refuseIn = c.refuseIn;
            driver.refuseOr = c.refuseOr;
            EXPECT_EQ(driver.read(Keys(501)), Keys(501));
            EXPECT_EQ(driver.statements().size(), c.queries);
            EXPECT_EQ(driver.ui.notes.size(), c.notes);
            EXPECT_TRUE(driver.ui.shown.empty());  // a fallback shows no window

            // The form the driver took is kept for the rest of the run.
            driver.odbc->log->statements.clear();
            EXPECT_EQ(driver.read(Keys(3)), Keys(3));
            EXPECT_EQ(driver.statements().size(), c.refuseIn && c.refuseOr ? 3 : 1);
            EXPECT_EQ(driver.ui.notes.size(), c.notes);
            if (c.refuseIn && !c.refuseOr) {
                EXPECT_EQ(driver.statements().value(0),
                          QStringLiteral("SELECT SaleID, Amount FROM MYOB.MiscSaleLines WHERE "
                                         "(SaleID = 1 OR SaleID = 2 OR SaleID = 3) ;"));
            }
        }
    Driver both;
    both.refuseIn = both.refuseOr = true;
    both.read(Keys(2));
    EXPECT_EQ(both.ui.notes,
              (QStringList{QStringLiteral("The company file driver refused a list of keys written "
                                          "with IN; reading with OR instead."),
                           QStringLiteral("The company file driver refused a list of keys written "
                                          "with OR; reading one key per query instead.")}));
    // A new connection starts with the IN form again.
    both.file->Close();
    both.file->OpenCompanyFile();
    both.refuseIn = both.refuseOr = false;
    both.odbc->log->statements.clear();
    both.read(Keys(2));
    EXPECT_EQ(both.statements().size(), 1);
}

TEST(RunKeyedSelect, OtherFailuresAreShownAndEndTheRead) {
    // A driver that refuses every form: the single-key query's refusal is the user's
    // restriction, shown once.
    Driver restricted;
    restricted.refuseAll = true;
    bool ok = true;
    EXPECT_TRUE(restricted.read(Keys(700), &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(restricted.statements().size(), 3);  // IN, OR, the first single key
    ASSERT_EQ(restricted.ui.messages().size(), 1u);
    EXPECT_EQ(restricted.ui.messages()[0].text,
              QStringLiteral("UserID restrictions in MYOB prevent access to the data"));

    // Any other failure is no reason to change the form: it is shown and reading stops.
    Driver broken;
    broken.refuseAll = true;
    broken.refusal = QStringLiteral("HY000");
    EXPECT_TRUE(broken.read(Keys(700), &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(broken.statements().size(), 1);
    EXPECT_TRUE(broken.ui.notes.isEmpty());
    ASSERT_EQ(broken.ui.messages().size(), 1u);
    EXPECT_EQ(broken.ui.messages()[0].text,
              QStringLiteral("An error has occurred - [MYOB]Syntax error"));
    EXPECT_EQ(broken.file->keyListForm(), KeyListForm::InList);
}

TEST(RunKeyedSelect, AFailureAfterAFirstPieceIsShownOnceAndNeverTakenForARefusal) {
    // The driver fails in the syntax-error class while fetching, after four rows: the two
    // pieces handed over have been read, so the batch is not run again in another form.
    Driver driver;
    driver.file->setPieceRows(2);
    driver.failAfterRows = 4;
    bool ok = true;
    EXPECT_EQ(driver.read(Keys(600), &ok), Keys(4));
    EXPECT_FALSE(ok);
    EXPECT_EQ(driver.statements().size(), 1);
    EXPECT_TRUE(driver.ui.notes.isEmpty());
    ASSERT_EQ(driver.ui.messages().size(), 1u);
    EXPECT_EQ(driver.ui.messages()[0].text,
              QStringLiteral("UserID restrictions in MYOB prevent access to the data"));
    EXPECT_EQ(driver.file->keyListForm(), KeyListForm::InList);

    // The same failure before a first piece was handed over is a refusal: nothing was read, so
    // the batch runs again with OR, then (failing alike) one key per query, and every key's
    // row comes once.
    Driver early;
    early.file->setPieceRows(8);
    early.failAfterRows = 4;
    EXPECT_EQ(early.read(Keys(600), &ok), Keys(600));
    EXPECT_TRUE(ok);
    EXPECT_EQ(early.statements().size(), 2 + 600);
    EXPECT_EQ(early.ui.notes.size(), 2);
    EXPECT_TRUE(early.ui.shown.empty());
}
