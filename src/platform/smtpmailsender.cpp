/*
 * Builds and sends one SMTP message per send() call through libcurl, which Curl() loads and
 * resolves once, on first use, for the rest of the process. send() checks the addresses and the
 * attachment before touching the library, then sets the curl options, builds the recipient and
 * header lists, and assembles a MIME body of a text part plus an optional file part. The handle,
 * lists and MIME tree sit in unique_ptrs whose deleters call back through Curl(), so every early
 * return frees them. Every error text passes through WithoutSecret, and KeepServerRefusal adds the
 * server's last 4xx or 5xx line to a failure.
 */
#include "platform/smtpmailsender.h"

#include <curl/curl.h>
#include <QFileInfo>
#include <QLibrary>
#include <QUuid>
#include <cctype>
#include <memory>

namespace qm::platform {

namespace {

// libcurl is loaded when the first message is sent, not at every start of the program: with
// the libraries it needs it is a quarter of what the program would load before doing anything.
struct CurlApi {
    // Each pointer stays null until Curl() resolves it; send() uses them only when problem is
    // empty.
    CURLcode (*global_init)(long) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;
    curl_mime* (*mime_init)(CURL*) = nullptr;
    void (*mime_free)(curl_mime*) = nullptr;
    curl_mimepart* (*mime_addpart)(curl_mime*) = nullptr;
    CURLcode (*mime_data)(curl_mimepart*, const char*, size_t) = nullptr;
    CURLcode (*mime_filedata)(curl_mimepart*, const char*) = nullptr;
    CURLcode (*mime_filename)(curl_mimepart*, const char*) = nullptr;
    CURLcode (*mime_type)(curl_mimepart*, const char*) = nullptr;
    CURLcode (*mime_encoder)(curl_mimepart*, const char*) = nullptr;
    QString problem;  // why the library is not there; empty when it is
};

// The library, loaded and initialised on the first call. The library stays loaded.
const CurlApi& Curl() {
    // A static local is initialised once, even across threads, so the library is loaded at most
    // once; a failed load is kept too, and later calls get the same problem without retrying.
    static const CurlApi api = [] {
        CurlApi a;
        // Tries the name with major version 4 first, then the bare name; the QLibrary destructor
        // does not unload, so the resolved pointers stay valid after this object goes away.
        QLibrary library(QStringLiteral("curl"), 4);
        if (!library.load()) {
            library.setFileName(QStringLiteral("curl"));
            if (!library.load()) {
                a.problem = library.errorString();
                return a;
            }
        }
        bool complete = true;
        // Keeps resolving after a missing symbol, so problem names the last one missing.
        const auto resolve = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                library.resolve(name));
            if (!function) {
                complete = false;
                a.problem = QStringLiteral("libcurl has no ") + QLatin1String(name);
            }
        };
        resolve(a.global_init, "curl_global_init");
        resolve(a.easy_init, "curl_easy_init");
        resolve(a.easy_setopt, "curl_easy_setopt");
        resolve(a.easy_perform, "curl_easy_perform");
        resolve(a.easy_cleanup, "curl_easy_cleanup");
        resolve(a.easy_strerror, "curl_easy_strerror");
        resolve(a.slist_append, "curl_slist_append");
        resolve(a.slist_free_all, "curl_slist_free_all");
        resolve(a.mime_init, "curl_mime_init");
        resolve(a.mime_free, "curl_mime_free");
        resolve(a.mime_addpart, "curl_mime_addpart");
        resolve(a.mime_data, "curl_mime_data");
        resolve(a.mime_filedata, "curl_mime_filedata");
        resolve(a.mime_filename, "curl_mime_filename");
        resolve(a.mime_type, "curl_mime_type");
        resolve(a.mime_encoder, "curl_mime_encoder");
        // curl_global_init runs only when all sixteen functions resolved, and only once, inside
        // the static initialiser.
        if (complete && a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            a.problem = QStringLiteral("libcurl could not be initialised");
        return a;
    }();
    return api;
}

// The deleters only run on objects made after Curl() succeeded, so the table they call through is
// complete.
struct CurlDeleter {
    void operator()(CURL* curl) const { Curl().easy_cleanup(curl); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const { Curl().mime_free(mime); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
};

// Appends to a curl list, keeping ownership in `list`.
bool Append(std::unique_ptr<curl_slist, ListDeleter>& list, const QByteArray& item) {
    // The head returned can be the pointer already held, so release() comes first; otherwise
    // reset() would free the list it just got back.
    curl_slist* grown = Curl().slist_append(list.get(), item.constData());
    if (!grown)
        return false;
    (void)list.release();
    list.reset(grown);
    return true;
}

QString WithoutSecret(QString text, const QString& secret) {
    // An empty secret is skipped: replacing an empty string would put the mask between every
    // character.
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("********"));
    return text;
}

}  // namespace

// CRLF is turned into one blank before lone CR and LF, so "a\r\nb" gives "a b". Tab counts as
// ASCII, DEL (0x7F) does not. For example "Café" becomes "=?UTF-8?B?Q2Fmw6k=?=".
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
    // Server replies come in as CURLINFO_HEADER_IN; commands and data the program sends are
    // ignored. The callback must return 0.
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto* refusal = static_cast<QByteArray*>(user);
    // One call may carry several lines; each refusal overwrites the last, so "535 Authentication
    // failed" is kept and a later "250 OK" is not.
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
    // A bare IPv6 address such as "::1" becomes "[::1]" so its colons are not read as the port
    // separator; a host already in brackets is left alone.
    if (host.contains(u':') && !host.startsWith(u'['))
        host = u'[' + host + u']';  // IPv6
    // Only Tls uses smtps; STARTTLS and None both use smtp, and CURLOPT_USE_SSL decides whether to
    // upgrade.
    const QString scheme =
        m_settings.Security == MailSecurity::Tls ? QStringLiteral("smtps") : QStringLiteral("smtp");
    return scheme + QStringLiteral("://") + host + u':' +
           QString::number(m_settings.effectivePort());
}

MailResult SmtpMailSender::send(const MailMessage& message) {
    MailResult result;
    // Returns a copy of result; the password is masked in every error text, including addresses
    // echoed back.
    auto fail = [&](const QString& why) {
        result.ok = false;
        result.error = WithoutSecret(why, m_password);
        return result;
    };

    // These checks run before the library is loaded, so a bad address is reported even where
    // libcurl is missing.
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

    const CurlApi& api = Curl();
    if (!api.problem.isEmpty())
        return fail(QStringLiteral("The mail transport could not be started: ") + api.problem);
    std::unique_ptr<CURL, CurlDeleter> curl(api.easy_init());
    if (!curl)
        return fail(QStringLiteral("The mail transport could not be started"));
    CURL* c = curl.get();
    // Zeroed so it reads as empty when curl writes no detail; it must live until easy_perform
    // returns.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    const QByteArray url = this->url().toUtf8();
    const QByteArray user = m_settings.User.toUtf8();
    const QByteArray password = m_password.toUtf8();
    // MAIL FROM and RCPT TO take the address in angle brackets. These byte arrays are kept until
    // send() returns because curl is handed their pointers.
    const QByteArray from = '<' + message.from.toUtf8() + '>';
    const QByteArray to = '<' + message.to.toUtf8() + '>';

    api.easy_setopt(c, CURLOPT_URL, url.constData());
    api.easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    QByteArray refusal;
    api.easy_setopt(c, CURLOPT_DEBUGFUNCTION, &KeepServerRefusal);
    api.easy_setopt(c, CURLOPT_DEBUGDATA, &refusal);
    // Verbose mode is what makes curl call the debug function; with one set, nothing is written to
    // stderr.
    api.easy_setopt(c, CURLOPT_VERBOSE, 1L);
    // Keeps curl from using signals for its timeouts, which matters when other threads run.
    api.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(m_connectTimeout));
    api.easy_setopt(c, CURLOPT_TIMEOUT, long(m_totalTimeout));
    // CURLUSESSL_ALL makes the transfer fail when STARTTLS cannot be done, rather than going on in
    // plain text.
    api.easy_setopt(
        c, CURLOPT_USE_SSL,
        m_settings.Security == MailSecurity::None ? long(CURLUSESSL_NONE) : long(CURLUSESSL_ALL));
    // Declared outside the if so its buffer lasts through easy_perform.
    const QByteArray caFile = QFile::encodeName(m_caFile);
    if (!m_caFile.isEmpty())
        api.easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    // Without a user no login is tried and the password is never given to curl.
    if (!m_settings.User.isEmpty()) {
        api.easy_setopt(c, CURLOPT_USERNAME, user.constData());
        api.easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    api.easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    // Declared after the handle, so it is freed before easy_cleanup runs.
    std::unique_ptr<curl_slist, ListDeleter> recipients;
    if (!Append(recipients, to))
        return fail(QStringLiteral("Out of memory"));
    api.easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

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
    // With a MIME body, curl sends this list as the message's header lines.
    api.easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, MimeDeleter> mime(api.mime_init(c));
    curl_mimepart* text = api.mime_addpart(mime.get());
    const QByteArray body = message.body.toUtf8();
    // Quoted-printable keeps the UTF-8 body safe on servers that take only 7-bit lines.
    api.mime_data(text, body.constData(), size_t(body.size()));
    api.mime_type(text, "text/plain; charset=UTF-8");
    api.mime_encoder(text, "quoted-printable");
    const QByteArray attachmentPath = QFile::encodeName(message.attachmentPath);
    if (!message.attachmentPath.isEmpty()) {
        curl_mimepart* file = api.mime_addpart(mime.get());
        // The file is checked again here because it may have changed since the check before
        // loading the library.
        if (api.mime_filedata(file, attachmentPath.constData()) != CURLE_OK)
            return fail(QStringLiteral("The file to attach cannot be read: ") +
                        message.attachmentPath);
        const QByteArray fileName = MailHeaderValue(QFileInfo(message.attachmentPath).fileName());
        api.mime_filename(file, fileName.constData());
        api.mime_type(file, "application/octet-stream");
        api.mime_encoder(file, "base64");
    }
    api.easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    // Connects, logs in, sends and quits in one blocking call, bounded by the two timeouts.
    const CURLcode code = api.easy_perform(c);
    if (code != CURLE_OK) {
        QString why = QString::fromUtf8(api.easy_strerror(code));
        const QString detail = QString::fromUtf8(errorBuffer).trimmed();
        // curl's short reason and its error buffer often say the same thing, so the buffer is
        // added only when it differs, giving for example "Login denied (details), the server
        // replied: 535 ...".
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
