// Computed fields by name, found in the report's table of object names.

#include "engine/expr/field_refs.h"

#include "engine/controls/compute_gob.h"
#include "engine/expr/object_walk.h"
#include "engine/expr/value_cell.h"
#include "engine/model/report_object.h"
#include "engine/model/report_record.h"
#include "platform/base/wide_string.h"

namespace {

// The fields being evaluated on this thread, outermost first.  A field that
// names itself, directly or through others, gives null at once; nesting
// deeper than this gives null too.
constexpr int kMostNested = 64;
thread_local const RFValueCell* tOpen[kMostNested];
thread_local int tNested = 0;
// References followed since the outermost one began: fields that each name
// the next one twice would otherwise take time that doubles with every
// field.
constexpr int32_t kMostFollowed = 100000;
thread_local int32_t tFollowed = 0;

bool open(const RFValueCell* cell)
{
    for (int i = 0; i < tNested; ++i)
        if (tOpen[i] == cell)
            return true;
    return false;
}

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
    if (tNested == 0)
        tFollowed = 0;
    if (++tFollowed > kMostFollowed)
        return;
    auto* named = static_cast<RFNamedObject*>(shHashFind(report->nameTable, name));
    if (!named || !named->record || named->record->type != RF_GOB_COMPUTE)
        return;
    const RFValueCell* cell = reinterpret_cast<RFComputeRecord*>(named->record)->expression;
    if (!cell || open(cell))
        return;
    m_expression = cell->expression ? cell->expression : cell;
    tOpen[tNested++] = cell;
}

RFNamedField::~RFNamedField()
{
    if (m_expression)
        --tNested;
}
