/*
 * Sizes and lays out the single memory block of a row, and measures and copies the item values its
 * words point to. The block must be zero-filled, and rfRowBlockSize and rfRowBlockInit must get
 * the same words and slots, since each works out the layout table's room from them. Values are
 * allocated apart from the block.
 */
#include "engine/base/row_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "runtime/memory/mem_context.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

// The entries a block's own layout table has room for.
int16_t blockSlotsFor(int16_t slots)
{
    // The upper bound is there because the trailer keeps this room in one byte; 1 gives 2, and 3
    // stays 3.
    return std::clamp<int16_t>(slots, kRowBlockSlots, UINT8_MAX);
}

}  // namespace

size_t rfRowBlockSize(int32_t words, int16_t slots)
{
    return sizeof(void*) * static_cast<size_t>(words) + sizeof(RFRowTrailer) +
        sizeof(RFLayoutEntry*) * static_cast<size_t>(blockSlotsFor(slots));
}

RFRowRecord* rfRowBlockInit(void* block, int32_t words, int16_t slots, RFLayoutEntry* entry)
{
    auto* bytes = static_cast<unsigned char*>(block);
    const size_t wordBytes = sizeof(void*) * static_cast<size_t>(words);
    auto* row = static_cast<RFRowRecord*>(block);
    // With 4 words and 8-byte pointers the trailer starts at byte 32; word 0 links to it, which
    // leaves words 1 to 3 for columns.
    auto* trailer = reinterpret_cast<RFRowTrailer*>(bytes + wordBytes);
    auto** layouts = reinterpret_cast<RFLayoutEntry**>(bytes + wordBytes + sizeof(RFRowTrailer));
    row->trailer = trailer;
    trailer->layouts = layouts;
    trailer->slots = slots;
    trailer->ownLayouts = 1;
    trailer->blockSlots = static_cast<uint8_t>(blockSlotsFor(slots));
    layouts[0] = entry;
    return row;
}

size_t rfItemValueSize(uint8_t type, int32_t length)
{
    switch (type) {
    case RF_TYPE_CHAR:
    case RF_TYPE_TIMESTAMP:
        // A length of 0 or less still counts as one character.
        return sizeof(WCHAR) * static_cast<size_t>(length > 0 ? length : 1);
    case RF_TYPE_NUMBER:
        return sizeof(double);
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME:
        return sizeof(ShDateTime);
    case RF_TYPE_DECIMAL:
        return sizeof(ShDecimal);
    case RF_TYPE_REAL:
        return sizeof(float);
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG:
        return sizeof(int32_t);
    default:
        return 0;
    }
}

void* rfCopyItemValue(RFReportRecord* report, uint8_t type, int32_t length, const void* value)
{
    if (!value || !report)
        return nullptr;
    size_t size = rfItemValueSize(type, length);
    // Types without a copied form end here, so a null result does not prove that the value was
    // null.
    if (size == 0)
        return nullptr;
    if (type == RF_TYPE_CHAR || type == RF_TYPE_TIMESTAMP) {
        // A string is copied at its own length.
        const auto* text = static_cast<const WCHAR*>(value);
        size_t chars = 0;
        while (text[chars])
            ++chars;
        // The terminator is copied too: "abc" takes 4 characters, whatever the column's length.
        size = sizeof(WCHAR) * (chars + 1);
    }
    void* copy = memAlloc(report->context, size, nullptr);
    if (copy)
        std::memcpy(copy, value, size);
    return copy;
}
