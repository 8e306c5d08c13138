/*
 * Writes the invoice XML document. Mapping functions turn card, sale line and line values into the
 * writer's header, company and line records. InvoiceXmlWriter turns these into indented,
 * CRLF-ended elements in a reused byte buffer, and each write* method ends with send(), which
 * hands the buffer to the device. The calls must follow the document's order: start, customer,
 * supplier, then for each invoice its header, bill-to, lines and end, and last the document end.
 * InvoiceXmlFile routes the writer through a GatheringDevice into the file and commits it in
 * commit().
 */
#include "invoices/xmlwriter.h"

#include "invoices/linechecks.h"
#include "platform/clock.h"
#include "platform/safefile.h"
#include "shell/errors.h"
#include "shell/outputfiles.h"
#include "shell/settings.h"
#include "shell/textutil.h"

#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cstring>

namespace qm {

namespace {

// No escaping happens here. The result is passed as the attributes of element().
QString Attribute(const QString& name, const QString& value) {
    return name + QStringLiteral("=\"") + value + u'"';
}

// Gathers the document's lines and hands them to the file in large pieces, so the file sees
// a write per 64 KB rather than one per line. A piece the file refuses fails the write that
// sent it, with the file's reason; sendRest() sends what is left before the file is put in
// place.
class GatheringDevice final : public QIODevice {
public:
    explicit GatheringDevice(QIODevice& target) : m_target(target) {
        // Unbuffered makes every QIODevice write reach writeData directly, so this class alone
        // does the gathering.
        QIODevice::open(WriteOnly | Unbuffered);
    }
    bool sendRest() {
        if (m_pending.isEmpty())
            return true;
        // A short write counts as refused. The pending bytes are dropped either way, so a refused
        // piece is never sent again.
        const bool sent = m_target.write(m_pending) == m_pending.size();
        m_pending.resize(0);
        if (!sent)
            setErrorString(m_target.errorString());
        return sent;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        constexpr qsizetype Piece = 64 * 1024;
        m_pending.append(data, qsizetype(size));
        // Bytes gather until there are at least 64 KB, and then all of them go in one write. A
        // refused piece makes this write return -1, which InvoiceXmlWriter::send sees as a short
        // write and reports with the error string set here.
        if (m_pending.size() >= Piece && !sendRest())
            return -1;
        return size;
    }

private:
    QIODevice& m_target;
    QByteArray m_pending;
};

}  // namespace

XmlCompany XmlCompanyOf(const CardRow& card, const QString& eanPrefix) {
    XmlCompany company;
    company.Name = card.Name;
    company.OrgId = eanPrefix;
    // Entries 1 to 3 of the card's address row 2 go to the street address, and those of row 1 to
    // the postal address. Entry 0 of each row is not used.
    for (int line = 1; line <= 3; ++line) {
        company.StreetAddress[size_t(line - 1)] = card.AddressLines[2][size_t(line)];
        company.PostalAddress[size_t(line - 1)] = card.AddressLines[1][size_t(line)];
    }
    return company;
}

QString XmlOrderNumber(const QString& customerPONumber, const QString& digits,
                       bool allowBlankOrders) {
    // A blank customer order number becomes "0" only when blank orders are allowed. Otherwise the
    // digits from the line values are used, even when they are empty.
    if (customerPONumber.isEmpty() && allowBlankOrders)
        return QStringLiteral("0");
    return digits;
}

XmlInvoiceHeader XmlInvoiceHeaderOf(const SaleLineRow& row, const CardRow& customer,
                                    const LineValues& values, bool allowBlankOrders) {
    XmlInvoiceHeader header;
    header.IsCredit = values.IsCredit;
    header.InvoiceNumber = row.InvoiceNumber;
    header.InvoiceDateIso = values.InvoiceDateIso;
    header.StoreReference = customer.CardIdentification;
    header.OrderNumber =
        XmlOrderNumber(row.CustomerPONumber, values.OrderNumberDigits, allowBlankOrders);
    // The delivery address takes the same card entries as a company's street address.
    for (int line = 1; line <= 3; ++line)
        header.DeliverAddress[size_t(line - 1)] = customer.AddressLines[2][size_t(line)];
    return header;
}

XmlInvoiceLine XmlInvoiceLineOf(const LineValues& values) {
    XmlInvoiceLine line;
    line.Barcode = values.Barcode;
    line.ItemName = values.ItemName;
    line.WholeQuantity = values.WholeQuantity;
    line.UomCode = values.UomCode;
    line.WeightText = values.WeightText;
    line.PriceBeforeDiscount = values.PriceBeforeDiscount;
    line.Price = values.Price;
    line.HasDiscount = values.HasDiscount;
    line.DiscountRate = values.DiscountRate;
    line.LinePrice = values.LinePrice;
    return line;
}

InvoiceXmlWriter::InvoiceXmlWriter(QIODevice& device) : m_device(device) {}

QString InvoiceXmlWriter::EscapeAttribute(const QString& text) {
    QString escaped;
    // Works on code points rather than UTF-16 units, so a character outside the basic plane
    // becomes one reference rather than two.
    const QList<uint> codes = text.toUcs4();
    for (const uint code : codes) {
        switch (code) {
            case '&':
                escaped += QStringLiteral("&amp;");
                continue;
            case '<':
                escaped += QStringLiteral("&lt;");
                continue;
            case '>':
                escaped += QStringLiteral("&gt;");
                continue;
            case '"':
                escaped += QStringLiteral("&quot;");
                continue;
            default:
                break;
        }
        // Code points outside the XML character range, such as most control characters and U+FFFE
        // or U+FFFF, are dropped.
        const bool allowedInXml =
            code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
            (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        if (!allowedInXml)
            continue;  // no way to carry it, not even as a reference
        // Anything outside printable ASCII becomes a decimal reference, so the result is pure
        // ASCII: é (233) becomes &#233; and a tab becomes &#9;.
        if (code < 0x20 || code > 0x7E)
            escaped += QStringLiteral("&#%1;").arg(code);
        else
            escaped += QChar(char16_t(code));
    }
    return escaped;
}

namespace {

char* Put(char* out, QByteArrayView text) {
    if (!text.isEmpty())  // an empty view may have no data at all
        std::memcpy(out, text.data(), size_t(text.size()));
    return out + text.size();
}

// The indentation of a line at `level` (1 the root).
char* Indent(char* out, int level) {
    // Two blanks for each level below the root: level 1 gets none, level 5 gets 8.
    const int blanks = 2 * (level - 1);
    std::memset(out, ' ', size_t(blanks));
    return out + blanks;
}

// The indentation and the start tag's opening "<name", its attributes and ">" left to write.
char* StartTag(char* out, int level, QByteArrayView name) {
    out = Indent(out, level);
    *out++ = '<';
    return Put(out, name);
}

// The end tag and the line end.
char* EndTag(char* out, QByteArrayView name) {
    *out++ = '<';
    *out++ = '/';
    out = Put(out, name);
    return Put(out, ">\r\n");
}

// Room for the indentation and both tags of an element.
qsizetype TagRoom(int level, QByteArrayView name) {
    // The indentation, "<", the name, ">", "</", the name again and ">" with CRLF need 2*level +
    // 2*size + 5 bytes. The 8 leaves room over, such as the blank before attributes.
    return 2 * qsizetype(level) + 2 * name.size() + 8;
}

}  // namespace

void InvoiceXmlWriter::send() {
    // The whole buffer goes in one write, and a short write raises RunError with the device's
    // reason. Only after a full write is the buffer used again from its start.
    if (m_device.write(m_text.constData(), m_used) != m_used)
        throw RunError(QStringLiteral("The XML file could not be written: ") +
                       m_device.errorString());
    m_used = 0;
}

char* InvoiceXmlWriter::room(qsizetype count) {
    // Grows to the larger of twice the size and what is needed plus 1024, so small requests rarely
    // resize. The returned pointer holds only until the next room() call.
    if (m_text.size() - m_used < count)
        m_text.resize(std::max(2 * m_text.size(), m_used + count + 1024));
    return m_text.data() + m_used;
}

void InvoiceXmlWriter::element(int level, QByteArrayView name, QStringView value,
                               QStringView attributes, bool allowPercent) {
    char* out =
        StartTag(room(TagRoom(level, name) + attributes.size() + value.size()), level, name);
    // blank marks the space written before the attributes. If nothing follows it, the space is
    // taken back, so an element without attributes reads "<NAME>".
    char* const blank = out;
    *out++ = ' ';
    out = WriteXmlSafeText(out, attributes, allowPercent);
    if (out == blank + 1)
        out = blank;  // no attributes left
    *out++ = '>';
    out = WriteXmlSafeText(out, value, allowPercent);
    done(EndTag(out, name));
}

void InvoiceXmlWriter::plainElement(int level, QByteArrayView name, QByteArrayView value,
                                    QByteArrayView attributes) {
    char* out =
        StartTag(room(TagRoom(level, name) + attributes.size() + value.size()), level, name);
    // Attributes and value are copied as bytes without escaping, so callers pass only fixed ASCII
    // text or digits.
    if (!attributes.isEmpty()) {
        *out++ = ' ';
        out = Put(out, attributes);
    }
    *out++ = '>';
    out = Put(out, value);
    done(EndTag(out, name));
}

void InvoiceXmlWriter::moneyElement(int level, QByteArrayView name, Money value, int places) {
    char* out = StartTag(room(TagRoom(level, name) + CurrencyTextRoom), level, name);
    *out++ = '>';
    out = WriteCurrencyText(out, value, places);
    done(EndTag(out, name));
}

void InvoiceXmlWriter::numberElement(int level, QByteArrayView name, qint64 number) {
    // 24 bytes hold any qint64 in decimal, sign included, which needs at most 20 characters.
    char text[24];
    const auto written = std::to_chars(text, text + sizeof text, number);
    plainElement(level, name, QByteArrayView(text, written.ptr - text));
}

void InvoiceXmlWriter::open(int level, QByteArrayView name) {
    // The start tag stands on a line of its own. The matching close() is given the level that sets
    // its indentation.
    done(Put(StartTag(room(TagRoom(level, name)), level, name), ">\r\n"));
}

void InvoiceXmlWriter::close(int level, QByteArrayView name) {
    done(EndTag(Indent(room(TagRoom(level, name)), level), name));
}

void InvoiceXmlWriter::writeDocumentStart(const QString& partnerName, const QString& runMode,
                                          const QDateTime& now) {
    // The minute stamp is kept for each invoice's SEQUENCE_NUMBER in writeInvoiceEnd, so this call
    // must come first.
    m_sequenceStamp = now.toString(QStringLiteral("yyyyMMddHHmm"));
    const QString timestamp = now.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    const QString line =
        QStringLiteral("<INVOICES_150 partner=\"") + EscapeAttribute(partnerName.toUpper()) +
        QStringLiteral("\" transaction=\"INVOICE\" version=\"1.50\" timestamp=\"") + timestamp +
        QStringLiteral("\" document_mode=\"") + EscapeAttribute(runMode) + QStringLiteral("\">");
    // Every character is ASCII (escaped attributes), so the bytes are the same in the Windows
    // code page and in UTF-8.
    char* out = room(line.size() + 2);
    for (const QChar c : line) *out++ = char(c.unicode());
    done(Put(out, "\r\n"));
    // The root line is sent at once, so a device that refuses it fails the run before any invoice
    // is written.
    send();
}

void InvoiceXmlWriter::companyAddresses(const XmlCompany& company) {
    static const char* const names[] = {"ADDRESS1", "ADDRESS2", "ADDRESS3"};
    open(4, "STREET_ADDRESS");
    // Each address line is cut to its first 35 UTF-16 units before it is escaped.
    for (size_t i = 0; i < 3; ++i)
        element(5, names[i], QStringView(company.StreetAddress[i]).left(35));
    close(5, "STREET_ADDRESS");
    open(5, "POSTAL_ADDRESS");
    for (size_t i = 0; i < 3; ++i)
        element(5, names[i], QStringView(company.PostalAddress[i]).left(35));
    close(5, "POSTAL_ADDRESS");
    // PHONE and FAX are always written empty.
    plainElement(5, "PHONE", {});
    plainElement(5, "FAX", {});
}

void InvoiceXmlWriter::company(int level, const XmlCompany& company) {
    open(level, "COMPANY");
    element(level + 1, "NAME", company.Name);
    element(level + 1, "ORG_ID", company.OrgId, u"OrgType=\"EAN_Prefix\"");
    companyAddresses(company);
    close(level, "COMPANY");
}

void InvoiceXmlWriter::writeCustomer(const XmlCompany& headOffice) {
    open(2, "CUSTOMER");
    company(3, headOffice);
    plainElement(3, "SUPPLIER_STORE_CODE", {});
    plainElement(3, "STORE_OWNER_CODE", {});
    close(2, "CUSTOMER");
    send();
}

void InvoiceXmlWriter::writeSupplier(const XmlCompany& merchant, const QString& supplierCode,
                                     const QString& gstNumber) {
    open(2, "SUPPLIER");
    company(3, merchant);
    plainElement(3, "SUPPLIER_INTERNAL_CODE", {});
    element(3, "FOODSTUFFS_SUPPLIER_CODE", supplierCode);
    open(3, "GST");
    // The GST rate is the fixed text 15.
    plainElement(4, "GST_RATE", "15");
    element(4, "GST_NUMBER", gstNumber);
    close(3, "GST");
    close(2, "SUPPLIER");
    // INVOICELIST is opened here and closed by writeDocumentEnd, and every invoice goes between.
    open(2, "INVOICELIST");
    send();
}

void InvoiceXmlWriter::writeInvoiceHeader(const XmlInvoiceHeader& header) {
    open(3, "INVOICE");
    open(4, "INVOICE_HEADER");
    // A credit note also carries its invoice number as CREDIT_NOTE_NUM.
    plainElement(5, "INVOICE_CREDIT", header.IsCredit ? "Credit Note" : "Tax Invoice");
    element(5, "INVOICE_NUM", header.InvoiceNumber);
    if (header.IsCredit)
        element(5, "CREDIT_NOTE_NUM", header.InvoiceNumber);
    element(5, "INVOICE_DATE", header.InvoiceDateIso);
    element(5, "SUPPLIER_STORE_REFERENCE", header.StoreReference);
    element(5, "FOODSTUFFS_STORE_REFERENCE", header.StoreReference);
    element(5, "ORDER_NUM", header.OrderNumber);
    // The date's own characters, then the time (always accepted characters).
    const QByteArrayView dispatch = "DISPATCH_DATE";
    // The date's length plus 9 for "T00:00:00" is the room needed beyond the tags.
    char* out =
        StartTag(room(TagRoom(5, dispatch) + header.InvoiceDateIso.size() + 9), 5, dispatch);
    *out++ = '>';
    out = WriteXmlSafeText(out, header.InvoiceDateIso, false);
    out = Put(out, "T00:00:00");
    done(EndTag(out, dispatch));
    element(5, "PACKING_SLIP", header.InvoiceNumber);
    open(5, "DELIVER_ADDRESS");
    element(6, "ADDRESS1", QStringView(header.DeliverAddress[0]).left(35));
    element(6, "ADDRESS2", QStringView(header.DeliverAddress[1]).left(35));
    element(6, "ADDRESS3", QStringView(header.DeliverAddress[2]).left(35));
    close(5, "DELIVER_ADDRESS");
    send();
    // The line count and the quantity total start again for each invoice. writeInvoiceLine adds to
    // them and writeInvoiceEnd writes them out.
    m_linesInvoiced = 0;
    m_quantityTotal = 0;
    m_invoiceOpen = true;
}

void InvoiceXmlWriter::writeBillTo(const XmlCompany& headOffice, Money totalLines, Money totalTax) {
    // The total is the lines plus GST. No discount is totalled, so TOTAL_DISCOUNT is the fixed
    // text 0.00.
    const Money total = totalLines + totalTax;
    open(2, "BILL_TO");
    company(3, headOffice);
    close(4, "BILL_TO");
    plainElement(4, "CURRENCY", "NZD");
    moneyElement(4, "PRICE_BEFORE_DISCOUNT", totalLines, 2);
    plainElement(4, "TOTAL_DISCOUNT", "0.00");
    moneyElement(4, "PRICE_BEFORE_GST", totalLines, 2);
    moneyElement(4, "TOTAL_GST", totalTax, 2);
    moneyElement(4, "TOTAL_PRICE", total, 2);
    close(3, "INVOICE_HEADER");
    // This call ends the invoice header and opens LINES, which writeInvoiceEnd closes, so every
    // invoice line is written between the two.
    open(3, "LINES");
    send();
}

void InvoiceXmlWriter::writeInvoiceLine(const XmlInvoiceLine& line) {
    open(4, "INVOICE_LINE");
    element(5, "SUPPLIER_PRODUCT", line.Barcode);
    element(5, "BARCODE_PRODUCT", line.Barcode);
    element(5, "PRODUCT_DESC", QStringView(line.ItemName).left(50));
    numberElement(5, "QTY_ORDERED", line.WholeQuantity);
    // The two usual units use fixed attribute bytes. Any other code goes through element(), so its
    // attribute text passes WriteXmlSafeText.
    if (line.UomCode == QLatin1String("KG"))
        plainElement(5, "UNIT_OF_MEASURE", "1", " uomcode=\"KG\"");
    else if (line.UomCode == QLatin1String("Retail Unit"))
        plainElement(5, "UNIT_OF_MEASURE", "1", " uomcode=\"Retail Unit\"");
    else
        element(5, "UNIT_OF_MEASURE", u"1",
                QString(u' ' + Attribute(QStringLiteral("uomcode"), line.UomCode)));
    numberElement(5, "QTY_FOR_DELIVERY", line.WholeQuantity);
    element(5, "TOTAL_WEIGHT", line.WeightText, u"weightcode=\"KG\"");
    open(5, "PRICING_DETAIL");
    moneyElement(6, "PRICE_BEFORE_DISCOUNT", line.PriceBeforeDiscount, 2);
    moneyElement(6, "PRICE", line.Price, 4);
    plainElement(6, "PRICE_UNIT_OF_MEASURE", "1", " priceuomcode=\"KG\"");
    plainElement(6, "DISCOUNT", line.HasDiscount ? "true" : "false");
    if (line.HasDiscount) {
        // DiscountRate is a fraction turned into a percentage, so 0.1 becomes 10 before its
        // decimals are padded to two places.
        QString rate = DecimalText(line.DiscountRate * 100.0);
        PadDecimals(rate, 2);
        open(7, "DISCOUNT_LIST");
        element(8, "DISCOUNT_AMOUNT", QString(rate + QStringLiteral("-%")),
                QString(Attribute(QStringLiteral("discounttype"), QStringLiteral("%")) + u' ' +
                        Attribute(QStringLiteral("discountvalue"), rate)),
                true);
        close(7, "DISCOUNT_LIST");
    }
    plainElement(6, "BONUS_STOCK", "false");
    moneyElement(6, "LINE_PRICE", line.LinePrice, 2);
    close(5, "PRICING_DETAIL");
    close(4, "INVOICE_LINE");
    send();
    ++m_linesInvoiced;
    m_quantityTotal += line.WholeQuantity;
}

void InvoiceXmlWriter::writeInvoiceEnd() {
    close(4, "LINES");
    open(4, "CONTROL");
    // Each invoice's control block repeats the document's minute stamp. The delivery quantity
    // total is written as the same figure as the ordered total.
    element(5, "SEQUENCE_NUMBER", m_sequenceStamp);
    numberElement(5, "LINES_INVOICED", m_linesInvoiced);
    numberElement(5, "TOTAL_QTY_ORDERED", m_quantityTotal);
    numberElement(5, "TOTAL_QTY_FOR_DELIVERY", m_quantityTotal);
    close(4, "CONTROL");
    close(3, "INVOICE");
    send();
    m_invoiceOpen = false;
}

void InvoiceXmlWriter::writeDocumentEnd() {
    close(2, "INVOICELIST");
    close(1, "INVOICES_150");
    send();
}

QString XmlDocumentFileName(const Settings& settings, const QDateTime& now) {
    // The name is the one MakeXmlFileName gives for a clock fixed at now, so it follows the run's
    // moment, with .XML added.
    return MakeXmlFileName(settings, platform::FixedClock(now)) + QStringLiteral(".XML");
}

InvoiceXmlFile::InvoiceXmlFile() = default;

InvoiceXmlFile::~InvoiceXmlFile() {
    // The objects are reset in order: the writer writes to the gathering device, which writes to
    // the file, so each goes before the device it writes to. Gathered bytes still pending are not
    // sent here.
    m_writer.reset();
    m_gathering.reset();
    m_file.reset();  // never leaves a half document behind
}

bool InvoiceXmlFile::open(const QString& path, QString* error) {
    // A second open drops the writer and gathering device of an earlier one, and the earlier file
    // object is replaced below.
    m_writer.reset();
    m_gathering.reset();
    // Documents are named by the run's moment, so a leftover of a killed save is never
    // replaced by a later one: it goes here.
    platform::RemoveStaleSaveTemporaries(
        QFileInfo(path).absolutePath(),
        QRegularExpression(QStringLiteral("INV_(?:TEST|LIVE)_\\d{8}T\\d{6}\\.XML")));
    m_file = std::make_unique<platform::SafeFile>(path);
    m_path = path;
    QString why;
    // On failure the file object is dropped, so a later commit() reports the file as not open.
    if (!m_file->open(&why)) {
        *error = QStringLiteral("The XML file ") + path +
                 QStringLiteral(" could not be created: ") + why;
        m_file.reset();
        return false;
    }
    // The writer's device is the gathering one, so the file sees large pieces and keeps them until
    // commit() puts it in place.
    m_gathering = std::make_unique<GatheringDevice>(m_file->device());
    m_writer = std::make_unique<InvoiceXmlWriter>(*m_gathering);
    return true;
}

bool InvoiceXmlFile::commit(QString* error) {
    if (!m_file) {
        *error = QStringLiteral("The XML file is not open");
        return false;
    }
    // The writer goes first, and the gathered rest is sent before the device is dropped, so every
    // byte reaches the file before it is committed.
    m_writer.reset();
    // A refused last piece spoils the file, and the commit then says why.
    static_cast<GatheringDevice*>(m_gathering.get())->sendRest();
    m_gathering.reset();
    QString why;
    const bool ok = m_file->commit(&why);
    if (!ok)
        *error = QStringLiteral("The XML file ") + m_path +
                 QStringLiteral(" could not be saved: ") + why;
    // The file object is dropped whether the commit succeeded or not, so a second commit reports
    // the file as not open.
    m_file.reset();
    return ok;
}

}  // namespace qm
