#pragma once

#include <QString>

namespace qm {

// How the program reaches the company file. Filled from the settings file's six ODBC keys
// and edited in the data source dialog.
struct ConnectionSettings {
    QString Mode;         // "Direct" or "DSN"
    QString UserId;       // company file user
    QString Password;     // never written to the settings file
    QString DataFile;     // full path of the company file
    QString HostExePath;  // full path of the accounting program
    QString Driver;       // ODBC driver name as listed by the driver manager
};

}  // namespace qm
