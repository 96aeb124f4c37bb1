/*
 * Maps the linked list of group records onto stored blocks: a 40-byte head followed by one
 * four-byte reference per break key. In memory those keys sit in an array of their own behind the
 * record's keys pointer. After a block is read, groupAfterRead turns down a group whose keys or
 * links do not fit.
 */
#include "engine/image/group_image.h"

#include <cstddef>
#include <iterator>

#include "engine/base/band_record.h"
#include "engine/base/value_cell.h"
#include "engine/expr/expr_blocks.h"
#include "engine/image/band_image.h"
#include "engine/image/table_image.h"
#include "engine/model/group.h"

namespace {

using K = StoredKind;
using G = RFGroupRecord;

// One slot of the key array as a struct, so that the array's elements can have a layout.
struct BreakKey {
    RFValueCell* cell;
};
const StoredField kKeyFields[] = {VX_STORED_FIELD(BreakKey, cell, 0, K::Expr)};
const StoredLayout kKey = {"break key", 4, sizeof(BreakKey), kKeyFields, 1};

// Every break key is a cell; the next group links back to this one; the
// header and trailer bands stand alone.
bool groupAfterRead(void* native, void*)
{
    auto* group = static_cast<G*>(native);
    for (int16_t i = 0; i < group->keyCount; ++i) {
        if (!group->keys[i] || !rfImageIsCell(group->keys[i]))
            return false;
    }
    for (const RFBandRecord* band : {group->header, group->trailer}) {
        if (band && (band->next || band->previous))
            return false;
    }
    return !group->next || group->next->previous == group;
}

// A group's expressions are written as zero and would be lost silently, so partsStorable in
// report_image.cpp refuses such a report before writing.
const StoredField kGroupFields[] = {
    VX_STORED_BLOCK(G, next, 0, kRFGroupRecordLayout),
    VX_STORED_LINK(G, previous, 4, kRFGroupRecordLayout),
    VX_STORED_BLOCK(G, header, 8, kRFBandRecordLayout),
    VX_STORED_BLOCK(G, trailer, 12, kRFBandRecordLayout),
    VX_STORED_BLOCK(G, sort, 16, kRFSortSpecLayout),
    VX_STORED_FIELD(G, expressions, 20, K::ZeroOnWrite),
    storedZero(24, 4),
    VX_STORED_FIELD(G, level, 28, K::Int),
    VX_STORED_FIELD(G, keyCount, 30, K::Int),
    storedZero(32, 4),
    VX_STORED_FIELD(G, newPage, 36, K::Int),
    VX_STORED_FIELD(G, resetPageCount, 37, K::Int),
    VX_STORED_FIELD(G, headerSuppress, 38, K::Int),
};

}  // namespace

// A group with three break keys takes 40 + 3 * 4 = 52 stored bytes.
const StoredLayout kRFGroupRecordLayout = {.name = "group record",
    .storedSize = 40,
    .nativeSize = sizeof(RFGroupRecord),
    .fields = kGroupFields,
    .fieldCount = std::size(kGroupFields),
    .element = &kKey,
    .countField = storedFieldAt(kGroupFields, 30),
    .nativeTailOffset = offsetof(RFGroupRecord, keys),
    .tail = StoredTail::Pointer,
    .afterRead = groupAfterRead};
