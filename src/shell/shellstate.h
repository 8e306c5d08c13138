#pragma once

#include "shell/connectionsettings.h"
#include "shell/outputrecords.h"
#include "shell/settings.h"

#include <QString>
#include <QStringList>
#include <array>

namespace qm {

// The layouts of the statement workbook: the plain list of invoices, or the whole statement.
enum class WorkbookLayout { Basic, Full };

// The program-wide foundation of one program run: the settings file's record and connection
// keys, the folders, the month tables and the output state. The layers above add the company
// file, then the loaded tables, each deriving from the one below, so every function takes the
// smallest state it needs and the whole program run's state passes for any of them.
struct ShellState {
    Settings settings;
    ConnectionSettings connection;
    // The company file as a data source connection (DSN mode) names it: the data source's
    // entry and the file the driver says it opened. Like the data file of the settings, no
    // output may replace it. Empty in Direct mode.
    QStringList DataSourceFiles;

    QString AppFolder;   // folder of the executable, no trailing separator
    QString DataFolder;  // folder of "Quillmere.ini", no trailing separator
    // Per-user settings store (window position, mail transport, date-format choice).
    // Empty: the platform's own per-user store; otherwise an INI file at this path.
    QString UserStorePath;
    // The statement workbook's layout, read from the per-user store at start-up and stored
    // there by Preferences.
    WorkbookLayout StatementWorkbookLayout = WorkbookLayout::Basic;
    // Whether the windows' statement run e-mails each statement it writes to the group's head
    // office; read from the per-user store at start-up and stored there by Preferences.
    bool EmailStatements = false;

    std::array<QString, 13> ShortMonthName;  // 1..12
    std::array<QString, 13> LongMonthName;   // 1..12
    std::array<int, 13> DaysInMonth{};       // 1..12, February always 28

    int ExcelVersion = 2003;
    QString ReportCode;  // "GRST" or "INV" while a run is going
    QString DateOrder;   // "DMY" or "MDY" once the company file information is read

    // Output state of the program run, never saved.
    QString OutputKind;  // "EXCEL", "CSV", "XML" or empty
    QString OutputFolder;
    QString OutputFileName;
    bool OutputIsWorkbook = false;
    bool OutputIsXml = false;
    QString FieldSeparator;
    // Folder of the invoice run's XML document (ending in "/"), chosen in the output options.
    QString XmlFolder;
    // The printer chosen last in this program run (offered first next time), and the PDF file
    // when that was the "PDF file" pseudo-printer.
    QString PrinterName;
    QString PdfFileName;
    // The register the runs record their documents and e-mails in, and the run's totals.
    RunRecording Recording;
};

}  // namespace qm
