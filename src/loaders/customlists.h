#pragma once

#include "connection/recordset.h"
#include "loaders/tables.h"

#include <QString>

namespace qm {

// Reads every value of the company file's custom lists into `table`, in the driver's order.
// `typeFilter` is one letter ("C" customer, "E" employee, "S" supplier, "I" item) to keep the
// lists of that kind only, or empty to keep all. Sets `loaded` when the table is complete.
// A failed query raises QueryFailed; the table is then empty.
void LoadCustomLists(QueryRunner& runner, const QString& typeFilter, CustomListTable& table,
                     bool& loaded);

// The type letter of a CustomListType: "C", "E", "S", "I", or empty for any other kind.
QString CustomListTypeLetter(const QString& customListType);

// The text of the last value whose key and list number both match; empty when none does.
QString CustomListValueText(const CustomListTable& table, qint32 customListID, int listNumber);

}  // namespace qm
