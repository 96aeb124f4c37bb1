// The report object's row operations: insert, delete, reset, sort, filter,
// row ids, data sharing, the reset of the update status and the row-range
// operations, over the row functions of engine/data.

#include <algorithm>
#include <vector>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/data_sharing.h"
#include "engine/data/dot_rows.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_delete.h"
#include "engine/data/row_filter.h"
#include "engine/data/row_insert.h"
#include "engine/data/row_positions.h"
#include "engine/data/row_reset.h"
#include "engine/data/row_sort.h"
#include "engine/data/text_to_value.h"
#include "engine/data/update_status.h"
#include "engine/expr/report_expressions.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/grouping/group_breaks.h"
#include "engine/model/report_object.h"
#include "engine/model/value_cells.h"
#include "runtime/memory/mem_context.h"

namespace {

// After rows of the primary buffer changed in number or order: groups,
// aggregates, layout, the visible rows and the reports that share them.
void refreshRows(RFReportRecord* record)
{
    const RFReportPort& port = rfPortOf(record);
    // A report without groups skips the rebuild. The remaining steps run for it too, and the table
    // is read below without a test, so callers must have one.
    if (record->groups)
        rfGroupsRebuild(record);
    rfAggrRecalcAll(record);
    rfAggrRecalcPage(record);
    // The rows are laid out before the visible ones are worked out, and the redraw comes last so
    // that it paints from the new positions.
    port.layout(record);
    port.visibleRows(record);
    if (record->table->sharePeers)
        tblNotifySharers(record, true);
    port.redraw(record, -1);
}

// The column's control grows with its contents in an autosizing detail band:
// a changed item can change its row's height.
bool growsWithContents(RFReportRecord* report, int32_t column)
{
    // A column with no definition or no control answers false, so the caller then redraws the item
    // alone.
    const RFColumnDef* def = rfTableColumn(report->table, column);
    const auto* control = def ? static_cast<const RFObjectRecord*>(def->controls) : nullptr;
    // Both the band and the control must be autosizing, and the control must sit in the detail
    // band itself.
    return control && control->band == report->detail && report->detail->autosize &&
        (control->flags & RF_GOB_HEIGHT_AUTOSIZE);
}

// Closes up a buffer over rows [first, last] (from 0), which the caller has
// taken out or freed.
void closeUp(RFDataBuffer* buffer, int32_t first, int32_t last)
{
    // The pointers in the range are overwritten, so the caller must have freed or saved them
    // first. With 10 rows, first 2 and last 4, n is 3: rows 5 to 9 slide to 2 to 6 and the count
    // becomes 7. Copying upwards is sound because the destination lies below the source.
    const int32_t n = last - first + 1;
    RFRowRecord** rows = buffer->Rows();
    for (int32_t r = last + 1; r < buffer->Count(); ++r)
        rows[r - n] = rows[r];
    buffer->Truncate(buffer->Count() - n);
}

// Room for `n` more rows in a buffer.
void reserve(RFDataBuffer* buffer, int32_t n)
{
    if (!buffer->Rows())
        buffer->Allocate();
    // The test asks for growth even when the rows would just fit: 90 rows plus 10 in a capacity of
    // 100 grows.
    if (buffer->Count() + n >= buffer->Capacity())
        buffer->Grow(std::max(n, 100) + 1);
}

// Puts `rows` into a buffer before row `before` (from 1).
void insertRows(RFDataBuffer* buffer, const std::vector<RFRowRecord*>& rows, int32_t before)
{
    reserve(buffer, static_cast<int32_t>(rows.size()));
    // Taken before the pushes, which raise Count(). A position outside the buffer is clamped to
    // its start or end.
    const int32_t at = std::clamp(before - 1, 0, buffer->Count());
    for (RFRowRecord* row : rows)
        buffer->Push(row);
    // The new rows were appended and are now turned into place. Inserting X Y before row 2 of A B
    // C D gives at = 1; the buffer A B C D X Y becomes A X Y B C D, with the order inside both
    // parts kept.
    std::rotate(buffer->Rows() + at, buffer->Rows() + buffer->Count() - rows.size(),
        buffer->Rows() + buffer->Count());
}

// Moves the current row back over the rows taken out before it.
void followCurrent(RFReportRecord* record, int32_t first, int32_t last)
{
    const RFReportPort& port = rfPortOf(record);
    // Row numbers here count from 0, and the rows must already be out of the buffer, since Count()
    // below is read as the new count. A current row before the range stays where it is.
    const int32_t current = record->focus.row;
    if (current < first)
        return;
    // With rows 2 to 4 taken out, current row 6 becomes 3. Current row 3, itself taken out,
    // becomes 2, the row that closed the gap; the limit below covers a range that reached the end
    // of the buffer.
    const int32_t moved = current > last ? current - (last - first + 1) : first;
    const int32_t count = record->table->primary->Count();
    if (count == 0)
        port.placeEdit(record, -1, -1, current);
    else
        port.placeEdit(record, std::min(moved, count - 1), 0, current);
}

}  // namespace

int32_t RFReportflow::InsertRow(int32_t before)
{
    RFReportRecord* record = Record();
    if (record->processing == RF_PROCESSING_CROSSTAB)
        return 0;
    const int32_t row = tblInsertRow(record, before, RF_BUFFER_PRIMARY, 0);
    // Only a positive answer counts as an insertion. While the query-switching bit is set the
    // sharing reports are not told.
    if (row > 0 && record->table->sharePeers && !(record->stateA & RF_A_QUERY_SWITCHING))
        tblNotifySharers(record, true);
    return row;
}

int32_t RFReportflow::DeleteRow(int32_t row)
{
    RFReportRecord* record = Record();
    if (record->processing == RF_PROCESSING_CROSSTAB)
        return 0;
    // A report that shows another's rows deletes through the owner, its own
    // current row standing for row 0.
    if (RFReportRecord* primary = record->table ? record->table->sharePrimary : nullptr) {
        // The row must be settled here, because the owner would not know this report's current
        // row. focus.row counts from 0 and the argument from 1, so focus row 4 is passed on as 5.
        if (row == 0)
            row = record->focus.row + 1;
        // The owner's own DeleteRow tells the sharing reports, so nothing is left to do here.
        // Without an owner object the answer is -1.
        return primary->object ? primary->object->DeleteRow(row) : -1;
    }
    const int32_t result = tblDeleteRow(record, row, RF_BUFFER_PRIMARY);
    if (result == 1 && record->table->sharePeers)
        tblNotifySharers(record, true);
    return result;
}

int32_t RFReportflow::Reset() { return tblReset(Record()); }

int32_t RFReportflow::RowCount() const { return tblBufferRowCount(record_, RF_BUFFER_PRIMARY); }

int32_t RFReportflow::FilteredCount() const { return tblBufferRowCount(record_, RF_BUFFER_FILTER); }

int32_t RFReportflow::SetFilter(const WCHAR* text)
{
    RFReportRecord* record = Record();
    if (!text || !record->table)
        return -1;
    return tblSetFilter(record, text);
}

int32_t RFReportflow::SetSort(const WCHAR* text)
{
    RFReportRecord* record = Record();
    if (!record->table)
        return -1;
    // The parser writes straight into the table's sort field. Unlike SetFilter, a null text is
    // passed on to it rather than refused here.
    const int32_t result =
        tblParseSortSpec(record, rfReportSymbols(record), text, &record->table->sort);
    // Only the low 16 bits count, read as a signed number: 0xFFFF is answered as -1.
    return static_cast<int16_t>(result & 0xFFFF);
}

int32_t RFReportflow::Sort()
{
    RFReportRecord* record = Record();
    const int32_t result = tblSort(record);
    if (result == 1 && record->table->sharePeers)
        tblNotifySharers(record, true);
    return result;
}

int32_t RFReportflow::Filter() { return tblFilter(Record(), true, true); }

int32_t RFReportflow::RowIdOf(int32_t row, int32_t buffer) const
{
    // Ids are read from the report that owns the rows, so a sharing report gets the owner's ids.
    RFReportRecord* owner = tblRowOwner(record_);
    RFDataBuffer* rows = owner->table ? tblBufferByNumber(owner->table, buffer) : nullptr;
    // -5 stands for a bad request (no table, or a buffer number out of range), -1 below for a row
    // that the buffer does not hold.
    if (!owner->table || buffer < RF_BUFFER_PRIMARY || buffer > RF_BUFFER_FILTER)
        return -5;
    if (!rows || !rows->HasRow(row))
        return -1;
    return rows->Row(row - 1)->trailer->rowId;
}

int32_t RFReportflow::RowOfRowId(int32_t id, int32_t buffer) const
{
    RFReportRecord* owner = tblRowOwner(record_);
    RFTableRecord* table = owner->table;
    if (!table || buffer < RF_BUFFER_PRIMARY || buffer > RF_BUFFER_FILTER)
        return -5;
    // rowCounter is the upper limit for ids. With a counter of 12, id 13 answers -1, while id 7
    // answers 0 if its row is not in the buffer asked for.
    if (id <= 0 || id > table->rowCounter)
        return -1;
    RFDataBuffer* rows = tblBufferByNumber(table, buffer);
    // A plain scan from the front, so the cost grows with the row count. A buffer not yet made
    // answers 0, like an id not found.
    for (int32_t r = 0; rows && r < rows->Count(); ++r)
        if (rows->Row(r)->trailer->rowId == id)
            return r + 1;
    return 0;
}

int32_t RFReportflow::ShareDataWith(RFReportRecord* other)
{
    RFReportRecord* record = Record();
    if (!other || other == record || (record->stateB & RF_B_NESTED) || !record->table)
        return -5;
    // Sharing is handed to the owner, so the new report is attached to the owner and not to a
    // sharer. Asking to share with the owner itself ends in -5, as the owner then sees its own
    // record.
    if (RFReportRecord* primary = record->table->sharePrimary)
        return primary->object ? primary->object->ShareDataWith(other) : -5;
    return tblShareData(record, other);
}

int32_t RFReportflow::EndDataSharing()
{
    tblShareDataOff(Record());
    return 0;
}

void RFReportflow::RefreshChangedItem(RFReportRecord* changing, int32_t row, int32_t column)
{
    RFReportRecord* record = Record();
    std::vector<RFReportRecord*> reports{record};
    if (record->table && record->table->sharePeers) {
        const std::vector<RFReportRecord*> secondaries = tblShareList(record);
        reports.insert(reports.end(), secondaries.begin(), secondaries.end());
    }
    for (RFReportRecord* r : reports) {
        if (r == changing)
            continue;
        // The field over the changed item shows its new value.
        if (row == r->focus.row && column == r->focus.column && r->object)
            if (RFEditService* edit = r->object->EditService())
                edit->RefreshEditText();
        const RFReportPort& port = rfPortOf(r);
        rfAggrRefreshAndRedraw(r, row, column);
        port.redrawItem(r, row, column);
        // Redrawing the one item is not enough when its row can change height, because the rows
        // after it move; layout and visible rows must then be worked out again.
        if (growsWithContents(r, column)) {
            port.layout(r);
            port.visibleRows(r);
            port.redraw(r, row);
        }
    }
}

int32_t RFReportflow::ResetUpdateStatus()
{
    RFReportRecord* record = Record();
    tblResetUpdateStatus(record);
    return 0;
}

int32_t RFReportflow::RowsDiscard(int32_t first, int32_t last, int32_t buffer)
{
    RFReportRecord* record = Record();
    RFDataBuffer* rows = record->table ? tblBufferByNumber(record->table, buffer) : nullptr;
    if (!rows)
        return -5;
    // A last row beyond the end means "to the end". An empty buffer gives last = 0 and so fails
    // the next test with -5.
    last = std::min(last, rows->Count());
    if (first < 1 || first > last)
        return -5;
    // The rows are freed outright and do not pass to the delete buffer. This has to come before
    // closeUp, which overwrites their pointers.
    for (int32_t r = first - 1; r < last; ++r)
        rfDotFreeRow(record, rows->Row(r));
    closeUp(rows, first - 1, last - 1);
    // refreshRows tells the sharing reports itself, so only the other buffers need the separate
    // notice below.
    if (buffer == RF_BUFFER_PRIMARY) {
        followCurrent(record, first - 1, last - 1);
        refreshRows(record);
    } else if (record->table->sharePeers) {
        tblNotifySharers(record, true);
    }
    return 0;
}

int32_t RFReportflow::RowsCopyMove(int32_t first, int32_t last, int32_t buffer,
    RFReportRecord* target, int32_t before, int32_t targetBuffer, int32_t mode)
{
    RFReportRecord* record = Record();
    if (buffer < RF_BUFFER_PRIMARY || buffer > RF_BUFFER_FILTER ||
        targetBuffer < RF_BUFFER_PRIMARY || targetBuffer > RF_BUFFER_FILTER || !target ||
        !record->table || !target->table)
        return -5;
    // The owner does the work on its own rows. A target naming this report is replaced by the
    // owner, so that a move within the report is still seen as one.
    if (RFReportRecord* primary = record->table->sharePrimary)
        return primary->object
            ? primary->object->RowsCopyMove(first, last, buffer,
                  target == record ? primary : target, before, targetBuffer, mode)
            : -5;
    // A target that shares this report's rows resolves to this report, and its rows then move by
    // pointer instead of being copied.
    target = tblRowOwner(target);
    if (target != record && !tblColumnsMatch(record->table, target->table))
        return -5;
    RFDataBuffer* from = tblBufferByNumber(record->table, buffer);
    if (!from)
        return -5;
    last = std::min(last, from->Count());
    if (first < 1 || first > last)
        return -5;
    // Mode 0 is taken as 1, a move; other values copy and leave the source rows in place.
    if (mode == 0)
        mode = 1;
    RFTableRecord* targetTable = target->table;
    // The delete and filter buffers are made on first use as a target. The source buffer is not:
    // if it does not exist the call has already answered -5.
    if (targetBuffer == RF_BUFFER_DELETE && !targetTable->deleteBuffer)
        targetTable->deleteBuffer = tblNewDeleteBuffer(targetTable, target);
    if (targetBuffer == RF_BUFFER_FILTER && !targetTable->filterBuffer)
        targetTable->filterBuffer = tblNewFilterBuffer(targetTable, target);
    RFDataBuffer* to = tblBufferByNumber(targetTable, targetBuffer);
    if (!to)
        return -5;
    // A position out of range, such as 0, appends the rows.
    if (before < 1 || before > to->Count() + 1)
        before = to->Count() + 1;
    const int32_t n = last - first + 1;
    if (mode == 1 && target == record) {
        // Within one report the rows move by pointer.
        std::vector<RFRowRecord*> moving(from->Rows() + first - 1, from->Rows() + last);
        closeUp(from, first - 1, last - 1);
        // The position was given for the buffer before the rows came out. Moving rows 3 to 5
        // before row 8 turns 8 into 5, where old row 8 now stands. A position inside the range,
        // such as 4, becomes 3 and leaves the order as it was.
        if (from == to && before > last)
            before -= n;
        else if (from == to && before > first)
            before = first;
        for (RFRowRecord* row : moving) {
            if (targetBuffer == RF_BUFFER_DELETE)
                row->trailer->status |= RF_ROW_DELETED;
            else
                row->trailer->status &= static_cast<uint16_t>(~RF_ROW_DELETED);
        }
        insertRows(to, moving, before);
        record->table->flags |= RF_TABLE_ROWS_CHANGED;
        if (buffer == RF_BUFFER_PRIMARY)
            followCurrent(record, first - 1, last - 1);
    } else {
        // Copies: new rows of the target with copies of the values, new
        // and modified there.
        reserve(to, n);
        // The copies are first built at the end of the buffer, where tblCopyRowValues can reach
        // them by index. When source and target are the same buffer, this also keeps the source
        // indexes steady during the loop.
        const int32_t start = to->Count();
        std::vector<RFRowRecord*> made;
        for (int32_t r = first - 1; r < last; ++r) {
            RFRowRecord* row = tblNewRowRecord(target, to->Rows(), to->Count());
            if (!row)
                break;
            to->Push(row);
            tblCopyRowValues(target, to->Rows(), to->Count() - 1, record, from->Rows(), r);
            row->trailer->status = RF_ROW_NEW | RF_ROW_MODIFIED;
            made.push_back(row);
        }
        // The count goes back to its old value, or insertRows would push the same pointers a
        // second time.
        tblSetBufferRowCount(target, targetBuffer, start);
        insertRows(to, made, before);
        // The positions passed count from 0: two rows placed before row 4 are announced as 3 and
        // 4.
        if (targetBuffer == RF_BUFFER_PRIMARY && targetTable->sharePeers)
            for (int32_t i = 0; i < static_cast<int32_t>(made.size()); ++i)
                tblShareNewRow(target, before - 1 + i, RF_BUFFER_PRIMARY);
        // A move to another report has left copies there, so the originals can be freed.
        // RowsDiscard refreshes this side, leaving only the target to refresh.
        if (mode == 1) {
            RowsDiscard(first, last, buffer);
            refreshRows(target);
            return 0;
        }
    }
    refreshRows(record);
    if (target != record)
        refreshRows(target);
    return 0;
}

int32_t RFReportflow::SetRowHeights(int32_t first, int32_t last, int32_t height)
{
    RFReportRecord* record = Record();
    const RFBandRecord* detail = record->detail;
    if (!detail || detail->autosize || height < 0)
        return -5;
    // Unlike the row-range operations above, a last row beyond the count is refused and not cut
    // back.
    if (first < 1 || last < first || last > RowCount())
        return -1;
    const RFUnitScale scale = rfReportUnitScale(record);
    const int32_t pixels = std::max(rfUnitsToPixelsY(scale, height), 0);
    for (int32_t row = first - 1; row < last; ++row) {
        // The height is kept twice, in report units as given and in pixels for layout. A row
        // without a layout entry is skipped.
        if (RFLayoutEntry* entry = rfLayoutEntryOf(record, row)) {
            entry->flag |= RF_LAYOUT_FIXED_HEIGHT;
            entry->ownHeight = height;
            entry->height = pixels;
        }
    }
    record->stateB |= RF_B_OWN_ROW_HEIGHTS;
    const RFReportPort& port = rfPortOf(record);
    port.layout(record);
    port.visibleRows(record);
    port.redraw(record, -1);
    return 0;
}

int32_t RFReportflow::AcceptEditText()
{
    // A refused text keeps the focus on its item: the callers read that
    // from a negative answer.
    const int32_t taken = rfPortOf(Record()).acceptText(Record());
    return taken == 0 ? -1 : taken;
}

int32_t RFReportflow::FindRequiredItem(
    int32_t buffer, int32_t* row, int32_t* column, WCHAR** name, int32_t updatableOnly)
{
    RFReportRecord* record = Record();
    RFTableRecord* table = record->table;
    if (!row || !column || !name || !table ||
        (buffer != RF_BUFFER_PRIMARY && buffer != RF_BUFFER_FILTER))
        return -5;
    RFDataBuffer* rows = tblBufferByNumber(table, buffer);
    // Row and column are both input and output: the search starts at the given item, and values
    // below 1 start at 1.
    int32_t r = std::max(*row, 1);
    int32_t c = std::max(*column, 1);
    // Columns run from 1 to columnSlots - 1, so a caller can go on from a found item by passing
    // its column plus one. With 6 slots, row 2 column 6 becomes row 3 column 1.
    if (c >= table->columnSlots) {
        ++r;
        c = 1;
    }
    // The column returns to 1 only when the row advances, so the first row is searched from the
    // given column, and a skipped row does not pass its start column on.
    for (; rows && r <= rows->Count(); ++r, c = 1) {
        RFRowRecord* candidate = rows->Row(r - 1);
        if (updatableOnly && !(candidate->trailer->status & RF_ROW_MODIFIED))
            continue;
        for (; c < table->columnSlots; ++c) {
            const RFColumnDef& def = table->columns[c];
            auto* control = static_cast<RFObjectRecord*>(def.controls);
            // An item that holds a value satisfies the requirement; only empty items under a
            // column control are looked at further.
            if (candidate->item(c) || !control || control->type != RF_GOB_COLUMN)
                continue;
            if (updatableOnly && !(def.flags & RF_COL_UPDATE))
                continue;
            // A code table that offers "null!" as a value requires none.
            if (!rfEditRequired(rfColumnRecord(control)->style) ||
                rfCodeTableDisplay(def, u"null!", nullptr))
                continue;
            *row = r;
            *column = c;
            *name = control->name;
            return 0;
        }
    }
    *row = 0;
    *column = 0;
    *name = nullptr;
    // Found and not found both answer 0; the caller tells them apart by the row, which is 0 here.
    return 0;
}
