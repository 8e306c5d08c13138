#pragma once

#include "platform/ui.h"

#include <QString>
#include <QStringList>

namespace qm {

struct CompanyFileState;
class CompanyFile;

// The logic of the "MYOB Connection" dialog (window name "DataSource"): the company file, the
// accounting program, the ODBC driver and the company file user. It edits a copy of the
// connection settings in its fields; Test Connection and Close put them into
// CompanyFileState::connection and reconnect. The values reach the settings file only on Exit.
//
// Scripted answer: steps separated by ";", applied in order, as a user would:
//   User <id>             types into "User ID" (nothing after the word: empty)
//   Password env:<NAME>   types the password held in environment variable NAME (a password is
//                         never written in an answers file or transcript)
//   Driver <name>         picks the entry of the driver list
//   Product <path>        types into "Product"
//   Datafile <path>       types into "Datafile"
//   BrowseData            the Datafile "Browse" button (the open chooser takes the next line)
//   BrowseProduct         the Product "Browse" button
//   Test                  "Test Connection" (its messages take the next lines)
//   Close                 "Close"; must be the last step
// A value may be written in double quotes to keep ";" or blanks. Without Close the dialog
// stays open and takes the next answer line. Example:
//   DataSource: Datafile /srv/co.db; User Administrator; Driver MYOB Sample Company File (SQLite3);
//   Close
class DataSourceDialog : public platform::DialogModel {
public:
    DataSourceDialog(CompanyFileState& state, CompanyFile& file, platform::Ui& ui);

    // Fills the fields from the connection settings and the installed drivers whose name
    // begins with "MYO". With none installed: the "No ODBC drivers found" message, DataFile
    // cleared and Test Connection disabled.
    void load();

    QString windowName() const override { return QStringLiteral("DataSource"); }
    QString title() const override { return QStringLiteral("MYOB Connection"); }
    QStringList items() const override { return m_drivers; }
    platform::DialogOutcome applyAnswer(const QString& answer, QString* error) override;
    void cancel() override {}

    // The buttons. close() returns false when the dialog stays open.
    void browseDataFile();
    void browseProduct();
    void testConnection();
    bool close();

    // The fields, as the window shows them.
    QString userId;    // txtUID
    QString password;  // txtPWD
    QString product;   // txtProduct
    QString dataFile;  // txtDatabase
    const QStringList& drivers() const { return m_drivers; }
    int driverIndex() const { return m_driverIndex; }  // cboDrivers; -1: none
    bool selectDriver(const QString& name);
    QString companyNameLabel() const { return m_companyName; }  // LblName
    QString fileNameLabel() const { return m_fileName; }        // LblFile
    bool testEnabled() const { return m_testEnabled; }          // CmdTest
    // "Product", its Browse button and the driver list.
    bool detailsEnabled() const { return m_detailsEnabled; }

    // The user declined the date format change while the company file was read: the program
    // ends at once.
    bool endProgramRequested() const { return m_endProgram; }

    static QString DataFileFilter();
    static QString ProductFilter();

private:
    bool refuseMyox();
    void collect();
    void reconnect();
    std::optional<QString> browse(const QString& current, const QString& filter);

    CompanyFileState& m_state;
    CompanyFile& m_file;
    platform::Ui& m_ui;
    QStringList m_drivers;
    int m_driverIndex = -1;
    QString m_companyName;
    QString m_fileName;
    bool m_testEnabled = true;
    bool m_detailsEnabled = true;
    bool m_endProgram = false;
};

// Opens the dialog modally (load, then the window or the scripted answer).
// Returns false when the program must end (the date format change was declined).
bool RunDataSourceDialog(CompanyFileState& state, CompanyFile& file, platform::Ui& ui);

}  // namespace qm
