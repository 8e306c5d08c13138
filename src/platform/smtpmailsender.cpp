#include "platform/smtpmailsender.h"

#include <curl/curl.h>
#include <QFileInfo>
#include <QUuid>
#include <cctype>
#include <memory>
#include <mutex>

namespace qm::platform {

namespace {

void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Appends to a curl list, keeping ownership in `list`.
bool Append(std::unique_ptr<curl_slist, ListDeleter>& list, const QByteArray& item) {
    curl_slist* grown = curl_slist_append(list.get(), item.constData());
    if (!grown)
        return false;
    (void)list.release();
    list.reset(grown);
    return true;
}

QString WithoutSecret(QString text, const QString& secret) {
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("********"));
    return text;
}

}  // namespace

QByteArray MailHeaderValue(const QString& value) {
    QString single = value;
    single.replace(QLatin1String("\r\n"), QLatin1String(" "));
    single.replace(u'\r', u' ');
    single.replace(u'\n', u' ');
    bool ascii = true;
    for (const QChar c : std::as_const(single))
        if (c.unicode() > 0x7E || (c.unicode() < 0x20 && c != u'\t'))
            ascii = false;
    if (ascii)
        return single.toLatin1();
    return "=?UTF-8?B?" + single.toUtf8().toBase64() + "?=";
}

namespace {

// Keeps the last refusal (a 4xx or 5xx reply line) the server sent, to name it when sending
// fails. Only what the server says is looked at; nothing the program sends is kept.
int KeepServerRefusal(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto* refusal = static_cast<QByteArray*>(user);
    for (const QByteArray& line : QByteArray(data, qsizetype(size)).split('\n')) {
        const QByteArray text = line.trimmed();
        if (text.size() >= 3 && (text[0] == '4' || text[0] == '5') &&
            std::isdigit(static_cast<unsigned char>(text[1])) &&
            std::isdigit(static_cast<unsigned char>(text[2])))
            *refusal = text;
    }
    return 0;
}

}  // namespace

SmtpMailSender::SmtpMailSender(MailSettings settings, QString password, const Clock& clock)
    : m_settings(std::move(settings)), m_password(std::move(password)), m_clock(clock) {}

void SmtpMailSender::setTimeouts(int connectSeconds, int totalSeconds) {
    m_connectTimeout = connectSeconds;
    m_totalTimeout = totalSeconds;
}

QString SmtpMailSender::url() const {
    QString host = m_settings.Server;
    if (host.contains(u':') && !host.startsWith(u'['))
        host = u'[' + host + u']';  // IPv6
    const QString scheme =
        m_settings.Security == MailSecurity::Tls ? QStringLiteral("smtps") : QStringLiteral("smtp");
    return scheme + QStringLiteral("://") + host + u':' +
           QString::number(m_settings.effectivePort());
}

MailResult SmtpMailSender::send(const MailMessage& message) {
    MailResult result;
    auto fail = [&](const QString& why) {
        result.ok = false;
        result.error = WithoutSecret(why, m_password);
        return result;
    };

    if (!IsPlainMailAddress(message.from))
        return fail(QStringLiteral("The sender's address \"") + message.from +
                    QStringLiteral("\" is not a plain email address"));
    if (!IsPlainMailAddress(message.to))
        return fail(QStringLiteral("The recipient's address \"") + message.to +
                    QStringLiteral("\" is not a plain email address"));
    if (!message.attachmentPath.isEmpty()) {
        const QFileInfo file(message.attachmentPath);
        if (!file.isFile() || !file.isReadable())
            return fail(QStringLiteral("The file to attach cannot be read: ") +
                        message.attachmentPath);
    }

    InitialiseCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return fail(QStringLiteral("The mail transport could not be started"));
    CURL* c = curl.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};

    const QByteArray url = this->url().toUtf8();
    const QByteArray user = m_settings.User.toUtf8();
    const QByteArray password = m_password.toUtf8();
    const QByteArray from = '<' + message.from.toUtf8() + '>';
    const QByteArray to = '<' + message.to.toUtf8() + '>';

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    QByteArray refusal;
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &KeepServerRefusal);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &refusal);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(m_connectTimeout));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(m_totalTimeout));
    curl_easy_setopt(
        c, CURLOPT_USE_SSL,
        m_settings.Security == MailSecurity::None ? long(CURLUSESSL_NONE) : long(CURLUSESSL_ALL));
    const QByteArray caFile = QFile::encodeName(m_caFile);
    if (!m_caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    if (!m_settings.User.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    std::unique_ptr<curl_slist, ListDeleter> recipients;
    if (!Append(recipients, to))
        return fail(QStringLiteral("Out of memory"));
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

    const QDateTime now = m_clock.now();
    const QString domain = message.from.mid(message.from.indexOf(u'@') + 1);
    std::unique_ptr<curl_slist, ListDeleter> headers;
    const QByteArray headerLines[] = {
        "Date: " + now.toString(Qt::RFC2822Date).toLatin1(),
        "From: " + message.from.toUtf8(),
        "To: " + message.to.toUtf8(),
        "Subject: " + MailHeaderValue(message.subject),
        "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
            MailHeaderValue(domain) + '>',
    };
    for (const QByteArray& line : headerLines)
        if (!Append(headers, line))
            return fail(QStringLiteral("Out of memory"));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    const QByteArray body = message.body.toUtf8();
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    const QByteArray attachmentPath = QFile::encodeName(message.attachmentPath);
    if (!message.attachmentPath.isEmpty()) {
        curl_mimepart* file = curl_mime_addpart(mime.get());
        if (curl_mime_filedata(file, attachmentPath.constData()) != CURLE_OK)
            return fail(QStringLiteral("The file to attach cannot be read: ") +
                        message.attachmentPath);
        const QByteArray fileName = MailHeaderValue(QFileInfo(message.attachmentPath).fileName());
        curl_mime_filename(file, fileName.constData());
        curl_mime_type(file, "application/octet-stream");
        curl_mime_encoder(file, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) {
        QString why = QString::fromUtf8(curl_easy_strerror(code));
        const QString detail = QString::fromUtf8(errorBuffer).trimmed();
        if (!detail.isEmpty() && detail != why)
            why += QStringLiteral(" (") + detail + u')';
        if (!refusal.isEmpty())
            why += QStringLiteral(", the server replied: ") + QString::fromUtf8(refusal);
        return fail(QStringLiteral("Sending the email through ") + this->url() +
                    QStringLiteral(" failed: ") + why);
    }
    result.ok = true;
    return result;
}

}  // namespace qm::platform
