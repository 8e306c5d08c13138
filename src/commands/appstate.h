#pragma once

#include "loaders/datastate.h"

namespace qm {

// Everything the program holds for the whole of one program run: settings, connection
// details, company file information, run state and the loaded tables. One instance is made at
// start-up and passed by reference; tests build their own. It passes for the smaller state of
// any layer below (`ShellState`, `CompanyFileState`, `DataState`).
struct AppState : DataState {};

}  // namespace qm
