/*
 * Tests InvoiceXmlWriter, which writes an INVOICES_150 document in a fixed order: document start,
 * customer, supplier, then a header, bill-to, lines and end for each invoice, then document end.
 * Tests also cover InvoiceXmlFile, whose document takes its final name only on commit. Output is
 * compared byte for byte with a stored expected file, checked as plain ASCII with CRLF line ends,
 * and checked for well-formedness with the xmllint program, which must be on the PATH. The last
 * tests cover the file-name rule and the helpers that turn sale rows, cards and line values into
 * the writer's structures.
 */
#include "fakes/filesizelimit.h"
#include "invoices/linechecks.h"
#include "invoices/xmlwriter.h"
#include "shell/errors.h"
#include "shell/settings.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace qm {
namespace {

// This moment appears as timestamp 2026-12-05T09:04:34, as 20261205T090434 in the file name, and
// as sequence stamp 202612050904, which drops the seconds.
const QDateTime Moment(QDate(2026, 12, 5), QTime(9, 4, 34));

// The name holds '&' and parentheses, the first street line is long, and the third postal line is
// empty, so each of these cases reaches the writer.
XmlCompany HeadOffice() {
    XmlCompany c;
    c.Name = QStringLiteral("Smith & Sons (Ltd)");
    c.OrgId = QStringLiteral("9429000012345");
    c.StreetAddress = {QStringLiteral("Level 3, The Very Long Building Name Tower"),
                       QStringLiteral("12 Harbour Road"), QStringLiteral("Auckland 1010")};
    c.PostalAddress = {QStringLiteral("PO Box 4410"), QStringLiteral("Auckland 1140"), QString()};
    return c;
}

XmlCompany Merchant() {
    XmlCompany c;
    c.Name = QStringLiteral("Quillmere Fine Foods Ltd");
    c.OrgId = QStringLiteral("9429000099999");
    c.StreetAddress = {QStringLiteral("8 Kiln Street"), QStringLiteral("Silverdale"),
                       QStringLiteral("Hamilton 3216")};
    c.PostalAddress = {QStringLiteral("Private Bag 3001"), QStringLiteral("Hamilton 3240"),
                       QString()};
    return c;
}

// HasDiscount follows from the two prices. Before 12 and price 10.5 gives a discount line; equal
// prices give none.
XmlInvoiceLine Line(const char* barcode, const char* name, qint64 quantity, const char* uom,
                    const char* weight, Money before, Money price, double rate, Money linePrice) {
    XmlInvoiceLine l;
    l.Barcode = QString::fromUtf8(barcode);
    l.ItemName = QString::fromUtf8(name);
    l.WholeQuantity = quantity;
    l.UomCode = QString::fromUtf8(uom);
    l.WeightText = QString::fromUtf8(weight);
    l.PriceBeforeDiscount = before;
    l.Price = price;
    l.HasDiscount = price < before;
    l.DiscountRate = rate;
    l.LinePrice = linePrice;
    return l;
}

// A document of two invoices for one group: a tax invoice of two lines (one of them with a
// 12.5 % discount) and a credit note of one line.
void WriteSmallDocument(InvoiceXmlWriter& writer) {
    writer.writeDocumentStart(QStringLiteral("Fresh & <Best> \"Co\""), QStringLiteral("Test"),
                              Moment);
    writer.writeCustomer(HeadOffice());
    writer.writeSupplier(Merchant(), QStringLiteral("123"), QStringLiteral("12 345 678"));

    XmlInvoiceHeader tax;
    tax.InvoiceNumber = QStringLiteral("1045");
    tax.InvoiceDateIso = QStringLiteral("2026-12-01");
    tax.StoreReference = QStringLiteral("S001");
    tax.OrderNumber = QStringLiteral("45012");
    tax.DeliverAddress = {QStringLiteral("Shop 4/22 Main St"), QStringLiteral("Hillcrest"),
                          QStringLiteral("Hamilton 3216")};
    writer.writeInvoiceHeader(tax);
    EXPECT_TRUE(writer.invoiceOpen());
    writer.writeBillTo(HeadOffice(), Money::fromDouble(61.5), Money::fromDouble(9.23));
    writer.writeInvoiceLine(
        Line("4006381333931", "Apples Royal Gala 1st grade, hand picked & packed in Hawke's Bay", 2,
             "KG", "2.5", Money::fromUnits(12), Money::fromUnits(12), 0.0, Money::fromUnits(30)));
    writer.writeInvoiceLine(Line("9780306406157", "Eggs dozen", 3, "Retail Unit", "1.35",
                                 Money::fromUnits(12), Money::fromDouble(10.5), 0.125,
                                 Money::fromDouble(31.5)));
    writer.writeInvoiceEnd();
    EXPECT_FALSE(writer.invoiceOpen());

    XmlInvoiceHeader credit;
    credit.IsCredit = true;
    credit.InvoiceNumber = QStringLiteral("1046");
    credit.InvoiceDateIso = QStringLiteral("2026-12-03");
    credit.StoreReference = QStringLiteral("S002");
    credit.OrderNumber = XmlOrderNumber(QString(), QString(), true);
    credit.DeliverAddress = {QStringLiteral("190 Te Rapa Road"), QStringLiteral("Te Rapa"),
                             QString()};
    writer.writeInvoiceHeader(credit);
    writer.writeBillTo(HeadOffice(), Money::fromDouble(-7.5), Money::fromDouble(-1.13));
    writer.writeInvoiceLine(Line("4006381333931", "Apples Royal Gala", -2, "KG", "-2",
                                 Money::fromDouble(3.75), Money::fromDouble(3.75), 0.0,
                                 Money::fromDouble(-7.5)));
    writer.writeInvoiceEnd();
    writer.writeDocumentEnd();
}

// The same document written to memory serves as the reference that the file tests compare against.
QByteArray SmallDocument() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    InvoiceXmlWriter writer(buffer);
    WriteSmallDocument(writer);
    return buffer.data();
}

// An unreadable file gives an empty array, which the comparison test reports as missing.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Runs xmllint with the arguments; its standard output, and the exit code in *exitCode.
QByteArray RunXmllint(const QStringList& arguments, int* exitCode, QByteArray* errors = nullptr) {
    QProcess process;
    process.start(QStringLiteral("xmllint"), arguments);
    if (!process.waitForFinished(30000)) {
        *exitCode = -1;
        return {};
    }
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (errors)
        *errors = process.readAllStandardError();
    return process.readAllStandardOutput();
}

QString GoldenPath() {
    // QUILLMERE_TEST_DATA must expand to a string literal so that it joins with the literal after
    // it.
    return QStringLiteral(QUILLMERE_TEST_DATA "/invoices/data/invoices150_small.xml");
}

// On a mismatch, lines are compared one by one so the failure names the first line that differs. A
// line that exists on one side only shows as <missing>. Splitting on '\n' leaves each '\r' on its
// line, so line-end differences also show.
TEST(InvoiceXmlWriter, SmallDocumentMatchesTheReviewedFileByteForByte) {
    const QByteArray expected = ReadFile(GoldenPath());
    ASSERT_FALSE(expected.isEmpty()) << "missing " << GoldenPath().toStdString();
    const QByteArray actual = SmallDocument();
    if (actual != expected) {
        const QList<QByteArray> a = actual.split('\n'), e = expected.split('\n');
        for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i) {
            const QByteArray al = i < a.size() ? a[i] : QByteArray("<missing>");
            const QByteArray el = i < e.size() ? e[i] : QByteArray("<missing>");
            ASSERT_EQ(al.toStdString(), el.toStdString()) << "line " << i + 1;
        }
    }
    EXPECT_EQ(actual, expected);
}

// The document starts at the root tag with no byte-order mark and no XML declaration. Every '\n'
// is part of a CRLF and every '\r' is part of one. All other bytes are printable ASCII, so
// non-ASCII text must be written as character references.
TEST(InvoiceXmlWriter, DocumentIsPlainAsciiWithCrLfAndNoDeclaration) {
    const QByteArray doc = SmallDocument();
    ASSERT_TRUE(doc.startsWith("<INVOICES_150 partner=\""));  // no BOM, no declaration
    EXPECT_TRUE(doc.endsWith("</INVOICES_150>\r\n"));
    EXPECT_EQ(doc.count("\n"), doc.count("\r\n"));
    EXPECT_EQ(doc.count("\r"), doc.count("\r\n"));
    for (const char c : doc) EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F));
    EXPECT_FALSE(doc.contains('\t'));
}

// Both the generated document and the stored file must pass xmllint --noout. The partner name
// comes back upper-cased with its entities decoded. The second line's discount rate of 0.125 comes
// back as "12.50".
TEST(InvoiceXmlWriter, XmllintAcceptsTheDocumentAndReadsThePartnerNameBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("doc.XML"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SmallDocument());
    file.close();

    int exitCode = 0;
    QByteArray errors;
    RunXmllint({QStringLiteral("--noout"), path}, &exitCode, &errors);
    EXPECT_EQ(exitCode, 0) << errors.toStdString();
    RunXmllint({QStringLiteral("--noout"), GoldenPath()}, &exitCode, &errors);
    EXPECT_EQ(exitCode, 0) << errors.toStdString();

    const QByteArray partner = RunXmllint(
        {QStringLiteral("--xpath"), QStringLiteral("string(/INVOICES_150/@partner)"), path},
        &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(partner.trimmed(), QByteArray("FRESH & <BEST> \"CO\""));
    const QByteArray discount = RunXmllint(
        {QStringLiteral("--xpath"),
         QStringLiteral("string(//INVOICE_LINE[2]//DISCOUNT_AMOUNT/@discountvalue)"), path},
        &exitCode);
    EXPECT_EQ(discount.trimmed(), QByteArray("12.50"));
}

TEST(InvoiceXmlWriter, RootTagCarriesAnyPartnerNameSafely) {
    // '&', '<', '>' and '"' become entities and the apostrophe stays as it is. Letters are
    // upper-cased, and those outside ASCII become decimal character references. Tab and newline
    // also become references, while another control character such as 0x01 is dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"Fresh & Co", "FRESH &amp; CO"},
        {"a<b>c\"d'e", "A&lt;B&gt;C&quot;D'E"},
        {"Caf\xC3\xA9 M\xC4\x81ori", "CAF&#201; M&#256;ORI"},
        {"Tab\tLine\nEnd\x01", "TAB&#9;LINE&#10;END"},
    };
    for (const auto& [name, escaped] : cases) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        InvoiceXmlWriter writer(buffer);
        // Only the document start is written, so the buffer holds just the root start tag and its
        // CRLF. The document mode is escaped as well.
        writer.writeDocumentStart(QString::fromUtf8(name), QStringLiteral("Li<ve"), Moment);
        EXPECT_EQ(buffer.data(), QByteArray("<INVOICES_150 partner=\"") + escaped +
                                     "\" transaction=\"INVOICE\" version=\"1.50\" "
                                     "timestamp=\"2026-12-05T09:04:34\" "
                                     "document_mode=\"Li&lt;ve\">\r\n");
        EXPECT_EQ(writer.sequenceStamp(), QStringLiteral("202612050904"));
    }
}

// A header can be written without a document start. An empty date gives an empty INVOICE_DATE and
// a DISPATCH_DATE of just "T00:00:00". The order number is written in its digits-only form.
TEST(InvoiceXmlWriter, TaxInvoiceHasNoCreditNoteNumber) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    InvoiceXmlWriter writer(buffer);
    XmlInvoiceHeader header;
    header.InvoiceNumber = QStringLiteral("77");
    header.OrderNumber = XmlOrderNumber(QStringLiteral("12/34-5"), QStringLiteral("12345"), true);
    writer.writeInvoiceHeader(header);
    const QByteArray text = buffer.data();
    EXPECT_TRUE(
        text.contains("        <INVOICE_CREDIT>Tax Invoice</INVOICE_CREDIT>\r\n"
                      "        <INVOICE_NUM>77</INVOICE_NUM>\r\n"
                      "        <INVOICE_DATE></INVOICE_DATE>\r\n"));
    EXPECT_FALSE(text.contains("CREDIT_NOTE_NUM"));
    EXPECT_TRUE(text.contains("<ORDER_NUM>12345</ORDER_NUM>"));
    EXPECT_TRUE(text.contains("<DISPATCH_DATE>T00:00:00</DISPATCH_DATE>"));
}

// The buffer is open for reading only, so the first write fails, and the writer throws RunError
// instead of returning a status.
TEST(InvoiceXmlWriter, WriteFailureIsAnErrorOfTheRun) {
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    InvoiceXmlWriter writer(readOnly);
    EXPECT_THROW(writer.writeDocumentStart(QStringLiteral("X"), QStringLiteral("Test"), Moment),
                 RunError);
}

// While the document is being written nothing exists under the final name. Destroying the file
// object without commit leaves no file at all, hidden ones included.
TEST(InvoiceXmlFile, DocumentAppearsOnlyWhenComplete) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("INV_TEST_20261205T090434.XML"));
    QString error;
    {
        // A run that fails half-way leaves nothing under the final name.
        InvoiceXmlFile file;
        ASSERT_TRUE(file.open(path, &error)) << error.toStdString();
        file.writer().writeDocumentStart(QStringLiteral("P"), QStringLiteral("Test"), Moment);
        file.writer().writeCustomer(HeadOffice());
        EXPECT_FALSE(QFile::exists(path));
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A complete document replaces an earlier file of the same name.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier run");
    old.close();
    {
        InvoiceXmlFile file;
        ASSERT_TRUE(file.open(path, &error));
        WriteSmallDocument(file.writer());
        EXPECT_EQ(ReadFile(path), QByteArray("earlier run"));
        ASSERT_TRUE(file.commit(&error)) << error.toStdString();
    }
    EXPECT_EQ(ReadFile(path), SmallDocument());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A document of many 64 KB pieces reaches the file byte for byte as the writer wrote it; a
// piece the disk cuts short fails the write that sent it with the system's reason, and the
// document never takes its name.
TEST(InvoiceXmlFile, LargeDocumentGoesOutInPiecesAndACutShortPieceFailsTheRun) {
    // One header object is reused, with only the invoice number changed for each of the invoices.
    const auto writeInvoices = [](InvoiceXmlWriter& writer, int invoices) {
        writer.writeDocumentStart(QStringLiteral("P"), QStringLiteral("Test"), Moment);
        writer.writeCustomer(HeadOffice());
        writer.writeSupplier(HeadOffice(), QStringLiteral("SUP1"), QStringLiteral("123"));
        XmlInvoiceHeader header;
        for (int i = 0; i < invoices; ++i) {
            header.InvoiceNumber = QString::number(1000 + i);
            writer.writeInvoiceHeader(header);
            writer.writeBillTo(HeadOffice(), Money::fromUnits(i), Money());
            writer.writeInvoiceLine(Line("4006381333931", "Apples", i % 7, "KG", "1",
                                         Money::fromUnits(1), Money::fromUnits(1), 0.0,
                                         Money::fromUnits(i % 7)));
            writer.writeInvoiceEnd();
        }
        writer.writeDocumentEnd();
    };
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    InvoiceXmlWriter direct(buffer);
    writeInvoices(direct, 300);
    // The document must be larger than four 64 KB pieces.
    ASSERT_GT(buffer.data().size(), 4 * 64 * 1024);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("INV_TEST_20261205T090434.XML"));
    // The document through the file; the write failure's text, or "" when none.
    const auto writeFile = [&](QString* error) -> QString {
        InvoiceXmlFile file;
        if (!file.open(path, error))
            return *error;
        try {
            writeInvoices(file.writer(), 300);
        } catch (const RunError& e) {
            file.commit(error);
            return e.description();
        }
        return file.commit(error) ? QString() : *error;
    };
    QString error;
    EXPECT_EQ(writeFile(&error), QString()) << error.toStdString();
    EXPECT_EQ(ReadFile(path), buffer.data());
    ASSERT_TRUE(QFile::remove(path));

    // While the limit is in place, writing past 100 KB fails with the system's "File too large".
    // It is released before the folder is checked.
    qm::testing::FileSizeLimit limit(100 * 1024);
    ASSERT_TRUE(limit.valid());
    EXPECT_EQ(writeFile(&error),
              QStringLiteral("The XML file could not be written: File too large"));
    EXPECT_TRUE(error.endsWith(QStringLiteral("File too large"))) << error.toStdString();
    limit.release();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Missing subfolders are not created; open fails with a message that starts with "The XML file ".
TEST(InvoiceXmlFile, FolderThatCannotBeWrittenIsReported) {
    QTemporaryDir dir;
    InvoiceXmlFile file;
    QString error;
    EXPECT_FALSE(file.open(dir.filePath(QStringLiteral("missing/sub/x.XML")), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("The XML file "))) << error.toStdString();
}

// Only the exact word "Live" gives INV_LIVE. Any other value, lower-case "live" and empty
// included, gives INV_TEST. The date and time follow as yyyyMMdd, T, HHmmss.
TEST(XmlDocumentFileName, RunModeAndMoment) {
    Settings settings;
    const std::pair<const char*, const char*> cases[] = {
        {"Live", "INV_LIVE_20261205T090434.XML"},
        {"live", "INV_TEST_20261205T090434.XML"},
        {"Test", "INV_TEST_20261205T090434.XML"},
        {"", "INV_TEST_20261205T090434.XML"},
    };
    for (const auto& [mode, name] : cases) {
        settings.XMLRunMode = QString::fromLatin1(mode);
        EXPECT_EQ(XmlDocumentFileName(settings, Moment), QString::fromLatin1(name)) << mode;
    }
}

// Every field is copied unchanged.
TEST(XmlInvoiceLineOf, CarriesTheLineValues) {
    LineValues v;
    v.Barcode = QStringLiteral("4006381333931");
    v.ItemName = QStringLiteral("Apples");
    v.WholeQuantity = 4;
    v.UomCode = QStringLiteral("Retail Unit");
    v.WeightText = QStringLiteral("1.8");
    v.PriceBeforeDiscount = Money::fromUnits(2);
    v.Price = Money::fromDouble(1.5);
    v.HasDiscount = true;
    v.DiscountRate = 0.25;
    v.LinePrice = Money::fromUnits(6);
    const XmlInvoiceLine l = XmlInvoiceLineOf(v);
    EXPECT_EQ(l.Barcode, v.Barcode);
    EXPECT_EQ(l.ItemName, v.ItemName);
    EXPECT_EQ(l.WholeQuantity, 4);
    EXPECT_EQ(l.UomCode, v.UomCode);
    EXPECT_EQ(l.WeightText, v.WeightText);
    EXPECT_EQ(l.PriceBeforeDiscount, v.PriceBeforeDiscount);
    EXPECT_EQ(l.Price, v.Price);
    EXPECT_TRUE(l.HasDiscount);
    EXPECT_DOUBLE_EQ(l.DiscountRate, 0.25);
    EXPECT_EQ(l.LinePrice, v.LinePrice);
}

// The delivery address is taken from the card's AddressLines[2], entries 1 to 3 going to positions
// 0 to 2; the fourth line is left out. CardIdentification becomes StoreReference.
TEST(XmlInvoiceHeaderOf, TakesTheSaleAndTheCustomersCard) {
    SaleLineRow row;
    row.InvoiceNumber = QStringLiteral("1046");
    row.CustomerPONumber = QString();
    CardRow card;
    card.CardIdentification = QStringLiteral("S002");
    card.AddressLines[1] = {QString(), QStringLiteral("PO Box 9"), QString(), QString(), QString(),
                            QString()};
    card.AddressLines[2] = {QString(),
                            QStringLiteral("190 Te Rapa Road"),
                            QStringLiteral("Te Rapa"),
                            QStringLiteral("Hamilton"),
                            QStringLiteral("line 4"),
                            QString()};
    LineValues values;
    values.IsCredit = true;
    values.InvoiceDateIso = QStringLiteral("2026-12-03");
    XmlInvoiceHeader h = XmlInvoiceHeaderOf(row, card, values, true);
    EXPECT_TRUE(h.IsCredit);
    EXPECT_EQ(h.InvoiceNumber, QStringLiteral("1046"));
    EXPECT_EQ(h.InvoiceDateIso, QStringLiteral("2026-12-03"));
    EXPECT_EQ(h.StoreReference, QStringLiteral("S002"));
    EXPECT_EQ(h.OrderNumber, QStringLiteral("0"));
    EXPECT_EQ(h.DeliverAddress[0], QStringLiteral("190 Te Rapa Road"));
    EXPECT_EQ(h.DeliverAddress[2], QStringLiteral("Hamilton"));

    row.CustomerPONumber = QStringLiteral("1234-5");
    values.OrderNumberDigits = QStringLiteral("12345");
    EXPECT_EQ(XmlInvoiceHeaderOf(row, card, values, true).OrderNumber, QStringLiteral("12345"));
    row.CustomerPONumber = QString();
    values.OrderNumberDigits = QString();
    EXPECT_EQ(XmlInvoiceHeaderOf(row, card, values, false).OrderNumber, QString());
}

// AddressLines[2] gives the street address and AddressLines[1] the postal one, entries 1 to 3
// going to positions 0 to 2. The second argument becomes OrgId.
TEST(XmlCompanyOf, TakesNameEanAndBothAddresses) {
    CardRow card;
    card.Name = QStringLiteral("Fresh Foods Head Office");
    card.AddressLines[1] = {QString(),
                            QStringLiteral("PO Box 1"),
                            QStringLiteral("Auckland"),
                            QStringLiteral("1140"),
                            QStringLiteral("line 4"),
                            QString()};
    card.AddressLines[2] = {QString(),
                            QStringLiteral("1 Queen St"),
                            QStringLiteral("CBD"),
                            QStringLiteral("Auckland 1010"),
                            QStringLiteral("line 4"),
                            QString()};
    const XmlCompany c = XmlCompanyOf(card, QStringLiteral("9429"));
    EXPECT_EQ(c.Name, card.Name);
    EXPECT_EQ(c.OrgId, QStringLiteral("9429"));
    EXPECT_EQ(c.StreetAddress[0], QStringLiteral("1 Queen St"));
    EXPECT_EQ(c.StreetAddress[2], QStringLiteral("Auckland 1010"));
    EXPECT_EQ(c.PostalAddress[0], QStringLiteral("PO Box 1"));
    EXPECT_EQ(c.PostalAddress[2], QStringLiteral("1140"));
}

}  // namespace
}  // namespace qm
