// The handle-based functions: one adapter each, over the operations of the
// control interface under the frame's guard.  Operations that change items
// or row status enter with the owner of shared rows.

#include "engine/api/handle_functions.h"

#include <algorithm>
#include <new>
#include <string>

#include "engine/api/api_guard.h"
#include "engine/api/current_cell.h"
#include "engine/api/data_source.h"
#include "engine/api/detail_heights.h"
#include "engine/api/item_operations.h"
#include "engine/api/object_move.h"
#include "engine/api/report_requests.h"
#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/group_record.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/data/item_access.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/database/retrieve.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/report_expressions.h"
#include "engine/expr/window_coords.h"
#include "engine/files/report_file_loaders.h"
#include "engine/files/report_file_memory.h"
#include "engine/model/report_object.h"
#include "engine/window/expression_dialog.h"
#include "engine/window/hit_test.h"
#include "engine/window/row_hit_tests.h"
#include "engine/window/view_geometry.h"
#include "engine/window/view_service.h"
#include "platform/base/ascii_case.h"
#include "platform/ui/dialog.h"
#include "platform/window/input.h"
#include "platform/window/window.h"
#include "runtime/memory/mem_context.h"

namespace {

// Second argument of the guard: with kOwner the body receives the report that owns the shared
// rows, with kSelf the report of the window itself. Choose kOwner for a change to items or row
// status, so that it reaches the rows where they are kept.
constexpr bool kOwner = true;
constexpr bool kSelf = false;
// The answer of the expression dialogs when they end with anything but IDOK; it differs from
// RF_CTL_UNUSABLE, so a host can tell a cancelled dialog from a bad call.
constexpr int32_t kExprDialogNotTaken = -9;

// Runs `body(record)` for the report of a window.
template <typename Body>
int32_t onWindow(HWND window, bool useSharedOwner, Body body)
{
    // The guard is a local object, so it stays in force for the whole body and ends only after the
    // answer is known.
    RFApiGuard guard(window, useSharedOwner);
    return guard.Run(body);
}

// Runs `body(state)` for the report of a window.
template <typename Body>
int32_t onState(HWND window, bool useSharedOwner, Body body)
{
    RFApiGuard guard(window, useSharedOwner);
    // The record is ignored because the guard already holds the state that goes with it. The
    // bodies use the state without a null check, so they must be entered only through Run.
    return guard.Run([&](RFReportRecord*) { return body(guard.State()); });
}

// The state of a window's report, or of the record when the window is null.
RFInterfaceState* stateOf(HWND window, RFReportRecord* record)
{
    // A window takes precedence: the record counts only when the window is null, and a window
    // without a report does not fall back to the record. Callers must check the answer for null.
    return window ? rfInterfaceState(rfReportRecordOfWindow(window)) : rfInterfaceState(record);
}

// Type tells the operation what the untyped value pointer points to, so an instance must pair the
// two correctly, as RF_VALUE_DOUBLE with double. A wrong pair would compile and then write the
// wrong number of bytes into the caller's variable.
template <int16_t Type, typename Value>
int32_t getTyped(
    HWND window, int32_t row, int32_t column, Value* value, int32_t buffer, int32_t original)
{
    return onWindow(window, kSelf, [&](RFReportRecord* r) {
        return rfCtlGetItemTyped(r, row, column, value, Type, buffer, original != 0);
    });
}

template <int16_t Type, typename Value>
int32_t setTyped(HWND window, int32_t row, int32_t column, const Value* value)
{
    // A null pointer further down means "set the item to null", which is how rfSetItemNull uses
    // it. It is refused here so that a host's missing value does not wipe an item.
    if (!value)
        return RF_CTL_UNUSABLE;
    return onWindow(window, kOwner, [&](RFReportRecord* r) {
        // The setters have no buffer argument and write to the primary buffer, whereas the getters
        // above read from the buffer the caller names.
        return rfCtlSetItemTyped(r, row, column, Type, RF_BUFFER_PRIMARY, value);
    });
}

// This and the next two functions carry the numbered connection adapters at the end of the file; n
// is the text's number, 1 to 8.
int32_t getConnection(HWND window, int32_t n, WCHAR* text, int32_t length)
{
    return onWindow(window, kSelf,
        [&](RFReportRecord* r) { return rfCtlGetConnectionText(r, n, text, length); });
}

int32_t connectionLength(HWND window, int32_t n)
{
    return onWindow(
        window, kSelf, [&](RFReportRecord* r) { return rfCtlConnectionTextLength(r, n); });
}

int32_t setConnection(HWND window, int32_t n, const WCHAR* text)
{
    return onWindow(
        window, kSelf, [&](RFReportRecord* r) { return rfCtlSetConnectionText(r, n, text); });
}

}  // namespace

// Answers the pointer to the state's own arguments, not a copy, so what a caller writes there is
// seen by whoever reads the state next. Null when there is no state.
intptr_t* rfGetEventArgs(HWND window, RFReportRecord* record)
{
    RFInterfaceState* state = stateOf(window, record);
    return state ? state->eventArgs : nullptr;
}

int32_t rfSetActionCode(HWND window, int32_t code, RFReportRecord* record)
{
    RFInterfaceState* state = stateOf(window, record);
    if (!state)
        return RF_CTL_UNUSABLE;
    // The code is just stored, replacing an earlier one; this function starts nothing by itself.
    state->actionCode = code;
    return 0;
}

// Takes a record and no window, so a callback can be set for a report that has no window. Setting
// another one replaces the first; there is a single place for it.
int32_t rfSetEventCallback(RFReportRecord* record, RFEventCallback callback)
{
    RFInterfaceState* state = rfInterfaceState(record);
    if (!state)
        return RF_CTL_UNUSABLE;
    state->callback = callback;
    return 0;
}

int32_t rfSetEventMasks(HWND window, uint32_t mask1, uint32_t mask2, RFReportRecord* record)
{
    RFInterfaceState* state = stateOf(window, record);
    if (!state)
        return RF_CTL_UNUSABLE;
    // Both masks are replaced as a whole. To add one event, a caller has to pass its earlier bits
    // again.
    state->eventMask1 = mask1;
    state->eventMask2 = mask2;
    return 0;
}

int32_t rfGetItemDateTime(
    HWND window, int32_t row, int32_t column, ShDateTime* value, int32_t buffer, int32_t original)
{
    return getTyped<RF_VALUE_DATETIME>(window, row, column, value, buffer, original);
}

int32_t rfGetItemDecimal(
    HWND window, int32_t row, int32_t column, ShDecimal* value, int32_t buffer, int32_t original)
{
    return getTyped<RF_VALUE_DECIMAL>(window, row, column, value, buffer, original);
}

int32_t rfGetItemNumber(
    HWND window, int32_t row, int32_t column, double* value, int32_t buffer, int32_t original)
{
    return getTyped<RF_VALUE_DOUBLE>(window, row, column, value, buffer, original);
}

int32_t rfGetItemLength(HWND window, int32_t row, int32_t column, int32_t buffer, int32_t original)
{
    return onWindow(window, kSelf, [&](RFReportRecord* r) {
        return rfCtlGetItemLength(r, row, column, buffer, original != 0);
    });
}

int32_t rfGetItemStatus(HWND window, int32_t row, int32_t column, int32_t buffer)
{
    return onWindow(window, kSelf,
        [&](RFReportRecord* r) { return rfCtlGetItemStatus(r, row, column, buffer); });
}

int32_t rfGetItemTextAlloc(HWND window, int32_t row, int32_t column, WCHAR** text, int32_t buffer,
    int32_t original, int32_t length, int32_t* lengthOut, MemContext* context)
{
    return onWindow(window, kSelf, [&](RFReportRecord* r) {
        return rfCtlGetItemTextAlloc(
            r, row, column, text, buffer, original != 0, length, lengthOut, context);
    });
}

namespace {

// The item text under the whole frame (computed fields, query mode, bad
// arguments): kept out of line, so that the reads of stored items stay short.
[[gnu::noinline]] int32_t itemTextInFrame(HWND window, int32_t row, int32_t column, WCHAR* text,
    int32_t length, int32_t buffer, bool original)
{
    return onWindow(window, kSelf, [&](RFReportRecord* r) {
        return rfCtlGetItemText(r, row, column, buffer, text, length, original);
    });
}

}  // namespace

// Takes one of two ways. Stored columns with a usable buffer are read directly, without the guard;
// computed fields, query mode and unusable arguments go through itemTextInFrame, which gives the
// complete treatment. Both must answer alike for the same item, so a change to the reading of
// items has to be checked on both.
int32_t rfHwndGetItemText(HWND window, int32_t row, int32_t column, WCHAR* text, int32_t length,
    int32_t buffer, int32_t original)
{
    // A host's loop of reads: a stored item outside query mode is copied
    // out without a watch, since reading it sends no event and calls no
    // host (nothing can destroy the report meanwhile).
    if (column > 0 && column <= RF_CTL_COMPUTED_BASE && text && length > 0) {
        // Without a guard the state has to be looked up and checked by hand, and the record is
        // then taken from it.
        const RFInterfaceState* state = rfInterfaceStateOfWindow(window);
        if (!state)
            return RF_CTL_UNUSABLE;
        RFReportRecord* r = state->record;
        // In query mode the items are not read from the row buffers this way, so the call leaves
        // the block and takes the guarded way below.
        if (!(r->stateA & RF_A_QUERYMODE)) {
            // The buffer is ended first, so a read that fails before writing leaves an empty text
            // and not the caller's old bytes.
            text[0] = 0;
            try {
                // One place is kept for the closing null: with a length of 20 at most 19
                // characters are asked for. The length test above guarantees that this limit is
                // not negative.
                return tblGetItemValue(
                    r, buffer, row, column, &text, original != 0, length - 1, nullptr, nullptr);
            } catch (const std::bad_alloc&) {
                // No guard stands around this way, so the failed allocation is turned into a code
                // here instead of leaving through the entry point. The host sees the same code as
                // for a bad row.
                return RF_CTL_BAD_ROW;
            }
        }
    }
    return itemTextInFrame(window, row, column, text, length, buffer, original != 0);
}

int32_t rfGetItemType(HWND window, int32_t column)
{
    return onWindow(window, kSelf, [&](RFReportRecord* r) { return rfCtlGetItemType(r, column); });
}

int32_t rfGetColumnType(HWND window, int32_t column)
{
    return onWindow(window, kSelf, [&](RFReportRecord* r) {
        const int32_t type = rfCtlGetItemType(r, column);
        // A timestamp column is reported as a string, in line with rfSetItemNull, which also
        // writes it as one. Numbers above RF_CTL_COMPUTED_BASE are computed fields and keep the
        // type found.
        return type == RF_TYPE_TIMESTAMP && column <= RF_CTL_COMPUTED_BASE ? RF_VALUE_STRING : type;
    });
}

int32_t rfSetItemDateTime(HWND window, int32_t row, int32_t column, const ShDateTime* value)
{
    return setTyped<RF_VALUE_DATETIME>(window, row, column, value);
}

int32_t rfSetItemDecimal(HWND window, int32_t row, int32_t column, const ShDecimal* value)
{
    return setTyped<RF_VALUE_DECIMAL>(window, row, column, value);
}

int32_t rfSetItemNumber(HWND window, int32_t row, int32_t column, const double* value)
{
    return setTyped<RF_VALUE_DOUBLE>(window, row, column, value);
}

int32_t rfSetItemLong(HWND window, int32_t row, int32_t column, const int32_t* value)
{
    return setTyped<RF_VALUE_LONG>(window, row, column, value);
}

int32_t rfSetItemReal(HWND window, int32_t row, int32_t column, const float* value)
{
    return setTyped<RF_VALUE_FLOAT>(window, row, column, value);
}

int32_t rfSetItemString(HWND window, int32_t row, int32_t column, const WCHAR* value)
{
    return setTyped<RF_VALUE_STRING>(window, row, column, value);
}

int32_t rfSetItemULong(HWND window, int32_t row, int32_t column, const uint32_t* value)
{
    return setTyped<RF_VALUE_ULONG>(window, row, column, value);
}

// Sets an item to null by passing the typed setter no value. The setter still wants a value type,
// so one is derived from the column's definition; the column is looked up in the record that the
// guard entered with, the owner of shared rows.
int32_t rfSetItemNull(HWND window, int32_t row, int32_t column)
{
    return onWindow(window, kOwner, [&](RFReportRecord* r) {
        RFColumnDef* def = rfTableColumn(r->table, column);
        if (!def)
            return RF_CTL_BAD_COLUMN;
        int16_t type = 0;
        switch (def->type) {
        case RF_TYPE_CHAR:
        case RF_TYPE_TIMESTAMP:
            type = RF_VALUE_STRING;
            break;
        // All numeric columns share RF_VALUE_LONG, decimals and reals too. No digits can be lost
        // by this, because there is no value to convert.
        case RF_TYPE_NUMBER:
        case RF_TYPE_DECIMAL:
        case RF_TYPE_REAL:
        case RF_TYPE_LONG:
        case RF_TYPE_ULONG:
            type = RF_VALUE_LONG;
            break;
        case RF_TYPE_DATETIME:
        case RF_TYPE_DATE:
        case RF_TYPE_TIME:
            type = RF_VALUE_DATETIME;
            break;
        default:
            // A column type outside these groups changes nothing and answers 1, not a negative
            // error code.
            return 1;
        }
        return rfCtlSetItemTyped(r, row, column, type, RF_BUFFER_PRIMARY, nullptr);
    });
}

int32_t rfSetItemStatus(HWND window, int32_t row, int32_t column, int32_t status, int32_t buffer)
{
    return onWindow(window, kOwner,
        [&](RFReportRecord* r) { return rfCtlSetItemStatus(r, row, column, status, buffer); });
}

int32_t rfColumnNumber(HWND window, const WCHAR* name)
{
    return onWindow(
        window, kSelf, [&](RFReportRecord* r) { return rfCtlColumnNumberByName(r, name); });
}

int32_t rfGetColumnFormat(HWND window, int32_t column, WCHAR* text, int32_t length)
{
    return onWindow(window, kSelf,
        [&](RFReportRecord* r) { return rfCtlGetColumnFormat(r, column, text, length); });
}

int32_t rfColumnFormatLength(HWND window, int32_t column)
{
    return onWindow(
        window, kSelf, [&](RFReportRecord* r) { return rfCtlColumnFormatLength(r, column); });
}

// Enters with kSelf, unlike the item setters: when a report shows rows shared from another, the
// format of the window's own report changes and the owner's stays. The validation and value list
// setters below do the same.
int32_t rfSetColumnFormat(HWND window, int32_t column, const WCHAR* format)
{
    return onWindow(
        window, kSelf, [&](RFReportRecord* r) { return rfCtlSetColumnFormat(r, column, format); });
}

int32_t rfGetColumnValidation(HWND window, int32_t column, WCHAR* text, int32_t length)
{
    return onWindow(window, kSelf,
        [&](RFReportRecord* r) { return rfCtlGetColumnValidation(r, column, text, length); });
}

int32_t rfColumnValidationLength(HWND window, int32_t column)
{
    return onWindow(
        window, kSelf, [&](RFReportRecord* r) { return rfCtlColumnValidationLength(r, column); });
}

int32_t rfSetColumnValidation(HWND window, int32_t column, const WCHAR* expression)
{
    return onWindow(window, kSelf,
        [&](RFReportRecord* r) { return rfCtlSetColumnValidation(r, column, expression); });
}

int32_t rfGetValueListEntry(HWND window, int32_t column, int32_t entry, WCHAR* text, int32_t length)
{
    return onWindow(window, kSelf,
        [&](RFReportRecord* r) { return rfCtlGetValueListEntry(r, column, entry, text, length); });
}

int32_t rfValueListEntryLength(HWND window, int32_t column, int32_t entry)
{
    return onWindow(window, kSelf,
        [&](RFReportRecord* r) { return rfCtlValueListEntryLength(r, column, entry); });
}

int32_t rfSetValueListEntry(HWND window, int32_t column, const WCHAR* text, int32_t entry)
{
    return onWindow(window, kSelf,
        [&](RFReportRecord* r) { return rfCtlSetValueListEntry(r, column, text, entry); });
}

int32_t rfClearColumnValues(HWND window, int32_t column)
{
    return onWindow(
        window, kSelf, [&](RFReportRecord* r) { return rfCtlClearColumnValues(r, column); });
}

// Tests an expression by compiling it against the report's definition and discarding the result;
// it is not evaluated. Any result kind is accepted, so a text expression passes as well as a
// number or a condition.
int32_t rfCheckExpression(HWND window, const WCHAR* text)
{
    if (!text)
        return RF_CTL_UNUSABLE;
    return onWindow(window, kSelf, [&](RFReportRecord* r) {
        RFValueCell* cell = rfExprCompileOrWarn(r, text, RF_KIND_ANY, 1);
        if (!cell)
            return RF_CTL_BAD_EXPRESSION;
        // The compiled cell goes back to the report's own context. Without this, each check would
        // leave one behind for the life of the report.
        rfExprFree(r->context, cell);
        return 0;
    });
}

int32_t rfAutoSizeColumn(
    HWND window, int32_t column, int32_t rows, int32_t usePrinter, const WCHAR* extra)
{
    return onWindow(window, kSelf, [&](RFReportRecord* r) {
        return rfCtlAutoSizeColumn(r, column, rows, usePrinter != 0, extra);
    });
}

int32_t rfMoveObject(HWND window, const WCHAR* name, const WCHAR* band, int32_t toBack)
{
    return onWindow(window, kSelf,
        [&](RFReportRecord* r) { return rfCtlMoveObject(r, name, band, toBack != 0); });
}

int32_t rfExprDialog(HWND window, HWND parent, void* reserved, WCHAR** expression, int32_t flags)
{
    (void)reserved;
    // Checked before the guard is entered, so no dialog opens when there is no place for the
    // answer.
    if (!expression)
        return RF_CTL_UNUSABLE;
    return onWindow(window, kSelf, [&](RFReportRecord* r) {
        return rfRunExprDialog(r, parent, nullptr, expression, flags, RF_EXPR_DIALOG_ANY) == IDOK
            ? 0
            : kExprDialogNotTaken;
    });
}

// Differs from rfExprDialog only in the dialog kind, which asks for a condition; the answers are
// the same.
int32_t rfExprDialogBoolean(
    HWND window, HWND parent, void* reserved, WCHAR** expression, int32_t flags)
{
    (void)reserved;
    if (!expression)
        return RF_CTL_UNUSABLE;
    return onWindow(window, kSelf, [&](RFReportRecord* r) {
        return rfRunExprDialog(r, parent, nullptr, expression, flags, RF_EXPR_DIALOG_BOOLEAN) ==
                IDOK
            ? 0
            : kExprDialogNotTaken;
    });
}

int32_t rfGetRowColumn(HWND window, int32_t* row, int32_t* column)
{
    return onState(
        window, kSelf, [&](RFInterfaceState* s) { return rfCtlGetRowColumn(s, row, column); });
}

int32_t rfSetRowColumn(HWND window, int32_t row, int32_t column)
{
    return onState(
        window, kSelf, [&](RFInterfaceState* s) { return rfCtlSetRowColumn(s, row, column); });
}

// Has two kinds of answer in one integer: the column's number, or with nameFlag the address of its
// name. Failure differs accordingly: 0 stands for a null name, RF_CTL_UNUSABLE for no number. The
// guard is used directly because onState answers 32 bits, which would cut an address on a 64-bit
// platform.
intptr_t rfGetCurrentColumn(HWND window, int32_t nameFlag)
{
    RFApiGuard guard(window, kSelf);
    RFInterfaceState* state = guard.State();
    if (!state)
        return nameFlag ? 0 : RF_CTL_UNUSABLE;
    const int32_t column = rfCtlGetCurrentColumn(state);
    if (!nameFlag)
        return column;
    // The current column may have no definition, for instance when none is current; the name is
    // then null.
    RFColumnDef* def = rfTableColumn(state->record->table, column);
    if (!def)
        return 0;
    auto* control = static_cast<RFObjectRecord*>(def->controls);
    // The name of the column's first control wins, and the definition's name serves when there is
    // no control or it has no name. The address points into the report's own records, so the
    // caller must not free it or keep it beyond them.
    return reinterpret_cast<intptr_t>(control && control->name ? control->name : def->name);
}

int32_t rfFindGroupChange(HWND window, int32_t row, int32_t level)
{
    return onWindow(
        window, kSelf, [&](RFReportRecord* r) { return rfCtlFindGroupChange(r, row, level); });
}

int32_t rfRecalcGroups(HWND window)
{
    return onWindow(window, kSelf, [](RFReportRecord* r) { return rfCtlRecalcGroups(r); });
}

int32_t rfHwndGetCurrentItemText(HWND window, WCHAR* text, int32_t length)
{
    // A null text would turn the operation into a question for the length, as
    // rfCurrentItemTextLength uses it. It is refused here so that a caller cannot mistake a length
    // for a successful copy.
    if (!text)
        return RF_CTL_UNUSABLE;
    return onState(window, kSelf,
        [&](RFInterfaceState* s) { return rfCtlGetCurrentItemText(s, text, length); });
}

int32_t rfSetCurrentItemText(HWND window, const WCHAR* text)
{
    return onState(
        window, kSelf, [&](RFInterfaceState* s) { return rfCtlSetCurrentItemText(s, text); });
}

int32_t rfCurrentItemTextLength(HWND window)
{
    // Null text with length 0 asks the same operation for the length alone.
    return onState(
        window, kSelf, [](RFInterfaceState* s) { return rfCtlGetCurrentItemText(s, nullptr, 0); });
}

// Orders column records by tab order, in the form the library's sort functions expect. The
// arguments point at the records themselves, so an array of pointers to records cannot be sorted
// with it.
int32_t rfCompareTabEntries(const void* a, const void* b)
{
    const auto* left = static_cast<const RFColumnRecord*>(a);
    const auto* right = static_cast<const RFColumnRecord*>(b);
    // Null entries sort to the end: a record against null gives -1, null against a record gives 1,
    // and two nulls are equal.
    if (!left || !right)
        return left ? -1 : right ? 1 : 0;
    // Compares instead of subtracting, since the difference of two far apart orders could overflow
    // and reverse the sign.
    return left->tabOrder < right->tabOrder ? -1 : left->tabOrder > right->tabOrder ? 1 : 0;
}

int32_t rfNextSelectedRowInBuffer(HWND window, int32_t row, int32_t buffer)
{
    RFApiGuard guard(window, kSelf);
    return guard.RunInPlace(
        [&](RFReportRecord* r) { return rfCtlNextSelectedRowInBuffer(r, row, buffer); });
}

int32_t rfFindRow(HWND window, const WCHAR* expression, int32_t start, int32_t end)
{
    return onState(window, kSelf,
        [&](RFInterfaceState* s) { return rfCtlFindRow(s, expression, start, end); });
}

int32_t rfRowIdOf(HWND window, int32_t row, int32_t buffer)
{
    return onWindow(window, kSelf, [&](RFReportRecord* r) {
        return r->object ? r->object->RowIdOf(row, buffer) : RF_CTL_UNUSABLE;
    });
}

int32_t rfRowOfRowId(HWND window, int32_t rowId, int32_t buffer)
{
    return onWindow(window, kSelf, [&](RFReportRecord* r) {
        return r->object ? r->object->RowOfRowId(rowId, buffer) : RF_CTL_UNUSABLE;
    });
}

// The setting is kept twice, in the interface state and as a bit of the record, and both must
// change together. It is a switch and not a counter: after two calls to turn redrawing off, one
// call with 0 turns it on again. Nothing is repainted here.
int32_t rfSetNoRedraw(HWND window, int32_t flag)
{
    return onState(window, kSelf, [&](RFInterfaceState* s) {
        s->noRedraw = flag ? 1 : 0;
        if (flag)
            s->record->stateB |= RF_B_REDRAW_OFF;
        else
            s->record->stateB &= ~RF_B_REDRAW_OFF;
        return 0;
    });
}

int32_t rfHwndRowAtPoint(HWND window, int32_t x, int32_t y, int32_t* row, int32_t* column)
{
    return onWindow(window, kSelf, [&](RFReportRecord* r) {
        RFObjectRecord* control = nullptr;
        const int32_t at = rfRowAtPoint(r, x, y, &control);
        // The hit test counts rows from 0 and is negative for no row, while hosts count from 1. A
        // hit at 4 gives row 5 and the answer 1; a miss gives row 0 and the answer 0.
        if (row)
            *row = at >= 0 ? at + 1 : 0;
        // Only a column has an id to report; a text or another object under the point gives 0. The
        // column is set from the object alone, so it may be filled even when no row was hit.
        if (column)
            *column = control && control->type == RF_GOB_COLUMN ? rfColumnRecord(control)->id : 0;
        return at >= 0 ? 1 : 0;
    });
}

int32_t rfHwndColumnAtPoint(HWND window, int32_t x, int32_t y)
{
    return onWindow(window, kSelf,
        [&](RFReportRecord* r) { return rfColumnAtPoint(r, x, y, nullptr, nullptr); });
}

namespace {

// The hit test at the mouse pointer's place in the report window.
void hitAtPointer(
    RFReportRecord* report, RFObjectRecord** object, int32_t* row, RFBandRecord** band)
{
    // The pointer's place comes in screen coordinates and is converted to those of the report
    // window before the test. If there is no window or a call fails, the outputs are left
    // untouched, so callers must preset them, as they do with null and row -1.
    POINT p{};
    if (report->window && GetCursorPos(&p) && ScreenToClient(report->window, &p))
        rfHitTest(report, p.x, p.y, object, row, band, nullptr);
}

// The text into the caller's buffer, cut to its length.
int32_t answerText(const std::u16string& answer, WCHAR* text, int32_t length)
{
    // Even an empty answer needs one place for its closing null, so a length below 1 is refused.
    if (!text || length < 1)
        return RF_CTL_UNUSABLE;
    // Cuts the text without telling the caller: "detail", a tab and "5" are 8 characters, and a
    // buffer of 5 receives "deta" and the null, yet the answer is 1.
    const size_t n = std::min(answer.size(), static_cast<size_t>(length - 1));
    std::copy_n(answer.data(), n, text);
    text[n] = 0;
    return 1;
}

std::u16string withNumber(std::u16string text, int32_t n)
{
    // Digits and the minus sign are plain ASCII, so each byte can be widened to one UTF-16 unit as
    // it stands.
    const std::string digits = std::to_string(n);
    return text + std::u16string(digits.begin(), digits.end());
}

// The name of a band as band texts say it.
std::u16string bandName(const RFReportRecord* report, const RFBandRecord* band)
{
    // Bands are recognised by address, not by a type. The report's single bands come first, then
    // the list of header bands, then the bands of the groups.
    if (band == report->detail)
        return u"detail";
    if (band == report->footer)
        return u"footer";
    if (band == report->summary)
        return u"summary";
    if (band == report->foreground)
        return u"foreground";
    for (const RFBandRecord* h = report->header; h; h = h->next)
        if (h == band)
            return h->index > 0 ? withNumber(u"header[", h->index + 1) + u"]" : u"header";
    // Groups have no stored number here; it is counted along the list from 1. The second group's
    // header is "header.2", or "tree.level.2" in a tree report, and its trailer is "trailer.2" in
    // both.
    int32_t number = 1;
    for (const RFGroupRecord* g = report->groups; g; g = g->next, ++number) {
        if (g->header == band)
            return withNumber(report->tree ? u"tree.level." : u"header.", number);
        if (g->trailer == band)
            return withNumber(u"trailer.", number);
    }
    // Whatever matched none of the above is called the background, so a new kind of band needs its
    // own test before this line.
    return u"background";
}

}  // namespace

int32_t rfBandAtPointer(HWND window, WCHAR* text, int32_t length)
{
    return onWindow(window, kSelf, [&](RFReportRecord* r) {
        RFBandRecord* band = nullptr;
        // Stays -1 when the pointer is over a band but no row, and the + 1 below then shows 0. Row
        // 4 of the hit test is shown as 5, which makes "detail", a tab and "5".
        int32_t row = -1;
        hitAtPointer(r, nullptr, &row, &band);
        // No band is not an error: the host gets an empty text and the answer 1.
        if (!band)
            return answerText(u"", text, length);
        return answerText(withNumber(bandName(r, band) + u"\t", row + 1), text, length);
    });
}

int32_t rfObjectAtPointer(HWND window, WCHAR* text, int32_t length)
{
    return onWindow(window, kSelf, [&](RFReportRecord* r) {
        RFObjectRecord* object = nullptr;
        int32_t row = -1;
        hitAtPointer(r, &object, &row, nullptr);
        // An object without a name is treated like no object, since the text would have nothing to
        // identify it by.
        if (!object || !object->name || !*object->name)
            return answerText(u"", text, length);
        return answerText(withNumber(std::u16string(object->name) + u"\t", row + 1), text, length);
    });
}

// Turns a point of the window into one relative to the named object's upper left corner, writing
// the result over the input. It first finds the object, then the top of its band for the wanted
// row, and last the object's rectangle in the pane that holds the point.
int32_t rfObjectPosition(HWND window, const WCHAR* name, POINT* point, int32_t row)
{
    return onWindow(window, kSelf, [&](RFReportRecord* r) {
        if (!name || !point)
            return RF_CTL_UNUSABLE;
        std::u16string key;
        // The search key is lower-cased, so the case of the host's name does not matter, and cut
        // to 49 characters.
        for (const WCHAR* c = name; *c && key.size() < 49; ++c)
            key += vx::asciiLower(*c);
        RFNamedObject* named = r->object ? r->object->FindNamed(key.c_str()) : nullptr;
        if (!named || !named->record)
            return RF_CTL_NO_VALUE;
        const int32_t rows = rfRowCount(r);
        // The row is forced into range instead of refused, then counted from 0. With 20 rows, 25
        // becomes index 19 and 0 becomes index 0; with no rows the index is 0, and the detail
        // branch below is skipped.
        const int32_t at = std::clamp(row, 1, std::max(rows, 1)) - 1;
        RFBandRecord* band = named->record->band;
        int32_t top = band ? band->area.top : 0;
        // Only the detail band repeats for each row, so only there are the row's place and the
        // scrolling added. With a band top of 100, a row at 300 and a scroll position of 250, the
        // top is 150. Other bands keep the top of their area.
        if (band && band == r->detail && rows > 0) {
            RFRowPosition position{};
            rfGetRowPosition(r, at, &position);
            top = band->area.top + position.y - r->vScrollPosition;
        }
        // Must be read before the point is changed below, because the pane depends on the x within
        // the window.
        const int32_t pane = rfPaneAtX(r, point->x);
        const RECT rect = rfGetBandObjectRect(r, named->record, top, at, pane);
        // A point at x 120 over an object whose left edge is 100 becomes 20; left of or above the
        // object the results are negative.
        point->x -= rect.left;
        point->y -= rect.top;
        return 0;
    });
}

int32_t rfRetrieve(HWND window)
{
    return onWindow(window, kSelf, [](RFReportRecord* r) { return tblRetrieve(r); });
}

RFReportRecord* rfReportRecordOf(HWND window)
{
    RFReportRecord* record = rfReportRecordOfWindow(window);
    // Nested reports are held back, so a caller such as rfLoadDataOfWindow treats their windows as
    // holding no report. Code that has to reach them uses rfReportRecordOfWindow.
    return record && !(record->stateB & RF_B_NESTED) ? record : nullptr;
}

int32_t rfSaveToMemory(HWND window, uint8_t** image, int32_t* size)
{
    // The outputs are cleared before the guard is entered, so after any failure the host finds
    // null and 0 and has nothing to free.
    if (!image)
        return RF_CTL_UNUSABLE;
    *image = nullptr;
    if (size)
        *size = 0;
    return onWindow(window, kSelf, [&](RFReportRecord* r) {
        int32_t saved = 0;
        const int32_t length = r->object ? r->object->SaveRfrToMemory(image, &saved) : -1;
        // The size is optional because the length is also the function's answer; a negative answer
        // is an error and leaves the size at 0.
        if (size && length > 0)
            *size = length;
        return length;
    });
}

// Builds a new report from an image in memory in three steps: load the definition, set the report
// up without a window, then read its rows. The host receives the report only when the rows are in
// as well, and the window output is null in each case.
int32_t rfLoadFromMemory(HWND window, const uint8_t* image, int32_t length, void* host,
    RFReportRecord** report, HWND* reportWindow)
{
    if (reportWindow)
        *reportWindow = nullptr;
    if (!report)
        return RF_CTL_UNUSABLE;
    *report = nullptr;
    RFReportRecord* old = window ? rfReportRecordOfWindow(window) : nullptr;
    // A null window is allowed and means there is no earlier report to go by; a window that holds
    // no report is an error.
    if (window && !old)
        return RF_CTL_UNUSABLE;
    // A report read from bytes is as trusted as the report it replaces.
    IStorage* storage = nullptr;
    RFReportRecord* fresh = nullptr;
    const int32_t result =
        rfLoadRfrFromMemory(old, image, length, host, old && old->trusted, &storage, &fresh);
    if (result < 0)
        return result;
    // The rows come after the set-up, which would otherwise reset them.
    RFWindowlessSetup setup{fresh, nullptr};
    rfPrepareWindowless(&setup);
    if (rfLoadDataFromStorage(storage, fresh, true) != RF_FILE_OK) {
        // A definition without its rows is not handed out: the new report is destroyed and the
        // host's pointer stays null.
        rfDestroyReport(fresh);
        return -1;
    }
    *report = fresh;
    return result;
}

WCHAR* rfGetMessageText(HWND window)
{
    RFReportRecord* record = rfReportRecordOfWindow(window);
    if (!record)
        return nullptr;
    // Allocates a single null character in the report's context, so the answer is an empty text.
    // Null means no report or no memory.
    auto* text = static_cast<WCHAR*>(memAlloc(record->context, sizeof(WCHAR), nullptr));
    if (text)
        *text = 0;
    return text;
}

int32_t rfSetContextOption(HWND window, int32_t value)
{
    (void)value;
    // The value has no effect; the call only tells whether the guard accepts the window, with 0 if
    // it does.
    return onWindow(window, kSelf, [](RFReportRecord*) { return 0; });
}

int32_t rfSetPictureOption(HWND window, int32_t value)
{
    return onState(window, kSelf, [&](RFInterfaceState* s) {
        s->pictureOption = value;
        return 0;
    });
}

int32_t rfSetWindowFlags(HWND window, uint32_t flags)
{
    return onWindow(window, kSelf, [&](RFReportRecord* r) {
        // The service comes without a usable type and is cast, so it must really be an
        // RFReportView. With a view the change goes through it; without one the flags are only
        // noted in the record.
        auto* view = r->object ? static_cast<RFReportView*>(r->object->ViewService()) : nullptr;
        if (view)
            view->ChangeStyle(flags);
        else
            r->windowStyle = flags;
        return 0;
    });
}

int32_t rfSetDetailHeight(HWND window, int32_t first, int32_t last, int32_t height)
{
    return onWindow(window, kSelf,
        [&](RFReportRecord* r) { return rfCtlSetDetailHeight(r, first, last, height); });
}

int32_t rfGetDbError(HWND window, WCHAR* text, int32_t length)
{
    return onWindow(
        window, kSelf, [&](RFReportRecord* r) { return rfCtlGetDbError(r, text, length); });
}

int32_t rfDbErrorTextLength(HWND window)
{
    return onWindow(window, kSelf, [](RFReportRecord* r) { return rfCtlDbErrorTextLength(r); });
}

int32_t rfSetTransaction(HWND window, DBITransaction* block)
{
    return onWindow(
        window, kSelf, [&](RFReportRecord* r) { return rfCtlSetTransaction(r, block); });
}

// The operation already has the shape of a body, a record in and a code out, so it is passed
// without a lambda.
int32_t rfClearTransaction(HWND window) { return onWindow(window, kSelf, rfCtlClearTransaction); }

int32_t rfReleaseTransaction(HWND window)
{
    return onWindow(window, kSelf, rfCtlReleaseTransaction);
}

WCHAR* rfSQLGetSyntax(HWND window)
{
    RFApiGuard guard(window, kSelf);
    RFInterfaceState* state = guard.State();
    // Only the type loses its const; the text is the one the state's operation answered, not a
    // copy, and must be neither written nor freed. A later rfSetSqlSyntax may overwrite it in
    // place or put another in its stead, so a host that needs it longer has to copy it.
    return state ? const_cast<WCHAR*>(rfCtlGetSqlSyntax(state)) : nullptr;
}

int32_t rfSetSqlSyntax(HWND window, const WCHAR* text)
{
    return onState(window, kSelf, [&](RFInterfaceState* s) { return rfCtlSetSqlSyntax(s, text); });
}

int32_t rfSqlBufferCode(HWND window) { return onWindow(window, kSelf, rfCtlSqlBufferCode); }

int32_t rfSqlRow(HWND window) { return onWindow(window, kSelf, rfCtlSqlRow); }

// Makes three entry points for one connection text. The number is pasted into the names and also
// passed on as a value, so it must be a plain literal: 4 gives rfGetConnectionText4,
// rfConnectionTextLength4 and rfSetConnectionText4, which all pass 4 to the helpers at the top.
#define RF_CONNECTION_TEXT_ADAPTERS(n)                                                             \
    int32_t rfGetConnectionText##n(HWND window, WCHAR* text, int32_t length)                       \
    {                                                                                              \
        return getConnection(window, n, text, length);                                             \
    }                                                                                              \
    int32_t rfConnectionTextLength##n(HWND window) { return connectionLength(window, n); }         \
    int32_t rfSetConnectionText##n(HWND window, const WCHAR* text)                                 \
    {                                                                                              \
        return setConnection(window, n, text);                                                     \
    }
// The numbers must match the table's order of the texts, since nothing but the number tells the
// operations which one is meant.
RF_CONNECTION_TEXT_ADAPTERS(1)
RF_CONNECTION_TEXT_ADAPTERS(2)
RF_CONNECTION_TEXT_ADAPTERS(3)
RF_CONNECTION_TEXT_ADAPTERS(4)
RF_CONNECTION_TEXT_ADAPTERS(5)
RF_CONNECTION_TEXT_ADAPTERS(6)
RF_CONNECTION_TEXT_ADAPTERS(7)
RF_CONNECTION_TEXT_ADAPTERS(8)
#undef RF_CONNECTION_TEXT_ADAPTERS
