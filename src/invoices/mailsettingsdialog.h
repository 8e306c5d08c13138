#pragma once

#include "invoices/mailsettings.h"
#include "platform/ui.h"

namespace qm {

struct DataState;
namespace platform {
class CredentialStore;
}

// The logic of the "Mail Settings" dialog (window name "MailSettings") under the Setup menu:
// the SMTP server, port, connection security, user, sender's address and password through
// which invoice runs email their XML file. OK checks the entries, keeps the settings in the
// per-user store and a typed password in the credential store (never in a settings file);
// Cancel changes nothing.
//
// Scripted answer: steps separated by ";", applied in order, then OK, e.g.
//   MailSettings: Server smtp.example.net; Port 587; Security starttls; User quill;
//                 Sender accounts@example.net; Password env:SMTP_PASSWORD; OK
// `Password env:<NAME>` takes the password from an environment variable (a password is never
// written in an answers file), `Password -` forgets the kept password. Without `OK` the dialog
// stays open; "Cancel" cancels.
class MailSettingsDialog final : public platform::DialogModel {
public:
    MailSettingsDialog(const DataState& state, platform::CredentialStore& store, platform::Ui& ui);

    QString windowName() const override { return QStringLiteral("MailSettings"); }
    QString title() const override { return QStringLiteral("Mail Settings"); }
    // The connection security choices, as listed.
    QStringList items() const override;
    platform::DialogOutcome applyAnswer(const QString& answer, QString* error) override;
    void cancel() override { m_accepted = false; }

    // The fields as shown.
    QString server;
    QString port;  // empty: the usual port of the security
    MailSecurity security = MailSecurity::StartTls;
    QString user;
    QString sender;
    QString typedPassword;        // empty: the kept password stays
    bool forgetPassword = false;  // the kept password is removed on OK
    bool passwordKept() const { return m_passwordKept; }

    // Presses OK: true when the entries were kept; otherwise the user has been told what to
    // correct and the dialog stays open.
    bool ok();
    bool accepted() const { return m_accepted; }

private:
    const DataState& m_state;
    platform::CredentialStore& m_store;
    platform::Ui& m_ui;
    QString m_oldKey;
    bool m_passwordKept = false;
    bool m_accepted = false;
};

}  // namespace qm
