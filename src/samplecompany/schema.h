#pragma once

#include <vector>

namespace qm::sample {

class SampleDb;

struct ColumnDef {
    const char* name;
    const char* type;  // the declared type: INTEGER, VARCHAR(n), DATE, DECIMAL(19,4), DOUBLE
};

struct TableDef {
    const char* name;
    std::vector<ColumnDef> columns;  // the first column is the table's key
};

// Every table of the sample company file with its columns, in the order they are created.
const std::vector<TableDef>& SampleSchema();
const TableDef* FindTable(const char* name);

void CreateSampleTables(SampleDb& db);
// Indexes for the program's per-card, per-item and per-sale look-ups; created after the
// rows are in, which is faster than keeping them up to date row by row.
void CreateSampleIndexes(SampleDb& db);

}  // namespace qm::sample
