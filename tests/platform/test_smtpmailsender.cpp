#include "fakes/smtpserver.h"
#include "platform/smtpmailsender.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace qm::platform {
namespace {

const QString Password = QStringLiteral("Tr0ub4dor&3-secret");
// In UTC, so the Date header reads the same in every time zone.
const QDateTime Moment(QDate(2026, 12, 5), QTime(9, 4, 34), Qt::UTC);

using qm::testing::FreePort;
using qm::testing::ReadFile;
using qm::testing::SmtpServer;


// Only the server, port, security mode and sender are set. There is no user, so the plain tests
// never try to log in.
MailSettings PlainSettings(int port) {
    MailSettings s;
    s.Server = QStringLiteral("127.0.0.1");
    s.Port = port;
    s.Security = MailSecurity::None;
    s.SenderAddress = QStringLiteral("accounts@quillmere.example");
    return s;
}

// The attachment path is passed in so that tests can point it at a file that does not exist.
MailMessage XmlMessage(const QString& attachment) {
    MailMessage m;
    m.from = QStringLiteral("accounts@quillmere.example");
    m.to = QStringLiteral("orders@freshfoods.example");
    m.subject = QStringLiteral("Invoices for Fresh Foods");
    m.body = QStringLiteral("XML file attached");
    m.attachmentPath = attachment;
    return m;
}

class SmtpMailSenderTest : public ::testing::Test {
protected:
    // A failed ASSERT here stops the test before its body runs, so no test ever sends with a
    // missing attachment.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The reviewed invoice document: CR LF line ends that must arrive unchanged.
        m_attachment = m_dir.filePath(QStringLiteral("INV_TEST_20261205T090434.XML"));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(QUILLMERE_TEST_DATA "/invoices/data/invoices150_small.xml"),
                        m_attachment));
        // These are the bytes as they sit on disk before sending. The tests compare the server's
        // saved copy against them byte for byte, so any change to the line ends would show up.
        m_bytes = ReadFile(m_attachment);
        ASSERT_FALSE(m_bytes.isEmpty());
    }

    QTemporaryDir m_dir;
    QString m_attachment;
    QByteArray m_bytes;
    // The fixed time makes the Date header predictable.
    FixedClock m_clock{Moment};
};

TEST_F(SmtpMailSenderTest, DeliversRecipientSubjectBodyAndAttachmentToARealServer) {
    SmtpServer server;
    ASSERT_TRUE(server.ready()) << "aiosmtpd did not start";
    SmtpMailSender sender(PlainSettings(server.port()), QString(), m_clock);
    const MailResult result = sender.send(XmlMessage(m_attachment));
    ASSERT_TRUE(result.ok) << result.error.toStdString();

    // Messages are numbered from 1, so this reads the only message sent.
    const QJsonObject m = server.message(1);
    ASSERT_FALSE(m.isEmpty());
    EXPECT_EQ(m[u"mail_from"].toString(), QStringLiteral("accounts@quillmere.example"));
    EXPECT_EQ(m[u"rcpt_tos"].toArray(), QJsonArray{QStringLiteral("orders@freshfoods.example")});
    const QJsonObject headers = m[u"headers"].toObject();
    EXPECT_EQ(headers[u"To"].toString().toStdString(), "orders@freshfoods.example");
    EXPECT_EQ(headers[u"From"].toString().toStdString(), "accounts@quillmere.example");
    EXPECT_EQ(headers[u"Subject"].toString(), QStringLiteral("Invoices for Fresh Foods"));
    // The expected zone offset is +0000 because Moment is in UTC.
    EXPECT_EQ(headers[u"Date"].toString(), QStringLiteral("Sat, 05 Dec 2026 09:04:34 +0000"));
    EXPECT_TRUE(headers[u"Message-ID"].toString().endsWith(QStringLiteral("@quillmere.example>")))
        << headers[u"Message-ID"].toString().toStdString();
    // Trimmed, since the body can arrive with a trailing line end.
    EXPECT_EQ(m[u"body"].toString().trimmed(), QStringLiteral("XML file attached"));

    const QJsonArray attachments = m[u"attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject attachment = attachments[0].toObject();
    EXPECT_EQ(attachment[u"filename"].toString(), QStringLiteral("INV_TEST_20261205T090434.XML"));
    // The server saved the decoded attachment to a file, and its bytes must equal the original's.
    EXPECT_EQ(ReadFile(attachment[u"path"].toString()), m_bytes);
}

TEST_F(SmtpMailSenderTest, HeadersStayOneLineAndCarryTextBeyondAscii) {
    SmtpServer server;
    ASSERT_TRUE(server.ready()) << "aiosmtpd did not start";
    SmtpMailSender sender(PlainSettings(server.port()), QString(), m_clock);
    MailMessage message = XmlMessage(m_attachment);
    // The CR LF tries to start a second header line. The é checks that a non-ASCII subject still
    // goes through.
    message.subject = QStringLiteral("Caf\u00e9 invoices\r\nBcc: someone@else.example");
    ASSERT_TRUE(sender.send(message).ok);

    const QJsonObject m = server.message(1);
    // The recipient list still has only the To address, so the injected Bcc added no envelope
    // recipient.
    EXPECT_EQ(m[u"rcpt_tos"].toArray(), QJsonArray{QStringLiteral("orders@freshfoods.example")});
    const QJsonObject headers = m[u"headers"].toObject();
    EXPECT_FALSE(headers.contains(QStringLiteral("Bcc")));
    // The line break became a space, so the would-be Bcc header is only part of the subject text.
    EXPECT_EQ(headers[u"Subject"].toString(),
              QStringLiteral("Caf\u00e9 invoices Bcc: someone@else.example"));
}

// A certificate for 127.0.0.1 that is its own authority, made with the openssl tool.
struct TestCertificate {
    // Declared before cert and key, so it is already built when their initialisers call filePath.
    QTemporaryDir dir;
    QString cert = dir.filePath(QStringLiteral("cert.pem"));
    QString key = dir.filePath(QStringLiteral("key.pem"));
    bool made = false;

    TestCertificate() {
        QProcess openssl;
        openssl.start(
            QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
             QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
             QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
             QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
             QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // Stays false if openssl is missing, fails, or does not finish within 60000 ms.
        made = openssl.waitForFinished(60000) && openssl.exitCode() == 0 && QFile::exists(cert);
    }
};

TEST_F(SmtpMailSenderTest, DeliversOverStartTlsAndTls) {
    TestCertificate certificate;
    ASSERT_TRUE(certificate.made);
    // --tlscert gives the server STARTTLS on a plain connection, while --smtpscert makes it speak
    // TLS from the first byte. The two cover the two secure modes.
    const std::pair<MailSecurity, QStringList> servers[] = {
        {MailSecurity::StartTls,
         {QStringLiteral("--tlscert"), certificate.cert, QStringLiteral("--tlskey"),
          certificate.key}},
        {MailSecurity::Tls,
         {QStringLiteral("--smtpscert"), certificate.cert, QStringLiteral("--smtpskey"),
          certificate.key}},
    };
    for (const auto& [security, arguments] : servers) {
        // Labels any failure with the mode in use, since both modes run in one test.
        SCOPED_TRACE(MailSecurityText(security).toStdString());
        SmtpServer server(arguments);
        ASSERT_TRUE(server.ready()) << "aiosmtpd did not start";
        MailSettings settings = PlainSettings(server.port());
        settings.Security = security;
        SmtpMailSender sender(settings, QString(), m_clock);
        // Trusts the self-signed certificate so the handshake can succeed.
        sender.setCertificateAuthorities(certificate.cert);
        const MailResult result = sender.send(XmlMessage(m_attachment));
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        const QJsonArray attachments = server.message(1)[u"attachments"].toArray();
        ASSERT_EQ(attachments.size(), 1);
        EXPECT_EQ(ReadFile(attachments[0].toObject()[u"path"].toString()), m_bytes);
    }
}

TEST_F(SmtpMailSenderTest, UntrustedServerCertificateIsRefused) {
    TestCertificate certificate;
    ASSERT_TRUE(certificate.made);
    SmtpServer server({QStringLiteral("--smtpscert"), certificate.cert,
                       QStringLiteral("--smtpskey"), certificate.key});
    ASSERT_TRUE(server.ready()) << "aiosmtpd did not start";
    MailSettings settings = PlainSettings(server.port());
    settings.Security = MailSecurity::Tls;
    settings.User = QStringLiteral("quill");
    // No extra authorities are set, so only the system's store is used, and it does not hold the
    // test certificate. The user and password are set so the test can check the error never
    // repeats the password.
    SmtpMailSender sender(settings, Password, m_clock);  // the system's authorities only
    const MailResult result = sender.send(XmlMessage(m_attachment));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.contains(Password)) << result.error.toStdString();
    // Gives the server time to store a message, if one were sent, before the count is read.
    QThread::msleep(200);
    EXPECT_EQ(server.messageCount(), 0);
}

TEST_F(SmtpMailSenderTest, RequiredStartTlsIsNeverSkipped) {
    // Started without certificate arguments, so the sender must fail rather than carry on over
    // plain text.
    SmtpServer server;  // offers no STARTTLS
    ASSERT_TRUE(server.ready()) << "aiosmtpd did not start";
    MailSettings settings = PlainSettings(server.port());
    settings.Security = MailSecurity::StartTls;
    settings.User = QStringLiteral("quill");
    SmtpMailSender sender(settings, Password, m_clock);
    const MailResult result = sender.send(XmlMessage(m_attachment));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_FALSE(result.error.contains(Password)) << result.error.toStdString();
    QThread::msleep(200);
    EXPECT_EQ(server.messageCount(), 0);
}

TEST_F(SmtpMailSenderTest, NothingListeningGivesAnErrorWithoutThePassword) {
    // FreePort gives a port with nothing listening, so every mode fails at connect.
    const int port = FreePort();
    for (const MailSecurity security :
         {MailSecurity::None, MailSecurity::StartTls, MailSecurity::Tls}) {
        MailSettings settings = PlainSettings(port);
        settings.Security = security;
        settings.User = QStringLiteral("quill");
        SmtpMailSender sender(settings, Password, m_clock);
        // Short timeouts keep the three failing attempts quick.
        sender.setTimeouts(5, 10);
        const MailResult result = sender.send(XmlMessage(m_attachment));
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.startsWith(QStringLiteral("Sending the email through smtp")))
            << result.error.toStdString();
        // The error names the host and port that were tried.
        EXPECT_TRUE(result.error.contains(QStringLiteral("127.0.0.1:%1").arg(port)));
        EXPECT_FALSE(result.error.contains(Password)) << result.error.toStdString();
    }
}

TEST_F(SmtpMailSenderTest, RefusesBeforeConnectingWhenTheMessageCannotBeSent) {
    // Nothing listens on this port either. The errors checked below come from checks made before
    // any connection.
    SmtpMailSender sender(PlainSettings(FreePort()), Password, m_clock);
    MailMessage missing = XmlMessage(m_dir.filePath(QStringLiteral("gone.XML")));
    MailResult result = sender.send(missing);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("The file to attach cannot be read: ")));

    MailMessage injected = XmlMessage(m_attachment);
    // The CR LF would add a second RCPT TO command if it reached the server. The sender must
    // reject the address instead.
    injected.to = QStringLiteral("orders@freshfoods.example>\r\nRCPT TO:<x@y.example");
    result = sender.send(injected);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("The recipient's address")));
}

// No port is set at first, so the default port follows the mode: 587 for STARTTLS and 465 for TLS.
// An IPv6 host is put in brackets so that its colons are not read as the port separator.
TEST(SmtpMailSenderUrl, SchemeAndPortFollowTheSecurity) {
    FixedClock clock(Moment);
    MailSettings s;
    s.Server = QStringLiteral("smtp.example.net");
    s.Security = MailSecurity::StartTls;
    EXPECT_EQ(SmtpMailSender(s, {}, clock).url(), QStringLiteral("smtp://smtp.example.net:587"));
    s.Security = MailSecurity::Tls;
    EXPECT_EQ(SmtpMailSender(s, {}, clock).url(), QStringLiteral("smtps://smtp.example.net:465"));
    s.Security = MailSecurity::None;
    s.Port = 2525;
    s.Server = QStringLiteral("::1");
    EXPECT_EQ(SmtpMailSender(s, {}, clock).url(), QStringLiteral("smtp://[::1]:2525"));
}

TEST(MailHeaderValue, OneLineAsciiOrEncodedWord) {
    // Plain ASCII passes through unchanged.
    EXPECT_EQ(MailHeaderValue(QStringLiteral("Invoices")), QByteArray("Invoices"));
    // Both CR LF and a lone LF become one space each.
    EXPECT_EQ(MailHeaderValue(QStringLiteral("a\r\nb\nc")), QByteArray("a b c"));
    // A non-ASCII value becomes a UTF-8 Base64 encoded word.
    EXPECT_EQ(MailHeaderValue(QStringLiteral("Caf\u00e9")), QByteArray("=?UTF-8?B?Q2Fmw6k=?="));
}

}  // namespace
}  // namespace qm::platform
