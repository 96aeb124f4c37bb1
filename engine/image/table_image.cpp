#include "engine/image/table_image.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "engine/base/column_record.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/controls/control_layouts.h"
#include "engine/controls/ink_picture_gob.h"
#include "engine/controls/table_blob_gob.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/expr_blocks.h"
#include "engine/image/aggregate_image.h"
#include "engine/image/row_image.h"
#include "engine/image/swizzle_in.h"
#include "engine/model/table_section.h"
#include "runtime/memory/mem_context.h"

// The filter buffer's stored block names its expression at the offset it
// has in the buffer object.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

using K = StoredKind;
using T = RFTableRecord;

bool isCell(const RFValueCell* cell) { return cell && rfImageIsCell(cell); }

// A counted list: a 16-bit count and padding, then the entries, held
// natively in an array the list points to.
#define COUNTED(var, label, Record, arrayMember, entry, list)                                      \
    const StoredLayout var = {.name = label,                                                       \
        .storedSize = 4,                                                                           \
        .nativeSize = sizeof(Record),                                                              \
        .fields = list,                                                                            \
        .fieldCount = std::size(list),                                                             \
        .element = &(entry),                                                                       \
        .countField = 0,                                                                           \
        .nativeTailOffset = offsetof(Record, arrayMember),                                         \
        .tail = StoredTail::Pointer}

// Every sort key has its cell.
bool sortAfterRead(void* native, void*)
{
    const auto* sort = static_cast<const RFSortSpec*>(native);
    for (int16_t i = 0; i < sort->count; ++i) {
        if (!isCell(sort->keys[i].cell))
            return false;
    }
    return true;
}

const StoredField kSortKeyFields[] = {
    VX_STORED_FIELD(RFSortKey, cell, 0, K::Expr),
    VX_STORED_FIELD(RFSortKey, descending, 4, K::Int),
};
const StoredLayout kSortKey = {"sort key", 8, sizeof(RFSortKey), kSortKeyFields, 2};
const StoredField kSortSpecFields[] = {VX_STORED_FIELD(RFSortSpec, count, 0, K::Int)};

const StoredField kArgRefFields[] = {
    VX_STORED_FIELD(RFArgRef, text, 0, K::Text),
    VX_STORED_FIELD(RFArgRef, index, 4, K::Int),
};
const StoredLayout kArgRef = {"argument reference", 8, sizeof(RFArgRef), kArgRefFields, 2};
const StoredField kArgRefListFields[] = {VX_STORED_FIELD(RFArgRefList, count, 0, K::Int)};
COUNTED(kArgRefList, "argument references", RFArgRefList, refs, kArgRef, kArgRefListFields);

const StoredField kRetrieveArgFields[] = {
    VX_STORED_FIELD(RFRetrieveArg, name, 0, K::Text),
    VX_STORED_FIELD(RFRetrieveArg, type, 4, K::Int),
    VX_STORED_FIELD(RFRetrieveArg, list, 6, K::Int),
};
const StoredLayout kRetrieveArg = {
    "retrieval argument", 8, sizeof(RFRetrieveArg), kRetrieveArgFields, 3};
const StoredField kRetrieveArgListFields[] = {VX_STORED_FIELD(RFRetrieveArgList, count, 0, K::Int)};
COUNTED(kRetrieveArgList, "retrieval arguments", RFRetrieveArgList, args, kRetrieveArg,
    kRetrieveArgListFields);

// The key-column list has no padding: 2 + 2 bytes per key column.
struct KeyColumn {
    int16_t number;
};
const StoredField kKeyColumnFields[] = {VX_STORED_FIELD(KeyColumn, number, 0, K::Int)};
const StoredLayout kKeyColumn = {"key column", 2, sizeof(KeyColumn), kKeyColumnFields, 1};
const StoredField kKeyColumnsFields[] = {VX_STORED_FIELD(RFKeyColumns, count, 0, K::Int)};
const StoredLayout kKeyColumns = {.name = "key columns",
    .storedSize = 2,
    .nativeSize = sizeof(RFKeyColumns),
    .fields = kKeyColumnsFields,
    .fieldCount = 1,
    .element = &kKeyColumn,
    .countField = 0,
    .nativeTailOffset = offsetof(RFKeyColumns, numbers),
    .tail = StoredTail::Pointer};

const StoredField kProcArgFields[] = {
    VX_STORED_FIELD(RFProcUpdateArg, kind, 0, K::Int),
    VX_STORED_FIELD(RFProcUpdateArg, direction, 1, K::Int),
    VX_STORED_FIELD(RFProcUpdateArg, column, 2, K::Int),
    VX_STORED_FIELD(RFProcUpdateArg, valueKind, 4, K::Int),
    VX_STORED_FIELD(RFProcUpdateArg, columnName, 8, K::Text),
    VX_STORED_FIELD(RFProcUpdateArg, paramName, 12, K::Text),
    VX_STORED_FIELD(RFProcUpdateArg, expression, 16, K::Expr),
};
const StoredLayout kProcArg = {
    "procedure argument", 20, sizeof(RFProcUpdateArg), kProcArgFields, std::size(kProcArgFields)};
const StoredField kProcArgListFields[] = {VX_STORED_FIELD(RFProcUpdateArgList, count, 0, K::Int)};
// A parameter's expression is a cell.
bool procArgsAfterRead(void* native, void*)
{
    const auto* list = static_cast<const RFProcUpdateArgList*>(native);
    for (int16_t i = 0; i < list->count; ++i) {
        if (!rfImageCellsOnly(kProcArg, &list->args[i]))
            return false;
    }
    return true;
}
const StoredLayout kProcArgList = {.name = "procedure arguments",
    .storedSize = 4,
    .nativeSize = sizeof(RFProcUpdateArgList),
    .fields = kProcArgListFields,
    .fieldCount = std::size(kProcArgListFields),
    .element = &kProcArg,
    .countField = 0,
    .nativeTailOffset = offsetof(RFProcUpdateArgList, args),
    .tail = StoredTail::Pointer,
    .afterRead = procArgsAfterRead};

const StoredField kMethodFields[] = {
    VX_STORED_FIELD(RFUpdateMethod, type, 0, K::Int),
    VX_STORED_FIELD(RFUpdateMethod, name, 4, K::Text),
    VX_STORED_BLOCK(RFUpdateMethod, arguments, 8, kProcArgList),
};
const StoredLayout kMethod = {"update method", 12, sizeof(RFUpdateMethod), kMethodFields, 3};
const StoredField kMethodsFields[] = {
    VX_STORED_BLOCK(RFUpdateMethods, deleteMethod, 0, kMethod),
    VX_STORED_BLOCK(RFUpdateMethods, insertMethod, 4, kMethod),
    VX_STORED_BLOCK(RFUpdateMethods, updateMethod, 8, kMethod),
};
const StoredLayout kMethods = {"update methods", 12, sizeof(RFUpdateMethods), kMethodsFields, 3};

struct CrosstabText {
    WCHAR* text;
};
const StoredField kCrosstabTextFields[] = {VX_STORED_FIELD(CrosstabText, text, 0, K::Text)};
const StoredLayout kCrosstabText = {
    "crosstab data text", 4, sizeof(CrosstabText), kCrosstabTextFields, 1};
const StoredField kCrosstabDataFields[] = {VX_STORED_FIELD(RFCrosstabData, count, 0, K::Int)};
COUNTED(kCrosstabData, "crosstab data", RFCrosstabData, texts, kCrosstabText, kCrosstabDataFields);

// Lists kept by the expression engine and the edit layer are built again
// from the definition; the image holds none.  The column's first control is
// a link to its record in its band's list.
const StoredField kColumnFields[] = {
    VX_STORED_FIELD(RFColumnDef, dependencies, 0, K::ZeroOnWrite),
    VX_STORED_FIELD(RFColumnDef, exprChain, 4, K::ZeroOnWrite),
    VX_STORED_LINK(RFColumnDef, controls, 8, kRFControlLayout),
    VX_STORED_FIELD(RFColumnDef, name, 12, K::Text),
    VX_STORED_FIELD(RFColumnDef, dbName, 16, K::Text),
    VX_STORED_FIELD(RFColumnDef, dbAlias, 20, K::Text),
    VX_STORED_FIELD(RFColumnDef, compute, 24, K::Expr),
    VX_STORED_FIELD(RFColumnDef, initial, 28, K::Text),
    VX_STORED_FIELD(RFColumnDef, values, 32, K::Text),
    VX_STORED_FIELD(RFColumnDef, codeTable, 36, K::ZeroOnWrite),
    VX_STORED_FIELD(RFColumnDef, validation, 40, K::Expr),
    VX_STORED_FIELD(RFColumnDef, validationMsg, 44, K::Expr),
    VX_STORED_FIELD(RFColumnDef, editTexts, 48, K::ZeroOnWrite),
    VX_STORED_FIELD(RFColumnDef, number, 52, K::Int),
    VX_STORED_FIELD(RFColumnDef, length, 56, K::Int),
    VX_STORED_FIELD(RFColumnDef, runtime, 60, K::ClearOnRead),
    VX_STORED_FIELD(RFColumnDef, type, 62, K::Int),
    VX_STORED_FIELD(RFColumnDef, scale, 63, K::Int),
    VX_STORED_FIELD(RFColumnDef, flags, 64, K::Int),
    storedZero(66, 2),
};
const StoredLayout kColumn = {
    "column entry", 68, sizeof(RFColumnDef), kColumnFields, std::size(kColumnFields)};

// The filter buffer (38 bytes) holds only its compiled expression, a cell;
// the reader's block is plain memory until rfTableFromImage makes the live
// buffer around the expression.
RFValueCell* filterExpression(const void* buffer)
{
    RFValueCell* expression = nullptr;
    std::memcpy(&expression,
        static_cast<const uint8_t*>(buffer) + offsetof(RFFilterBuffer, expression),
        sizeof expression);
    return expression;
}
bool filterAfterRead(void* native, void*)
{
    const RFValueCell* expression = filterExpression(native);
    return !expression || isCell(expression);
}
const StoredField kFilterFields[] = {VX_STORED_FIELD(RFFilterBuffer, expression, 30, K::Expr)};
const StoredLayout kFilter = {.name = "filter buffer",
    .storedSize = 38,
    .nativeSize = sizeof(RFFilterBuffer),
    .fields = kFilterFields,
    .fieldCount = std::size(kFilterFields),
    .afterRead = filterAfterRead};

// A column's first control is a column control or a blob control of that
// column.
bool controlOfColumn(const RFTableRecord& table, int32_t n)
{
    auto* record = static_cast<RFObjectRecord*>(table.columns[n].controls);
    if (!record)
        return true;
    if (record->type == RF_GOB_COLUMN)
        return rfColumnRecord(record)->id == n;
    // A database blob or an ink picture binds itself to a blob column.
    const uint8_t type = table.columns[n].type;
    const bool blob = type == RF_TYPE_BLOB || type == RF_TYPE_BLOBCELL;
    if (record->type == RF_GOB_INKPIC)
        return blob && rfGobRecordAs<RFInkPicRecord>(record)->id == n;
    return record->type == RF_GOB_TABLEBLOB && rfGobRecordAs<RFTableBlobRecord>(record)->id == n &&
        blob;
}

// The computed text of a column is its compiled cell's source; a column's
// number, length and scale stay within what the row layer can index and
// size, and its cells are cells.
bool tableAfterRead(void* native, void* reader);

const StoredField kTableFields[] = {
    VX_STORED_FIELD(T, transaction, 0, K::ZeroOnWrite),
    VX_STORED_BLOCK(T, sort, 4, kRFSortSpecLayout),
    VX_STORED_BLOCK(T, argRefs, 8, kArgRefList),
    VX_STORED_BLOCK(T, arguments, 12, kRetrieveArgList),
    VX_STORED_BLOCK(T, keyColumns, 16, kKeyColumns),
    VX_STORED_FIELD(T, updateTable, 20, K::Text),
    VX_STORED_BLOCK(T, updateMethods, 24, kMethods),
    storedZero(28, 16),
    VX_STORED_FIELD(T, dataStorage, 44, K::Int),
    storedZero(46, 6),
    VX_STORED_FIELD(T, dependencies, 52, K::ZeroOnWrite),
    storedZero(56, 12),
    VX_STORED_FIELD(T, queryState, 68, K::ZeroOnWrite),
    VX_STORED_FIELD(T, report, 72, K::ZeroOnWrite),
    VX_STORED_FIELD(T, object, 76, K::ZeroOnWrite),
    storedZero(80, 28),
    VX_STORED_FIELD(T, statement, 108, K::Text),
    VX_STORED_ARRAY(T, statementWords, 112, K::ZeroOnWrite),
    VX_STORED_FIELD(T, language, 144, K::Text),
    storedZero(148, 8),
    VX_STORED_BLOCK(T, expressions, 156, kRFAggrStateLayout),
    storedZero(160, 8),
    VX_STORED_FIELD(T, sortSequence, 168, K::Text),
    VX_STORED_FIELD(T, oleClientClass, 172, K::Text),
    VX_STORED_FIELD(T, oleClientName, 176, K::Text),
    storedZero(180, 16),
    VX_STORED_FIELD(T, tabOrder, 196, K::ZeroOnWrite),
    VX_STORED_FIELD(T, heldRowCount, 200, K::Int),
    VX_STORED_BLOCK(T, heldRows, 204, kRFHeldRowsLayout),
    VX_STORED_FIELD(T, sharePeers, 208, K::ZeroOnWrite),
    storedZero(212, 4),
    VX_STORED_FIELD(T, sharePrimary, 216, K::ZeroOnWrite),
    VX_STORED_BLOCK(T, crosstabData, 220, kCrosstabData),
    VX_STORED_FIELD(T, ready, 224, K::Int),
    // A slot in the rows' layout tables, given when reports share rows: a
    // report read alone has the first.
    VX_STORED_FIELD(T, layoutSlot, 226, K::ClearOnRead),
    VX_STORED_FIELD(T, parseState, 228, K::Int),
    VX_STORED_FIELD(T, tabCount, 230, K::Int),
    VX_STORED_FIELD(T, tabEntries, 232, K::ClearOnRead),
    VX_STORED_FIELD(T, columnSlots, 234, K::Int),
    VX_STORED_FIELD(T, computedCount, 236, K::Int),
    VX_STORED_FIELD(T, blobCount, 238, K::Int),
    VX_STORED_FIELD(T, droppedCount, 240, K::Int),
    VX_STORED_FIELD(T, createdSlots, 242, K::Int),
    VX_STORED_FIELD(T, hookSelector, 244, K::ClearOnRead),
    VX_STORED_FIELD(T, updateWhere, 246, K::Int),
    VX_STORED_FIELD(T, flags, 248, K::Int),
    VX_STORED_FIELD(T, deleteBuffer, 252, K::ZeroOnWrite),
    VX_STORED_BLOCK(T, filterBuffer, 256, kFilter),
    VX_STORED_FIELD(T, primary, 260, K::ZeroOnWrite),
    storedZero(264, 28),
    VX_STORED_FIELD(T, retrieveKind, 292, K::Int),
    storedZero(293, 3),
    VX_STORED_FIELD(T, rowCounter, 296, K::ClearOnRead),
    storedZero(300, 4),
};

bool tableAfterRead(void* native, void* context)
{
    auto* table = static_cast<T*>(native);
    if (table->columnSlots < 1)
        return false;
    for (int32_t n = 0; n < table->columnSlots; ++n) {
        RFColumnDef& def = table->columns[n];
        // A column's number is its position among the columns that are not
        // dropped, so never past its entry.
        if (def.number < 0 || def.number > n || def.length < 0 || def.scale > 30 ||
            !rfImageCellsOnly(kColumn, &def) || !controlOfColumn(*table, n))
            return false;
        def.computeText = nullptr;
        if (def.compute) {
            // The source text of a computed column is its cell's.
            const WCHAR* source = def.compute->source;
            size_t units = 0;
            while (source && source[units])
                ++units;
            auto* reader = static_cast<RFSwizzleIn*>(static_cast<RFImageReading*>(context));
            def.computeText = source
                ? static_cast<WCHAR*>(reader->allocate(sizeof(WCHAR) * (units + 1)))
                : nullptr;
            if (!def.computeText)
                return false;
            std::copy(source, source + units, def.computeText);
        }
    }
    // Every retrieval argument is named, and every reference of the
    // statement is a ":name" text that names one of them.
    const RFRetrieveArgList* arguments = table->arguments;
    for (int16_t i = 0; arguments && i < arguments->count; ++i) {
        if (!arguments->args[i].name)
            return false;
    }
    for (int16_t i = 0; table->argRefs && i < table->argRefs->count; ++i) {
        const RFArgRef& ref = table->argRefs->refs[i];
        if (!ref.text || ref.text[0] != u':' || !arguments || ref.index < 0 ||
            ref.index >= arguments->count)
            return false;
    }
    // Without a row array no rows are kept.
    if (!table->heldRows)
        table->heldRowCount = 0;
    table->ready = 1;
    return true;
}

}  // namespace

const StoredLayout kRFSortSpecLayout = {.name = "sort keys",
    .storedSize = 4,
    .nativeSize = sizeof(RFSortSpec),
    .fields = kSortSpecFields,
    .fieldCount = std::size(kSortSpecFields),
    .element = &kSortKey,
    .countField = 0,
    .nativeTailOffset = offsetof(RFSortSpec, keys),
    .tail = StoredTail::Pointer,
    .afterRead = sortAfterRead};

const StoredLayout kRFTableRecordLayout = {.name = "table record",
    .storedSize = 304,
    .nativeSize = sizeof(RFTableRecord),
    .fields = kTableFields,
    .fieldCount = std::size(kTableFields),
    .element = &kColumn,
    .countField = storedFieldAt(kTableFields, 234),
    .nativeTailOffset = offsetof(RFTableRecord, columns),
    .tail = StoredTail::Pointer,
    .afterRead = tableAfterRead};

bool rfTableStorable(const RFTableRecord* table, std::string* error)
{
    const char* why = nullptr;
    if (table->heldRowCount > RF_IMAGE_MAX_ROWS)
        why = "the table keeps more rows than an image holds";
    // The dependency lists (table->dependencies, each column's dependencies)
    // are made by binding the definition, which runs again when the image is
    // read; so is each column's code table, built from its values text by
    // the report's reset.  The aggregate lists are stored: the compiled
    // expressions hold references to their entries, not the aggregates.
    for (int32_t n = 0; !why && n < table->columnSlots; ++n) {
        const RFColumnDef& def = table->columns[n];
        if (def.exprChain || def.editTexts)
            why = "the table's column lists have no stored form yet";
    }
    if (why && error)
        *error = why;
    return !why;
}

bool rfTableFromImage(RFReportRecord* report, RFTableRecord* table)
{
    table->report = report;
    bool made = true;
    if (void* read = table->filterBuffer) {
        // The block read is plain memory: the live buffer takes its expression.
        table->filterBuffer = tblNewFilterBuffer(table, report);
        if (table->filterBuffer)
            table->filterBuffer->expression = filterExpression(read);
        made = table->filterBuffer != nullptr;
        memFree(report->context, read);
    }
    rfHeldRowsFromImage(table);
    rfTableCreateBuffers(report, table);
    return made && table->primary && table->deleteBuffer;
}
