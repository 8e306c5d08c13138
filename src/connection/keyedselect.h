#pragma once

#include "connection/recordset.h"

#include <QString>
#include <functional>
#include <vector>

namespace qm {

// The most keys one query carries.
constexpr int MaxKeysPerQuery = 500;

// A SELECT whose rows are wanted for a list of integer keys. `head` is the statement up to
// where the key condition goes, ending in a blank ("SELECT ... FROM MYOB.ItemSaleLines " or
// "SELECT ... FROM MYOB.Sales WHERE InvoiceDate <= '2024-01-31' "); `hasWhere` says whether it
// holds a WHERE clause already; `keyColumn` is the column compared with the keys. `inPieces`
// lets the rows come in pieces while the rest are fetched; a reader that runs queries of its
// own between rows turns it off, so that no other statement runs while one is being fetched.
struct KeyedSelect {
    QString head;
    bool hasWhere = false;
    QString keyColumn;
    bool inPieces = true;
};

// The statement for `count` keys (at least one) in the given form: "... WHERE col IN (1, 2) ;",
// "... AND (col = 1 OR col = 2) ;", and for OneByOne the first key only: "... WHERE col = 1 ;".
QString KeyedSelectSql(const KeyedSelect& select, KeyListForm form, const qint32* keys, int count);

// Runs the select for every key, at most MaxKeysPerQuery keys per query, in the order given,
// and hands the rows of each query to `rows`, in one or more pieces (record sets positioned
// on their first row) as they are fetched. No key, no query. A batch the driver refuses as a syntax
// error is run again in the next form (IN list, then OR list, then one query per key); the
// runner remembers the form for later batches and notes the change for the transcript.
// Returns false after any other failure, which the runner has shown; later batches are then
// not run. Rows of a failed query may have been handed over before its failure.
bool RunKeyedSelect(QueryRunner& runner, const KeyedSelect& select, const std::vector<qint32>& keys,
                    const std::function<void(RecordSet&)>& rows);

}  // namespace qm
