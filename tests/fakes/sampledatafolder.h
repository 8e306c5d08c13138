#pragma once

// A data folder whose settings point at a freshly generated sample company file, and the
// program run on it as a separate process: the base of the end-to-end tests.
#include "connection/sqlitefixture.h"
#include "samplecompany/samplecompany.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <initializer_list>
#include <utility>

namespace qm::testing {

struct Result {
    int status = -1;
    QString errors;
    QString transcript;
    QString output;  // standard output
};

class SampleDataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        data = dir.filePath(QStringLiteral("data"));
        company = dir.filePath(QStringLiteral("sample-company.db"));
        qm::SampleCompanyOptions options;
        options.today = QDate(2026, 3, 20);
        QString error;
        ASSERT_TRUE(qm::WriteSampleCompany(company, options, &error)) << error.toStdString();
        const QString driver = qm::testing::SqliteOdbcDriverName();
        ASSERT_FALSE(driver.isEmpty());
        ASSERT_EQ(command({QStringLiteral("settings")}).status, 0);
        setKeys({{"GroupBoxNbr", "1"},
                 {"GroupBoxText", "Group"},
                 {"StoreBoxNbr", "2"},
                 {"StoreBoxText", "Business Type"},
                 {"HeadOfficeText", "HEAD OFFICE"},
                 {"EANPrefixField", "Fld1"},
                 {"BarcodeField", "Fld1"},
                 {"ConversionField", "2"},
                 {"ODBCUserID", "Administrator"},
                 {"ODBCProduct", "/opt/myob/MYOBP.exe"},
                 {"StatementFormat", "1"}});
        setKey(QStringLiteral("ODBCDataFile"), company);
        setKey(QStringLiteral("ODBCDriver"), driver);
        // The company's dates are day first, as the program's date format setting says.
        QFile user(data + QStringLiteral("/user-settings.ini"));
        ASSERT_TRUE(user.open(QIODevice::Append));
        user.write("[DateFormat]\nShortDate=dd/MM/yyyy\n");
    }

    void setKeys(std::initializer_list<std::pair<const char*, const char*>> keys) {
        for (const auto& [key, value] : keys)
            setKey(QString::fromLatin1(key), QString::fromLatin1(value));
    }

    // Sends the program's mail to an SMTP server on 127.0.0.1 at `port`, without logging in.
    void useMailServer(int port) {
        QFile user(data + QStringLiteral("/user-settings.ini"));
        ASSERT_TRUE(user.open(QIODevice::Append));
        user.write(QStringLiteral("[Mail]\nServer=127.0.0.1\nPort=%1\nSecurity=none\n"
                                  "SenderAddress=accounts@kowhai.example\n")
                       .arg(port)
                       .toLatin1());
    }

    void setKey(const QString& key, const QString& value) {
        QFile file(data + QStringLiteral("/Quillmere.ini"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
        file.close();
        for (QString& line : lines)
            if (line.startsWith(key + QLatin1Char('=')))
                line = key + QLatin1Char('=') + value;
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join(QStringLiteral("\r\n")).toLatin1());
    }

    // The program run with the data folder and clock of the fixture; with answers, from an
    // answers file and with its transcript read back.
    Result command(QStringList arguments, const QString& answers = QString()) {
        QStringList args = {QStringLiteral("--data-folder"), data, QStringLiteral("--now"),
                            QStringLiteral("2026-03-20 10:00:00")};
        args << arguments;
        const QString transcript = dir.filePath(QStringLiteral("transcript.jsonl"));
        if (!answers.isNull()) {
            const QString path = dir.filePath(QStringLiteral("answers.txt"));
            QFile f(path);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(answers.toUtf8());
            f.close();
            args << QStringLiteral("--answers") << path << QStringLiteral("--transcript")
                 << transcript;
        }
        QProcess process;
        process.start(QStringLiteral(QUILLMERE_BINARY), args);
        process.waitForFinished(180000);
        Result r;
        r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.errors = QString::fromUtf8(process.readAllStandardError());
        r.output = QString::fromUtf8(process.readAllStandardOutput());
        QFile t(transcript);
        if (!answers.isNull() && t.open(QIODevice::ReadOnly))
            r.transcript = QString::fromUtf8(t.readAll());
        return r;
    }

    // A run answered from `before` (up to the printer choice) and `fromPrinter`. On a machine
    // without printers Printer Selection first says so; that notice is answered too.
    Result commandAtPrinter(const QStringList& run, const QString& before,
                            const QString& fromPrinter) {
        Result r = command(run, before + fromPrinter);
        if (r.status == 2 && r.transcript.contains(QLatin1String("Sorry, no printers available")))
            r = command(run, before + QStringLiteral("Message: OK\n") + fromPrinter);
        return r;
    }

    QTemporaryDir dir;
    QString data;     // the data folder
    QString company;  // the sample company file
};

}  // namespace qm::testing
