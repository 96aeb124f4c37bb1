/*
 * Writes a report's rows as a plain HTML table, calling the tag writer in document order: the
 * heading row, then the data rows, then the flush into the caller's buffer. Both loops run over
 * the same column count, which keeps cells under their headings.
 */
#include "web/html/row_table.h"

#include <string>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/item_text.h"
#include "engine/data/table_rows.h"
#include "runtime/memory/mem_context.h"
#include "web/html/html32_writer.h"

namespace {

// A column's heading: its name, else its database name without the table
// part ("employee.emp_id" heads "emp_id").
std::u16string heading(const RFColumnDef& column)
{
    if (column.name && *column.name)
        return column.name;
    std::u16string name = column.dbName ? column.dbName : u"";
    // The last dot counts: "a.b.c" heads "c", and a name without a dot is used whole.
    const size_t dot = name.rfind(u'.');
    return dot == std::u16string::npos ? name : name.substr(dot + 1);
}

}  // namespace

void rfHtmlWriteRowTable(RFHTML32& writer, RFReportRecord* report, ShStrBuf* out)
{
    RFTableRecord* table = report->table;
    // Columns are numbered from 1, so 4 slots mean 3 columns. Without a table the rows have no
    // cells.
    const int32_t columns = table ? table->columnSlots - 1 : 0;
    writer.tableStart(true, nullptr, RF_HTML_NOT_GIVEN, RF_HTML_NOT_GIVEN, RF_HTML_NOT_GIVEN,
        RF_HTML_NOT_GIVEN, RF_RULES_UNSET, nullptr);
    writer.rowStart(nullptr, nullptr, nullptr);
    for (int32_t c = 1; c <= columns; ++c) {
        writer.headerCellStart(nullptr, nullptr, 0, 0, 0);
        writer.text(heading(*rfTableColumn(table, c)));
        writer.headerCellEnd();
    }
    writer.rowEnd();
    writer.newLine();
    const int32_t rows = rfRowCount(report);
    for (int32_t row = 0; row < rows; ++row) {
        writer.rowStart(nullptr, nullptr, nullptr);
        for (int32_t c = 1; c <= columns; ++c) {
            writer.cellStart(nullptr, nullptr, 0, 0, 0, false);
            // An item without text still gets its empty cell. The text is freed to the report's
            // context, so it can't be used afterwards.
            if (WCHAR* text = rfGetItemText(report, row, c, nullptr)) {
                writer.text(text);
                memFree(report->context, text);
            }
            writer.cellEnd();
        }
        writer.rowEnd();
        writer.newLine();
    }
    writer.tableEnd();
    writer.flush(out);
}
