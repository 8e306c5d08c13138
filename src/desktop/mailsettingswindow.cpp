/*
 * Fills the mail settings form from MailSettingsDialog's fields. On OK it copies every field back
 * into the model, and ok() decides whether the window closes accepted. The password field is not
 * filled from the model; its placeholder only says a password is kept, and Forget can be ticked
 * only then. Every rejection reaches cancel() through the rejected signal.
 */
#include "desktop/mailsettingswindow.h"

#include "invoices/mailsettingsdialog.h"
#include "ui_mailsettingswindow.h"

namespace qm::desktop {

MailSettingsWindow::MailSettingsWindow(MailSettingsDialog& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_ui(std::make_unique<::Ui::MailSettings>())
{
    m_ui->setupUi(this);
    m_ui->CmbSecurity->addItems(m_model.items());
    m_ui->TxtServer->setText(m_model.server);
    m_ui->TxtPort->setText(m_model.port);
    m_ui->CmbSecurity->setCurrentText(MailSecurityText(m_model.security));
    m_ui->TxtUser->setText(m_model.user);
    m_ui->TxtSender->setText(m_model.sender);
    m_ui->TxtPassword->setPlaceholderText(m_model.passwordKept()
                                              ? QStringLiteral("kept in the credential store")
                                              : QString());
    m_ui->ChkForget->setEnabled(m_model.passwordKept());
    setMinimumWidth(420);
    connect(m_ui->CmdOK, &QPushButton::clicked, this, &MailSettingsWindow::pressOk);
    connect(m_ui->CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::rejected, this, [this] { m_model.cancel(); });
}

MailSettingsWindow::~MailSettingsWindow() = default;

void MailSettingsWindow::pressOk()
{
    m_model.server = m_ui->TxtServer->text();
    m_model.port = m_ui->TxtPort->text();
    // A security text that does not parse leaves the model's previous security in place.
    if (const auto security = ParseMailSecurity(m_ui->CmbSecurity->currentText()))
        m_model.security = *security;
    m_model.user = m_ui->TxtUser->text();
    m_model.sender = m_ui->TxtSender->text();
    m_model.typedPassword = m_ui->TxtPassword->text();
    m_model.forgetPassword = m_ui->ChkForget->isChecked();
    // The fields stay written into the model even when ok() refuses, and the window then stays
    // open.
    if (m_model.ok()) accept();
}

}  // namespace qm::desktop
