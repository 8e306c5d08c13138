#pragma once

#include "connection/recordset.h"
#include "shell/money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace qm::testing {

// Field values for record sets built in tests.
inline FieldValue Null() {
    return FieldValue();
}
inline FieldValue Text(const QString& v) {
    return FieldValue::text(v);
}
inline FieldValue Int(qint64 v) {
    return FieldValue::integer(v);
}
inline FieldValue Real(double v) {
    return FieldValue::real(v);
}
inline FieldValue Cash(const char* v) {
    return FieldValue::money(*Money::parse(QString::fromLatin1(v)));
}
inline FieldValue Day(int y, int m, int d) {
    return FieldValue::date(QDate(y, m, d));
}

inline RecordSet MakeRecordSet(const QStringList& columns,
                               std::vector<std::vector<FieldValue>> rows = {},
                               const QString& dateOrder = QStringLiteral("DMY")) {
    return RecordSet(columns, std::move(rows), dateOrder);
}

// Records every SQL text it is given and answers from what the test set up: an exact SQL text
// first, then for a query that ends in a key list ("... WHERE|AND col IN (1, 2) ;") the answers
// of its one-key queries ("... WHERE|AND col = 1 ;"), rows in key order, or else (for a list
// or a one-key query) the answer of the query without the key condition ("... ;"), keeping the
// rows whose column holds one of the keys; then the handler; anything else gets an empty result (no
// columns, no rows). An answer of std::nullopt simulates a failed query (nullptr). Rows read in
// pieces come in pieces of `pieceRows` rows (0: the whole result in one piece).
class FakeQueryRunner : public QueryRunner {
public:
    QStringList queries;
    QHash<QString, std::optional<RecordSet>> answers;
    std::function<std::optional<RecordSet>(const QString& sql)> handler;

    int pieceRows = 0;
    // Queries that fail part way when read in pieces, after handing over the whole pieces of
    // so many rows.
    QHash<QString, int> failsAfterRows;
    // Queries run while a reader held a piece of a read in pieces: the statement of that read
    // would still be open, so none are wanted.
    int queriesDuringPieces = 0;

    void answer(const QString& sql, RecordSet result) { answers.insert(sql, std::move(result)); }
    void fail(const QString& sql) { answers.insert(sql, std::nullopt); }

    std::unique_ptr<RecordSet> RunQuery(const QString& sql) override {
        queries << sql;
        if (m_piecesHeld > 0)
            ++queriesDuringPieces;
        std::optional<RecordSet> result;
        if (const auto it = answers.constFind(sql); it != answers.constEnd())
            result = *it;
        else if (const auto keyed = keyedAnswer(sql))
            result = *keyed;
        else if (handler)
            result = handler(sql);
        else
            result = RecordSet();
        if (!result)
            return nullptr;
        return std::make_unique<RecordSet>(*result);
    }

    bool RunQueryInPieces(const QString& sql,
                          const std::function<void(RecordSet&)>& piece) override {
        auto whole = RunQuery(sql);
        if (!whole)
            return false;
        // A piece is held by the reader while it has it.
        const auto hand = [&](RecordSet& part) {
            ++m_piecesHeld;
            try {
                piece(part);
            } catch (...) {
                --m_piecesHeld;
                throw;
            }
            --m_piecesHeld;
        };
        const int failAfter = failsAfterRows.value(sql, -1);
        if (failAfter < 0 && (pieceRows < 1 || whole->rowCount() <= pieceRows)) {
            hand(*whole);
            return true;
        }
        std::vector<std::vector<FieldValue>> rows;
        for (int read = 0; !whole->eof(); whole->moveNext(), ++read) {
            if (read == failAfter)
                return false;
            std::vector<FieldValue> row;
            for (const QString& c : whole->columns()) row.push_back(whole->field(c));
            rows.push_back(std::move(row));
            if (int(rows.size()) == std::max(pieceRows, 1)) {
                RecordSet part(whole->columns(), std::move(rows), whole->dateOrder());
                hand(part);
                rows.clear();
            }
        }
        if (!rows.empty()) {
            RecordSet part(whole->columns(), std::move(rows), whole->dateOrder());
            hand(part);
        }
        return true;
    }

    bool TryQueryInPieces(const QString& sql, bool* refused,
                          const std::function<void(RecordSet&)>& piece) override {
        *refused = false;
        return RunQueryInPieces(sql, piece);
    }

    // The answer of a key-list query from the answers of its parts; nothing when none is set.
    std::optional<std::optional<RecordSet>> keyedAnswer(const QString& sql) const {
        static const QRegularExpression form(
            QStringLiteral("^(.*)(WHERE|AND) (\\w+) IN \\(([-0-9, ]+)\\) ;$"),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression oneKey(
            QStringLiteral("^(.*)(WHERE|AND) (\\w+) = (-?[0-9]+) ;$"),
            QRegularExpression::DotMatchesEverythingOption);
        auto match = form.match(sql);
        const bool list = match.hasMatch();
        if (!list)
            match = oneKey.match(sql);
        if (!match.hasMatch())
            return std::nullopt;
        const QString head = match.captured(1) + match.captured(2) + u' ';
        const QString column = match.captured(3);
        QList<qint64> keys;
        for (const QString& key : match.captured(4).split(u',')) keys << key.trimmed().toLongLong();

        auto rowsOf = [](RecordSet set, const std::function<bool(const RecordSet&)>& keep) {
            std::vector<std::vector<FieldValue>> rows;
            for (set.moveFirst(); !set.eof(); set.moveNext()) {
                if (!keep(set))
                    continue;
                std::vector<FieldValue> row;
                for (const QString& c : set.columns()) row.push_back(set.field(c));
                rows.push_back(std::move(row));
            }
            return rows;
        };
        bool anyPart = false;
        for (qint64 key : list ? keys : QList<qint64>())
            anyPart =
                anyPart || answers.contains(head + column + QStringLiteral(" = %1 ;").arg(key));
        if (anyPart) {
            QStringList columns;
            QString order = QStringLiteral("DMY");
            std::vector<std::vector<FieldValue>> rows;
            for (qint64 key : keys) {
                const auto it =
                    answers.constFind(head + column + QStringLiteral(" = %1 ;").arg(key));
                if (it == answers.constEnd())
                    continue;
                if (!*it)
                    return std::optional<RecordSet>();
                if (columns.isEmpty()) {
                    columns = (*it)->columns();
                    order = (*it)->dateOrder();
                }
                for (auto& row : rowsOf(**it, [](const RecordSet&) { return true; }))
                    rows.push_back(std::move(row));
            }
            return std::optional<RecordSet>(RecordSet(columns, std::move(rows), order));
        }
        const auto whole = answers.constFind(match.captured(1) + u';');
        if (whole == answers.constEnd())
            return std::nullopt;
        if (!*whole)
            return std::optional<RecordSet>();
        auto rows = rowsOf(
            **whole, [&](const RecordSet& set) { return keys.contains(set.integer(column)); });
        return std::optional<RecordSet>(
            RecordSet((*whole)->columns(), std::move(rows), (*whole)->dateOrder()));
    }

    // How many recorded queries start with `prefix`.
    int countStartingWith(const QString& prefix) const {
        int n = 0;
        for (const QString& q : queries)
            if (q.startsWith(prefix))
                ++n;
        return n;
    }

private:
    int m_piecesHeld = 0;  // pieces a reader holds now
};

}  // namespace qm::testing
