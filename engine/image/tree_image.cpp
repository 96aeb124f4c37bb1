/*
 * Maps the tree record, its chain of levels and its options between native structs and fixed
 * stored offsets, and tests the chain once an image has been read. The level layout refers to
 * itself, so the tree's first level leads on to the rest of the chain. The checks are split: the
 * level hook tests one level against the next, and the tree hook tests the ends and the length of
 * the whole chain against the tree record.
 */
#include "engine/image/tree_image.h"

#include <cstddef>
#include <iterator>

#include "engine/base/value_cell.h"
#include "engine/expr/expr_blocks.h"
#include "engine/model/tree.h"

namespace {

using K = StoredKind;

// Declared ahead because the level's hook and field table name this layout, while its definition
// needs both of them.
extern const StoredLayout kLevel;

// The four cells of a level; the next level links back to this one.
bool levelAfterRead(void* native, void*)
{
    auto* level = static_cast<RFTreeLevel*>(native);
    return rfImageCellsOnly(kLevel, level) && (!level->next || level->next->previous == level);
}

const StoredField kLevelFields[] = {
    VX_STORED_FIELD(RFTreeLevel, expandedIcon, 0, K::Expr),
    VX_STORED_FIELD(RFTreeLevel, collapsedIcon, 4, K::Expr),
    VX_STORED_FIELD(RFTreeLevel, expandedColor, 8, K::Expr),
    VX_STORED_FIELD(RFTreeLevel, collapsedColor, 12, K::Expr),
    VX_STORED_BLOCK(RFTreeLevel, next, 16, kLevel),
    VX_STORED_LINK(RFTreeLevel, previous, 20, kLevel),
    storedZero(24, 8),
};
const StoredLayout kLevel = {.name = "tree level",
    .storedSize = 32,
    .nativeSize = sizeof(RFTreeLevel),
    .fields = kLevelFields,
    .fieldCount = std::size(kLevelFields),
    .afterRead = levelAfterRead};

const StoredField kOptionsFields[] = {
    VX_STORED_FIELD(RFTreeOptions, selectNodeByMouse, 0, K::Int),
    VX_STORED_FIELD(RFTreeOptions, rtolLayout, 4, K::Int),
    storedZero(8, 24),
};
const StoredLayout kOptions = {
    "tree options", 32, sizeof(RFTreeOptions), kOptionsFields, std::size(kOptionsFields)};

// The level count is the length of the level chain, which starts with no
// previous level and ends at the last level.
bool treeAfterRead(void* native, void*)
{
    auto* tree = static_cast<RFTreeRecord*>(native);
    // The level hook looks only at the next level's back link, so the first level's own back link
    // is tested here.
    if (tree->firstLevel && tree->firstLevel->previous)
        return false;
    int32_t count = 0;
    // Stays null for an empty chain, which therefore passes only with a level count of 0 and a
    // null last level.
    const RFTreeLevel* last = nullptr;
    for (const RFTreeLevel* level = tree->firstLevel; level; level = level->next) {
        last = level;
        ++count;
    }
    return count == tree->levelCount && last == tree->lastLevel;
}

const StoredField kTreeFields[] = {
    VX_STORED_FIELD(RFTreeRecord, levelCount, 0, K::Int),
    VX_STORED_FIELD(RFTreeRecord, showConnectLines, 4, K::Int),
    VX_STORED_FIELD(RFTreeRecord, showLeafConnectLines, 8, K::Int),
    VX_STORED_FIELD(RFTreeRecord, indent, 12, K::Int),
    VX_STORED_FIELD(RFTreeRecord, showNodeIcon, 16, K::Int),
    VX_STORED_BLOCK(RFTreeRecord, firstLevel, 20, kLevel),
    VX_STORED_LINK(RFTreeRecord, lastLevel, 24, kLevel),
    VX_STORED_FIELD(RFTreeRecord, type, 28, K::Int),
    VX_STORED_BLOCK(RFTreeRecord, options, 32, kOptions),
    VX_STORED_FIELD(RFTreeRecord, expandToLevel, 36, K::Int),
    VX_STORED_FIELD(RFTreeRecord, iconAlignMode, 40, K::Int),
    storedZero(42, 2),
};

}  // namespace

const StoredLayout kRFTreeRecordLayout = {.name = "tree record",
    .storedSize = 44,
    .nativeSize = sizeof(RFTreeRecord),
    .fields = kTreeFields,
    .fieldCount = std::size(kTreeFields),
    .afterRead = treeAfterRead};
