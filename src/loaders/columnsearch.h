#pragma once

#include "shell/sortedsearch.h"

#include <QtGlobal>

namespace qm {

// A read-only view of one field of a table's rows, indexed like the rows, so that the
// halving search can run over one column of a table of row structs.
template <typename Table, typename Row, typename Field>
class ColumnView {
public:
    ColumnView(const Table& table, Field Row::*field) : m_table(table), m_field(field) {}

    struct Iterator {
        const Table* table;
        Field Row::*field;
        qsizetype position;
        Iterator operator+(qsizetype offset) const { return {table, field, position + offset}; }
        const Field& operator*() const { return table->rowAt(qint32(position)).*field; }
    };

    // Positions 0..count(), the empty row at 0 included.
    qsizetype size() const { return qsizetype(m_table.count()) + 1; }
    Iterator begin() const { return {&m_table, m_field, 0}; }

private:
    const Table& m_table;
    Field Row::*m_field;
};

// The position of the row whose `field` equals `value`, searching positions 0..lastPosition
// of a table kept in ascending order of that field; below 1 when no stored row has it.
template <typename Table, typename Row, typename Field>
qint32 FindByField(const Table& table, Field Row::*field, const Field& value, qint32 lastPosition) {
    const ColumnView<Table, Row, Field> column(table, field);
    return qint32(FindInSortedArray(column, value, 0, qsizetype(lastPosition)));
}

}  // namespace qm
