#pragma once

#include "connection/companyfilestate.h"
#include "loaders/tables.h"

namespace qm {

// The program run's state with the tables read from the company file (custom lists, cards and
// items), which later runs reuse. The statement and invoice runs work on this.
struct DataState : CompanyFileState {
    LoadedTables tables;
};

}  // namespace qm
