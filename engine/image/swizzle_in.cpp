#include "engine/image/swizzle_in.h"

#include <cstring>

namespace {

// Every block's size and every node's kind is read through these: one load,
// swapped when the image is in the other order.
uint32_t getWord(const uint8_t* at, StoredOrder order)
{
    uint32_t v;
    std::memcpy(&v, at, 4);
    return order == storedHostOrder() ? v : __builtin_bswap32(v);
}

uint16_t getHalf(const uint8_t* at, StoredOrder order)
{
    uint16_t v;
    std::memcpy(&v, at, 2);
    return order == storedHostOrder() ? v : __builtin_bswap16(v);
}

std::string blockText(uint32_t number) { return "block " + std::to_string(number); }

}  // namespace

RFSwizzleIn::RFSwizzleIn(const RFImageNodes* nodes) : nodes_(nodes) { }

bool RFSwizzleIn::fail(std::string message)
{
    if (error_.empty())
        error_ = std::move(message);
    return false;
}

bool RFSwizzleIn::open(const uint8_t* image, size_t size, std::string* error)
{
    blocks_.clear();
    marked_ = false;
    error_.clear();
    const bool ok = [&] {
        if (size < 3 || std::memcmp(image, RF_IMAGE_SIGNATURE, 3) != 0)
            return fail("not a compiled image: it does not start with \"VRF\"");
        if (size < RF_IMAGE_HEADER_SIZE)
            return fail("the image ends inside its header");
        uint32_t version = 0;
        for (int i = 3; i < 7; ++i) {
            if (image[i] < '0' || image[i] > '9')
                return fail("the image's version is not four digits");
            version = version * 10 + (image[i] - '0');
        }
        if (version < RF_IMAGE_VERSION_NUMBER)
            return fail("the image's version " + std::to_string(version) + " is older than 1100");
        order_ = image[7] == RF_IMAGE_ORDER_OWN ? StoredOrder::Little : StoredOrder::Big;
        const uint32_t count = getWord(image + 8, order_);
        // Every block takes at least its 4-byte size, so a count the image
        // cannot hold is refused before anything is allocated for it.
        if (count > (size - RF_IMAGE_HEADER_SIZE) / 4)
            return fail(
                "the image claims " + std::to_string(count) + " blocks, more than it holds");
        blocks_.reserve(count);
        size_t at = RF_IMAGE_HEADER_SIZE;
        for (uint32_t n = 1; n <= count; ++n) {
            if (size - at < 4)
                return fail("the image ends before " + blockText(n));
            const uint32_t length = getWord(image + at, order_);
            at += 4;
            if (length > size - at)
                return fail("the image ends inside " + blockText(n));
            blocks_.push_back({image + at, nullptr, nullptr, nullptr, length, 0, 0, Kind::None,
                State::New, false, false});
            at += length;
        }
        if (at != size)
            return fail("the image has bytes after its last block");
        return true;
    }();
    if (!ok) {
        blocks_.clear();
        if (error)
            *error = error_;
    }
    return ok;
}

const uint8_t* RFSwizzleIn::address(uint32_t number, uint32_t* size) const
{
    if (number == 0 || number > blocks_.size())
        return nullptr;
    if (size)
        *size = blocks_[number - 1].size;
    return blocks_[number - 1].payload;
}

// Gives a block its kind and its live record or text when it is first
// reached; a block reached as two kinds of record is refused.
bool RFSwizzleIn::claim(uint32_t from, uint32_t number, Kind kind, const StoredLayout* layout)
{
    if ((number == 0 || number > blocks_.size()) && from == 0)
        return fail("the image has no " + blockText(number));
    if (number == 0 || number > blocks_.size())
        return fail(blockText(from) + " refers to block " + std::to_string(number) +
            ", outside 1.." + std::to_string(blocks_.size()));
    Entry& e = blocks_[number - 1];
    if (e.kind == Kind::None) {
        e.kind = kind;
        e.layout = layout;
        e.declared = layout;
        return make(number);
    }
    if (e.kind != kind || (kind == Kind::Record && e.declared != layout))
        return fail(blockText(number) + " is used as two kinds of record");
    return true;
}

// The units of a text up to and with its first zero unit, 0 when none of
// its units is zero; four units at a time (a zero unit is zero in either
// byte order).
uint32_t RFSwizzleIn::terminated(const uint8_t* at, uint32_t units)
{
    uint32_t i = 0;
    for (; i + 4 <= units; i += 4) {
        uint64_t v;
        std::memcpy(&v, at + 2 * size_t{i}, 8);
        if ((v - 0x0001000100010001u) & ~v & 0x8000800080008000u)
            break;
    }
    for (; i < units; ++i) {
        if (at[2 * size_t{i}] == 0 && at[2 * size_t{i} + 1] == 0)
            return i + 1;
    }
    return 0;
}

// Checks a block and makes its live record or text, zero-filled until the
// walk fills it (a text is copied at once).
bool RFSwizzleIn::make(uint32_t number)
{
    Entry& e = blocks_[number - 1];
    if (e.kind == Kind::Text || e.kind == Kind::CountedText) {
        const uint32_t head = e.kind == Kind::CountedText ? 4 : 0;
        if (e.size < head + 2 || (e.size - head) % 2 != 0)
            return fail(blockText(number) + ": a text of " + std::to_string(e.size) + " bytes");
        const uint32_t units = terminated(e.payload + head, (e.size - head) / 2);
        if (units == 0)
            return fail(blockText(number) + ": a text without its terminator");
        e.native = memAlloc(ctx_, head + 2 * size_t{units}, subPool_);
        if (!e.native)
            return fail("no memory for " + blockText(number));
        auto* text = reinterpret_cast<char16_t*>(static_cast<uint8_t*>(e.native) + head);
        if (order_ == storedHostOrder()) {
            std::memcpy(text, e.payload + head, 2 * size_t{units});
        } else {
            for (uint32_t i = 0; i < units; ++i)
                text[i] = getHalf(e.payload + head + 2 * i, order_);
        }
        return true;
    }
    if (e.kind == Kind::Expr) {
        if (e.size < 2)
            return fail(blockText(number) + ": an expression node without its kind");
        const auto kind = static_cast<int16_t>(getHalf(e.payload, order_));
        if (kind < 0 || kind > RF_EXPR_KIND_LAST)
            return fail(blockText(number) + ": expression kind " + std::to_string(kind) +
                " is not one of 0 to 338");
        e.layout = nodes_ ? nodes_->layoutOf(kind) : nullptr;
        if (!e.layout)
            return fail(blockText(number) + ": expression kind " + std::to_string(kind) +
                " is no stored node");
    }
    if (e.kind == Kind::Record && e.declared->variant) {
        e.layout = e.declared->variant->ofStored(e.payload, e.size, order_);
        if (!e.layout)
            return fail(blockText(number) + ": no " + e.declared->name + " of a known kind");
    }
    std::string why;
    uint32_t count = 0;
    if (!storedCount(*e.layout, e.payload, e.size, order_, &count, &why))
        return fail(blockText(number) + ": " + why);
    // The entry of the block's first reference is fetched now, so that it
    // has arrived when the walk fills the block.
    const StoredLayout& layout = *e.layout;
    for (uint32_t i = 0; i < layout.fieldCount; ++i) {
        const StoredField& f = layout.fields[i];
        if (f.nativeOffset == STORED_NO_MEMBER ||
            (f.kind != StoredKind::Expr && f.kind != StoredKind::Text &&
                f.kind != StoredKind::Block && f.kind != StoredKind::CountedText))
            continue;
        const uint32_t first = getWord(e.payload + f.offset, order_);
        if (first != 0 && first <= blocks_.size()) {
            __builtin_prefetch(&blocks_[first - 1]);
            break;
        }
    }
    const auto bytes = static_cast<size_t>(storedNativeSizeFor(*e.layout, count));
    e.native = memAlloc(ctx_, bytes, subPool_);
    if (!e.native)
        return fail("no memory for " + blockText(number));
    std::memset(e.native, 0, bytes);
    return true;
}

// Fills a block's record; its references are claimed (which makes their
// targets), set and queued for the walk, its links kept to be set.
bool RFSwizzleIn::visit(uint32_t number)
{
    const Entry& e = blocks_[number - 1];
    if (e.kind == Kind::Text || e.kind == Kind::CountedText)
        return true;
    visiting_ = number;
    std::string why;
    return storedRead(*e.layout, e.payload, e.size, order_, e.native, this, &why) ||
        fail(error_.empty() ? blockText(number) + ": " + why : error_);
}

bool RFSwizzleIn::reference(const StoredField& f, uint32_t number, void* slot)
{
    if (f.kind == StoredKind::Link) {
        links_.push_back({slot, number, f.target});
        return true;
    }
    const Entry& holder = blocks_[visiting_ - 1];
    const StoredLayout* layout = f.target;
    if (layout && layout->maker) {
        std::string why;
        layout = layout->maker->ofStored(holder.payload, holder.size, order_, made_, &why);
        if (!layout)
            return fail(blockText(visiting_) + ": " + why);
    }
    const Kind kind = f.kind == StoredKind::Text ? Kind::Text
        : f.kind == StoredKind::CountedText      ? Kind::CountedText
        : f.kind == StoredKind::Block            ? Kind::Record
                                                 : Kind::Expr;
    if (!claim(visiting_, number, kind, layout))
        return false;
    Entry& target = blocks_[number - 1];
    if (holder.layout->borrows && holder.layout->borrows(holder.payload, order_, f)) {
        if (!target.borrowed)
            borrowed_.push_back(number);
        target.borrowed = true;
    } else if (target.refs++ == 0) {
        target.holder = visiting_;
    } else if (target.refs == 2 && target.state != State::Active && !sharable(target)) {
        // A second holder of a block that allows one is refused at once, so
        // that settling need not look at every block again (a block held
        // again through its own references is a cycle, which the walk
        // reports).
        return fail(blockText(number) + " is held by 2 references; only one may hold it");
    } else if (target.state == State::Done && !target.again && setsUpAlone(target)) {
        // Set up already, with fewer holders.
        target.again = true;
        again_.push_back(number);
    }
    std::memcpy(slot, &target.native, sizeof target.native);
    stack_.push_back({number, false});
    return true;
}

bool RFSwizzleIn::sharable(const Entry& e)
{
    return e.kind == Kind::CountedText ||
        ((e.kind == Kind::Record || e.kind == Kind::Expr) && e.layout->shared);
}

// A counted text, and a record or node that sets itself up or counts its
// holders; the other blocks are done once walked.
bool RFSwizzleIn::setsUpAlone(const Entry& e)
{
    return (e.kind == Kind::Record || e.kind == Kind::Expr) && e.layout->afterReadAlone;
}

bool RFSwizzleIn::needsSettling(const Entry& e)
{
    return e.kind == Kind::CountedText ||
        ((e.kind == Kind::Record || e.kind == Kind::Expr) &&
            (e.layout->afterRead || e.layout->refsNativeOffset != STORED_NO_MEMBER));
}

// Walks the blocks reached from the root depth first without recursion.  A
// block met again while it is still being walked closes a cycle.  order
// gets the blocks that need settling, children first.
bool RFSwizzleIn::walk(uint32_t root, std::vector<uint32_t>& order)
{
    stack_.assign(1, {root, false});
    while (!stack_.empty()) {
        const Step step = stack_.back();
        stack_.pop_back();
        Entry& e = blocks_[step.number - 1];
        if (step.leave) {
            e.state = State::Done;
            ++readCount_;
            if (!needsSettling(e))
                continue;
            // A record that needs nothing but its parts sets itself up now,
            // while its bytes are at hand.
            if (setsUpAlone(e)) {
                if (!setUp(step.number))
                    return false;
            } else {
                order.push_back(step.number);
            }
            continue;
        }
        if (e.state == State::Done)
            continue;
        if (e.state == State::Active)
            return fail(blockText(step.number) + " is reached again through its own references");
        e.state = State::Active;
        // The block's parts go on the stack above it: they are left first.
        stack_.push_back({step.number, true});
        if (!visit(step.number))
            return false;
    }
    return true;
}

// Once every block is made and filled: links are set (only to a record the
// structure holds), borrowed blocks must have one holder, then in one pass,
// children before their parents, each counted text or record takes the
// number of its holders and each record sets itself up, so that a record's
// set-up sees its parts ready and its own bytes are touched once.
bool RFSwizzleIn::settle(const std::vector<uint32_t>& order)
{
    for (const Link& link : links_) {
        const Entry* e = link.number <= blocks_.size() ? &blocks_[link.number - 1] : nullptr;
        if (!e || e->kind != Kind::Record || e->state != State::Done ||
            (e->declared != link.layout && e->layout != link.layout))
            return fail(std::string(link.layout->name) + ": a link to block " +
                std::to_string(link.number) + ", which holds no such record of the structure");
        std::memcpy(link.slot, &e->native, sizeof e->native);
    }
    for (uint32_t number : borrowed_) {
        if (blocks_[number - 1].refs != 1)
            return fail(blockText(number) + " is borrowed without one holder");
    }
    for (uint32_t number : again_) {
        if (!setUp(number))
            return false;
    }
    for (uint32_t number : order) {
        if (!setUp(number))
            return false;
    }
    return true;
}

// A block takes the number of its holders (a counted text's count, or a
// record's own, so that releasing each holder frees it exactly once) and
// sets itself up.
bool RFSwizzleIn::setUp(uint32_t number)
{
    Entry& e = blocks_[number - 1];
    if (e.refs > 1 && !sharable(e))
        return fail(blockText(number) + " is held by " + std::to_string(e.refs) +
            " references; only one may hold it");
    const auto refs = static_cast<int32_t>(e.refs);
    if (e.kind == Kind::CountedText) {
        std::memcpy(e.native, &refs, 4);
        return true;
    }
    if (e.kind == Kind::Text)
        return true;
    if (e.layout->refsNativeOffset != STORED_NO_MEMBER)
        std::memcpy(static_cast<uint8_t*>(e.native) + e.layout->refsNativeOffset, &refs, 4);
    if (!e.layout->afterRead)
        return true;
    RFImageReading::refs = e.refs;
    holder = e.holder ? blocks_[e.holder - 1].native : nullptr;
    return e.layout->afterRead(e.native, static_cast<RFImageReading*>(this)) ||
        fail(blockText(number) + ": " + e.layout->name + " cannot be set up");
}

void RFSwizzleIn::reset()
{
    if (!marked_)
        return;
    marked_ = false;
    for (Entry& e : blocks_) {
        e = {e.payload, nullptr, nullptr, nullptr, e.size, 0, 0, Kind::None, State::New, false,
            false};
    }
}

bool RFSwizzleIn::read(const StoredLayout& layout, uint32_t number, MemContext* ctx, void** root,
    MemSubPool** subPool, std::string* error)
{
    *root = nullptr;
    *subPool = nullptr;
    error_.clear();
    reset();
    readCount_ = 0;
    made_ = StoredLayoutArena();
    ctx_ = ctx;
    subPool_ = memSubPoolCreate(ctx);
    links_.clear();
    borrowed_.clear();
    again_.clear();
    marked_ = true;
    std::vector<uint32_t> order;
    order.reserve(blocks_.size());
    const bool ok = subPool_
        ? claim(0, number, Kind::Record, &layout) && walk(number, order) && settle(order)
        : fail("no memory for the image's records");
    if (!ok) {
        if (subPool_)
            memSubPoolDestroy(ctx, subPool_);
        subPool_ = nullptr;
        readCount_ = 0;
        reset();
        if (error)
            *error = error_;
        return false;
    }
    *root = blocks_[number - 1].native;
    *subPool = subPool_;
    return true;
}

void* RFSwizzleIn::allocate(size_t bytes)
{
    void* p = memAlloc(ctx_, bytes, subPool_);
    if (p)
        std::memset(p, 0, bytes);
    return p;
}
