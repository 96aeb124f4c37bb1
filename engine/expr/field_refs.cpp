// Computed fields by name, found in the report's table of object names.

#include "engine/expr/field_refs.h"

#include "engine/base/compute_record.h"
#include "engine/base/report_record.h"
#include "engine/base/value_cell.h"
#include "engine/expr/expr_symbols.h"
#include "engine/expr/object_walk.h"
#include "platform/base/wide_string.h"
#include "runtime/containers/sh_hash_table.h"
#include "runtime/memory/mem_context.h"

namespace {

// The fields being evaluated on this thread, outermost first.  A field that
// names itself, directly or through others, gives null at once; nesting
// deeper than this gives null too.
constexpr int kMostNested = 64;
thread_local const RFValueCell* g_open[kMostNested];
thread_local int g_nested = 0;
// References followed since the outermost one began: fields that each name
// the next one twice would otherwise take time that doubles with every
// field.
constexpr int32_t kMostFollowed = 100000;
thread_local int32_t g_followed = 0;

bool open(const RFValueCell* cell)
{
    for (int i = 0; i < g_nested; ++i)
        if (g_open[i] == cell)
            return true;
    return false;
}

// The computed field that a table of names holds under `lowerName`.
RFComputeRecord* namedField(ShHashTable* names, const char16_t* lowerName)
{
    auto* named = static_cast<RFNamedObject*>(shHashFind(names, lowerName));
    if (!named || !named->record || named->record->type != RF_GOB_COMPUTE)
        return nullptr;
    return reinterpret_cast<RFComputeRecord*>(named->record);
}

// An entry of the symbols' index: a lower-case copy of the name.
struct IndexEntry {
    char16_t* name;
    RFComputeRecord* field;
};

void* indexKey(void* data, void*) { return static_cast<IndexEntry*>(data)->name; }

// Enters the field into the symbols' index; always 0, so that a walk of
// the report's fields goes on.
int32_t enterField(RFReportRecord*, RFObjectRecord* control, void* data)
{
    auto* symbols = static_cast<RFExprSymbols*>(data);
    if (!control->name || !*control->name)
        return 0;
    auto* entry = static_cast<IndexEntry*>(memAlloc(symbols->context, sizeof(IndexEntry), nullptr));
    if (!entry)
        return 0;
    entry->name = rfExprDupText(symbols->context, nullptr, control->name);
    entry->field = reinterpret_cast<RFComputeRecord*>(control);
    CharLowerW(entry->name);
    // The first field of a name wins, as in the report's table of names.
    if (shHashFind(symbols->fieldNames, entry->name) ||
        shHashInsert(symbols->fieldNames, entry) != 1) {
        memFree(symbols->context, entry->name);
        memFree(symbols->context, entry);
    }
    return 0;
}

}  // namespace

RFComputeRecord* rfExprFindField(RFExprSymbols* symbols, const char16_t* lowerName)
{
    RFReportRecord* report = symbols ? symbols->report : nullptr;
    if (!report || !lowerName)
        return nullptr;
    if (report->nameTable) {
        rfExprFreeFieldIndex(symbols);
        return namedField(report->nameTable, lowerName);
    }
    if (!symbols->fieldNames || symbols->fieldNamesCount != report->computedFields) {
        rfExprFreeFieldIndex(symbols);
        const uint32_t count = static_cast<uint32_t>(report->computedFields);
        symbols->fieldNames =
            shHashCreate(count + count / 4 + 1, indexKey, 1, 0, symbols->context, nullptr);
        if (!symbols->fieldNames)
            return nullptr;
        symbols->fieldNamesCount = report->computedFields;
        rfFindObject(report, symbols, enterField, RF_GOB_COMPUTE);
    }
    auto* entry = static_cast<IndexEntry*>(shHashFind(symbols->fieldNames, lowerName));
    return entry ? entry->field : nullptr;
}

void rfExprNoteField(RFReportRecord* report, RFComputeRecord* field)
{
    RFExprSymbols* symbols = report ? report->symbols : nullptr;
    if (!symbols || !symbols->fieldNames || report->nameTable || !field)
        return;
    enterField(report, &field->head, symbols);
    symbols->fieldNamesCount = report->computedFields;
}

void rfExprFreeFieldIndex(RFExprSymbols* symbols)
{
    if (!symbols || !symbols->fieldNames)
        return;
    ShHashTable* index = symbols->fieldNames;
    symbols->fieldNames = nullptr;
    for (void* e = shHashFirst(index); e; e = shHashNext(index)) {
        memFree(symbols->context, static_cast<IndexEntry*>(e)->name);
        memFree(symbols->context, e);
    }
    shHashFree(index);
}

RFComputeRecord* rfFindComputedField(RFReportRecord* report, const char16_t* name)
{
    if (!report || !name)
        return nullptr;
    auto same = [](RFReportRecord*, RFObjectRecord* c, void* data) -> int32_t {
        return c->name && lstrcmpiW(c->name, static_cast<const char16_t*>(data)) == 0;
    };
    return reinterpret_cast<RFComputeRecord*>(
        rfFindObject(report, const_cast<char16_t*>(name), same, RF_GOB_COMPUTE));
}

RFNamedField::RFNamedField(const RFExprNode* node, const RFEvalContext* context)
{
    const char16_t* name = static_cast<const RFExprValueRef*>(node)->name;
    RFReportRecord* report = context->report;
    if (!name || !report || !report->nameTable || g_nested >= kMostNested)
        return;
    if (g_nested == 0)
        g_followed = 0;
    if (++g_followed > kMostFollowed)
        return;
    RFComputeRecord* field = namedField(report->nameTable, name);
    const RFValueCell* cell = field ? field->expression : nullptr;
    if (!cell || open(cell))
        return;
    expression_ = cell->expression ? cell->expression : cell;
    g_open[g_nested++] = cell;
}

RFNamedField::~RFNamedField()
{
    if (expression_)
        --g_nested;
}
