#pragma once

#include "shell/sortedsearch.h"

#include <QtGlobal>
#include <vector>

namespace qm {

// A read-only view of one field of a table's rows, indexed like the rows, so that the
// halving search can run over one column of a table of row structs.
template <typename Row, typename Field>
class ColumnView {
public:
    ColumnView(const std::vector<Row>& rows, Field Row::*field) : m_rows(rows), m_field(field) {}

    struct Iterator {
        const Row* row;
        Field Row::*field;
        Iterator operator+(qsizetype offset) const { return {row + offset, field}; }
        const Field& operator*() const { return row->*field; }
    };

    qsizetype size() const { return qsizetype(m_rows.size()); }
    Iterator begin() const { return {m_rows.data(), m_field}; }

private:
    const std::vector<Row>& m_rows;
    Field Row::*m_field;
};

// The position of the row whose `field` equals `value`, searching positions 0..lastPosition
// of a table kept in ascending order of that field; below 1 when no stored row has it.
template <typename Table, typename Row, typename Field>
qint32 FindByField(const Table& table, Field Row::*field, const Field& value, qint32 lastPosition) {
    const ColumnView<Row, Field> column(table.allRows(), field);
    return qint32(FindInSortedArray(column, value, 0, qsizetype(lastPosition)));
}

}  // namespace qm
