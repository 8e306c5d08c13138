#pragma once

#include "connection/keyedselect.h"
#include "connection/recordset.h"

#include <functional>
#include <vector>

namespace qm {

// RunKeyedSelect for a read whose failure ends the load: the runner has told the user, so
// this raises QueryFailed to the calling run.
void RunRequiredKeyedSelect(QueryRunner& runner, const KeyedSelect& select,
                            const std::vector<qint32>& keys,
                            const std::function<void(RecordSet&)>& rows);

}  // namespace qm
