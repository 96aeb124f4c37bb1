// Computed fields by name, found in the report's table of object names.

#include "engine/expr/field_refs.h"

#include "engine/controls/compute_gob.h"
#include "engine/expr/object_walk.h"
#include "engine/expr/value_cell.h"
#include "engine/model/report_object.h"
#include "engine/model/report_record.h"
#include "platform/base/wide_string.h"

namespace {

// Nesting of references being evaluated on this thread; a field that names
// itself, directly or through others, stops here.
constexpr int kMostNested = 64;
thread_local int tNested = 0;

}  // namespace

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
    if (!name || !report || !report->nameTable || tNested >= kMostNested)
        return;
    auto* named = static_cast<RFNamedObject*>(shHashFind(report->nameTable, name));
    if (!named || !named->record || named->record->type != RF_GOB_COMPUTE)
        return;
    const RFValueCell* cell = reinterpret_cast<RFComputeRecord*>(named->record)->expression;
    if (!cell)
        return;
    m_expression = cell->expression ? cell->expression : cell;
    ++tNested;
}

RFNamedField::~RFNamedField()
{
    if (m_expression)
        --tNested;
}
