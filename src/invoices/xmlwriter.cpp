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

namespace qm {

namespace {

const QString Quote = QStringLiteral("\"");

// A money value as the document writes it: plain text without trailing zeros, then padded
// to `places` by the padding rule of printed amounts (which adds places but never cuts).
QString MoneyValue(Money value, int places) {
    QString text = CurrencyText(value);
    PadDecimals(text, places);
    return text;
}

QString Attribute(const QString& name, const QString& value) {
    return name + u'=' + Quote + value + Quote;
}

// The attributes that never change, made once.
const QString& OrgTypeAttribute() {
    static const QString text = Attribute(QStringLiteral("OrgType"), QStringLiteral("EAN_Prefix"));
    return text;
}
const QString& KgUnitAttribute() {
    static const QString text = u' ' + Attribute(QStringLiteral("uomcode"), QStringLiteral("KG"));
    return text;
}
const QString& WeightAttribute() {
    static const QString text = Attribute(QStringLiteral("weightcode"), QStringLiteral("KG"));
    return text;
}
const QString& PriceUnitAttribute() {
    static const QString text =
        u' ' + Attribute(QStringLiteral("priceuomcode"), QStringLiteral("KG"));
    return text;
}

// Gathers the document's lines and hands them to the file in large pieces, so the file sees
// a write per 64 KB rather than one per line. A piece the file refuses fails the write that
// sent it, with the file's reason; sendRest() sends what is left before the file is put in
// place.
class GatheringDevice final : public QIODevice {
public:
    explicit GatheringDevice(QIODevice& target) : m_target(target) {
        QIODevice::open(WriteOnly | Unbuffered);
    }
    bool sendRest() {
        if (m_pending.isEmpty())
            return true;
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
    for (int line = 1; line <= 3; ++line) {
        company.StreetAddress[size_t(line - 1)] = card.AddressLines[2][size_t(line)];
        company.PostalAddress[size_t(line - 1)] = card.AddressLines[1][size_t(line)];
    }
    return company;
}

QString XmlOrderNumber(const QString& customerPONumber, const QString& digits,
                       bool allowBlankOrders) {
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
        const bool allowedInXml =
            code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
            (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        if (!allowedInXml)
            continue;  // no way to carry it, not even as a reference
        if (code < 0x20 || code > 0x7E)
            escaped += QStringLiteral("&#%1;").arg(code);
        else
            escaped += QChar(char16_t(code));
    }
    return escaped;
}

void InvoiceXmlWriter::writeLine(const QString& line) {
    // Every character written is ASCII (filtered content, escaped root attributes), so the
    // bytes are the same in the Windows code page and in UTF-8.
    m_line.resize(0);
    appendAscii(line);
    sendLine();
}

void InvoiceXmlWriter::appendAscii(QStringView text) {
    for (const QChar c : text) m_line += char(c.unicode());
}

void InvoiceXmlWriter::sendLine() {
    m_line += "\r\n";
    if (m_device.write(m_line) != m_line.size())
        throw RunError(QStringLiteral("The XML file could not be written: ") +
                       m_device.errorString());
}

// The line is put together in one reused byte buffer: an invoice line of the document costs
// no text of its own.
void InvoiceXmlWriter::element(int level, const QString& name, QStringView value,
                               QStringView attributes, bool allowPercent) {
    m_line.resize(0);
    m_line.append(2 * (level - 1), ' ');
    m_line += '<';
    appendAscii(name);
    const qsizetype beforeAttributes = m_line.size();
    m_line += ' ';
    AppendXmlSafeText(m_line, attributes, allowPercent);
    if (m_line.size() == beforeAttributes + 1)
        m_line.resize(beforeAttributes);  // no attributes left
    m_line += '>';
    AppendXmlSafeText(m_line, value, allowPercent);
    m_line += "</";
    appendAscii(name);
    m_line += '>';
    sendLine();
}

void InvoiceXmlWriter::open(int level, const QString& name) {
    writeTag(level, "<", name);
}

void InvoiceXmlWriter::close(int level, const QString& name) {
    writeTag(level, "</", name);
}

void InvoiceXmlWriter::writeTag(int level, const char* opening, const QString& name) {
    m_line.resize(0);
    m_line.append(2 * (level - 1), ' ');
    m_line += opening;
    appendAscii(name);
    m_line += '>';
    sendLine();
}

void InvoiceXmlWriter::writeDocumentStart(const QString& partnerName, const QString& runMode,
                                          const QDateTime& now) {
    m_sequenceStamp = now.toString(QStringLiteral("yyyyMMddHHmm"));
    const QString timestamp = now.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    writeLine(QStringLiteral("<INVOICES_150 partner=\"") + EscapeAttribute(partnerName.toUpper()) +
              QStringLiteral("\" transaction=\"INVOICE\" version=\"1.50\" timestamp=\"") +
              timestamp + QStringLiteral("\" document_mode=\"") + EscapeAttribute(runMode) +
              QStringLiteral("\">"));
}

void InvoiceXmlWriter::companyAddresses(const XmlCompany& company) {
    static const std::array<QString, 3> names = {
        QStringLiteral("ADDRESS1"), QStringLiteral("ADDRESS2"), QStringLiteral("ADDRESS3")};
    open(4, QStringLiteral("STREET_ADDRESS"));
    for (size_t i = 0; i < 3; ++i)
        element(5, names[i], QStringView(company.StreetAddress[i]).left(35));
    close(5, QStringLiteral("STREET_ADDRESS"));
    open(5, QStringLiteral("POSTAL_ADDRESS"));
    for (size_t i = 0; i < 3; ++i)
        element(5, names[i], QStringView(company.PostalAddress[i]).left(35));
    close(5, QStringLiteral("POSTAL_ADDRESS"));
    element(5, QStringLiteral("PHONE"), {});
    element(5, QStringLiteral("FAX"), {});
}

void InvoiceXmlWriter::company(int level, const XmlCompany& company) {
    open(level, QStringLiteral("COMPANY"));
    element(level + 1, QStringLiteral("NAME"), company.Name);
    element(level + 1, QStringLiteral("ORG_ID"), company.OrgId, OrgTypeAttribute());
    companyAddresses(company);
    close(level, QStringLiteral("COMPANY"));
}

void InvoiceXmlWriter::writeCustomer(const XmlCompany& headOffice) {
    open(2, QStringLiteral("CUSTOMER"));
    company(3, headOffice);
    element(3, QStringLiteral("SUPPLIER_STORE_CODE"), {});
    element(3, QStringLiteral("STORE_OWNER_CODE"), {});
    close(2, QStringLiteral("CUSTOMER"));
}

void InvoiceXmlWriter::writeSupplier(const XmlCompany& merchant, const QString& supplierCode,
                                     const QString& gstNumber) {
    open(2, QStringLiteral("SUPPLIER"));
    company(3, merchant);
    element(3, QStringLiteral("SUPPLIER_INTERNAL_CODE"), {});
    element(3, QStringLiteral("FOODSTUFFS_SUPPLIER_CODE"), supplierCode);
    open(3, QStringLiteral("GST"));
    element(4, QStringLiteral("GST_RATE"), QStringLiteral("15"));
    element(4, QStringLiteral("GST_NUMBER"), gstNumber);
    close(3, QStringLiteral("GST"));
    close(2, QStringLiteral("SUPPLIER"));
    open(2, QStringLiteral("INVOICELIST"));
}

void InvoiceXmlWriter::writeInvoiceHeader(const XmlInvoiceHeader& header) {
    open(3, QStringLiteral("INVOICE"));
    open(4, QStringLiteral("INVOICE_HEADER"));
    element(5, QStringLiteral("INVOICE_CREDIT"),
            header.IsCredit ? QStringLiteral("Credit Note") : QStringLiteral("Tax Invoice"));
    element(5, QStringLiteral("INVOICE_NUM"), header.InvoiceNumber);
    if (header.IsCredit)
        element(5, QStringLiteral("CREDIT_NOTE_NUM"), header.InvoiceNumber);
    element(5, QStringLiteral("INVOICE_DATE"), header.InvoiceDateIso);
    element(5, QStringLiteral("SUPPLIER_STORE_REFERENCE"), header.StoreReference);
    element(5, QStringLiteral("FOODSTUFFS_STORE_REFERENCE"), header.StoreReference);
    element(5, QStringLiteral("ORDER_NUM"), header.OrderNumber);
    element(5, QStringLiteral("DISPATCH_DATE"),
            QString(header.InvoiceDateIso + QStringLiteral("T00:00:00")));
    element(5, QStringLiteral("PACKING_SLIP"), header.InvoiceNumber);
    open(5, QStringLiteral("DELIVER_ADDRESS"));
    element(6, QStringLiteral("ADDRESS1"), QStringView(header.DeliverAddress[0]).left(35));
    element(6, QStringLiteral("ADDRESS2"), QStringView(header.DeliverAddress[1]).left(35));
    element(6, QStringLiteral("ADDRESS3"), QStringView(header.DeliverAddress[2]).left(35));
    close(5, QStringLiteral("DELIVER_ADDRESS"));
    m_linesInvoiced = 0;
    m_quantityTotal = 0;
    m_invoiceOpen = true;
}

void InvoiceXmlWriter::writeBillTo(const XmlCompany& headOffice, Money totalLines, Money totalTax) {
    open(2, QStringLiteral("BILL_TO"));
    company(3, headOffice);
    close(4, QStringLiteral("BILL_TO"));
    element(4, QStringLiteral("CURRENCY"), QStringLiteral("NZD"));
    element(4, QStringLiteral("PRICE_BEFORE_DISCOUNT"), MoneyValue(totalLines, 2));
    element(4, QStringLiteral("TOTAL_DISCOUNT"), QStringLiteral("0.00"));
    element(4, QStringLiteral("PRICE_BEFORE_GST"), MoneyValue(totalLines, 2));
    element(4, QStringLiteral("TOTAL_GST"), MoneyValue(totalTax, 2));
    element(4, QStringLiteral("TOTAL_PRICE"), MoneyValue(totalLines + totalTax, 2));
    close(3, QStringLiteral("INVOICE_HEADER"));
    open(3, QStringLiteral("LINES"));
}

void InvoiceXmlWriter::writeInvoiceLine(const XmlInvoiceLine& line) {
    const QString quantity = QString::number(line.WholeQuantity);
    open(4, QStringLiteral("INVOICE_LINE"));
    element(5, QStringLiteral("SUPPLIER_PRODUCT"), line.Barcode);
    element(5, QStringLiteral("BARCODE_PRODUCT"), line.Barcode);
    element(5, QStringLiteral("PRODUCT_DESC"), QStringView(line.ItemName).left(50));
    element(5, QStringLiteral("QTY_ORDERED"), quantity);
    element(5, QStringLiteral("UNIT_OF_MEASURE"), QStringLiteral("1"),
            line.UomCode == QLatin1String("KG")
                ? KgUnitAttribute()
                : QString(u' ' + Attribute(QStringLiteral("uomcode"), line.UomCode)));
    element(5, QStringLiteral("QTY_FOR_DELIVERY"), quantity);
    element(5, QStringLiteral("TOTAL_WEIGHT"), line.WeightText, WeightAttribute());
    open(5, QStringLiteral("PRICING_DETAIL"));
    element(6, QStringLiteral("PRICE_BEFORE_DISCOUNT"), MoneyValue(line.PriceBeforeDiscount, 2));
    element(6, QStringLiteral("PRICE"), MoneyValue(line.Price, 4));
    element(6, QStringLiteral("PRICE_UNIT_OF_MEASURE"), QStringLiteral("1"), PriceUnitAttribute());
    element(6, QStringLiteral("DISCOUNT"),
            line.HasDiscount ? QStringLiteral("true") : QStringLiteral("false"));
    if (line.HasDiscount) {
        QString rate = DecimalText(line.DiscountRate * 100.0);
        PadDecimals(rate, 2);
        open(7, QStringLiteral("DISCOUNT_LIST"));
        element(8, QStringLiteral("DISCOUNT_AMOUNT"), QString(rate + QStringLiteral("-%")),
                QString(Attribute(QStringLiteral("discounttype"), QStringLiteral("%")) + u' ' +
                        Attribute(QStringLiteral("discountvalue"), rate)),
                true);
        close(7, QStringLiteral("DISCOUNT_LIST"));
    }
    element(6, QStringLiteral("BONUS_STOCK"), QStringLiteral("false"));
    element(6, QStringLiteral("LINE_PRICE"), MoneyValue(line.LinePrice, 2));
    close(5, QStringLiteral("PRICING_DETAIL"));
    close(4, QStringLiteral("INVOICE_LINE"));
    ++m_linesInvoiced;
    m_quantityTotal += line.WholeQuantity;
}

void InvoiceXmlWriter::writeInvoiceEnd() {
    const QString quantity = QString::number(m_quantityTotal);
    close(4, QStringLiteral("LINES"));
    open(4, QStringLiteral("CONTROL"));
    element(5, QStringLiteral("SEQUENCE_NUMBER"), m_sequenceStamp);
    element(5, QStringLiteral("LINES_INVOICED"), QString::number(m_linesInvoiced));
    element(5, QStringLiteral("TOTAL_QTY_ORDERED"), quantity);
    element(5, QStringLiteral("TOTAL_QTY_FOR_DELIVERY"), quantity);
    close(4, QStringLiteral("CONTROL"));
    close(3, QStringLiteral("INVOICE"));
    m_invoiceOpen = false;
}

void InvoiceXmlWriter::writeDocumentEnd() {
    close(2, QStringLiteral("INVOICELIST"));
    close(1, QStringLiteral("INVOICES_150"));
}

QString XmlDocumentFileName(const Settings& settings, const QDateTime& now) {
    return MakeXmlFileName(settings, platform::FixedClock(now)) + QStringLiteral(".XML");
}

InvoiceXmlFile::InvoiceXmlFile() = default;

InvoiceXmlFile::~InvoiceXmlFile() {
    m_writer.reset();
    m_gathering.reset();
    m_file.reset();  // never leaves a half document behind
}

bool InvoiceXmlFile::open(const QString& path, QString* error) {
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
    if (!m_file->open(&why)) {
        *error = QStringLiteral("The XML file ") + path +
                 QStringLiteral(" could not be created: ") + why;
        m_file.reset();
        return false;
    }
    m_gathering = std::make_unique<GatheringDevice>(m_file->device());
    m_writer = std::make_unique<InvoiceXmlWriter>(*m_gathering);
    return true;
}

bool InvoiceXmlFile::commit(QString* error) {
    if (!m_file) {
        *error = QStringLiteral("The XML file is not open");
        return false;
    }
    m_writer.reset();
    // A refused last piece spoils the file, and the commit then says why.
    static_cast<GatheringDevice*>(m_gathering.get())->sendRest();
    m_gathering.reset();
    QString why;
    const bool ok = m_file->commit(&why);
    if (!ok)
        *error = QStringLiteral("The XML file ") + m_path +
                 QStringLiteral(" could not be saved: ") + why;
    m_file.reset();
    return ok;
}

}  // namespace qm
