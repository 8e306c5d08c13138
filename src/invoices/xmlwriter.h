#pragma once

#include "loaders/tables.h"
#include "shell/money.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <array>
#include <memory>

class QIODevice;

namespace qm {

namespace platform {
class SafeFile;
}

struct LineValues;
struct Settings;

// One company block of the invoice document (head office, merchant, bill-to).
struct XmlCompany {
    QString Name;
    QString OrgId;                         // EAN prefix
    std::array<QString, 3> StreetAddress;  // lines 1-3 of the card's address 2
    std::array<QString, 3> PostalAddress;  // lines 1-3 of the card's address 1
};

// The company block of a card with the given EAN prefix.
XmlCompany XmlCompanyOf(const CardRow& card, const QString& eanPrefix);

// The header values of one invoice.
struct XmlInvoiceHeader {
    bool IsCredit = false;
    QString InvoiceNumber;
    QString InvoiceDateIso;                 // yyyy-mm-dd
    QString StoreReference;                 // the customer's card ID
    QString OrderNumber;                    // digits of the customer's order number, or "0"
    std::array<QString, 3> DeliverAddress;  // lines 1-3 of the customer's address 2
};

// The order number the document carries: the digits of the customer's order number, or "0"
// when the sale has none and blank order numbers are allowed.
QString XmlOrderNumber(const QString& customerPONumber, const QString& digits,
                       bool allowBlankOrders);

// The header of the invoice a sale line belongs to, for the customer's card.
XmlInvoiceHeader XmlInvoiceHeaderOf(const SaleLineRow& row, const CardRow& customer,
                                    const LineValues& values, bool allowBlankOrders);

// The values of one INVOICE_LINE.
struct XmlInvoiceLine {
    QString Barcode;
    QString ItemName;
    qint64 WholeQuantity = 0;
    QString UomCode;  // "KG" or "Retail Unit"
    QString WeightText;
    Money PriceBeforeDiscount;
    Money Price;
    bool HasDiscount = false;
    double DiscountRate = 0.0;  // fraction
    Money LinePrice;
};
XmlInvoiceLine XmlInvoiceLineOf(const LineValues& values);

// Writes the INVOICES_150 document for the trading partner line by line onto a device, in
// the fixed layout the partner reads: two blanks of indentation per level (with the partner's
// known quirks), CR LF after every line, no XML declaration, no byte-order mark. Element
// content keeps only the characters the partner accepts (XmlSafeText); the root tag's
// partner name and run mode are escaped instead. The whole document is ASCII: characters
// beyond it in the root tag become character references, so it reads the same in the
// Windows code page and in UTF-8.
//
// Calling order: writeDocumentStart, writeCustomer, writeSupplier; per invoice
// writeInvoiceHeader, writeBillTo, writeInvoiceLine for each line, writeInvoiceEnd; finally
// writeDocumentEnd. A failed write raises RunError with the device's error.
class InvoiceXmlWriter {
public:
    explicit InvoiceXmlWriter(QIODevice& device);

    // Takes the sequence stamp (yyyyMMddhhmm) from `now` and writes the root start tag.
    void writeDocumentStart(const QString& partnerName, const QString& runMode,
                            const QDateTime& now);
    void writeCustomer(const XmlCompany& headOffice);
    // Writes SUPPLIER and opens INVOICELIST.
    void writeSupplier(const XmlCompany& merchant, const QString& supplierCode,
                       const QString& gstNumber);
    void writeInvoiceHeader(const XmlInvoiceHeader& header);
    // Writes BILL_TO with the sale's totals, closes INVOICE_HEADER and opens LINES.
    void writeBillTo(const XmlCompany& headOffice, Money totalLines, Money totalTax);
    void writeInvoiceLine(const XmlInvoiceLine& line);
    // Closes LINES, writes CONTROL with this invoice's counts and closes INVOICE.
    void writeInvoiceEnd();
    // Closes INVOICELIST and the root.
    void writeDocumentEnd();

    bool invoiceOpen() const { return m_invoiceOpen; }
    const QString& sequenceStamp() const { return m_sequenceStamp; }

    // The root tag's attribute text: XML escapes for "&", "<", ">" and the double quote,
    // character references for control characters and everything beyond ASCII; characters
    // XML cannot carry at all are dropped.
    static QString EscapeAttribute(const QString& text);

private:
    // The lines of one public call are put together at the end of m_text and go to the
    // device in one write at its end (send).
    //
    // Room for `count` more characters after the text so far; returns where they go, and
    // done() takes the new end.
    char* room(qsizetype count);
    void done(const char* end) { m_used = end - m_text.constData(); }
    // An element with content and attributes kept to the characters the partner accepts.
    void element(int level, QByteArrayView name, QStringView value, QStringView attributes = {},
                 bool allowPercent = false);
    // An element whose content and attributes are plain ASCII the partner accepts as they are
    // (numbers, amounts, fixed words).
    void plainElement(int level, QByteArrayView name, QByteArrayView value,
                      QByteArrayView attributes = {});
    // An amount as the document writes it (CurrencyText padded to `places`).
    void moneyElement(int level, QByteArrayView name, Money value, int places);
    void numberElement(int level, QByteArrayView name, qint64 number);
    void open(int level, QByteArrayView name);
    void close(int level, QByteArrayView name);
    void companyAddresses(const XmlCompany& company);
    void company(int level, const XmlCompany& company);
    // Writes the text so far to the device and starts again.
    void send();

    QIODevice& m_device;
    QByteArray m_text;  // its first m_used characters are the lines not yet written
    qsizetype m_used = 0;
    QString m_sequenceStamp;
    bool m_invoiceOpen = false;
    int m_linesInvoiced = 0;
    qint64 m_quantityTotal = 0;
};

// The final name of the document: the base name of the invoice run's files for the run mode
// (XMLRunMode) and the moment the document starts, then ".XML" (INV_TEST_20261205T090434.XML).
QString XmlDocumentFileName(const Settings& settings, const QDateTime& now);

// The document as a file: written to a temporary file in the target folder and put in place
// under its final name only by commit(), so a run that fails half-way leaves no half document
// (and an earlier file of the same name stays until the new one is complete). Lines reach the
// file in pieces of 64 KB, each write checked; the file is synced and complete on disk before
// it takes its name.
class InvoiceXmlFile {
public:
    InvoiceXmlFile();
    ~InvoiceXmlFile();

    // Opens the temporary file for `path`; false with *error on failure.
    bool open(const QString& path, QString* error);
    InvoiceXmlWriter& writer() { return *m_writer; }
    // Moves the complete document into place; false with *error when that fails.
    bool commit(QString* error);
    QString path() const { return m_path; }

private:
    std::unique_ptr<platform::SafeFile> m_file;
    std::unique_ptr<QIODevice> m_gathering;  // gathers lines into large writes to m_file
    std::unique_ptr<InvoiceXmlWriter> m_writer;
    QString m_path;
};

}  // namespace qm
