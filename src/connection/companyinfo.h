#pragma once

#include "shell/money.h"

#include <QString>
#include <array>

namespace qm {

struct TaxCodeEntry {
    qint32 TaxCodeID = 0;
    QString TaxCode;
    qint32 TaxCollectedAccountID = 0;
    qint32 TaxPaidAccountID = 0;
    Money TaxPercentageRate;
};

// The company file's own description, read right after every connection.
struct CompanyFileInfo {
    QString CompanyName;
    int CurrentFinancialYear = 0;
    QString Phone;
    QString FaxNumber;
    QString Email;
    std::array<QString, 7> AddressLine;  // 1..6; entry 0 unused
    QString GSTRegistrationNumber;
    bool UseMultipleCurrencies = false;
    QString DataBaseVersion;
    QString DataFileCountry;
    QString SerialNumber;
    std::array<TaxCodeEntry, 21> TaxCodes;  // 1..20; entry 0 unused
};

}  // namespace qm
