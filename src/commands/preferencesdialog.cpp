/*
 * Holds the logic of the six-tab Preferences window over statement, invoice, group and layout
 * settings. open() loads the company file's custom lists, copies the settings into
 * PreferencesControls through show(), and selects the first tab. The controls are then changed by
 * the window or by applyAnswer, and ok() checks them and writes them back into the settings. The
 * workbook layout and the statement e-mail choice also go to the per-user store. Combo boxes hold
 * indexes into the static item lists below, with -1 for a stored value those lists cannot show;
 * cancel() only records a false result.
 */
#include "commands/preferencesdialog.h"

#include "commands/appstate.h"
#include "connection/recordset.h"
#include "loaders/customlists.h"
#include "shell/errors.h"
#include "shell/leadingnumber.h"
#include "shell/userstore.h"
#include "statements/textentrydialog.h"

#include <cmath>

namespace qm {

namespace {

// Turns UTF-8 literals into a QStringList; every static item list below is built this way.
QStringList list(std::initializer_list<const char*> items) {
    QStringList result;
    for (const char* item : items) result << QString::fromUtf8(item);
    return result;
}

// Written as the head office term when its text box is left empty.
const QString kHeadOffice = QStringLiteral("HEAD OFFICE");

// A text box read as a number: the leading number, rounded to a whole number (halves to the
// even neighbour); text that is not a number reads as 0.
int boxNumber(const QString& text) {
    // The negated range test also catches NaN. Values outside -32768..32767 become -32768, which
    // lies outside every range ok() accepts, so such a box leaves its setting unchanged. Rounding
    // example: "8.5" reads as 8 and "9.5" as 10.
    const double value = std::nearbyint(ReadLeadingNumber(text));
    if (!(value >= -32768.0 && value <= 32767.0))
        return -32768;
    return int(value);
}

int fieldIndex(const QString& field)  // "Fld1".."Fld3" -> 0..2
{
    if (field == QLatin1String("Fld1"))
        return 0;
    if (field == QLatin1String("Fld2"))
        return 1;
    if (field == QLatin1String("Fld3"))
        return 2;
    return -1;
}

// The name of the first customer custom list with this number, in load order.
std::optional<QString> customerListName(const CustomListTable& lists, int number) {
    // Rows whose TypeLetter is not "C" are skipped. nullopt lets ok() keep the stored list name
    // when no such list is known, as after a failed load.
    for (const auto& row : lists)
        if (row.TypeLetter == QLatin1String("C") && row.CustomListNumber == number)
            return row.CustomListName;
    return std::nullopt;
}

}  // namespace

const QStringList& PreferencesDialog::TabCaptions() {
    // Tab n is entry n-1; the first three tabs share one caption.
    static const QStringList items =
        list({"Statement Options", "Statement Options", "Statement Options", "Invoice Options",
              "Groups", "Lines / Sizes"});
    return items;
}
const QStringList& PreferencesDialog::OutputItems() {
    static const QStringList items = list({"Excel File", "Printer"});
    return items;
}
const QStringList& PreferencesDialog::InvoiceTypeItems() {
    // Index i stands for InvoiceType i+1, as show() and ok() translate it.
    static const QStringList items =
        list({"Item only", "Professional only", "Service only", "TimeBilling only", "All Types"});
    return items;
}
const QStringList& PreferencesDialog::InvoiceStatusItems() {
    // Index i stands for InvoiceStatus i+1.
    static const QStringList items =
        list({"Open Invoices only", "Open and Closed Invoices", "Closed Invoices only"});
    return items;
}
const QStringList& PreferencesDialog::WorkbookLayoutItems() {
    // Index 1 is WorkbookLayout::Full; show() gives 0 for any other layout.
    static const QStringList items = list({"Basic", "Full statement"});
    return items;
}
const QStringList& PreferencesDialog::PrefixItems() {
    static const QStringList items = list({"Custom Field 1", "Custom Field 2", "Custom Field 3"});
    return items;
}
const QStringList& PreferencesDialog::BasePriceItems() {
    // Index 0 is the base selling price, stored as an empty BasePriceLevel; indexes 1..6 are
    // levels A..F.
    static const QStringList items = list(
        {"Base Selling Price", "Level A", "Level B", "Level C", "Level D", "Level E", "Level F"});
    return items;
}
const QStringList& PreferencesDialog::ConversionItems() {
    // The conversion field chooses from the same three custom fields as the prefix, index i
    // meaning field i+1.
    return PrefixItems();
}
const QStringList& PreferencesDialog::BarcodeItems() {
    // Index 0 is the item number, stored as "Nbr"; indexes 1..3 are stored as "Fld1".."Fld3".
    static const QStringList items =
        list({"Item number", "Custom Field 1", "Custom Field 2", "Custom Field 3"});
    return items;
}
const QStringList& PreferencesDialog::GroupItems() {
    static const QStringList items = list({"Custom List 1", "Custom List 2", "Custom List 3"});
    return items;
}
const QStringList& PreferencesDialog::BranchItems() {
    // Index 3, Notes, is stored as StoreBoxNbr 4 with StoreBoxText "NotesBox" rather than a custom
    // list name.
    static const QStringList items =
        list({"Custom List 1", "Custom List 2", "Custom List 3", "Notes"});
    return items;
}

// The first tab is clamped to 1..6, so 0 opens tab 1 and 9 opens tab 6; it is applied only in
// open().
PreferencesDialog::PreferencesDialog(AppState& state, QueryRunner& db, platform::Ui& ui,
                                     int firstTab)
    : m_state(state), m_db(db), m_ui(ui), m_firstTab(qBound(1, firstTab, 6)) {}

QStringList PreferencesDialog::items() const {
    // The custom lists the user can pick from, as the company file names them.
    QStringList result;
    // Only customer lists (type C) are offered, each as "Custom List n: name". removeDuplicates
    // drops repeats of the same number and name.
    for (const auto& row : m_lists)
        if (row.TypeLetter == QLatin1String("C"))
            result << QStringLiteral("Custom List %1: %2")
                          .arg(row.CustomListNumber)
                          .arg(row.CustomListName);
    result.removeDuplicates();
    return result;
}

void PreferencesDialog::open() {
    // Cleared first, so reopening the dialog never keeps lists from an earlier open.
    m_lists.clear();
    bool loaded = false;
    try {
        LoadCustomLists(m_db, QString(), m_lists, loaded);
    } catch (const RunError&) {
        // Without a company file the lists are unknown; the list names are left as they are.
        m_lists.clear();
    }
    // show() runs after the lists load and before the tab is chosen. It overwrites every control
    // from the settings, dropping edits that ok() has not yet written.
    show();
    selectTab(m_firstTab);
}

void PreferencesDialog::show() {
    Settings& s = m_state.settings;
    PreferencesControls& c = m_controls;
    c.OptAddr2 = s.PrintAddressNbr == 2;
    c.ChkOrder = s.PrintOrder;
    // The invoice-number box is shown as the opposite of the order box, so exactly one of the two
    // starts ticked.
    c.ChkInvNbr = !s.PrintOrder;
    c.ChkBoth = s.PrintOrderandInvoice;
    c.ChkCustAddr = s.PrintCardAddress;
    c.ChkBFwd = s.PrintBalForward;
    c.ChKGSTNo = s.PrintGSTNo;
    c.ChkHeader = s.PrintCompanyHdr;
    c.ChkNames = s.PrintCardName;
    c.ChkCardID = s.PrintCardID;

    c.ChkDisc = s.PrintGroupDisc;
    c.TxtUOM = s.DefaultUOM;
    c.ChkAgeing = s.PrintAgeing;
    c.ChkText = s.PrintText;
    c.ChkNoHdgs = s.NoHeadingsRqd;
    c.ChkStmtOnly = s.StatementDateOnly;
    c.ChkDate = s.DateFromKeys;
    c.ChkExcludeHO = s.ExcludeHeadOff;
    // A ticked identifier with no text writes the default "Store ID" into the settings themselves,
    // not only into the control.
    if (s.PrintHeadOffID) {
        c.ChkHeadIdent = true;
        if (s.HeadOffIDText.isEmpty())
            s.HeadOffIDText = QStringLiteral("Store ID");
    } else {
        c.ChkHeadIdent = false;
    }
    c.TxtHeadOffIdent = s.HeadOffIDText;

    // Any other stored output, empty included, shows no selection (-1); ok() then keeps it or
    // defaults it.
    c.CmbOutput = s.StatementOutput == QLatin1String("Excel")     ? 0
                  : s.StatementOutput == QLatin1String("Printer") ? 1
                                                                  : -1;
    c.CmbInvType = s.InvoiceType >= 1 && s.InvoiceType <= 5 ? s.InvoiceType - 1 : -1;
    c.CmbStatus = s.InvoiceStatus >= 1 && s.InvoiceStatus <= 3 ? s.InvoiceStatus - 1 : -1;
    c.CmbWorkbook = m_state.StatementWorkbookLayout == WorkbookLayout::Full ? 1 : 0;
    c.ChkEmailStmt = m_state.EmailStatements;

    c.OptLive = s.XMLRunMode == QLatin1String("Live");
    c.OptDetail = s.ReportFormat == QLatin1String("D");
    c.ChkBlankPO = s.AllowBlankOrders;
    c.ChkEmail = s.SendEmail;
    c.CmbPrefix = fieldIndex(s.EANPrefixField);
    // Empty means the base selling price (0) and "A".."F" give 1..6; anything else stays -1.
    c.CmbBasePrice = -1;
    if (s.BasePriceLevel.isEmpty())
        c.CmbBasePrice = 0;
    for (int i = 0; i < 6; ++i)
        if (s.BasePriceLevel == QString(QChar(u'A' + i)))
            c.CmbBasePrice = i + 1;
    c.CmbConvFld = s.ConversionField >= 1 && s.ConversionField <= 3 ? s.ConversionField - 1 : -1;
    // "Nbr" gives 0 and "Fld1".."Fld3" give 1..3; fieldIndex returns -1 for any other text, which
    // leaves -1.
    c.CmbBarCode = s.BarcodeField == QLatin1String("Nbr") ? 0
                   : fieldIndex(s.BarcodeField) >= 0      ? fieldIndex(s.BarcodeField) + 1
                                                          : -1;

    c.CmbGroup = s.GroupBoxNbr >= 1 && s.GroupBoxNbr <= 3 ? s.GroupBoxNbr - 1 : -1;
    c.CmbBranch = s.StoreBoxNbr >= 1 && s.StoreBoxNbr <= 4 ? s.StoreBoxNbr - 1 : -1;
    // "NotesBox" overrides whatever StoreBoxNbr holds and selects the Notes entry.
    if (s.StoreBoxText == QLatin1String("NotesBox"))
        c.CmbBranch = 3;
    c.TxtHOTerm = s.HeadOfficeText;

    c.OptDouble = s.UnderLineStyle == QLatin1String("D");
    c.OptWide = s.UnderLineLength == QLatin1String("W");
    // Numbers go into text boxes as text and come back through boxNumber in ok().
    c.TxtUT = QString::number(s.Underline);
    c.TxtQD = QString::number(s.QtyDecimals);
    c.TxtBF = QString::number(s.BodyFont);
    c.TxtLS = QString::number(s.LSLines);
    c.TxtPT = QString::number(s.PTLines);
}

void PreferencesDialog::selectTab(int tab) {
    // A tab outside 1..6 is ignored and the current tab stays.
    if (tab >= 1 && tab <= 6)
        m_tab = tab;
}

void PreferencesDialog::setInvoiceNumber(bool ticked) {
    // Ticking one number box unticks the other. Unticking leaves the other as it is, so both may
    // end up unticked.
    m_controls.ChkInvNbr = ticked;
    if (ticked)
        m_controls.ChkOrder = false;
}

void PreferencesDialog::setOrderNumber(bool ticked) {
    m_controls.ChkOrder = ticked;
    if (ticked)
        m_controls.ChkInvNbr = false;
}

void PreferencesDialog::editBottomText() {
    // The text entry dialog is given the settings, not m_controls.
    TextEntryDialog dialog(m_state.settings);
    m_ui.showDialog(dialog);
}

// Writes in numbered steps and returns at the first failing check. Settings from earlier steps
// therefore stay written when a later step refuses, and only a complete pass sets m_result. A
// false return becomes StillOpen in applyAnswer.
bool PreferencesDialog::ok() {
    Settings& s = m_state.settings;
    const PreferencesControls& c = m_controls;

    // 1. The check boxes of the first two statement tabs.
    s.PrintCompanyHdr = c.ChkHeader;
    s.PrintGSTNo = c.ChKGSTNo;
    s.PrintCardName = c.ChkNames;
    s.PrintBalForward = c.ChkBFwd;
    s.PrintCardAddress = c.ChkCustAddr;
    s.PrintAddressNbr = c.OptAddr2 ? 2 : 1;
    s.PrintCardID = c.ChkCardID;
    // PrintOrder follows the order box alone. The invoice-number box is not stored; show() derives
    // it as the opposite.
    s.PrintOrder = c.ChkOrder;
    s.PrintOrderandInvoice = c.ChkBoth;
    s.PrintAgeing = c.ChkAgeing;
    s.NoHeadingsRqd = c.ChkNoHdgs;
    s.PrintText = c.ChkText;
    s.DateFromKeys = c.ChkDate;
    s.PrintGroupDisc = c.ChkDisc;

    // 2. Statement date only also means dates from the keyboard.
    if (c.ChkStmtOnly) {
        s.StatementDateOnly = true;
        s.DateFromKeys = true;
    } else {
        s.StatementDateOnly = false;
    }

    // 3. Head office identifier.
    if (c.ChkHeadIdent) {
        // A ticked identifier with empty text is refused here without a message.
        if (c.TxtHeadOffIdent.isEmpty())
            return false;
        s.PrintHeadOffID = true;
        s.HeadOffIDText = c.TxtHeadOffIdent;
    } else {
        s.PrintHeadOffID = false;
        s.HeadOffIDText.clear();
    }

    // 4.-7.
    s.ExcludeHeadOff = c.ChkExcludeHO;
    // An empty unit of measure defaults to "Ea".
    s.DefaultUOM = c.TxtUOM.isEmpty() ? QStringLiteral("Ea") : c.TxtUOM;
    // -1 from these combos leaves the stored invoice type and status untouched.
    if (c.CmbInvType >= 0)
        s.InvoiceType = c.CmbInvType + 1;
    if (c.CmbStatus >= 0)
        s.InvoiceStatus = c.CmbStatus + 1;
    // No selection keeps the stored output, and an output that is still empty defaults to Excel.
    if (c.CmbOutput == 0)
        s.StatementOutput = QStringLiteral("Excel");
    if (c.CmbOutput == 1)
        s.StatementOutput = QStringLiteral("Printer");
    if (s.StatementOutput.isEmpty())
        s.StatementOutput = QStringLiteral("Excel");

    // 8.-11. Invoice options.
    s.XMLRunMode = c.OptLive ? QStringLiteral("Live") : QStringLiteral("Test");
    s.AllowBlankOrders = c.ChkBlankPO;
    s.SendEmail = c.ChkEmail;
    s.ReportFormat = c.OptDetail ? QStringLiteral("D") : QString();
    // 0 clears the level back to the base price, and 1..6 store "A".."F" (index 3 stores "C"); -1
    // keeps the stored level.
    if (c.CmbBasePrice == 0)
        s.BasePriceLevel.clear();
    if (c.CmbBasePrice >= 1 && c.CmbBasePrice <= 6)
        s.BasePriceLevel = QString(QChar(u'A' + c.CmbBasePrice - 1));
    // Barcode index 2 stores "Fld2"; -1 keeps the stored field.
    if (c.CmbBarCode == 0)
        s.BarcodeField = QStringLiteral("Nbr");
    if (c.CmbBarCode >= 1 && c.CmbBarCode <= 3)
        s.BarcodeField = QStringLiteral("Fld%1").arg(c.CmbBarCode);
    if (c.CmbConvFld >= 0)
        s.ConversionField = c.CmbConvFld + 1;

    // 12. The barcode and the weight conversion must not share a custom field.
    if (fieldIndex(s.BarcodeField) >= 0 && fieldIndex(s.BarcodeField) + 1 == s.ConversionField) {
        // Example: barcode "Fld2" with ConversionField 2 is refused. Barcode "Nbr" never clashes,
        // because fieldIndex gives -1 for it.
        m_ui.message(QStringLiteral("\r\nThe Barcode and Conversion fields may not be the same"),
                     QStringLiteral("Same Fields"));
        return false;
    }

    // 13. Groups.
    const int group = c.CmbGroup + 1;
    // CmbGroup -1 gives 0. That is refused only when no group list was stored before; otherwise
    // the stored one is kept.
    if (group == 0 && s.GroupBoxNbr == 0) {
        m_ui.message(QStringLiteral("Please use down arrow and select a Custom List for Groups"),
                     QStringLiteral("Custom List"));
        return false;
    }
    if (group > 0)
        s.GroupBoxNbr = group;
    // The group text becomes the company file's name for that customer list when one is known.
    if (s.GroupBoxNbr >= 1 && s.GroupBoxNbr <= 3)
        if (const auto name = customerListName(m_lists, s.GroupBoxNbr))
            s.GroupBoxText = *name;

    // 14. Business type.
    const int branch = c.CmbBranch + 1;
    if (branch == 0 && s.StoreBoxNbr == 0) {
        m_ui.message(
            QStringLiteral("Please use down arrow and select a Custom List for 'Business Type'"),
            QStringLiteral("Custom List"));
        return false;
    }
    if (branch > 0)
        s.StoreBoxNbr = branch;
    // Business type 4 (Notes), or any number outside 1..3, stores "NotesBox" as the text, which
    // show() maps back to the Notes entry.
    if (s.StoreBoxNbr >= 1 && s.StoreBoxNbr <= 3) {
        if (const auto name = customerListName(m_lists, s.StoreBoxNbr))
            s.StoreBoxText = *name;
    } else {
        s.StoreBoxText = QStringLiteral("NotesBox");
    }

    // 15.
    if (s.GroupBoxNbr == s.StoreBoxNbr) {
        // Compared after both numbers are final, so a kept value can clash with a newly chosen
        // one, e.g. group 2 kept and business type 2 chosen.
        m_ui.message(
            QStringLiteral("\r\nThe 'Business Type' box must be different to the 'Group' box"),
            QStringLiteral("Incorrect Group or Business details"));
        return false;
    }

    // 16.
    s.HeadOfficeText = c.TxtHOTerm.isEmpty() ? kHeadOffice : c.TxtHOTerm;

    // 17. Numbers outside their ranges are ignored.
    if (const int v = boxNumber(c.TxtPT); v >= 36 && v <= 119)
        s.PTLines = v;
    // A value outside its box's range leaves that setting unchanged. "120" in TxtPT is ignored,
    // while text that is not a number reads as 0 and so sets QtyDecimals to 0.
    if (const int v = boxNumber(c.TxtLS); v >= 26 && v <= 79)
        s.LSLines = v;
    if (const int v = boxNumber(c.TxtBF); v >= 7 && v <= 12)
        s.BodyFont = v;
    if (const int v = boxNumber(c.TxtUT); v >= 1 && v <= 9)
        s.Underline = v;
    if (const int v = boxNumber(c.TxtQD); v >= 0 && v <= 4)
        s.QtyDecimals = v;

    // 18.
    s.UnderLineLength = c.OptWide ? QStringLiteral("W") : QStringLiteral("N");
    s.UnderLineStyle = c.OptDouble ? QStringLiteral("D") : QStringLiteral("S");
    // -1 keeps the stored prefix field; 0..2 store "Fld1".."Fld3".
    if (c.CmbPrefix >= 0 && c.CmbPrefix <= 2)
        s.EANPrefixField = QStringLiteral("Fld%1").arg(c.CmbPrefix + 1);

    // The statement workbook layout lives in the per-user store, written only when it changes.
    const WorkbookLayout layout = c.CmbWorkbook == 1   ? WorkbookLayout::Full
                                  : c.CmbWorkbook == 0 ? WorkbookLayout::Basic
                                                       : m_state.StatementWorkbookLayout;
    // -1 in CmbWorkbook resolves to the current layout, so nothing is stored for it.
    if (layout != m_state.StatementWorkbookLayout) {
        m_state.StatementWorkbookLayout = layout;
        StoreWorkbookLayout(m_state, layout);
    }
    // So does the choice to e-mail the statements.
    if (c.ChkEmailStmt != m_state.EmailStatements) {
        m_state.EmailStatements = c.ChkEmailStmt;
        StoreEmailStatements(m_state, c.ChkEmailStmt);
    }

    // 19.
    m_result = true;
    return true;
}

void PreferencesDialog::cancel() {
    m_result = false;
}

platform::DialogOutcome PreferencesDialog::applyAnswer(const QString& answer, QString* error) {
    using platform::DialogOutcome;
    // An answer is a ';'-separated list of Control=value parts ending in OK, or a lone Cancel,
    // e.g. "ChkAgeing=True;CmbOutput=Printer;OK". Parts are applied to a copy of the controls, so
    // a bad part rejects the whole answer and leaves m_controls untouched.
    const QStringList parts = answer.split(u';');
    PreferencesControls draft = m_controls;
    bool pressOk = false;
    for (int i = 0; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        // Empty parts are skipped, but "...;OK;" fails: OK is then not the last part and, having
        // no '=', is reported as a bad part.
        if (part.isEmpty())
            continue;
        if (part.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0 && i == parts.size() - 1) {
            pressOk = true;
            continue;
        }
        // Cancel counts only as the whole answer; inside a longer answer it is reported as a bad
        // part.
        if (part.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0 && parts.size() == 1) {
            cancel();
            return DialogOutcome::Rejected;
        }
        const int eq = part.indexOf(u'=');
        // eq 0 refuses a part such as "=True" that has no control name.
        if (eq <= 0) {
            if (error)
                *error = QStringLiteral("\"%1\" is not Control=value, OK or Cancel").arg(part);
            return DialogOutcome::Rejected;
        }
        const QString name = part.left(eq).trimmed();
        const QString value = part.mid(eq + 1).trimmed();
        // Check boxes take only True or False, in any letter case; anything else is an invalid
        // value.
        auto flag = [&](bool& target) -> bool {
            if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                target = true;
            else if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                target = false;
            else
                return false;
            return true;
        };
        // A combo value must match an entry's text exactly, letter case included, and the control
        // stores that entry's index.
        auto combo = [&](int& target, const QStringList& entries) -> bool {
            const int index = entries.indexOf(value);
            if (index < 0)
                return false;
            target = index;
            return true;
        };
        struct Flag {
            const char* name;
            bool PreferencesControls::*member;
        };
        // Each table maps a control name to the PreferencesControls member it sets, through a
        // pointer-to-member.
        static const Flag flags[] = {{"OptAddr2", &PreferencesControls::OptAddr2},
                                     {"ChkInvNbr", &PreferencesControls::ChkInvNbr},
                                     {"ChkOrder", &PreferencesControls::ChkOrder},
                                     {"ChkBoth", &PreferencesControls::ChkBoth},
                                     {"ChkCustAddr", &PreferencesControls::ChkCustAddr},
                                     {"ChkBFwd", &PreferencesControls::ChkBFwd},
                                     {"ChKGSTNo", &PreferencesControls::ChKGSTNo},
                                     {"ChkHeader", &PreferencesControls::ChkHeader},
                                     {"ChkNames", &PreferencesControls::ChkNames},
                                     {"ChkCardID", &PreferencesControls::ChkCardID},
                                     {"ChkDisc", &PreferencesControls::ChkDisc},
                                     {"ChkAgeing", &PreferencesControls::ChkAgeing},
                                     {"ChkText", &PreferencesControls::ChkText},
                                     {"ChkNoHdgs", &PreferencesControls::ChkNoHdgs},
                                     {"ChkStmtOnly", &PreferencesControls::ChkStmtOnly},
                                     {"ChkDate", &PreferencesControls::ChkDate},
                                     {"ChkExcludeHO", &PreferencesControls::ChkExcludeHO},
                                     {"ChkHeadIdent", &PreferencesControls::ChkHeadIdent},
                                     {"ChkEmailStmt", &PreferencesControls::ChkEmailStmt},
                                     {"OptLive", &PreferencesControls::OptLive},
                                     {"OptDetail", &PreferencesControls::OptDetail},
                                     {"ChkBlankPO", &PreferencesControls::ChkBlankPO},
                                     {"ChkEmail", &PreferencesControls::ChkEmail},
                                     {"OptDouble", &PreferencesControls::OptDouble},
                                     {"OptWide", &PreferencesControls::OptWide}};
        struct Text {
            const char* name;
            QString PreferencesControls::*member;
        };
        static const Text texts[] = {{"TxtUOM", &PreferencesControls::TxtUOM},
                                     {"TxtHeadOffIdent", &PreferencesControls::TxtHeadOffIdent},
                                     {"TxtHOTerm", &PreferencesControls::TxtHOTerm},
                                     {"TxtUT", &PreferencesControls::TxtUT},
                                     {"TxtQD", &PreferencesControls::TxtQD},
                                     {"TxtBF", &PreferencesControls::TxtBF},
                                     {"TxtLS", &PreferencesControls::TxtLS},
                                     {"TxtPT", &PreferencesControls::TxtPT}};
        struct Combo {
            const char* name;
            int PreferencesControls::*member;
            const QStringList& (*entries)();
        };
        static const Combo combos[] = {
            {"CmbOutput", &PreferencesControls::CmbOutput, &OutputItems},
            {"CmbInvType", &PreferencesControls::CmbInvType, &InvoiceTypeItems},
            {"CmbStatus", &PreferencesControls::CmbStatus, &InvoiceStatusItems},
            {"CmbWorkbook", &PreferencesControls::CmbWorkbook, &WorkbookLayoutItems},
            {"CmbPrefix", &PreferencesControls::CmbPrefix, &PrefixItems},
            {"CmbBasePrice", &PreferencesControls::CmbBasePrice, &BasePriceItems},
            {"CmbConvFld", &PreferencesControls::CmbConvFld, &ConversionItems},
            {"CmbBarCode", &PreferencesControls::CmbBarCode, &BarcodeItems},
            {"CmbGroup", &PreferencesControls::CmbGroup, &GroupItems},
            {"CmbBranch", &PreferencesControls::CmbBranch, &BranchItems}};
        // All three tables are searched without stopping; a name found in any of them sets known.
        bool known = false, valid = false;
        for (const auto& f : flags)
            if (name == QLatin1String(f.name)) {
                known = true;
                valid = flag(draft.*(f.member));
                // The two number boxes untick each other as they do on the window.
                if (valid && draft.*(f.member) && name == QLatin1String("ChkOrder"))
                    draft.ChkInvNbr = false;
                if (valid && draft.*(f.member) && name == QLatin1String("ChkInvNbr"))
                    draft.ChkOrder = false;
            }
        for (const auto& t : texts)
            if (name == QLatin1String(t.name)) {
                known = valid = true;
                draft.*(t.member) = value;
            }
        for (const auto& c : combos)
            if (name == QLatin1String(c.name)) {
                known = true;
                valid = combo(draft.*(c.member), c.entries());
            }
        if (!known || !valid) {
            if (error)
                *error =
                    known
                        ? QStringLiteral("\"%1\" is not a value %2 offers").arg(value, name)
                        : QStringLiteral("the Preferences window has no control \"%1\"").arg(name);
            return DialogOutcome::Rejected;
        }
    }
    if (!pressOk) {
        if (error)
            *error = QStringLiteral("a Preferences answer ends with OK (or is Cancel)");
        return DialogOutcome::Rejected;
    }
    // The draft is committed before ok() runs, so after a StillOpen answer the typed values stay
    // in the controls for the next answer.
    m_controls = draft;
    return ok() ? DialogOutcome::Accepted : DialogOutcome::StillOpen;
}

}  // namespace qm
