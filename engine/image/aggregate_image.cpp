#include "engine/image/aggregate_image.h"

#include <cstddef>
#include <iterator>

#include "engine/base/expr_node.h"
#include "engine/grouping/aggregate_scopes.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

using K = StoredKind;
using S = RFAggrState;

// A list holds aggregates only: an entry of any other kind would be read as
// one by the recalculation.
bool listAfterRead(void* native, void*)
{
    const auto* list = static_cast<const RFAggrScopeList*>(native);
    if (list->count < 0)
        return false;
    for (int16_t i = 0; i < list->count; ++i) {
        const RFExprNode* node = list->entries[i].node;
        const RFExprShape shape = node ? rfExprKindInfo(node->kind).shape : RFExprShape::None;
        if (shape != RFExprShape::Aggregate && shape != RFExprShape::RankedAggregate)
            return false;
    }
    return true;
}

const StoredField kEntryFields[] = {
    VX_STORED_FIELD(RFAggrEntry, node, 0, K::Expr),
    VX_STORED_FIELD(RFAggrEntry, marks, 4, K::Int),
};
const StoredLayout kEntry = {"aggregate entry", 8, sizeof(RFAggrEntry), kEntryFields, 2};

const StoredField kListFields[] = {
    VX_STORED_FIELD(RFAggrScopeList, count, 0, K::Int),
    VX_STORED_FIELD(RFAggrScopeList, cumulative, 2, K::Int),
};
const StoredLayout kList = {.name = "aggregate list",
    .storedSize = 4,
    .nativeSize = offsetof(RFAggrScopeList, entries),
    .fields = kListFields,
    .fieldCount = std::size(kListFields),
    .element = &kEntry,
    .countField = 0,
    .nativeTailOffset = offsetof(RFAggrScopeList, entries),
    .tail = StoredTail::Inline,
    .afterRead = listAfterRead};

// One list per group level, beside the level's start row (scratch of the
// recalculation, stored as zero): two arrays the state points to.
const StoredField kLevelFields[] = {
    {0, 4, K::Block, 1, offsetof(S, groups), sizeof(void*), &kList},
    {4, 4, K::ZeroOnWrite, 1, offsetof(S, groupStart), sizeof(int32_t), nullptr},
};
const StoredLayout kLevel = {"group level aggregates", 8, 0, kLevelFields, 2};

// Nothing computed is kept: results, the rows' group results and the
// pending state start empty, and no page is shown.
bool stateAfterRead(void* native, void*)
{
    auto* state = static_cast<S*>(native);
    state->pageLast = -1;
    return state->groupLevels >= 0;
}

const StoredField kStateFields[] = {
    VX_STORED_BLOCK(S, all, 0, kList),
    VX_STORED_FIELD(S, allResults, 4, K::ZeroOnWrite),
    VX_STORED_BLOCK(S, page, 8, kList),
    VX_STORED_FIELD(S, pageResults, 12, K::ZeroOnWrite),
    VX_STORED_BLOCK(S, object, 16, kList),
    VX_STORED_FIELD(S, objectResults, 20, K::ZeroOnWrite),
    VX_STORED_FIELD(S, groupLevels, 24, K::Int),
    storedZero(26, 2),
};

}  // namespace

const StoredLayout kRFAggrStateLayout = {.name = "aggregate lists",
    .storedSize = 28,
    .nativeSize = sizeof(S),
    .fields = kStateFields,
    .fieldCount = std::size(kStateFields),
    .element = &kLevel,
    .countField = 6,
    .nativeTailOffset = 0,
    .tail = StoredTail::Columns,
    .afterRead = stateAfterRead};
