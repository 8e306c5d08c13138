/*
 * Maps each key of the settings file to a field of Settings or ConnectionSettings through two
 * ordered tables of member pointers, and uses those tables both to read a file and to write it
 * back. Reading decodes the bytes, splits them into lines and lets SettingsLineParser convert each
 * value by the key's type, leaving the field unchanged when conversion fails. Writing walks the
 * main table, the comment lines and the layout table in that order, so the tables' order is the
 * file's order. The default file and the password removal work on literal text and raw bytes
 * instead of the tables.
 */
#include "shell/settingsfile.h"

#include "platform/safefile.h"
#include "shell/codepage.h"
#include "shell/files.h"
#include "shell/leadingnumber.h"
#include "shell/shellstate.h"

#include <QFile>
#include <cmath>
#include <optional>

namespace qm {

namespace {

// Selects which member pointer of a Key is used; ValueText and SettingsLineParser switch on it,
// one case per pointer field below.
enum class KeyType { Text, Integer, Boolean, Connection };

// One key of the settings file and the field that holds it.
struct Key {
    QStringView name;
    KeyType type;
    // Exactly one of these four pointers is set, the one matching type; the builders T, I, B and C
    // below set it and leave the other three null.
    QString Settings::*text = nullptr;
    int Settings::*integer = nullptr;
    bool Settings::*boolean = nullptr;
    QString ConnectionSettings::*connection = nullptr;
};

// Each builder accepts only its own field type, so a key paired with a field of the wrong type
// fails to compile.
constexpr Key T(QStringView name, QString Settings::*field) {
    return Key{name, KeyType::Text, field, nullptr, nullptr, nullptr};
}
constexpr Key I(QStringView name, int Settings::*field) {
    return Key{name, KeyType::Integer, nullptr, field, nullptr, nullptr};
}
constexpr Key B(QStringView name, bool Settings::*field) {
    return Key{name, KeyType::Boolean, nullptr, nullptr, field, nullptr};
}
constexpr Key C(QStringView name, QString ConnectionSettings::*field) {
    return Key{name, KeyType::Connection, nullptr, nullptr, nullptr, field};
}

using S = Settings;
using CS = ConnectionSettings;

// The keys before the comment lines, in the order the rewrite writes them.
constexpr Key kMainKeys[] = {
    T(u"CompanyName", &S::CompanyName),
    I(u"FirstMonth", &S::FirstMonth),
    I(u"HeadingFont", &S::HeadingFont),
    B(u"AllowBlankOrders", &S::AllowBlankOrders),
    T(u"BarcodeField", &S::BarcodeField),
    T(u"BasePriceLevel", &S::BasePriceLevel),
    I(u"BodyFont", &S::BodyFont),
    B(u"DateFromKeys", &S::DateFromKeys),
    T(u"Debug", &S::Debug),
    T(u"DefaultUOM", &S::DefaultUOM),
    I(u"LSLines", &S::LSLines),
    I(u"PTLines", &S::PTLines),
    T(u"EANPrefixField", &S::EANPrefixField),
    I(u"ConversionField", &S::ConversionField),
    B(u"ExcludeHeadOff", &S::ExcludeHeadOff),
    T(u"GroupBoxType", &S::GroupBoxType),
    I(u"GroupBoxNbr", &S::GroupBoxNbr),
    T(u"GroupBoxText", &S::GroupBoxText),
    T(u"HeadOffIDText", &S::HeadOffIDText),
    T(u"HeadOfficeText", &S::HeadOfficeText),
    I(u"InvoiceType", &S::InvoiceType),
    I(u"InvoiceStatus", &S::InvoiceStatus),
    I(u"NewPageFlag", &S::NewPageFlag),
    B(u"NoHeadingsRqd", &S::NoHeadingsRqd),
    C(u"ODBCMode", &CS::Mode),
    C(u"ODBCUserID", &CS::UserId),
    C(u"ODBCPassword", &CS::Password),
    C(u"ODBCDataFile", &CS::DataFile),
    C(u"ODBCProduct", &CS::HostExePath),
    C(u"ODBCDriver", &CS::Driver),
    I(u"PrintAddressNbr", &S::PrintAddressNbr),
    B(u"PrintBalForward", &S::PrintBalForward),
    B(u"PrintCompanyHdr", &S::PrintCompanyHdr),
    B(u"PrintCardAddress", &S::PrintCardAddress),
    B(u"PrintCardName", &S::PrintCardName),
    B(u"PrintCardID", &S::PrintCardID),
    B(u"PrintGroupDisc", &S::PrintGroupDisc),
    B(u"PrintGSTNo", &S::PrintGSTNo),
    B(u"PrintHeadOffID", &S::PrintHeadOffID),
    B(u"PrintOrder", &S::PrintOrder),
    B(u"PrintOrderandInvoice", &S::PrintOrderandInvoice),
    B(u"PrintAgeing", &S::PrintAgeing),
    B(u"PrintText", &S::PrintText),
    I(u"PrintToPrinter", &S::PrintToPrinter),
    I(u"QtyDecimals", &S::QtyDecimals),
    T(u"ReportFormat", &S::ReportFormat),
    T(u"SelectionBasis", &S::SelectionBasis),
    B(u"SendEmail", &S::SendEmail),
    B(u"StatementDateOnly", &S::StatementDateOnly),
    I(u"StatementFormat", &S::StatementFormat),
    T(u"StatementOutput", &S::StatementOutput),
    T(u"StoreBoxType", &S::StoreBoxType),
    I(u"StoreBoxNbr", &S::StoreBoxNbr),
    T(u"StoreBoxText", &S::StoreBoxText),
    I(u"Underline", &S::Underline),
    T(u"UnderLineLength", &S::UnderLineLength),
    T(u"UnderLineStyle", &S::UnderLineStyle),
    I(u"XMPrintToPrinter", &S::XMPrintToPrinter),
    I(u"XMPrintToFile", &S::XMPrintToFile),
    I(u"XMPrintToXML", &S::XMPrintToXML),
    T(u"XMLRunMode", &S::XMLRunMode),
};

// The statement layout keys after the comment lines, in the order the rewrite writes them.
constexpr Key kLayoutKeys[] = {
    I(u"CompanyLine", &S::CompanyLine),
    I(u"CompanyLeft", &S::CompanyLeft),
    I(u"Company2Line", &S::Company2Line),
    I(u"Company2Left", &S::Company2Left),
    I(u"AddressLeft", &S::AddressLeft),
    I(u"AddressLine", &S::AddressLine),
    I(u"LowerRACompanyLine", &S::LowerRACompanyLine),
    I(u"MonthLeft", &S::MonthLeft),
    I(u"MonthLine", &S::MonthLine),
    I(u"PageNbrLeft", &S::PageNbrLeft),
    I(u"PageNbrLine", &S::PageNbrLine),
    I(u"BodyTopLine", &S::BodyTopLine),
    I(u"BalanceLine", &S::BalanceLine),
    I(u"AgeHdgLine", &S::AgeHdgLine),
    I(u"AgeDetailLine", &S::AgeDetailLine),
    T(u"BottomText", &S::BottomText),
    I(u"BottomTextLine", &S::BottomTextLine),
    T(u"BottomTextJustify", &S::BottomTextJustify),
    I(u"DateTab", &S::DateTab),
    I(u"RefTab", &S::RefTab),
    I(u"DescrTab", &S::DescrTab),
    I(u"DebitTab", &S::DebitTab),
    I(u"CreditTab", &S::CreditTab),
    I(u"BalanceTab", &S::BalanceTab),
    I(u"Ref2Tab", &S::Ref2Tab),
    I(u"Debit2Tab", &S::Debit2Tab),
    I(u"Box1Tab", &S::Box1Tab),
    I(u"Box2Tab", &S::Box2Tab),
    I(u"Box3Tab", &S::Box3Tab),
    I(u"Box4Tab", &S::Box4Tab),
};

// The tables hold 61 and 30 keys; adding or dropping a key stops the build until this count is
// changed too.
static_assert(std::size(kMainKeys) + std::size(kLayoutKeys) == 91);

// Linear search of both tables with an exact, case-sensitive comparison, so "companyname" or a key
// followed by a blank finds nothing; returns the first match or null.
const Key* FindKey(QStringView name) {
    for (const Key& key : kMainKeys)
        if (key.name == name)
            return &key;
    for (const Key& key : kLayoutKeys)
        if (key.name == name)
            return &key;
    return nullptr;
}

// The leading-number reading rounded half to even; nothing outside the 16-bit range.
std::optional<int> ToInteger(QStringView value) {
    // ReadLeadingNumber gives the number at the start of the text and the rounding is done here:
    // floor, then up by one when the fraction passes 0.5, or is exactly 0.5 with an odd floor. So
    // 2.5 stays 2, 3.5 becomes 4, and -2.5 (floor -3, odd) becomes -2.
    const double number = ReadLeadingNumber(value);
    double rounded = std::floor(number);
    const double fraction = number - rounded;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0))
        rounded += 1.0;
    // The negated range test also rejects NaN, which fails every comparison; 32767.4 gives 32767,
    // while 32767.6 rounds to 32768 and is refused.
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        return std::nullopt;
    return static_cast<int>(rounded);
}

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// "True"/"False" in any case, or a plain decimal number (0 false, else true).
std::optional<bool> ToBoolean(QStringView value) {
    // "True" and "False" must match the whole untrimmed value, while the numeric form below allows
    // spaces and tabs at both ends.
    if (value.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    qsizetype begin = 0, end = value.size();
    while (begin < end && IsBlank(value[begin])) ++begin;
    while (end > begin && IsBlank(value[end - 1])) --end;
    const QStringView number = value.sliced(begin, end - begin);
    // Accepts an optional sign, digits and at most one point, with at least one digit: " 2. "
    // passes, while "", "+", "." and "1e3" do not, so an empty value such as "AllowBlankOrders="
    // leaves the field as it was.
    qsizetype i = 0;
    if (i < number.size() && (number[i] == u'+' || number[i] == u'-'))
        ++i;
    bool digits = false, point = false;
    for (; i < number.size(); ++i) {
        if (number[i] >= u'0' && number[i] <= u'9') {
            digits = true;
        } else if (number[i] == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    // The checked text is read by ReadLeadingNumber; a zero value gives false and any other, such
    // as "2" or "0.5", gives true.
    return ReadLeadingNumber(number) != 0.0;
}

// Produces the text after "=" so that reading it back with SettingsLineParser restores the same
// value: booleans come out as "True"/"False", which ToBoolean accepts.
QString ValueText(const Key& key, const Settings& settings, const ConnectionSettings& connection) {
    switch (key.type) {
        case KeyType::Text:
            return settings.*key.text;
        case KeyType::Integer:
            return QString::number(settings.*key.integer);
        case KeyType::Boolean:
            return settings.*key.boolean ? QStringLiteral("True") : QStringLiteral("False");
        case KeyType::Connection:
            // The password is kept in the credential store, never in this file.
            if (key.connection == &ConnectionSettings::Password)
                return {};
            return connection.*key.connection;
    }
    // Reached only for a type value outside the four enumerators.
    return {};
}

// The default file, line by line: every key's first-start value (no InvoiceType line, and
// AddressLine before AddressLeft).
constexpr QStringView kDefaultMainLines[] = {
    u"CompanyName=Sample Company Ltd",
    u"FirstMonth=4",
    u"HeadingFont=11",
    u"AllowBlankOrders=",
    u"BarcodeField=Fld1",
    u"BasePriceLevel=",
    u"BodyFont=9",
    u"DateFromKeys=",
    u"Debug=",
    u"DefaultUOM=Ea",
    u"LSLines=58",
    u"PTLines=78",
    u"EANPrefixField=",
    u"ConversionField=",
    u"ExcludeHeadOff=",
    u"GroupBoxType=",
    u"GroupBoxNbr=0",
    u"GroupBoxText=",
    u"HeadOffIDText=",
    u"HeadOfficeText=",
    u"InvoiceStatus=",
    u"NewPageFlag=",
    u"NoHeadingsRqd=",
    u"ODBCMode=",
    u"ODBCUserID=",
    u"ODBCPassword=",
    u"ODBCDataFile=",
    u"ODBCProduct=",
    u"ODBCDriver=",
    u"PrintAddressNbr=1",
    u"PrintBalForward=True",
    u"PrintCompanyHdr=True",
    u"PrintCardAddress=True",
    u"PrintCardName=True",
    u"PrintCardID=",
    u"PrintGroupDisc=",
    u"PrintGSTNo=",
    u"PrintHeadOffID=False",
    u"PrintOrder=",
    u"PrintOrderandInvoice=",
    u"PrintAgeing=",
    u"PrintText=",
    u"PrintToPrinter=",
    u"QtyDecimals=0",
    u"ReportFormat=",
    u"SelectionBasis=",
    u"SendEmail=",
    u"StatementDateOnly=",
    u"StatementFormat=4",
    u"StatementOutput=Excel",
    u"StoreBoxType=",
    u"StoreBoxNbr=",
    u"StoreBoxText=",
    u"Underline=3",
    u"UnderLineLength=N",
    u"UnderLineStyle=S",
    u"XMPrintToPrinter=",
    u"XMPrintToFile=",
    u"XMPrintToXML=",
    u"XMLRunMode=",
};

// Like the main default lines, these are written verbatim and never pass through the key tables,
// so they depend on no Settings value.
constexpr QStringView kDefaultLayoutLines[] = {
    u"CompanyLine=1",
    u"CompanyLeft=10",
    u"Company2Line=1",
    u"Company2Left=80",
    u"AddressLine=10",
    u"AddressLeft=10",
    u"LowerRACompanyLine=72",
    u"MonthLeft=80",
    u"MonthLine=7",
    u"PageNbrLeft=130",
    u"PageNbrLine=14",
    u"BodyTopLine=17",
    u"BalanceLine=68",
    u"AgeHdgLine=72",
    u"AgeDetailLine=74",
    u"BottomText=",
    u"BottomTextLine=76",
    u"BottomTextJustify=Centre",
    u"DateTab=3",
    u"RefTab=18",
    u"DescrTab=25",
    u"DebitTab=43",
    u"CreditTab=59",
    u"BalanceTab=83",
    u"Ref2Tab=110",
    u"Debit2Tab=128",
    u"Box1Tab=63",
    u"Box2Tab=43",
    u"Box3Tab=23",
    u"Box4Tab=3",
};

}  // namespace

// Every line starts with an apostrophe and holds no "=", so SettingsLineParser skips each of them
// when the file is read back.
QStringList SettingsCommentLines() {
    return {
        QStringLiteral("' "),
        QStringLiteral("'  Users can change the following items "),
        QStringLiteral("'  Adjust horizontal positions approx 10 units per cm"),
        QStringLiteral("' "),
    };
}

void SettingsLineParser(const QString& line, Settings& settings, ConnectionSettings& connection) {
    // Only the first "=" splits the line: "BottomText=a=b" gives key "BottomText" and value "a=b";
    // neither part is trimmed, and "=x" gives an empty key that matches nothing.
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return;
    if (line.startsWith(u'\''))
        return;
    const Key* key = FindKey(QStringView(line).first(equals));
    if (!key)
        return;
    const QStringView value = QStringView(line).sliced(equals + 1);
    switch (key->type) {
        // Text and connection values are stored as given, even when empty, so "CompanyName="
        // clears the name; integer and boolean lines change their field only when the value
        // converts.
        case KeyType::Text:
            settings.*key->text = value.toString();
            break;
        case KeyType::Integer:
            if (const auto number = ToInteger(value))
                settings.*key->integer = *number;
            break;
        case KeyType::Boolean:
            if (const auto flag = ToBoolean(value))
                settings.*key->boolean = *flag;
            break;
        case KeyType::Connection:
            // An ODBCPassword value in the file is stored here like the other connection texts.
            connection.*key->connection = value.toString();
            break;
    }
}

void ApplySettingsText(const QString& text, Settings& settings, ConnectionSettings& connection) {
    // Splitting "A=1\r\n\r\nB=2" yields "A=1", "" and "B=2"; the parser ignores the empty line. A
    // final line break adds no extra line, since start then equals n.
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n') ++end;
        SettingsLineParser(text.sliced(start, end - start), settings, connection);
        // Skips the LF of a CR LF pair so it is not taken as a second, empty line.
        if (end + 1 < n && text[end] == u'\r' && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
}

namespace {

// The whole file, or nothing with *error set.
std::optional<QByteArray> ReadWholeFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // Checked apart from open so that a file that opens but fails while being read reports an
    // error instead of yielding partial bytes.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

bool ReadSettingsFile(const QString& path, Settings& settings, ConnectionSettings& connection,
                      QString* error) {
    // The settings are touched only after the whole file was read, so a failed read leaves them as
    // they were.
    const auto bytes = ReadWholeFile(path, error);
    if (!bytes)
        return false;
    ApplySettingsText(DecodeTextFile(*bytes), settings, connection);
    return true;
}

QString SettingsFileText(const Settings& settings, const ConnectionSettings& connection,
                         QStringView lineEnd) {
    // lineEnd follows every line, the last one included.
    QString text;
    auto add = [&](const Key& key) {
        text.append(key.name).append(u'=').append(ValueText(key, settings, connection));
        text.append(lineEnd);
    };
    for (const Key& key : kMainKeys) add(key);
    for (const QString& comment : SettingsCommentLines()) text.append(comment).append(lineEnd);
    for (const Key& key : kLayoutKeys) add(key);
    return text;
}

// Always uses CR LF, independent of the lineEnd given to SettingsFileText.
QString DefaultSettingsFileText() {
    QString text;
    const QStringView crlf = u"\r\n";
    for (const QStringView line : kDefaultMainLines) text.append(line).append(crlf);
    for (const QString& comment : SettingsCommentLines()) text.append(comment).append(crlf);
    for (const QStringView line : kDefaultLayoutLines) text.append(line).append(crlf);
    return text;
}

bool WriteSettingsFile(const QString& path, const QString& text, QString* error) {
    return platform::WriteFileSafely(path, EncodeTextFile(text), error);
}

bool SaveSettingsFile(const ShellState& state, QString* error) {
    // Writes to the same data-folder path that RunStartup reads the settings from.
    return WriteSettingsFile(WithTrailingBackslash(state.DataFolder) + SettingsFileName(),
                             SettingsFileText(state.settings, state.connection), error);
}

// Works on raw bytes rather than decoded text so that the encoding, the byte-order mark and each
// line's own ending stay exactly as they were.
bool RemovePasswordFromSettingsFile(const QString& path, QString* error) {
    const auto read = ReadWholeFile(path, error);
    if (!read)
        return false;
    const QByteArray& bytes = *read;
    // Lines end in CR LF, LF or CR; the key is ASCII in either code page.
    static const QByteArray Key = "ODBCPassword=";
    QByteArray kept;
    kept.reserve(bytes.size());
    bool changed = false;
    qsizetype start = 0;
    // A leading UTF-8 byte-order mark (three bytes) is copied as is and skipped, so the first line
    // can still match the key.
    if (bytes.startsWith(kUtf8Mark)) {
        kept += kUtf8Mark;
        start = 3;
    }
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        const QByteArrayView line(bytes.constData() + start, end - start);
        // Only a line with something after the "=" counts; an already empty "ODBCPassword=" line
        // is copied unchanged and sets no change, so a cleaned file is not rewritten. The match is
        // case-sensitive at the line's start, like the parser's.
        if (line.startsWith(Key) && line.size() > Key.size()) {
            kept += Key;
            changed = true;
        } else {
            kept += line;
        }
        // The line's own ending, CR LF, LF or CR, is copied right after it.
        qsizetype next = end;
        if (next < bytes.size() && bytes[next] == '\r')
            ++next;
        if (next < bytes.size() && bytes[next] == '\n')
            ++next;
        kept += QByteArrayView(bytes.constData() + end, next - end);
        start = next;
    }
    // With no change nothing is written and the result is true.
    return !changed || platform::WriteFileSafely(path, kept, error);
}

bool WriteDefaultSettingsFile(const QString& path, QString* error) {
    return WriteSettingsFile(path, DefaultSettingsFileText(), error);
}

}  // namespace qm
