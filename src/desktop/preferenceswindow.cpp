/*
 * Binds the Preferences widgets to a PreferencesDialog model that holds every value in one
 * PreferencesControls record. showControls copies the record into the widgets and readControls
 * copies the widgets back. Each model call that can change several values sits between
 * readControls and showControls, so no typed edit is lost and whatever the model changes reappears
 * on screen. The model numbers tabs from 1 and the tab strip from 0, so the window adds or
 * subtracts one at each crossing. OK closes the window only when the model's ok() accepts, and
 * every rejection calls the model's cancel().
 */
#include "desktop/preferenceswindow.h"

#include "commands/preferencesdialog.h"
#include "desktop/widgetui.h"
#include "ui_preferenceswindow.h"

#include <QLayout>

namespace qm::desktop {

PreferencesWindow::PreferencesWindow(PreferencesDialog& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_ui(std::make_unique<::Ui::Preferences>()) {
    // setupUi must come first: every m_ui widget pointer is null until it runs.
    m_ui->setupUi(this);
    // The tab strip's captions come from the model, and showTab uses the same zero-based number
    // for the Frames stack, so the stack's pages must follow the captions' order.
    for (const QString& caption : PreferencesDialog::TabCaptions())
        m_ui->TabStrip1->addTab(caption);
    m_ui->TabStrip1->setExpanding(false);
    // The combos are filled before showControls runs, because a combo with no items cannot select
    // the stored index.
    m_ui->CmbOutput->addItems(PreferencesDialog::OutputItems());
    m_ui->CmbInvType->addItems(PreferencesDialog::InvoiceTypeItems());
    m_ui->CmbStatus->addItems(PreferencesDialog::InvoiceStatusItems());
    m_ui->CmbWorkbook->addItems(PreferencesDialog::WorkbookLayoutItems());
    m_ui->CmbPrefix->addItems(PreferencesDialog::PrefixItems());
    m_ui->CmbBasePrice->addItems(PreferencesDialog::BasePriceItems());
    m_ui->CmbConvFld->addItems(PreferencesDialog::ConversionItems());
    m_ui->CmbBarCode->addItems(PreferencesDialog::BarcodeItems());
    m_ui->CmbGroup->addItems(PreferencesDialog::GroupItems());
    m_ui->CmbBranch->addItems(PreferencesDialog::BranchItems());

    connect(m_ui->TabStrip1, &QTabBar::currentChanged, this, &PreferencesWindow::showTab);
    // The model may change other settings when invoice numbering is ticked. The current widget
    // values are saved first, then the model applies the tick, and then every widget is redrawn
    // from the result.
    connect(m_ui->ChkInvNbr, &QCheckBox::clicked, this, [this](bool ticked) {
        readControls();
        m_model.setInvoiceNumber(ticked);
        showControls();
    });
    // Same save, apply and redraw sequence as the invoice-number box, for the order-number box.
    connect(m_ui->ChkOrder, &QCheckBox::clicked, this, [this](bool ticked) {
        readControls();
        m_model.setOrderNumber(ticked);
        showControls();
    });
    // Goes straight to the model. The widget values are neither read before nor redrawn after.
    connect(m_ui->CmdText, &QPushButton::clicked, this, [this] { m_model.editBottomText(); });
    // Exit is the OK button. It goes through pressOk rather than accept, so the model can refuse.
    connect(m_ui->Exit, &QPushButton::clicked, this, &PreferencesWindow::pressOk);
    connect(m_ui->Command1, &QPushButton::clicked, this, &QDialog::reject);
    // rejected fires for Command1, Escape and the close box alike, so the model's cancel() runs on
    // every route except an accepted OK.
    connect(this, &QDialog::rejected, this, [this] { m_model.cancel(); });
    m_ui->Exit->setDefault(true);

    // Wide enough for all six tabs side by side.
    setMinimumWidth(m_ui->TabStrip1->sizeHint().width() + layout()->contentsMargins().left() +
                    layout()->contentsMargins().right());
    // The widgets are filled before the tab is chosen. setCurrentIndex only signals showTab when
    // the index changes, so the explicit showTab call covers a model on tab 1, where index 0 is
    // already current.
    showControls();
    m_ui->TabStrip1->setCurrentIndex(m_model.currentTab() - 1);
    showTab(m_model.currentTab() - 1);
}

PreferencesWindow::~PreferencesWindow() = default;

// The window lives on the stack for the length of exec(). Accepted comes only from pressOk after
// the model's ok() agrees.
bool PreferencesWindow::Run(PreferencesDialog& model, QWidget* parent) {
    PreferencesWindow window(model, parent);
    return window.exec() == QDialog::Accepted;
}

// Tab strip index 2 becomes selectTab(3). The Frames page then follows whatever tab the model
// reports, not the raw index, so the model decides which page shows.
void PreferencesWindow::showTab(int index) {
    m_model.selectTab(index + 1);
    m_ui->Frames->setCurrentIndex(m_model.currentTab() - 1);
}

// Each pair of option buttons is driven by one bool: true checks the first button (for example
// OptAddr2 or OptLive), and false checks its partner.
void PreferencesWindow::showControls() {
    const PreferencesControls& c = m_model.controls();
    auto& u = *m_ui;
    u.OptAddr2->setChecked(c.OptAddr2);
    u.OptAddr1->setChecked(!c.OptAddr2);
    u.ChkInvNbr->setChecked(c.ChkInvNbr);
    u.ChkOrder->setChecked(c.ChkOrder);
    u.ChkBoth->setChecked(c.ChkBoth);
    u.ChkCustAddr->setChecked(c.ChkCustAddr);
    u.ChkBFwd->setChecked(c.ChkBFwd);
    u.ChKGSTNo->setChecked(c.ChKGSTNo);
    u.ChkHeader->setChecked(c.ChkHeader);
    u.ChkNames->setChecked(c.ChkNames);
    u.ChkCardID->setChecked(c.ChkCardID);
    u.ChkDisc->setChecked(c.ChkDisc);
    u.TxtUOM->setText(c.TxtUOM);
    u.ChkAgeing->setChecked(c.ChkAgeing);
    u.ChkText->setChecked(c.ChkText);
    u.ChkNoHdgs->setChecked(c.ChkNoHdgs);
    u.ChkStmtOnly->setChecked(c.ChkStmtOnly);
    u.ChkDate->setChecked(c.ChkDate);
    u.ChkExcludeHO->setChecked(c.ChkExcludeHO);
    u.ChkHeadIdent->setChecked(c.ChkHeadIdent);
    u.TxtHeadOffIdent->setText(c.TxtHeadOffIdent);
    u.CmbOutput->setCurrentIndex(c.CmbOutput);
    u.CmbInvType->setCurrentIndex(c.CmbInvType);
    u.CmbStatus->setCurrentIndex(c.CmbStatus);
    u.CmbWorkbook->setCurrentIndex(c.CmbWorkbook);
    u.ChkEmailStmt->setChecked(c.ChkEmailStmt);
    u.OptLive->setChecked(c.OptLive);
    u.OptTest->setChecked(!c.OptLive);
    u.OptDetail->setChecked(c.OptDetail);
    u.OptSummary->setChecked(!c.OptDetail);
    u.ChkBlankPO->setChecked(c.ChkBlankPO);
    u.ChkEmail->setChecked(c.ChkEmail);
    u.CmbPrefix->setCurrentIndex(c.CmbPrefix);
    u.CmbBasePrice->setCurrentIndex(c.CmbBasePrice);
    u.CmbConvFld->setCurrentIndex(c.CmbConvFld);
    u.CmbBarCode->setCurrentIndex(c.CmbBarCode);
    u.CmbGroup->setCurrentIndex(c.CmbGroup);
    u.CmbBranch->setCurrentIndex(c.CmbBranch);
    u.TxtHOTerm->setText(c.TxtHOTerm);
    u.OptDouble->setChecked(c.OptDouble);
    u.OptSingle->setChecked(!c.OptDouble);
    u.OptWide->setChecked(c.OptWide);
    u.OptNarrow->setChecked(!c.OptWide);
    u.TxtUT->setText(c.TxtUT);
    u.TxtQD->setText(c.TxtQD);
    u.TxtBF->setText(c.TxtBF);
    u.TxtLS->setText(c.TxtLS);
    u.TxtPT->setText(c.TxtPT);
}

// Only the first button of each option pair is stored; its partner is always the negation. Combo
// values are item indexes, and -1 means nothing is selected.
void PreferencesWindow::readControls() {
    PreferencesControls& c = m_model.controls();
    const auto& u = *m_ui;
    c.OptAddr2 = u.OptAddr2->isChecked();
    c.ChkInvNbr = u.ChkInvNbr->isChecked();
    c.ChkOrder = u.ChkOrder->isChecked();
    c.ChkBoth = u.ChkBoth->isChecked();
    c.ChkCustAddr = u.ChkCustAddr->isChecked();
    c.ChkBFwd = u.ChkBFwd->isChecked();
    c.ChKGSTNo = u.ChKGSTNo->isChecked();
    c.ChkHeader = u.ChkHeader->isChecked();
    c.ChkNames = u.ChkNames->isChecked();
    c.ChkCardID = u.ChkCardID->isChecked();
    c.ChkDisc = u.ChkDisc->isChecked();
    c.TxtUOM = u.TxtUOM->text();
    c.ChkAgeing = u.ChkAgeing->isChecked();
    c.ChkText = u.ChkText->isChecked();
    c.ChkNoHdgs = u.ChkNoHdgs->isChecked();
    c.ChkStmtOnly = u.ChkStmtOnly->isChecked();
    c.ChkDate = u.ChkDate->isChecked();
    c.ChkExcludeHO = u.ChkExcludeHO->isChecked();
    c.ChkHeadIdent = u.ChkHeadIdent->isChecked();
    c.TxtHeadOffIdent = u.TxtHeadOffIdent->text();
    c.CmbOutput = u.CmbOutput->currentIndex();
    c.CmbInvType = u.CmbInvType->currentIndex();
    c.CmbStatus = u.CmbStatus->currentIndex();
    c.CmbWorkbook = u.CmbWorkbook->currentIndex();
    c.ChkEmailStmt = u.ChkEmailStmt->isChecked();
    c.OptLive = u.OptLive->isChecked();
    c.OptDetail = u.OptDetail->isChecked();
    c.ChkBlankPO = u.ChkBlankPO->isChecked();
    c.ChkEmail = u.ChkEmail->isChecked();
    c.CmbPrefix = u.CmbPrefix->currentIndex();
    c.CmbBasePrice = u.CmbBasePrice->currentIndex();
    c.CmbConvFld = u.CmbConvFld->currentIndex();
    c.CmbBarCode = u.CmbBarCode->currentIndex();
    c.CmbGroup = u.CmbGroup->currentIndex();
    c.CmbBranch = u.CmbBranch->currentIndex();
    c.TxtHOTerm = u.TxtHOTerm->text();
    c.OptDouble = u.OptDouble->isChecked();
    c.OptWide = u.OptWide->isChecked();
    c.TxtUT = u.TxtUT->text();
    c.TxtQD = u.TxtQD->text();
    c.TxtBF = u.TxtBF->text();
    c.TxtLS = u.TxtLS->text();
    c.TxtPT = u.TxtPT->text();
}

// The values are read first so ok() judges what is on screen. If ok() refuses, the window stays
// open with the values as typed.
void PreferencesWindow::pressOk() {
    readControls();
    if (m_model.ok())
        accept();
}

}  // namespace qm::desktop
