#pragma once

#include "connection/recordset.h"
#include "shell/money.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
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
// first, then the handler; anything else gets an empty result (no columns, no rows).
// An answer of std::nullopt simulates a failed query (nullptr).
class FakeQueryRunner : public QueryRunner {
public:
    QStringList queries;
    QHash<QString, std::optional<RecordSet>> answers;
    std::function<std::optional<RecordSet>(const QString& sql)> handler;

    void answer(const QString& sql, RecordSet result) { answers.insert(sql, std::move(result)); }
    void fail(const QString& sql) { answers.insert(sql, std::nullopt); }

    std::unique_ptr<RecordSet> RunQuery(const QString& sql) override {
        queries << sql;
        std::optional<RecordSet> result;
        if (const auto it = answers.constFind(sql); it != answers.constEnd())
            result = *it;
        else if (handler)
            result = handler(sql);
        else
            result = RecordSet();
        if (!result)
            return nullptr;
        return std::make_unique<RecordSet>(*result);
    }

    // How many recorded queries start with `prefix`.
    int countStartingWith(const QString& prefix) const {
        int n = 0;
        for (const QString& q : queries)
            if (q.startsWith(prefix))
                ++n;
        return n;
    }
};

}  // namespace qm::testing
