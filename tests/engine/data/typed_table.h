#pragma once
// A table of typed columns over a report, with an empty primary buffer, for
// tests that read and write rows without a compiled report.

#include <cstdint>
#include <initializer_list>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"

// Gives `table` a column of each type but the first (slot 0, the trailer's,
// takes no column), links it with `report` and answers its new primary
// buffer, which the caller deletes.
inline RFDataBuffer* makeTypedTable(RFReportRecord& report, RFTableRecord& table,
    RFColumnDef* columns, std::initializer_list<uint8_t> types)
{
    int16_t slot = 0;
    for (const uint8_t type : types) {
        if (slot > 0) {
            columns[slot].type = type;
            columns[slot].number = slot;
        }
        ++slot;
    }
    table.columns = columns;
    table.columnSlots = slot;
    table.layoutSlots = 1;
    table.report = &report;
    report.table = &table;
    table.primary = new RFDataBuffer(&table, &report, true);
    return table.primary;
}
