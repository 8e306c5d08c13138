#pragma once

#include "connection/companyinfo.h"
#include "shell/shellstate.h"

namespace qm {

// The program run's state once the company file is in play: its information and whether the
// connection is open.
struct CompanyFileState : ShellState {
    CompanyFileInfo company;
    bool Connected = false;
};

}  // namespace qm
