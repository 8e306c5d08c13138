/*
 * Drives whole invoice runs against a made-up company and checks what reaches the user, the disk,
 * the printer, the workbook and the mail. InvoiceRunTest fills the card table directly and answers
 * every other query through a query runner whose handler, answer(), picks rows by the text of the
 * SQL. Each test queues scripted dialog answers, file choices and button replies on the
 * StoppableUi in the order the run asks for them, then calls run(), which builds an InvoiceRun and
 * copies its results out. A fixed clock makes the document's name and timestamps predictable.
 */
#include "invoices/invoicerun.h"

#include "fakes/fakeprinters.h"
#include "fakes/fakequeryrunner.h"
#include "fakes/fakeui.h"
#include "fakes/filesizelimit.h"
#include "loaders/datastate.h"
#include "platform/clock.h"
#include "platform/progress.h"
#include "platform/recordingdevices.h"
#include "shell/textutil.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using qm::InvoiceRun;
using qm::platform::Button;
using qm::platform::DialogModel;
using qm::platform::DialogOutcome;
using qm::platform::RecordingDevices;
using namespace qm::testing;

namespace {

// A mail transport that keeps what it was given.
class RecordingMailSender final : public qm::platform::MailSender {
public:
    // Holds a reference to the caller's vector, which must outlive the sender; every send gets the
    // same result.
    RecordingMailSender(std::vector<qm::platform::MailMessage>& sent,
                        qm::platform::MailResult result)
        : m_sent(sent), m_result(std::move(result)) {}
    // The message is kept before the result is returned, so a test of a failed send still sees
    // what was given.
    qm::platform::MailResult send(const qm::platform::MailMessage& message) override {
        m_sent.push_back(message);
        return m_result;
    }

private:
    std::vector<qm::platform::MailMessage>& m_sent;
    qm::platform::MailResult m_result;
};

// Answers like FakeUi; a test can make it ask the run to stop, as a scripted run does when
// its answers go wrong.
class StoppableUi final : public FakeUi {
public:
    // Read by the run through stopRequested(); a scripted dialog can set it partway through a run.
    bool stop = false;
    bool stopRequested() const override { return stop; }
};

// One item row as the company file would return it; price is text parsed with Cash, barcode goes
// out as CustomField1 and conversion as CustomField2.
struct ItemSpec {
    qint32 id;
    QString number;
    QString name;
    QString unit;
    const char* price;
    QString barcode;
    QString conversion;
};

// One sale header; isoDate is in year-month-day form, and the two totals are text for Cash.
struct SaleSpec {
    qint32 saleID;
    qint32 cardID;
    QString isoDate;
    QString number;
    QString order;
    const char* totalLines;
    const char* totalTax;
};

// One sale line; discount is a percentage, 12.5 in the fixture's second line, which the XML shows
// as 12.50-%.
struct LineSpec {
    qint32 saleID;
    qint32 itemID;
    double quantity;
    double unitPrice;
    const char* exclusive;
    const char* inclusive;
    double discount = 0.0;
};

// A company of one group "Fresh" (head office, three shops) and a group "Other" (head office,
// one shop), with the merchant card, answered through a fake query runner. Cards are put
// straight into the card table; custom lists, items, e-mail, notes, sales and their lines are
// answered as the company file would.
class InvoiceRunTest : public ::testing::Test {
public:
    // The settings tie the card fields together: the group box is custom list 1 and the
    // business-type box custom list 2, matching CustomList1ID and CustomList2ID on the cards, and
    // the EAN prefix and barcode are both read from Fld1, that is CustomField1.
    InvoiceRunTest() {
        printers.names = {QStringLiteral("Office Laser")};
        printers.defaultName = QStringLiteral("Office Laser");
        qm::Settings& s = state.settings;
        s.GroupBoxType = QStringLiteral("CL");
        s.GroupBoxNbr = 1;
        s.StoreBoxType = QStringLiteral("CL");
        s.StoreBoxNbr = 2;
        s.HeadOfficeText = QStringLiteral("Head Office");
        s.EANPrefixField = QStringLiteral("Fld1");
        s.BarcodeField = QStringLiteral("Fld1");
        s.ConversionField = 2;
        s.DateFromKeys = true;
        s.FirstMonth = 4;
        s.BodyFont = 9;
        s.XMLRunMode = QStringLiteral("Test");
        s.SelectionBasis = QStringLiteral("C");
        s.StatementFormat = 1;
        s.PrintToPrinter = -1;  // as the Invoices command leaves it
        state.company.CompanyName = QStringLiteral("Kowhai Valley Foods Ltd");
        state.company.GSTRegistrationNumber = QStringLiteral("098-765-432");
        state.company.DataFileCountry = QStringLiteral("NZ");
        state.company.CurrentFinancialYear = 2027;
        state.DateOrder = QStringLiteral("DMY");

        // Card positions follow the record IDs: the tests expect card(1) to be Fresh Head Office
        // and card(2) the merchant. Group 0 leaves the merchant outside both groups; types 11, 12
        // and 13 are head office, merchant and shop in the custom lists answered below. "94-1234"
        // splits into ExchangeID 94 and the supplier code 1234 the first test finds.
        addCard(1, QStringLiteral("Fresh Head Office"), 1, 11, QStringLiteral("94-1234"),
                QStringLiteral("9400000000001"), QStringLiteral("HO"));
        addCard(2, QStringLiteral("Kowhai Valley Foods"), 0, 12, QString(),
                QStringLiteral("9411111000006"), QStringLiteral("M"));
        addCard(3, QStringLiteral("Shop A"), 1, 13, QStringLiteral("1001"));
        addCard(4, QStringLiteral("Shop B"), 1, 13, QStringLiteral("1002"));
        addCard(5, QStringLiteral("Shop C"), 1, 13, QStringLiteral("1003"));
        addCard(6, QStringLiteral("Other Head Office"), 2, 11, QStringLiteral("95-20417"),
                QStringLiteral("9500000000002"), QStringLiteral("HO"));
        addCard(7, QStringLiteral("Other Shop"), 2, 13, QStringLiteral("2001"));
        state.tables.CardsLoaded = true;

        // PIE02 has a unit conversion and BEEF01 none; the first test expects a TOTAL_WEIGHT of
        // 1.35, which is the 3 pies of sale 501 at 0.45 each.
        items = {
            {101, QStringLiteral("BEEF01"), QStringLiteral("Beef Mince"), QStringLiteral("kg"),
             "12.5", QStringLiteral("9400000000016"), QString()},
            {102, QStringLiteral("PIE02"), QStringLiteral("Mince Pie"), QStringLiteral("EA"), "4.2",
             QStringLiteral("9400000000023"), QStringLiteral("1 EA = 0.45")},
        };
        // Keyed by card record ID; only the two head offices have an address, and the e-mail stop
        // case removes card 1's.
        emails = {{1, QStringLiteral("orders@fresh.example")},
                  {6, QStringLiteral("orders@other.example")}};
        // The subject comes from the head office notes; the mail test expects the quoted text as
        // the subject.
        notes = {{1, QStringLiteral("EMAIL SUBJECT \"Fresh invoices\"")}};
        // Sales 501 and 502 belong to shops of group Fresh and 503 to Other Shop, so a Fresh run
        // writes two invoices; 501's number "00000123" comes out as 123 in INVOICE_NUM.
        sales = {
            {501, 3, QStringLiteral("2026-11-03"), QStringLiteral("00000123"),
             QStringLiteral("5501"), "37.6", "5.64"},
            {502, 4, QStringLiteral("2026-11-05"), QStringLiteral("124"), QStringLiteral("5502"),
             "25", "3.75"},
            {503, 7, QStringLiteral("2026-11-06"), QStringLiteral("125"), QStringLiteral("7701"),
             "12.5", "1.88"},
        };
        // Fresh's sales have three lines between them, the INVOICE_LINE count the tests expect;
        // the line of 503 belongs to the Other group.
        lines = {
            {501, 101, 2.5, 12.5, "31.25", "35.94"},
            {501, 102, 3, 4.2, "6.35", "7.30", 12.5},
            {502, 101, 2, 12.5, "25", "28.75"},
            {503, 101, 1, 12.5, "12.5", "14.38"},
        };
        // The handler captures this, so changes a test makes to items, sales or lines before run()
        // are what the queries see.
        runner.handler = [this](const QString& sql) { return answer(sql); };
        // Ends in a slash so file names can be appended directly.
        xmlFolder = dir.path() + QStringLiteral("/");
    }

    // Appends to the card table with addresses already filled in and marked read; each address
    // line is the card name plus a fixed suffix, so every card's text is distinct.
    void addCard(qint32 id, const QString& name, qint32 group, qint32 type,
                 const QString& identification, const QString& ean = QString(),
                 const QString& kind = QString()) {
        qm::CardRow& card = state.tables.Cards.append();
        card.CardRecordID = id;
        card.Name = name;
        card.CustomList1ID = group;
        card.CustomList2ID = type;
        card.CardIdentification = identification;
        card.CustomField1 = ean;
        card.Kind = kind;
        card.AddressLines[1][1] = name + QStringLiteral(" PO Box 1");
        card.AddressLines[2][1] = name + QStringLiteral(" 1 Main Street");
        card.AddressesRead = true;
    }
    qm::CardRow& card(qint32 position) { return state.tables.Cards[position]; }

    // The keys a query names for `column`: "column = 1" or "column IN (1, 2)".
    static QList<qint32> keysOf(const QString& sql, const QString& column) {
        // An IN list wins; otherwise every "column = n" in the query is collected, and a query
        // naming neither gives an empty list and so no rows.
        QList<qint32> keys;
        const QRegularExpression list(column + QStringLiteral(" IN \\(([0-9, ]+)\\)"));
        if (const auto match = list.match(sql); match.hasMatch()) {
            for (const QString& key : match.captured(1).split(u',')) keys << key.trimmed().toInt();
            return keys;
        }
        auto it = QRegularExpression(column + QStringLiteral(" = (\\d+)")).globalMatch(sql);
        while (it.hasNext()) keys << it.next().captured(1).toInt();
        return keys;
    }

    // Picks the answer from the SQL text; the checks run in this order and the first match wins. A
    // query not recognised gets an empty record set, never std::nullopt.
    std::optional<qm::RecordSet> answer(const QString& sql) {
        // List number 1 holds the groups and 2 the business types; the IDs match those given to
        // addCard.
        if (sql.contains(QLatin1String("FROM MYOB.CustomLists"))) {
            std::vector<std::vector<qm::FieldValue>> rows;
            auto add = [&rows](qint64 id, const char* text, qint64 number, const char* name) {
                rows.push_back({Int(id), Text(QString::fromLatin1(text)), Int(number),
                                Text(QString::fromLatin1(name)), Text(QStringLiteral("Customer"))});
            };
            add(1, "Fresh", 1, "Group");
            add(2, "Other", 1, "Group");
            add(11, "HEAD OFFICE", 2, "Business Type");
            add(12, "MERCHANT", 2, "Business Type");
            add(13, "SHOP", 2, "Business Type");
            return MakeRecordSet({"CustomListID", "CustomListText", "CustomListNumber",
                                  "CustomListName", "CustomListType"},
                                 rows);
        }
        // Every item is returned whatever the query asks.
        if (sql.contains(QLatin1String("FROM MYOB.Items "))) {
            std::vector<std::vector<qm::FieldValue>> rows;
            for (const ItemSpec& i : items)
                rows.push_back({Int(i.id), Text(i.number), Text(i.name), Text(QString()),
                                Text(QStringLiteral("N")), Text(QStringLiteral("Y")), Real(0),
                                Real(0), Cash(i.price), Text(i.unit), Text(QStringLiteral("N")),
                                Int(0), Int(0), Int(0), Int(0), Text(i.barcode), Text(i.conversion),
                                Text(QString())});
            return MakeRecordSet(
                {"ItemID", "ItemNumber", "ItemName", "ItemDescription", "UseDescription",
                 "ItemIsSold", "QuantityOnHand", "ValueOnHand", "BaseSellingPrice",
                 "SellUnitMeasure", "PriceIsInclusive", "SellTaxCodeID", "CustomList1ID",
                 "CustomList2ID", "CustomList3ID", "CustomField1", "CustomField2", "CustomField3"},
                rows);
        }
        static const QRegularExpression cardID(QStringLiteral("CardRecordID = (\\d+)"));
        // A card with no e-mail gets zero rows, which the e-mail stop case expects to be reported
        // as a missing address.
        if (sql.startsWith(QLatin1String("SELECT CardRecordID, Email "))) {
            const qint32 id = cardID.match(sql).captured(1).toInt();
            std::vector<std::vector<qm::FieldValue>> rows;
            if (emails.contains(id))
                rows.push_back({Int(id), Text(emails.value(id))});
            return MakeRecordSet({"CardRecordID", "Email"}, rows);
        }
        // Always one row; a card without notes gets empty notes text, which the subject stop case
        // expects to be reported.
        if (sql.startsWith(QLatin1String("SELECT CardRecordID, Notes "))) {
            const qint32 id = cardID.match(sql).captured(1).toInt();
            return MakeRecordSet({"CardRecordID", "Notes"}, {{Int(id), Text(notes.value(id))}});
        }
        // Every sale is returned whatever dates or cards the query names, so the run itself must
        // leave out the Other group's sale 503, as the first test checks.
        if (sql.contains(QLatin1String("FROM MYOB.Sales "))) {
            std::vector<std::vector<qm::FieldValue>> rows;
            for (const SaleSpec& s : sales)
                rows.push_back({Int(s.saleID), Int(s.cardID), Text(s.isoDate), Text(s.number),
                                Text(QStringLiteral("I")), Text(QStringLiteral("C")), Text(s.order),
                                Int(0), Null(), Cash(s.totalLines), Cash(s.totalTax), Cash("0"),
                                Text(QStringLiteral("Weekly")), Text(QString()), Int(1), Real(1)});
            return MakeRecordSet(
                {"SaleID", "CardRecordID", "InvoiceDate", "InvoiceNumber", "InvoiceTypeID",
                 "InvoiceStatusID", "CustomerPONumber", "SalespersonID", "PromisedDate",
                 "TotalLines", "TotalTax", "OutstandingBalance", "Comment", "Memo", "CurrencyID",
                 "TransactionExchangeRate"},
                rows);
        }
        // Lists the cards whose CustomList1ID is among the group list IDs the query names.
        if (sql.startsWith(QLatin1String("SELECT CardRecordID FROM MYOB.Cards WHERE "))) {
            // The cards of the group's list values, as the company file lists them.
            const QList<qint32> listIDs = keysOf(sql, QStringLiteral("CustomList1ID"));
            std::vector<std::vector<qm::FieldValue>> rows;
            for (const qm::CardRow& card : state.tables.Cards)
                if (listIDs.contains(card.CustomList1ID))
                    rows.push_back({Int(card.CardRecordID)});
            return MakeRecordSet({"CardRecordID"}, rows);
        }
        // Only lines of the named sales are returned, numbered 1, 2, and so on across the whole
        // answer; a braced list is evaluated left to right, so SaleLineID and LineNumber get the
        // same number.
        if (sql.contains(QLatin1String("FROM MYOB.ItemSaleLines "))) {
            const QList<qint32> ids = keysOf(sql, QStringLiteral("SaleID"));
            std::vector<std::vector<qm::FieldValue>> rows;
            int number = 0;
            for (const LineSpec& l : lines)
                if (ids.contains(l.saleID))
                    rows.push_back({Int(l.saleID), Int(++number), Int(number), Int(0),
                                    Int(l.itemID), Real(l.quantity), Text(QStringLiteral("line")),
                                    Real(l.unitPrice), Real(0), Cash(l.exclusive),
                                    Cash(l.inclusive), Real(0), Real(l.discount), Int(1)});
            return MakeRecordSet(
                {"SaleID", "SaleLineID", "LineNumber", "JobID", "ItemID", "Quantity", "Description",
                 "TaxExclusiveUnitPrice", "TaxInclusiveUnitPrice", "TaxExclusiveTotal",
                 "TaxInclusiveTotal", "CostOfGoodsSoldAmount", "Discount", "LocationID"},
                rows);
        }
        return qm::RecordSet();
    }

    // Queues a scripted answer for the next dialog.
    void dialog(const QString& text) {
        ui.dialogs.push_back([text](DialogModel& d) {
            QString error;
            return d.applyAnswer(text, &error) == DialogOutcome::Accepted;
        });
    }
    // The dialogs up to the output options: period, group, tick list.
    void answerUpToSelection(const QString& group = QStringLiteral("Fresh; Select Customers"),
                             const QString& ticks = QStringLiteral("All")) {
        dialog(QStringLiteral("01/11/2026 30/11/2026"));
        dialog(group);
        dialog(ticks);
    }
    // Output options: XML into the test folder, the listing in the given format on the printer.
    void answerXmlAndPrinter(const QString& format = QStringLiteral("Summary; Printer")) {
        dialog(QStringLiteral("Print to XML"));
        ui.files.push_back(xmlFolder + QStringLiteral("proposed.XML"));
        dialog(format);
        dialog(QStringLiteral("Office Laser"));
    }

    // Builds a new InvoiceRun on the shared fixture each call, so a test may run twice, and copies
    // its results out before it goes away. The transport is fetched through the lambda, which is
    // how transportAsked counts the requests.
    void run() {
        InvoiceRun invoiceRun(state, runner, ui, clock, progress, devices,
                              [this] { return transport(); });
        invoiceRun.Run();
        groupList = invoiceRun.groupList();
        merchant = invoiceRun.merchantCard();
        xmlPath = invoiceRun.xmlPath();
        invoices = invoiceRun.invoicesWritten();
    }

    // Gives a recording sender and a from-address when mailReady, otherwise only the Problem text
    // the run shows as its message.
    qm::MailTransport transport() {
        ++transportAsked;
        qm::MailTransport t;
        if (mailReady) {
            t.Sender = std::make_unique<RecordingMailSender>(sent, mailResult);
            t.SenderAddress = QStringLiteral("accounts@kowhai.example");
        } else {
            t.Problem = QStringLiteral("Set up the mail server in Setup / Mail Settings.");
        }
        return t;
    }

    // Empty when no document was written or its path is empty; the bytes are read as Latin-1.
    QString xmlText() const {
        QFile file(xmlPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll());
    }
    // Hidden files count too, so a leftover temporary file would show in the tests that expect an
    // empty or one-file folder.
    QStringList filesInFolder() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    }
    QStringList dialogNames() const {
        QStringList names;
        for (const auto& shown : ui.shown)
            if (shown.kind == QStringLiteral("dialog"))
                names << shown.dialogName;
        return names;
    }
    std::vector<qm::platform::MessageRequest> messages() const { return ui.messages(); }
    bool shownTitle(const QString& title) const {
        for (const auto& m : ui.messages())
            if (m.title == title)
                return true;
        return false;
    }

    // Declared first, so the temporary folder outlives every other member.
    QTemporaryDir dir;
    QString xmlFolder;
    FakePrinterCatalog printers;
    qm::DataState state;
    FakeQueryRunner runner;
    StoppableUi ui;
    // The fixed moment gives the document name INV_TEST_ plus its date and time, the XML
    // timestamp, and the SEQUENCE_NUMBER, which is that moment to the minute.
    qm::platform::FixedClock clock{QDateTime(QDate(2026, 12, 1), QTime(8, 30, 15))};
    qm::platform::SilentProgress progress;
    // Records the canvases and workbooks the run opens, with printers chosen from the catalogue
    // above.
    RecordingDevices devices{printers};
    std::vector<ItemSpec> items;
    QHash<qint32, QString> emails;
    QHash<qint32, QString> notes;
    std::vector<SaleSpec> sales;
    std::vector<LineSpec> lines;
    // mailReady and mailResult shape what transport() hands out; sent collects every message the
    // recording sender gets.
    bool mailReady = true;
    qm::platform::MailResult mailResult{true, QString()};
    std::vector<qm::platform::MailMessage> sent;
    int transportAsked = 0;

    // Copied from the InvoiceRun by run(); left as they were when a test never calls it.
    QStringList groupList;
    qint32 merchant = 0;
    QString xmlPath;
    int invoices = 0;
};

const QString SetUpGroups =
    QStringLiteral("Please set up the Group details in Setup / Preferences/ Groups");

}  // namespace

// A full Fresh run: the dialogs are answered in order, sale 503 of the Other group is left out,
// and the document, the printed listing and the closing notice all name the same file.
TEST_F(InvoiceRunTest, WritesTheDocumentAndListingForTheTickedCustomers) {
    answerUpToSelection();
    answerXmlAndPrinter();
    run();

    EXPECT_EQ(groupList, (QStringList{"Fresh", "Other"}));
    // Filter3 is the output options dialog, FilterReport the listing format and SelectPrinter the
    // printer choice, in the order the answers were queued.
    EXPECT_EQ(dialogNames().join(u' ').toStdString(),
              "DateRange FilterGroup FilterTickBoxes Filter3 FilterReport SelectPrinter");
    // The document gets the name of the moment it starts, in the chosen folder.
    EXPECT_EQ(xmlPath, xmlFolder + QStringLiteral("INV_TEST_20261201T083015.XML"));
    // Only the finished document is in the folder, so nothing temporary is left behind.
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("INV_TEST_20261201T083015.XML")});
    const QString xml = xmlText();
    EXPECT_TRUE(xml.startsWith(
        QStringLiteral("<INVOICES_150 partner=\"FRESH\" transaction=\"INVOICE\" version=\"1.50\" "
                       "timestamp=\"2026-12-01T08:30:15\" document_mode=\"Test\">\r\n")));
    EXPECT_EQ(xml.count(QStringLiteral("<INVOICE>")), 2);
    EXPECT_EQ(xml.count(QStringLiteral("<INVOICE_LINE>")), 3);
    EXPECT_TRUE(xml.contains(QStringLiteral("<INVOICE_NUM>123</INVOICE_NUM>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<INVOICE_NUM>124</INVOICE_NUM>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("<INVOICE_NUM>125</INVOICE_NUM>")));  // other group
    // The company's eleven-character "098-765-432" is read at its fixed positions into 98 765 432.
    EXPECT_TRUE(xml.contains(QStringLiteral("<GST_NUMBER>98 765 432</GST_NUMBER>")));
    EXPECT_TRUE(
        xml.contains(QStringLiteral("<FOODSTUFFS_SUPPLIER_CODE>1234</FOODSTUFFS_SUPPLIER_CODE>")));
    EXPECT_TRUE(
        xml.contains(QStringLiteral("<TOTAL_WEIGHT weightcode=\"KG\">1.35</TOTAL_WEIGHT>")));
    // The 12.5 discount of sale 501's pie line.
    EXPECT_TRUE(xml.contains(QStringLiteral("discountvalue=\"12.50\">12.50-%</DISCOUNT_AMOUNT>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<SEQUENCE_NUMBER>202612010830</SEQUENCE_NUMBER>")));
    EXPECT_TRUE(xml.endsWith(QStringLiteral("  </INVOICELIST>\r\n</INVOICES_150>\r\n")));
    EXPECT_EQ(invoices, 2);

    // The listing was printed: two customers and the grand totals; the printer document ended.
    ASSERT_EQ(devices.canvases.size(), 1u);
    const auto& paper = *devices.canvases[0];
    EXPECT_TRUE(paper.ended());
    EXPECT_NE(paper.find(QStringLiteral("Customer:  Shop A   1001")), nullptr);
    EXPECT_NE(paper.find(QStringLiteral("Customer:  Shop B   1002")), nullptr);
    EXPECT_NE(paper.find(QStringLiteral("File name:  INV_TEST_20261201T083015.XML")), nullptr);
    EXPECT_NE(paper.find(QStringLiteral("Grand Totals")), nullptr);

    // The end-of-run notice names the document that was written.
    ASSERT_FALSE(messages().empty());
    const auto notice = messages().back();  // a copy: messages() gives a new list
    EXPECT_EQ(notice.title, QStringLiteral("XML File Created"));
    EXPECT_EQ(notice.text, QStringLiteral("An XML file has been created as follows:\r\n\r\n"
                                          "File Name   INV_TEST_20261201T083015.XML\r\n\r\n"
                                          "Folder         ") +
                               xmlFolder + QStringLiteral("\r\n\r\n"));
    EXPECT_EQ(transportAsked, 0);  // mail is off
}

// Each case changes one thing in the fixture and then runs; the run must end on that case's
// message before the output options and leave no file and no printer document. The loop resets the
// settings the cases change and restores the tables afterwards, so no case leaks into the next.
TEST_F(InvoiceRunTest, StopsShowTheirMessageAndWriteNothing) {
    struct Case {
        const char* name;
        std::function<void(InvoiceRunTest&)> set;
        QString text;
        QString title;
    };
    const std::vector<Case> cases = {
        {"group box", [](InvoiceRunTest& t) { t.state.settings.GroupBoxNbr = 0; },
         QStringLiteral("No Custom List selected for the 'Group' box\r\n") + SetUpGroups,
         QStringLiteral("No Group details")},
        {"business type box", [](InvoiceRunTest& t) { t.state.settings.StoreBoxNbr = 5; },
         QStringLiteral("No Custom List selected for the 'Business Type' box\r\n") + SetUpGroups,
         QStringLiteral("No 'Business Type' details")},
        {"same boxes", [](InvoiceRunTest& t) { t.state.settings.StoreBoxNbr = 1; },
         QStringLiteral("The 'Business Type' box must be different to the 'Group' box\r\n") +
             SetUpGroups,
         QStringLiteral("Incorrect Group details")},
        {"GST number",
         [](InvoiceRunTest& t) {
             t.state.company.GSTRegistrationNumber = QStringLiteral("123456789");
         },
         QStringLiteral("Invalid Merchant GST Number.  See Setup / Company Information"),
         QStringLiteral("Error with Merchant GST Number")},
        {"no head office",
         [](InvoiceRunTest& t) {
             t.card(1).CustomList2ID = 13;
             t.card(6).CustomList2ID = 13;
         },
         QStringLiteral("No 'Head Office' found in the 'Business Type' box for \r\n"
                        "Please set up the 'Business Type' box in MYOB Custom List"),
         QStringLiteral("Incorrect Group details")},
        {"head office EAN", [](InvoiceRunTest& t) { t.card(1).CustomField1.clear(); },
         QStringLiteral("No Customer EAN found for XML Customer Fresh Head Office\r\n"),
         QStringLiteral("No Customer ID")},
        {"head office card ID",
         [](InvoiceRunTest& t) { t.card(1).CardIdentification = QStringLiteral("ABC-12"); },
         QStringLiteral("No Head Office ExchangeID found for Fresh\r\n"
                        "Please set up your Merchant ID in the Head Office card"),
         QStringLiteral("Head Office Merchant ID")},
        {"e-mail address", [](InvoiceRunTest& t) { t.emails.remove(1); },
         QStringLiteral("No XML Email address found for Fresh\r\nPlease set up the Email address"),
         QStringLiteral("Head Office Email address")},
        {"e-mail subject",
         [](InvoiceRunTest& t) {
             t.state.settings.SendEmail = true;
             t.notes.clear();
         },
         QStringLiteral("No Email Subject text found"), QStringLiteral("Incorrect details")},
        {"mail transport",
         [](InvoiceRunTest& t) {
             t.state.settings.SendEmail = true;
             t.mailReady = false;
         },
         QStringLiteral("Set up the mail server in Setup / Mail Settings."),
         QStringLiteral("Email not set up")},
        {"merchant", [](InvoiceRunTest& t) { t.card(2).CustomList2ID = 13; },
         QStringLiteral("No Merchant found in the Card list for Fresh\r\n"),
         QStringLiteral("No Merchant found")},
        {"zero price", [](InvoiceRunTest& t) { t.items[1].price = "0"; },
         QStringLiteral("No Base Sell Price Sell Price for Item PIE02 - Mince Pie\r\n"),
         QStringLiteral("Processing discontinued due to errors found")},
        {"no sales", [](InvoiceRunTest& t) { t.sales.clear(); },
         QStringLiteral("No entries found within the date range\r\n"),
         QStringLiteral("No entries found")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceRunTest& t = *this;
        // A new StoppableUi empties the queued answers and the messages left by the last case.
        t.ui = StoppableUi();
        t.state.settings.GroupBoxNbr = 1;
        t.state.settings.StoreBoxNbr = 2;
        t.state.settings.SendEmail = false;
        t.state.company.GSTRegistrationNumber = QStringLiteral("098-765-432");
        t.mailReady = true;
        // Copies taken before set() and put back after the run, since some cases edit cards,
        // items, e-mails, notes or sales.
        const auto cards = t.state.tables.Cards;
        const auto savedItems = t.items;
        const auto savedEmails = t.emails;
        const auto savedNotes = t.notes;
        const auto savedSales = t.sales;
        c.set(t);
        // The group dialog is answered with OK instead of picking a selection.
        t.answerUpToSelection(QStringLiteral("OK"));
        t.answerXmlAndPrinter();
        t.run();
        const auto shown = t.messages();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().text.toStdString(), c.text.toStdString());
        EXPECT_EQ(shown.back().title.toStdString(), c.title.toStdString());
        // Filter3 never appears, so every stop comes before the output options.
        EXPECT_FALSE(t.dialogNames().contains(QStringLiteral("Filter3")));
        EXPECT_TRUE(t.filesInFolder().isEmpty());
        EXPECT_TRUE(t.devices.canvases.empty());
        t.state.tables.Cards = cards;
        t.items = savedItems;
        t.emails = savedEmails;
        t.notes = savedNotes;
        t.sales = savedSales;
    }
}

// cancelAt is how many dialogs are answered before Cancel, from the date range up to the listing
// format; whichever dialog gets Cancel, no file is written and at most the output file reminder
// appears.
TEST_F(InvoiceRunTest, CancelInAnyDialogEndsSilently) {
    for (int cancelAt = 0; cancelAt < 5; ++cancelAt) {
        SCOPED_TRACE(cancelAt);
        ui = StoppableUi();
        const QStringList answers = {"01/11/2026 30/11/2026", "Fresh; Select Customers", "All",
                                     "Print to XML", "Summary; Printer"};
        for (int i = 0; i < cancelAt; ++i) {
            dialog(answers[i]);
            // The XML choice is followed by the file chooser, so its path is queued right after
            // that answer.
            if (i == 3)
                ui.files.push_back(xmlFolder + QStringLiteral("proposed.XML"));
        }
        dialog(QStringLiteral("Cancel"));
        run();
        for (const auto& m : messages())
            EXPECT_EQ(m.title, QStringLiteral("Output File"));  // only the file reminder
        EXPECT_TRUE(filesInFolder().isEmpty());
    }
}

// A line on sale 502 with no quantity and zero totals is caught before the customer tick list;
// answering No ends the run with that single Yes/No message.
TEST_F(InvoiceRunTest, ZeroQuantityLinesAskBeforeGoingOn) {
    lines.push_back({502, 102, 0, 4.2, "0", "0"});
    answerUpToSelection();
    ui.buttons.push_back(Button::No);
    run();
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Errors found"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Entries found with no quantity\r\n\r\n"
                                            "Zero quantity found in invoice 124\r\n\r\n\r\n"
                                            "Do you wish to continue?"));
    EXPECT_EQ(shown[0].buttons, qm::platform::Buttons::YesNo);
    EXPECT_FALSE(dialogNames().contains(QStringLiteral("FilterTickBoxes")));
}

// A zero-quantity line that still has totals gets its own question; No stops as before, and a
// second run with no button queued goes on and writes the line with QTY_ORDERED 0.
TEST_F(InvoiceRunTest, LinesWithoutQuantityLetTheUserChoose) {
    lines.push_back({502, 102, 0, 4.2, "4.2", "4.83"});
    answerUpToSelection();
    ui.buttons.push_back(Button::No);
    run();
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Checking Invoice quantities"));
    EXPECT_EQ(shown[0].text, QStringLiteral("No Quantity for invoice 124\r\n\r\n\r\n"
                                            "Do you wish to continue?"));

    // Yes goes on to the selection.
    ui = StoppableUi();
    answerUpToSelection();
    answerXmlAndPrinter();
    run();
    EXPECT_TRUE(xmlText().contains(QStringLiteral("<QTY_ORDERED>0</QTY_ORDERED>")));
}

// A second merchant card added after the first; the run keeps card 8 and writes its EAN prefix.
TEST_F(InvoiceRunTest, TheLaterOfTwoMerchantCardsIsUsed) {
    addCard(8, QStringLiteral("Second Merchant"), 0, 12, QString(), QStringLiteral("9422222000003"),
            QStringLiteral("M"));
    answerUpToSelection();
    answerXmlAndPrinter();
    run();
    EXPECT_EQ(merchant, 8);
    EXPECT_TRUE(xmlText().contains(
        QStringLiteral("<ORG_ID OrgType=\"EAN_Prefix\">9422222000003</ORG_ID>")));
}

// Selecting by invoice, the tick answer names the one invoice by its number, date and customer
// name, each separated by two spaces.
TEST_F(InvoiceRunTest, InvoiceSelectionKeepsOnlyTheTickedInvoices) {
    answerUpToSelection(QStringLiteral("Fresh; Select Invoices"),
                        QStringLiteral("124  05/11/2026  Shop B"));
    answerXmlAndPrinter();
    run();
    const QString xml = xmlText();
    EXPECT_EQ(xml.count(QStringLiteral("<INVOICE>")), 1);
    EXPECT_TRUE(xml.contains(QStringLiteral("<INVOICE_NUM>124</INVOICE_NUM>")));
}

// Shop B's sale gets Shop A's number and date; both invoices still come out, since they belong to
// different customers.
TEST_F(InvoiceRunTest, SameInvoiceNumberOfTwoCustomersGivesTwoInvoices) {
    sales[1].number = QStringLiteral("123");
    sales[1].isoDate = QStringLiteral("2026-11-03");
    answerUpToSelection();
    answerXmlAndPrinter(QStringLiteral("Detail; Printer"));
    run();
    EXPECT_EQ(xmlText().count(QStringLiteral("<INVOICE_NUM>123</INVOICE_NUM>")), 2);
    EXPECT_EQ(invoices, 2);
}

// Format 3 puts a customer's later invoice 130 ahead of 123, while Shop A still comes before Shop
// B.
TEST_F(InvoiceRunTest, NewestInvoicesComeFirstWithFormatsTwoAndThree) {
    sales.push_back({504, 3, QStringLiteral("2026-11-20"), QStringLiteral("130"),
                     QStringLiteral("5510"), "25", "3.75"});
    lines.push_back({504, 101, 2, 12.5, "25", "28.75"});
    state.settings.StatementFormat = 3;
    answerUpToSelection();
    answerXmlAndPrinter();
    run();
    const QString xml = xmlText();
    EXPECT_LT(xml.indexOf(QStringLiteral("<INVOICE_NUM>130</INVOICE_NUM>")),
              xml.indexOf(QStringLiteral("<INVOICE_NUM>123</INVOICE_NUM>")));
    // Customers stay in name order.
    EXPECT_LT(xml.indexOf(QStringLiteral("<INVOICE_NUM>123</INVOICE_NUM>")),
              xml.indexOf(QStringLiteral("<INVOICE_NUM>124</INVOICE_NUM>")));
}

// Traced from the first key: 20 characters of group, 30 of customer, the 6-character date key, the
// invoice number zero-filled to 6, and the row number in 5, 67 in all.
TEST(InvoiceRunSortKey, FieldsSitAtTheirFixedPositions) {
    const QString key =
        InvoiceRun::SortKey(QStringLiteral("Fresh"), QStringLiteral("Shop A"),
                            QStringLiteral("261103"), QStringLiteral("123"), 7, false);
    ASSERT_EQ(key.size(), 67);
    EXPECT_EQ(key.left(20), QStringLiteral("Fresh").leftJustified(20));
    EXPECT_EQ(key.mid(20, 30), QStringLiteral("Shop A").leftJustified(30));
    EXPECT_EQ(key.mid(50, 6), QStringLiteral("261103"));
    EXPECT_EQ(key.mid(56, 6), QStringLiteral("000123"));
    EXPECT_EQ(key.right(5), QStringLiteral("00007"));
    // Long values are cut; the newest-first date key counts down.
    const QString cut =
        InvoiceRun::SortKey(QString(25, u'G'), QString(35, u'N'), QStringLiteral("261103"),
                            QStringLiteral("12345678"), 12345, true);
    ASSERT_EQ(cut.size(), 67);
    EXPECT_EQ(cut.mid(50, 6), QStringLiteral("738897"));
    EXPECT_EQ(cut.mid(56, 6), QStringLiteral("123456"));
    EXPECT_EQ(cut.right(5), QStringLiteral("12345"));
    // A run of 100,000 rows or more writes every row number in as many digits as its largest
    // needs, so the keys keep sorting in row order and read back their own rows.
    const int width = qm::SortKeyNumberWidth(123456);
    // Width 6 for a largest row of 123456 adds one digit, so row 99999 is written as 099999 and
    // sorts before 123456 as text.
    const QString wide =
        InvoiceRun::SortKey(QStringLiteral("Fresh"), QStringLiteral("Shop A"),
                            QStringLiteral("261103"), QStringLiteral("123"), 99999, false, width);
    const QString wider =
        InvoiceRun::SortKey(QStringLiteral("Fresh"), QStringLiteral("Shop A"),
                            QStringLiteral("261103"), QStringLiteral("123"), 123456, false, width);
    ASSERT_EQ(wide.size(), 68);
    EXPECT_EQ(wide, key.left(62) + QStringLiteral("099999"));
    EXPECT_LT(wide, wider);
    EXPECT_EQ(QStringView(wider).right(width).toInt(), 123456);
}

// With no XML chosen, cancelling the printer leaves nothing to announce: no message and no file.
TEST_F(InvoiceRunTest, CancelledListingWithoutXmlEndsWithoutNoEntriesMessage) {
    answerUpToSelection();
    dialog(QStringLiteral("Print to Printer"));
    dialog(QStringLiteral("Summary; Printer"));
    dialog(QStringLiteral("Cancel"));  // printer choice
    run();
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(filesInFolder().isEmpty());
}

// With XML chosen, cancelling the printer only drops the listing; both Fresh invoices are still
// written and announced, and no "No data to print" message appears.
TEST_F(InvoiceRunTest, CancelledListingStillWritesTheWholeDocument) {
    answerUpToSelection();
    dialog(QStringLiteral("Print to XML"));
    ui.files.push_back(xmlFolder + QStringLiteral("proposed.XML"));
    dialog(QStringLiteral("Summary; Printer"));
    dialog(QStringLiteral("Cancel"));  // printer choice
    run();
    const QString xml = xmlText();
    EXPECT_EQ(xml.count(QStringLiteral("<INVOICE>")), 2);
    EXPECT_EQ(xml.count(QStringLiteral("<INVOICE_LINE>")), 3);
    EXPECT_TRUE(shownTitle(QStringLiteral("XML File Created")));
    EXPECT_FALSE(shownTitle(QStringLiteral("No data to print")));
}

// Two outputs are chosen together, so the chooser paths are queued workbook first, then XML, the
// order the run asks for them. The workbook is landscape, saved once to the chosen path and then
// opened, and the cells keyed with 3 in their second part hold the item numbers of Fresh's three
// lines.
TEST_F(InvoiceRunTest, ListingWorkbookIsSavedWithTheDocument) {
    answerUpToSelection();
    dialog(QStringLiteral("Print to Excel; Print to XML"));
    ui.files.push_back(dir.path() + QStringLiteral("/listing.XLSX"));
    ui.files.push_back(xmlFolder + QStringLiteral("proposed.XML"));
    dialog(QStringLiteral("Detail; Excel"));
    run();
    ASSERT_EQ(devices.workbooks.size(), 1u);
    const auto& book = *devices.workbooks[0];
    EXPECT_TRUE(book.landscape());
    ASSERT_EQ(book.savedPaths.size(), 1u);
    EXPECT_EQ(book.savedPaths[0], dir.path() + QStringLiteral("/listing.XLSX"));
    int lines = 0;
    for (const auto& [key, cell] : book.cells())
        if (key.second == 3 &&
            (cell.text == QStringLiteral("BEEF01") || cell.text == QStringLiteral("PIE02")))
            ++lines;
    EXPECT_EQ(lines, 3);
    EXPECT_TRUE(shownTitle(QStringLiteral("XML File Created")));
    EXPECT_TRUE(shownTitle(QStringLiteral("Excel File Created")));
    EXPECT_EQ(ui.opened, QStringList{dir.path() + QStringLiteral("/listing.XLSX")});
}

// With SendEmail on, the one mail goes to the Fresh head office address with the subject from its
// notes and the written document attached.
TEST_F(InvoiceRunTest, ConfirmedMailCarriesTheDocument) {
    state.settings.SendEmail = true;
    answerUpToSelection();
    answerXmlAndPrinter();
    run();
    ASSERT_EQ(sent.size(), 1u);
    const auto& mail = sent[0];
    EXPECT_EQ(mail.to, QStringLiteral("orders@fresh.example"));
    EXPECT_EQ(mail.subject, QStringLiteral("Fresh invoices"));
    EXPECT_EQ(mail.body, QStringLiteral("XML file attached"));
    EXPECT_EQ(mail.from, QStringLiteral("accounts@kowhai.example"));
    EXPECT_EQ(mail.attachmentPath, xmlPath);
    EXPECT_TRUE(shownTitle(QStringLiteral("Email XML file")));
}

// A refused send is reported with the transport's reason, and the document written before it stays
// on disk and is still announced.
TEST_F(InvoiceRunTest, FailedMailIsReportedAndTheDocumentStays) {
    state.settings.SendEmail = true;
    mailResult = {false, QStringLiteral("connection refused")};
    answerUpToSelection();
    answerXmlAndPrinter();
    run();
    bool reported = false;
    for (const auto& m : messages())
        if (m.title == QStringLiteral("Error") &&
            m.text == QStringLiteral("An error has occurred - The XML file could not be emailed "
                                     "to orders@fresh.example: connection refused"))
            reported = true;
    EXPECT_TRUE(reported);
    EXPECT_TRUE(QFile::exists(xmlPath));
    EXPECT_TRUE(shownTitle(QStringLiteral("XML File Created")));
}

TEST_F(InvoiceRunTest, DocumentThatCannotBeCreatedIsReportedAndNotAnnounced) {
    // The folder chosen for the document is not there when the document starts.
    answerUpToSelection();
    dialog(QStringLiteral("Print to XML"));
    // The missing subfolder keeps the document from opening; the run reports it, announces nothing
    // and leaves xmlPath empty.
    ui.files.push_back(xmlFolder + QStringLiteral("gone/proposed.XML"));
    dialog(QStringLiteral("Summary; Printer"));
    dialog(QStringLiteral("Office Laser"));
    run();
    bool reported = false;
    for (const auto& m : messages())
        if (m.title == QStringLiteral("Error") &&
            m.text.startsWith(QStringLiteral("An error has occurred - The XML file ")))
            reported = true;
    EXPECT_TRUE(reported);
    EXPECT_FALSE(shownTitle(QStringLiteral("XML File Created")));
    EXPECT_TRUE(xmlPath.isEmpty());
    EXPECT_TRUE(filesInFolder().isEmpty());
}

// A document cut short on its way to the disk (the file size limit stands in for a nearly
// full disk) is reported with the system's reason, never announced or mailed, and the
// complete document of the same name from an earlier run stays as it was.
TEST_F(InvoiceRunTest, DocumentCutShortKeepsTheEarlierDocumentAndIsNotMailed) {
    state.settings.SendEmail = true;
    const QString earlierPath = xmlFolder + QStringLiteral("INV_TEST_20261201T083015.XML");
    const QByteArray earlier = "<INVOICES_150>an earlier complete document</INVOICES_150>\r\n";
    {
        QFile file(earlierPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    answerUpToSelection();
    answerXmlAndPrinter();
    // The limit is held only around run() and released before the checks below read and list the
    // folder.
    FileSizeLimit limit(1024);
    ASSERT_TRUE(limit.valid());
    run();
    limit.release();

    bool reported = false;
    for (const auto& m : messages())
        if (m.title == QStringLiteral("Error") &&
            m.text.startsWith(QStringLiteral("An error has occurred - The XML file ")) &&
            m.text.endsWith(QStringLiteral("File too large")))
            reported = true;
    EXPECT_TRUE(reported);
    EXPECT_FALSE(shownTitle(QStringLiteral("XML File Created")));
    EXPECT_FALSE(shownTitle(QStringLiteral("Email XML file")));
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(xmlPath.isEmpty());
    QFile file(earlierPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The earlier document of the same name is untouched and is the only file left.
    EXPECT_EQ(file.readAll(), earlier);
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("INV_TEST_20261201T083015.XML")});
}

// The stop is requested inside the printer dialog; the run then writes one invoice and abandons
// the document, leaving nothing on disk.
TEST_F(InvoiceRunTest, StopRequestedDuringTheDocumentLeavesNoDocument) {
    answerUpToSelection();
    dialog(QStringLiteral("Print to XML"));
    ui.files.push_back(xmlFolder + QStringLiteral("proposed.XML"));
    dialog(QStringLiteral("Summary; Printer"));
    // The printer choice comes with the first line; the user interface then asks to stop.
    StoppableUi* stoppable = &ui;
    ui.dialogs.push_back([stoppable](DialogModel& d) {
        QString error;
        const bool accepted =
            d.applyAnswer(QStringLiteral("Office Laser"), &error) == DialogOutcome::Accepted;
        // Set after the answer is applied, so the printer choice itself is still accepted.
        stoppable->stop = true;
        return accepted;
    });
    run();
    EXPECT_TRUE(xmlPath.isEmpty());
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_FALSE(shownTitle(QStringLiteral("XML File Created")));
    EXPECT_EQ(invoices, 1);
}
