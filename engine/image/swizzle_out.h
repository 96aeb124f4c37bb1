#pragma once
// The writer of a compiled image.  Each live object reached from the root
// becomes one numbered block, however many pointers lead to it; pointers
// become block numbers.  Objects are written breadth first from a queue, so
// deep trees and long chains cost no stack.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/image_format.h"

class RFSwizzleOut final : public StoredRefWriter {
public:
    // nodes may be null when no expression is stored.
    explicit RFSwizzleOut(const RFImageNodes* nodes, StoredOrder order = StoredOrder::Little);

    // Makes room for about this many objects before the first is numbered,
    // so that the address table never grows for a structure of that size.
    void reserve(size_t objects);

    // Block numbers of live objects (0 for null); the first call numbers
    // the root, block 1.  The blocks are made by finish.
    uint32_t textBlock(const char16_t* text) override;
    uint32_t recordBlock(const StoredLayout& layout, const void* record) override;
    uint32_t exprBlock(const void* node) override;
    uint32_t countedTextBlock(const void* text) override;

    // Writes every queued object and answers the whole image; false with
    // the reason when an object could not be stored.
    bool finish(std::vector<uint8_t>* image, std::string* error);

    uint32_t blockCount() const { return static_cast<uint32_t>(blocks_.size()); }

private:
    enum class Kind : uint8_t { Text, CountedText, Record, Expr };
    struct Block {
        Kind kind;
        const StoredLayout* layout;
        const void* source;
    };
    // The block numbers of the objects seen, by address: an open-addressing
    // table (a slot with number 0 is free), at most half full.
    struct Slot {
        const void* source;
        uint64_t number;
    };
    uint64_t& slotOf(const void* source);
    void grow();
    uint32_t number(Kind kind, const StoredLayout* layout, const void* source);
    void writeBlock(Block block, std::vector<uint8_t>& image);  // a copy: the queue grows

    const RFImageNodes* nodes_;
    StoredOrder order_;
    std::vector<Slot> slots_ = std::vector<Slot>(1024);
    std::vector<Block> blocks_;  // block n at n - 1
    std::string error_;
    // The record whose block is being written: the holder of the layouts
    // made for the records it refers to.
    const void* writing_ = nullptr;
    StoredLayoutArena made_;
};

// The makers of text and expression blocks: the block number, 0 for null.
inline uint32_t rfSwizzleOutString(RFSwizzleOut& out, const char16_t* text)
{
    return out.textBlock(text);
}
inline uint32_t rfSwizzleOutExpr(RFSwizzleOut& out, const void* node)
{
    return out.exprBlock(node);
}
