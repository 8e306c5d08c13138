/*
 * Wraps RunKeyedSelect so that a failed keyed read ends the load by throwing QueryFailed, with the
 * select's head in its message.
 */
#include "loaders/keyedreads.h"

#include "shell/errors.h"

namespace qm {

void RunRequiredKeyedSelect(QueryRunner& runner, const KeyedSelect& select,
                            const std::vector<qint32>& keys,
                            const std::function<void(RecordSet&)>& rows) {
    if (!RunKeyedSelect(runner, select, keys, rows))
        throw QueryFailed(QStringLiteral("The company file could not be read: ") + select.head);
}

}  // namespace qm
