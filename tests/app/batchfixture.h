#pragma once

// The command-line runs on a sample data folder: the programs that read their files back.
#include "fakes/sampledatafolder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace qm::testing {

class BatchCommandTest : public SampleDataFolderTest {
protected:
    void SetUp() override {
        SampleDataFolderTest::SetUp();
        setKeys({{"StatementOutput", "Printer"},
                 {"StatementFormat", "4"},
                 {"DateFromKeys", "False"},
                 {"XMLRunMode", "Test"},
                 {"SendEmail", "False"}});
        out = dir.filePath(QStringLiteral("out"));
    }

    // The program run with the data folder and clock of the fixture, standard output kept.
    Result batch(const QStringList& arguments, QString* standardOutput = nullptr) {
        Result r = command(arguments);
        if (standardOutput)
            *standardOutput = r.output;
        return r;
    }

    // "run statements" answered from `before` (up to the printer choice) and `fromPrinter`.
    Result windowsStatements(const QString& before, const QString& fromPrinter) {
        return commandAtPrinter({QStringLiteral("run"), QStringLiteral("statements")}, before,
                                fromPrinter);
    }

    QJsonArray history() {
        QString output;
        const Result r = batch({QStringLiteral("history"), QStringLiteral("--json")}, &output);
        EXPECT_EQ(r.status, 0) << r.errors.toStdString();
        return QJsonDocument::fromJson(output.toUtf8()).array();
    }

    // Runs SQL on the sample company file (a test's own change to the company's data).
    void changeCompany(const QString& sql) {
        QProcess process;
        process.start(QStringLiteral("sqlite3"), {company, sql});
        process.waitForFinished(30000);
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    static QString pdfText(const QString& path) {
        QProcess process;
        process.start(QStringLiteral("pdftotext"),
                      {QStringLiteral("-layout"), path, QStringLiteral("-")});
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString out;  // the output folder of a run
};

}  // namespace qm::testing
