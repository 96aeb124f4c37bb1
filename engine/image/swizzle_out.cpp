/*
 * Turns a graph of live objects into one image: a header, then for each object a 32-bit length and
 * its payload. A caller numbers the root first, which queues it; finish then writes the queue in
 * order, and storing a record calls back into the block makers, which number and queue the objects
 * it refers to. The address table and the queue work as a pair, so an object met again gets its
 * earlier number. Errors met on the way are kept in error_ while a number or 0 is still answered,
 * and finish turns them into a failure.
 */
#include "engine/image/swizzle_out.h"

#include <algorithm>
#include <cstring>

namespace {

void putWord(std::vector<uint8_t>& image, size_t at, uint32_t v, StoredOrder order)
{
    // The value is taken apart by shifts, so the host's own byte order does not matter: 0x01020304
    // is stored as 04 03 02 01 in little order and as 01 02 03 04 in big.
    for (unsigned i = 0; i < 4; ++i)
        image[at + (order == StoredOrder::Big ? 3 - i : i)] = static_cast<uint8_t>(v >> (8 * i));
}

size_t textUnits(const char16_t* text)
{
    size_t n = 0;
    while (text[n])
        ++n;
    // The terminator is counted, since the reader refuses a text without one; an empty text is 1
    // unit.
    return n + 1;
}

}  // namespace

RFSwizzleOut::RFSwizzleOut(const RFImageNodes* nodes, StoredOrder order)
    : nodes_(nodes), order_(order)
{
}

// Answers the number's place in the table, 0 for an address not seen before. The caller must store
// a number there before the next lookup, as a slot with number 0 still counts as free. The search
// ends only because the table keeps free slots.
uint64_t& RFSwizzleOut::slotOf(const void* source)
{
    // Addresses share their low bits: the multiplication mixes them all
    // into the high bits, which pick the slot.
    const size_t mask = slots_.size() - 1;
    for (size_t i = (reinterpret_cast<uintptr_t>(source) * 0x9E3779B97F4A7C15u) >> 32 & mask;;
         i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.number == 0 || slot.source == source) {
            slot.source = source;
            return slot.number;
        }
    }
}

void RFSwizzleOut::reserve(size_t objects)
{
    // Refilling the table now would lose the numbers already given.
    if (!blocks_.empty())
        return;
    size_t slots = slots_.size();
    // Doubling keeps the size a power of two, which the mask in slotOf needs: 3000 objects take
    // 1024 up to 8192 slots.
    while (slots < 2 * objects)
        slots *= 2;
    slots_.assign(slots, Slot{nullptr, 0});
    blocks_.reserve(objects);
}

void RFSwizzleOut::grow()
{
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    // The mask has changed, so each address is placed anew; its block number stays the same.
    for (const Slot& slot : old) {
        if (slot.number != 0)
            slotOf(slot.source) = slot.number;
    }
}

uint32_t RFSwizzleOut::number(Kind kind, const StoredLayout* layout, const void* source)
{
    if (!source)
        return 0;
    uint64_t& number = slotOf(source);
    if (number != 0) {
        // One object is one block: the same address as two kinds of record
        // would need two.
        const Block& block = blocks_[number - 1];
        if ((block.kind != kind || block.layout != layout) && error_.empty())
            error_ = "an object is referred to as two kinds of record";
        return static_cast<uint32_t>(number);
    }
    blocks_.push_back({kind, layout, source});
    number = blocks_.size();
    // Copied before growing, because number refers into the slots that grow replaces.
    const auto made = static_cast<uint32_t>(number);
    // With 1024 slots, the 513th object doubles the table.
    if (2 * blocks_.size() > slots_.size())
        grow();
    return made;
}

uint32_t RFSwizzleOut::textBlock(const char16_t* text) { return number(Kind::Text, nullptr, text); }

uint32_t RFSwizzleOut::countedTextBlock(const void* text)
{
    return number(Kind::CountedText, nullptr, text);
}

uint32_t RFSwizzleOut::recordBlock(const StoredLayout& layout, const void* record)
{
    const StoredLayout* picked = &layout;
    // The layout is made from the holder in writing_, which is set only while writeBlock stores a
    // record.
    if (record && layout.maker) {
        // Nothing to store when the holder holds no such part.
        picked = layout.maker->ofNative(writing_, made_);
        if (!picked)
            return 0;
    }
    if (record && layout.variant) {
        picked = layout.variant->ofNative(record);
        if (!picked) {
            if (error_.empty())
                error_ = std::string(layout.name) + ": a kind that has no stored form yet";
            return 0;
        }
    }
    return number(Kind::Record, picked, record);
}

uint32_t RFSwizzleOut::exprBlock(const void* node)
{
    if (!node)
        return 0;
    if (!nodes_) {
        if (error_.empty())
            error_ = "an expression where none can be stored";
        return 0;
    }
    const int32_t kind = nodes_->nativeKind(node);
    const StoredLayout* layout = nodes_->layoutOf(kind);
    if (!layout) {
        if (error_.empty())
            error_ = "an expression node of kind " + std::to_string(kind) + " cannot be stored";
        return 0;
    }
    return number(Kind::Expr, layout, node);
}

void RFSwizzleOut::writeBlock(Block block, std::vector<uint8_t>& image)
{
    const size_t at = image.size();
    if (block.kind == Kind::Text || block.kind == Kind::CountedText) {
        // A counted text is its 32-bit count, then the text.
        const size_t head = block.kind == Kind::CountedText ? 4 : 0;
        const auto* source = static_cast<const uint8_t*>(block.source);
        const auto* text = reinterpret_cast<const char16_t*>(source + head);
        const size_t units = textUnits(text);
        if (head + 2 * units > UINT32_MAX - 4) {
            error_ = "a text too long for an image";
            return;
        }
        image.resize(at + 4 + head + 2 * units);
        putWord(image, at, static_cast<uint32_t>(head + 2 * units), order_);
        if (head) {
            int32_t count;
            std::memcpy(&count, source, 4);
            putWord(image, at + 4, static_cast<uint32_t>(count), order_);
        }
        // The place of a unit's high byte: 0x0041 is stored as 41 00 in little order and 00 41 in
        // big.
        const unsigned hi = order_ == StoredOrder::Big ? 0 : 1;
        uint8_t* out = image.data() + at + 4 + head;
        for (size_t i = 0; i < units; ++i) {
            out[2 * i + hi] = static_cast<uint8_t>(text[i] >> 8);
            out[2 * i + (1 - hi)] = static_cast<uint8_t>(text[i]);
        }
        return;
    }
    const StoredLayout& layout = *block.layout;
    const uint64_t size = storedSizeFor(layout, storedNativeCount(layout, block.source));
    if (size > UINT32_MAX - 4) {
        error_ = std::string(layout.name) + ": a record too large for an image";
        return;
    }
    image.resize(at + 4 + size);
    putWord(image, at, static_cast<uint32_t>(size), order_);
    writing_ = block.source;
    // The pointer into the image stays good during the call, since the callbacks add to the queue
    // and not to the image.
    storedWrite(layout, block.source, image.data() + at + 4, order_, this);
    writing_ = nullptr;
}

bool RFSwizzleOut::finish(std::vector<uint8_t>* image, std::string* error)
{
    std::vector<uint8_t> out(RF_IMAGE_HEADER_SIZE);
    std::memcpy(out.data(), RF_IMAGE_SIGNATURE, 3);
    std::memcpy(out.data() + 3, RF_IMAGE_VERSION, 4);
    out[7] = order_ == StoredOrder::Little ? RF_IMAGE_ORDER_OWN : RF_IMAGE_ORDER_OTHER;
    // Writing a block may number further objects: the loop runs until the
    // queue is empty.
    for (size_t i = 0; i < blocks_.size() && error_.empty(); ++i) {
        // Room for at least the blocks numbered so far, so that the image
        // grows in few steps.
        if (out.capacity() - out.size() < 64 * 1024)
            out.reserve(
                out.capacity() + std::max<size_t>(out.capacity(), 64 * (blocks_.size() - i)));
        writeBlock(blocks_[i], out);
    }
    if (!error_.empty()) {
        if (error)
            *error = error_;
        return false;
    }
    // The count is known only now, as writing blocks may have added more.
    putWord(out, 8, static_cast<uint32_t>(blocks_.size()), order_);
    *image = std::move(out);
    return true;
}
