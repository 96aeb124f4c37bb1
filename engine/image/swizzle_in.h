#pragma once
// The reader of a compiled image.  Images come from files and libraries
// that may have been downloaded, so nothing in them is trusted: the header,
// the block table, every block number, every block's size against its
// record's description, every text's terminator and every expression kind
// are checked, and the structure reached from the root must hold no cycle.
// Each record and text has one holder, except those whose layout allows
// several (counted texts, interned cells, shared font blocks) and a target
// that one other reference borrows: an image that shares anything else would
// have it freed twice.
// A structure is read in one walk and one settling: each block is checked
// and its live record or text made when it is first reached, and the walk
// fills each record (its links are kept) and refuses a second holder of a
// block that allows one; settling sets the links, checks the borrowed
// blocks and lets each record that counts its holders or sets itself up do
// so.  Everything is made in one sub-pool, so a bad image fails with
// nothing kept and nothing left behind.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/image_format.h"
#include "runtime/memory/mem_context.h"

class RFSwizzleIn final : public StoredRefReader, public RFImageReading {
public:
    // nodes may be null when the image holds no expression.
    explicit RFSwizzleIn(const RFImageNodes* nodes);

    // Checks the header and the block table of an image of size bytes (the
    // image must outlive the reader).  False with the reason when bad.
    bool open(const uint8_t* image, size_t size, std::string* error);

    // True when the image's numbers are in the other byte order.
    bool swapped() const { return order_ != StoredOrder::Little; }
    StoredOrder order() const { return order_; }
    uint32_t blockCount() const { return static_cast<uint32_t>(blocks_.size()); }
    // The blocks of the structure last read (those reached from its root).
    uint32_t readCount() const { return readCount_; }

    // The payload of block number and its size; null for 0 or a number
    // outside the table.
    const uint8_t* address(uint32_t number, uint32_t* size) const;

    // Reads the structure rooted at block number as a record of layout.
    // Everything is allocated in a new sub-pool of ctx, given back in
    // subPool with the root record in root.  On failure the sub-pool is
    // gone, root is null and error says why.
    bool read(const StoredLayout& layout, uint32_t number, MemContext* ctx, void** root,
        MemSubPool** subPool, std::string* error);

    // The memory of the read in progress, for records that set up run-time
    // state after reading.
    MemContext* context() const { return ctx_; }
    MemSubPool* subPool() const { return subPool_; }

    bool reference(const StoredField& f, uint32_t number, void* slot) override;
    void* allocate(size_t bytes) override;

private:
    enum class Kind : uint8_t { None, Text, CountedText, Record, Expr };
    enum class State : uint8_t { New, Active, Done };
    struct Entry {
        const uint8_t* payload;
        const StoredLayout* layout;    // records and nodes
        const StoredLayout* declared;  // records: the layout their references name
        void* native;
        uint32_t size;
        uint32_t refs;    // references that hold the block within the structure
        uint32_t holder;  // the block of its first holder
        Kind kind;
        State state;
        bool borrowed;  // some reference borrows it
        bool again;     // set up before its last holder was found: set up again when settling
    };

    struct Step {
        uint32_t number;
        bool leave;
    };

    // A link to set once every block is made: the native slot and the
    // record the structure holds elsewhere that it names.
    struct Link {
        void* slot;
        uint32_t number;
        const StoredLayout* layout;
    };

    static uint32_t terminated(const uint8_t* at, uint32_t units);
    // Whether a block may have several holders.
    static bool sharable(const Entry& e);
    static bool needsSettling(const Entry& e);
    static bool setsUpAlone(const Entry& e);
    bool setUp(uint32_t number);
    bool walk(uint32_t root, std::vector<uint32_t>& order);
    bool make(uint32_t number);
    bool visit(uint32_t number);
    bool claim(uint32_t from, uint32_t number, Kind kind, const StoredLayout* layout);
    bool settle(const std::vector<uint32_t>& order);
    bool fail(std::string message);
    // Clears the marks a read left on the entries (none after open).
    void reset();

    const RFImageNodes* nodes_;
    StoredOrder order_ = StoredOrder::Little;
    std::vector<Entry> blocks_;  // block n at n - 1
    bool marked_ = false;        // the entries carry the marks of a read
    MemContext* ctx_ = nullptr;
    MemSubPool* subPool_ = nullptr;
    std::string error_;
    uint32_t readCount_ = 0;
    StoredLayoutArena made_;  // layouts made for their holders, for one read
    std::vector<Link> links_;
    std::vector<uint32_t> borrowed_;  // blocks that some reference borrows
    std::vector<uint32_t> again_;     // blocks set up before their last holder was found
    // While a block is visited: its number and the walk's stack.
    uint32_t visiting_ = 0;
    std::vector<Step> stack_;
};
