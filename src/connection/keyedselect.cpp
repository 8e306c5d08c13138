/*
 * Builds SELECT statements that carry a batch of integer keys and runs them through a QueryRunner,
 * one batch of at most MaxKeysPerQuery keys at a time. When the driver refuses a key list as a
 * syntax error, the runner's remembered form steps from an IN list to an OR list to one query per
 * key, and that form is kept for all later batches.
 */
#include "connection/keyedselect.h"

#include <algorithm>

namespace qm {

// The head is followed by "AND " or "WHERE ", then the key condition; with keys {7, 9} the IN form
// gives "col IN (7, 9) ;" and the OR form gives "(col = 7 OR col = 9) ;". OneByOne reads only
// keys[0], so callers pass one key at a time for it.
QString KeyedSelectSql(const KeyedSelect& select, KeyListForm form, const qint32* keys, int count) {
    QString sql =
        select.head + (select.hasWhere ? QStringLiteral("AND ") : QStringLiteral("WHERE "));
    switch (form) {
        case KeyListForm::InList:
            sql += select.keyColumn + QStringLiteral(" IN (");
            for (int i = 0; i < count; ++i) {
                if (i > 0)
                    sql += QStringLiteral(", ");
                sql += QString::number(keys[i]);
            }
            sql += u')';
            break;
        case KeyListForm::OrList:
            sql += u'(';
            for (int i = 0; i < count; ++i) {
                if (i > 0)
                    sql += QStringLiteral(" OR ");
                sql += select.keyColumn + QStringLiteral(" = ") + QString::number(keys[i]);
            }
            sql += u')';
            break;
        case KeyListForm::OneByOne:
            sql += select.keyColumn + QStringLiteral(" = ") + QString::number(keys[0]);
            break;
    }
    return sql + QStringLiteral(" ;");
}

namespace {

// The note names the form being left: moving to OrList means IN was refused, and moving to
// OneByOne means OR was refused.
void NoteFallback(QueryRunner& runner, KeyListForm form) {
    if (form == KeyListForm::OrList)
        runner.Note(QStringLiteral(
            "The company file driver refused a list of keys written with IN; reading with OR "
            "instead."));
    else
        runner.Note(QStringLiteral(
            "The company file driver refused a list of keys written with OR; reading one key "
            "per query instead."));
}

}  // namespace

// For 1200 keys the batches hold 500, 500 and 200 keys.
bool RunKeyedSelect(QueryRunner& runner, const KeyedSelect& select, const std::vector<qint32>& keys,
                    const std::function<void(RecordSet&)>& rows) {
    const int total = int(keys.size());
    for (int first = 0; first < total; first += MaxKeysPerQuery) {
        const int count = std::min(MaxKeysPerQuery, total - first);
        const qint32* batch = keys.data() + first;
        bool done = false;
        // Each refused form is replaced by the next and the same batch is tried again; once the
        // form is OneByOne this loop is skipped.
        while (!done && runner.keyListForm() != KeyListForm::OneByOne) {
            const KeyListForm form = runner.keyListForm();
            const QString sql = KeyedSelectSql(select, form, batch, count);
            bool refused = false;
            if (select.inPieces) {
                done = runner.TryQueryInPieces(sql, &refused, rows);
            } else if (auto result = runner.TryQuery(sql, &refused)) {
                rows(*result);
                done = true;
            }
            if (done)
                break;
            // A failure that is not a refusal has already been shown by the runner and ends the
            // whole run.
            if (!refused)
                return false;
            const KeyListForm next =
                form == KeyListForm::InList ? KeyListForm::OrList : KeyListForm::OneByOne;
            runner.setKeyListForm(next);
            NoteFallback(runner, next);
        }
        // This loop runs only when no list form succeeded, either because OneByOne was already
        // remembered or because OR was just refused for this batch.
        for (int i = 0; !done && i < count; ++i) {
            const QString sql = KeyedSelectSql(select, KeyListForm::OneByOne, batch + i, 1);
            if (select.inPieces) {
                if (!runner.RunQueryInPieces(sql, rows))
                    return false;
            } else if (auto result = runner.RunQuery(sql)) {
                rows(*result);
            } else {
                return false;
            }
        }
    }
    return true;
}

}  // namespace qm
