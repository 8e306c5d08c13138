#pragma once

#include "connection/companyinfo.h"
#include "connection/connectionsettings.h"
#include "loaders/tables.h"
#include "shell/settings.h"

#include <QString>
#include <array>

namespace qm {

// Everything the program holds for the whole of one program run: settings, connection
// details, company file information, run state and the loaded tables. One instance is
// made at start-up and passed by reference; tests build their own.
struct AppState {
    Settings settings;
    ConnectionSettings connection;
    CompanyFileInfo company;
    LoadedTables tables;  // custom lists, cards and items read from the company file

    QString AppFolder;   // folder of the executable, no trailing separator
    QString DataFolder;  // folder of "Quillmere.ini", no trailing separator
    // Per-user settings store (window position, mail transport, date-format choice).
    // Empty: the platform's own per-user store; otherwise an INI file at this path.
    QString UserStorePath;

    std::array<QString, 13> ShortMonthName;  // 1..12
    std::array<QString, 13> LongMonthName;   // 1..12
    std::array<int, 13> DaysInMonth{};       // 1..12, February always 28

    int ExcelVersion = 2003;
    QString ReportCode;  // "GRST" or "INV" while a run is going
    QString DateOrder;   // "DMY" or "MDY" once the company file information is read
    bool Connected = false;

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
};

}  // namespace qm
