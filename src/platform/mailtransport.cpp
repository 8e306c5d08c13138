/*
 * Maps mail security kinds to their settings text, back again and to their usual ports, and
 * screens addresses before they reach mail headers.
 */
#include "platform/mailtransport.h"

namespace qm::platform {

QString MailSecurityText(MailSecurity security) {
    switch (security) {
        case MailSecurity::None:
            return QStringLiteral("none");
        case MailSecurity::StartTls:
            return QStringLiteral("starttls");
        case MailSecurity::Tls:
            return QStringLiteral("tls");
    }
    return {};
}

std::optional<MailSecurity> ParseMailSecurity(const QString& text) {
    // Surrounding blanks and letter case are ignored: " StartTLS " gives StartTls.
    const QString t = text.trimmed().toLower();
    if (t == u"none")
        return MailSecurity::None;
    if (t == u"starttls")
        return MailSecurity::StartTls;
    if (t == u"tls")
        return MailSecurity::Tls;
    return std::nullopt;
}

int DefaultMailPort(MailSecurity security) {
    switch (security) {
        case MailSecurity::None:
            return 25;
        case MailSecurity::StartTls:
            return 587;
        case MailSecurity::Tls:
            return 465;
    }
    return 25;
}

bool IsPlainMailAddress(const QString& address) {
    const qsizetype at = address.indexOf(u'@');
    // Exactly one "@" with something on each side: "a@b" passes; "@b", "a@" and "a@b@c" fail.
    if (at <= 0 || at != address.lastIndexOf(u'@') || at == address.size() - 1)
        return false;
    for (const QChar c : address)
        if (c.unicode() < 0x21 || c.unicode() == 0x7F || QStringView(u"<>,;\"()[]\\").contains(c))
            return false;
    return true;
}

}  // namespace qm::platform
