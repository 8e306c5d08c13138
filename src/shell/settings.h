#pragma once

#include <QString>

namespace qm {

// The user's settings, one field per key of the settings file "Quillmere.ini".
// Integers hold 16-bit values: the file parser and the dialogs keep them in -32768..32767.
// The six ODBC keys live in ConnectionSettings.
struct Settings {
    QString CompanyName;
    int FirstMonth = 0;
    int HeadingFont = 0;
    bool AllowBlankOrders = false;
    QString BarcodeField;
    QString BasePriceLevel;
    int BodyFont = 0;
    bool DateFromKeys = false;
    QString Debug;
    QString DefaultUOM;
    int LSLines = 0;
    int PTLines = 0;
    QString EANPrefixField;
    int ConversionField = 0;
    bool ExcludeHeadOff = false;
    QString GroupBoxType;
    int GroupBoxNbr = 0;
    QString GroupBoxText;
    QString HeadOffIDText;
    QString HeadOfficeText;
    int InvoiceType = 0;
    int InvoiceStatus = 0;
    int NewPageFlag = 0;
    bool NoHeadingsRqd = false;
    // ODBCMode: held in ConnectionSettings
    // ODBCUserID: held in ConnectionSettings
    // ODBCPassword: held in ConnectionSettings
    // ODBCDataFile: held in ConnectionSettings
    // ODBCProduct: held in ConnectionSettings
    // ODBCDriver: held in ConnectionSettings
    int PrintAddressNbr = 0;
    bool PrintBalForward = false;
    bool PrintCompanyHdr = false;
    bool PrintCardAddress = false;
    bool PrintCardName = false;
    bool PrintCardID = false;
    bool PrintGroupDisc = false;
    bool PrintGSTNo = false;
    bool PrintHeadOffID = false;
    bool PrintOrder = false;
    bool PrintOrderandInvoice = false;
    bool PrintAgeing = false;
    bool PrintText = false;
    int PrintToPrinter = 0;
    int QtyDecimals = 0;
    QString ReportFormat;
    QString SelectionBasis;
    bool SendEmail = false;
    bool StatementDateOnly = false;
    int StatementFormat = 0;
    QString StatementOutput;
    QString StoreBoxType;
    int StoreBoxNbr = 0;
    QString StoreBoxText;
    int Underline = 0;
    QString UnderLineLength;
    QString UnderLineStyle;
    int XMPrintToPrinter = 0;
    int XMPrintToFile = 0;
    int XMPrintToXML = 0;
    QString XMLRunMode;
    int CompanyLine = 0;
    int CompanyLeft = 0;
    int Company2Line = 0;
    int Company2Left = 0;
    int AddressLeft = 0;
    int AddressLine = 0;
    int LowerRACompanyLine = 0;
    int MonthLeft = 0;
    int MonthLine = 0;
    int PageNbrLeft = 0;
    int PageNbrLine = 0;
    int BodyTopLine = 0;
    int BalanceLine = 0;
    int AgeHdgLine = 0;
    int AgeDetailLine = 0;
    QString BottomText;
    int BottomTextLine = 0;
    QString BottomTextJustify;
    int DateTab = 0;
    int RefTab = 0;
    int DescrTab = 0;
    int DebitTab = 0;
    int CreditTab = 0;
    int BalanceTab = 0;
    int Ref2Tab = 0;
    int Debit2Tab = 0;
    int Box1Tab = 0;
    int Box2Tab = 0;
    int Box3Tab = 0;
    int Box4Tab = 0;

    bool operator==(const Settings&) const = default;
};

}  // namespace qm
