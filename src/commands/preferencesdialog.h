#pragma once

#include "loaders/tables.h"
#include "platform/ui.h"

#include <QString>
#include <QStringList>

namespace qm {

struct AppState;
class QueryRunner;

// The state of every control of the Preferences window, named as the window names them.
// Combo boxes hold the selected position (-1: nothing selected).
struct PreferencesControls {
    // Statement options 1
    bool OptAddr2 = false;  // "Address 2" chosen; otherwise "Address 1"
    bool ChkInvNbr = false;
    bool ChkOrder = false;
    bool ChkBoth = false;
    bool ChkCustAddr = false;
    bool ChkBFwd = false;
    bool ChKGSTNo = false;
    bool ChkHeader = false;
    bool ChkNames = false;
    bool ChkCardID = false;
    // Statement options 2
    bool ChkDisc = false;
    QString TxtUOM;
    bool ChkAgeing = false;
    bool ChkText = false;
    bool ChkNoHdgs = false;
    bool ChkStmtOnly = false;
    bool ChkDate = false;
    bool ChkExcludeHO = false;
    bool ChkHeadIdent = false;
    QString TxtHeadOffIdent;
    // Statement options 3
    int CmbOutput = -1;
    int CmbInvType = -1;
    int CmbStatus = -1;
    int CmbWorkbook = -1;       // statement workbook layout: 0 "Basic", 1 "Full statement"
    bool ChkEmailStmt = false;  // e-mail each statement written to the group's head office
    // Invoice options
    bool OptLive = false;    // otherwise "Test"
    bool OptDetail = false;  // otherwise "Summary"
    bool ChkBlankPO = false;
    bool ChkEmail = false;
    int CmbPrefix = -1;
    int CmbBasePrice = -1;
    int CmbConvFld = -1;
    int CmbBarCode = -1;
    // Groups
    int CmbGroup = -1;
    int CmbBranch = -1;
    QString TxtHOTerm;
    // Lines / sizes
    bool OptDouble = false;  // otherwise "Single"
    bool OptWide = false;    // otherwise "Narrow"
    QString TxtUT;
    QString TxtQD;
    QString TxtBF;
    QString TxtLS;
    QString TxtPT;
};

// The Preferences dialog: shows the settings in its controls and, on OK, checks and stores
// them in the in-memory settings in a fixed order. A check that fails leaves the dialog open
// (with its message, where it has one) and keeps what earlier steps stored.
class PreferencesDialog final : public platform::DialogModel {
public:
    PreferencesDialog(AppState& state, QueryRunner& db, platform::Ui& ui, int firstTab = 1);

    QString windowName() const override { return QStringLiteral("Preferences"); }
    QString title() const override { return QStringLiteral("Preferences"); }
    QStringList items() const override;
    // "OK", "Cancel", or control settings separated by ";" and ended by OK, for example
    // "CmbGroup=Custom List 1; CmbBranch=Notes; TxtPT=80; OK". Check boxes and option
    // buttons take True/False, combo boxes an item's text, text boxes any text.
    platform::DialogOutcome applyAnswer(const QString& answer, QString* error) override;
    void cancel() override;

    // Loads the custom lists and shows every setting in its control; shows the first tab.
    void open();

    PreferencesControls& controls() { return m_controls; }
    const PreferencesControls& controls() const { return m_controls; }
    // The visible tab, 1..6; exactly one frame is shown at a time.
    int currentTab() const { return m_tab; }
    void selectTab(int tab);

    // Ticking one of the two number boxes unticks the other.
    void setInvoiceNumber(bool ticked);
    void setOrderNumber(bool ticked);

    // "OK": stores the controls; true when the dialog closes.
    bool ok();
    bool result() const { return m_result; }
    // The "Text" button: the bottom-text dialog.
    void editBottomText();

    static const QStringList& TabCaptions();
    static const QStringList& OutputItems();
    static const QStringList& InvoiceTypeItems();
    static const QStringList& InvoiceStatusItems();
    static const QStringList& WorkbookLayoutItems();
    static const QStringList& PrefixItems();
    static const QStringList& BasePriceItems();
    static const QStringList& ConversionItems();
    static const QStringList& BarcodeItems();
    static const QStringList& GroupItems();
    static const QStringList& BranchItems();

private:
    void show();

    AppState& m_state;
    QueryRunner& m_db;
    platform::Ui& m_ui;
    PreferencesControls m_controls;
    CustomListTable m_lists;
    int m_tab = 1;
    int m_firstTab = 1;
    bool m_result = false;
};

}  // namespace qm
