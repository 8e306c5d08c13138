/*
 * Backs the Mail Settings dialog. The constructor fills the public fields from the saved settings
 * and notes whether a password is kept under the loaded server and user. ok() checks the fields,
 * writes, moves or removes the password in the credential store, and only then saves the settings.
 * applyAnswer() drives the same fields from a scripted answer that ParseSteps splits into keyword
 * and value steps. Every step is checked before any is applied, and an OK step, which must be
 * last, ends by calling ok().
 */
#include "invoices/mailsettingsdialog.h"

#include "platform/credentialstore.h"

#include <QStringList>

namespace qm {

namespace {

struct Step {
    QString keyword;  // lower case
    QString value;
};

// Splits "Keyword value; Keyword value" into steps; a value in double quotes keeps ";".
std::vector<Step> ParseSteps(const QString& answer) {
    std::vector<Step> steps;
    QString current;
    // quoted flips at each double quote, so a ';' between quotes stays in the step. The quote
    // characters stay in current and are stripped later only when they enclose the whole value.
    bool quoted = false;
    auto finish = [&] {
        const QString text = current.trimmed();
        current.clear();
        if (text.isEmpty())
            return;
        // The keyword is the text up to the first blank, lower-cased, and the trimmed rest is the
        // value. "Port 587" gives keyword "port" and value "587"; "OK" gives keyword "ok" and an
        // empty value.
        const qsizetype blank = text.indexOf(u' ');
        Step step;
        step.keyword = (blank < 0 ? text : text.left(blank)).toLower();
        step.value = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
        // Only a value that both starts and ends with a quote loses them: "a;b" in quotes becomes
        // a;b, while a value with a single quote keeps it.
        if (step.value.size() >= 2 && step.value.startsWith(u'"') && step.value.endsWith(u'"'))
            step.value = step.value.mid(1, step.value.size() - 2);
        steps.push_back(step);
    };
    for (const QChar c : answer) {
        if (c == u'"')
            quoted = !quoted;
        if (c == u';' && !quoted)
            finish();
        else
            current += c;
    }
    // The last step has no ';' after it, so it is finished here. Empty pieces, such as those from
    // ";;" or a trailing ';', are dropped by finish.
    finish();
    return steps;
}

}  // namespace

MailSettingsDialog::MailSettingsDialog(const DataState& state, platform::CredentialStore& store,
                                       platform::Ui& ui)
    : m_state(state), m_store(store), m_ui(ui) {
    const MailSettings s = LoadMailSettings(state);
    server = s.Server;
    // A port of 0 (the usual one) or -1 (unreadable) shows as an empty field. Pressing OK then
    // saves it as 0.
    port = s.Port > 0 ? QString::number(s.Port) : QString();
    security = s.Security;
    user = s.User;
    sender = s.SenderAddress;
    // m_oldKey is the credential entry of the server and user as loaded. ok() moves or removes the
    // password under it when these change.
    m_oldKey = MailPasswordKey(s);
    QString secret, error;
    // Any status but Found, a failing store included, counts as no password kept. The error text
    // is not used.
    m_passwordKept = m_store.read(m_oldKey, &secret, &error) == platform::SecretStatus::Found;
}

QStringList MailSettingsDialog::items() const {
    return {QStringLiteral("none"), QStringLiteral("starttls"), QStringLiteral("tls")};
}

bool MailSettingsDialog::ok() {
    const QString title = QStringLiteral("Mail Settings");
    MailSettings s;
    s.Server = server.trimmed();
    s.Security = security;
    s.User = user.trimmed();
    s.SenderAddress = sender.trimmed();
    bool portOk = true;
    // An empty port becomes 0, the usual port of the security. Text that is not a number becomes
    // -1 and is refused below.
    s.Port = port.trimmed().isEmpty() ? 0 : port.trimmed().toInt(&portOk);
    if (!portOk)
        s.Port = -1;

    // The server name must be non-empty and hold no blank and no '/'.
    if (s.Server.isEmpty() || s.Server.contains(u' ') || s.Server.contains(u'/')) {
        m_ui.message(QStringLiteral("Please enter the name of the mail (SMTP) server"), title);
        return false;
    }
    // 0 passes here as the usual port.
    if (s.Port < 0 || s.Port > 65535) {
        m_ui.message(QStringLiteral("The port must be a number from 1 to 65535, or empty for "
                                    "the usual port"),
                     title);
        return false;
    }
    if (!IsPlainMailAddress(s.SenderAddress)) {
        m_ui.message(QStringLiteral("Please enter the sender's email address, for example "
                                    "accounts@example.co.nz"),
                     title);
        return false;
    }

    // The password belongs to this server and user: keep it under their key.
    const QString key = MailPasswordKey(s);
    QString error;
    bool kept = true;
    // Forgetting, or having no user, removes the entries under both the old and the new key, and
    // the second removal is tried only if the first succeeded. A typed password is written under
    // the new key, and the old entry is removed once that write succeeded. With nothing typed and
    // a changed server or user, a kept password is copied to the new key and the old entry
    // removed, so it follows the settings.
    if (forgetPassword || s.User.isEmpty()) {
        kept = m_store.remove(m_oldKey, &error) && m_store.remove(key, &error);
    } else if (!typedPassword.isEmpty()) {
        kept = m_store.write(key, typedPassword, &error);
        if (kept && key != m_oldKey)
            m_store.remove(m_oldKey, &error);
    } else if (key != m_oldKey && m_passwordKept) {
        QString secret;
        if (m_store.read(m_oldKey, &secret, &error) == platform::SecretStatus::Found) {
            kept = m_store.write(key, secret, &error);
            if (kept)
                m_store.remove(m_oldKey, &error);
        }
    }
    if (!kept) {
        m_ui.message(QStringLiteral("The mail password could not be kept in the system's "
                                    "credential store: ") +
                         error,
                     title, platform::Icon::Exclamation);
        return false;
    }
    // The settings are saved only when the password step succeeded. The typed password is then
    // cleared from the field.
    SaveMailSettings(m_state, s);
    typedPassword.clear();
    m_accepted = true;
    return true;
}

platform::DialogOutcome MailSettingsDialog::applyAnswer(const QString& answer, QString* error) {
    using platform::DialogOutcome;
    // Only an answer that is "Cancel" as a whole, after trimming, cancels. A Cancel step among
    // other steps is refused as an unknown step.
    if (answer.trimmed() == QLatin1String("Cancel")) {
        cancel();
        return DialogOutcome::Rejected;
    }
    const std::vector<Step> steps = ParseSteps(answer);
    if (steps.empty()) {
        *error = QStringLiteral("the answer names no step");
        return DialogOutcome::Rejected;
    }
    // Check every step before doing any, so a refused answer changes nothing.
    const QStringList known = {QStringLiteral("server"),   QStringLiteral("port"),
                               QStringLiteral("security"), QStringLiteral("user"),
                               QStringLiteral("sender"),   QStringLiteral("password"),
                               QStringLiteral("ok")};
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (!known.contains(step.keyword)) {
            *error = QStringLiteral(
                         "unknown step \"%1\" (Server, Port, Security, User, Sender, "
                         "Password, OK)")
                         .arg(step.keyword);
            return DialogOutcome::Rejected;
        }
        // OK may only be the last step, so every field is set before ok() checks them.
        if (step.keyword == u"ok" && i + 1 != steps.size()) {
            *error = QStringLiteral("OK must be the last step");
            return DialogOutcome::Rejected;
        }
        if (step.keyword == u"security" && !ParseMailSecurity(step.value)) {
            *error = QStringLiteral("the security is none, starttls or tls");
            return DialogOutcome::Rejected;
        }
        // A password step must be "-" or "env:" followed by the name of an environment variable
        // that is set. The password text itself is never taken from the answer.
        if (step.keyword == u"password" && step.value != u"-" &&
            (!step.value.startsWith(QLatin1String("env:")) ||
             !qEnvironmentVariableIsSet(step.value.mid(4).toLocal8Bit().constData()))) {
            *error = QStringLiteral(
                "a password is given as env:NAME, naming an environment "
                "variable that is set, or as - to forget it");
            return DialogOutcome::Rejected;
        }
    }
    // Steps are applied in order, so a later step with the same keyword overrides an earlier one.
    for (const Step& step : steps) {
        const QString& k = step.keyword;
        if (k == u"server")
            server = step.value;
        else if (k == u"port")
            port = step.value;
        else if (k == u"security")
            security = *ParseMailSecurity(step.value);
        else if (k == u"user")
            user = step.value;
        else if (k == u"sender")
            sender = step.value;
        else if (k == u"password" && step.value == u"-")
            forgetPassword = true;
        else if (k == u"password")
            typedPassword = qEnvironmentVariable(step.value.mid(4).toLocal8Bit().constData());
        else if (k == u"ok")
            return ok() ? DialogOutcome::Accepted : DialogOutcome::StillOpen;
    }
    // Without OK the fields are changed but nothing is saved.
    return DialogOutcome::StillOpen;
}

}  // namespace qm
