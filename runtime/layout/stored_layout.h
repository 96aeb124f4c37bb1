#pragma once
// Layout descriptions of stored records.  A stored record keeps the byte
// layout it had on the 32-bit system that first wrote it (4-byte references,
// fixed offsets), while the live record is an ordinary native struct.  One
// description per record lists every stored field: where it sits in the
// stored bytes, what kind of value it is and which native member it maps to.
// Writing, reading (with validation) and byte swapping all walk the same
// description, so there is one way of turning a record into bytes and back.
//
// A record may end in a counted tail: a head field holds the element count
// and the elements follow the head, each described by an element layout.
// In the native record the elements follow the head too, or sit in an array
// the head points to, or in one array per element field (parallel arrays).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

enum class StoredKind : uint8_t {
    Int,          // integer of 1, 2, 4 or 8 bytes; the native member has the same width
    Double,       // 8-byte IEEE double
    Decimal,      // ShDecimal: seven 16-bit magnitude words, then the scale and flags word
    DateTime,     // ShDateTime: 32-bit microseconds, 16-bit year, five bytes (11 bytes)
    Text,         // reference to a block holding a zero-terminated UTF-16 text
    Block,        // reference to a block holding a record of the target layout
    Expr,         // reference to a block holding an expression node
    CountedText,  // reference to a block holding a 32-bit reference count and a zero-terminated
                  // text; the native target is the count followed by the text
    Link,         // reference to a record of the target layout that the structure holds
                  // elsewhere (a list's previous record, the record's owner): stored as its
                  // block number, it neither holds its target nor is walked by the reader
    ZeroOnWrite,  // stored as zero; the native member (if any) reads back zero
    ClearOnRead,  // run-time integer: stored as it is, the native member reads back zero
};

// The byte order of stored numbers.
enum class StoredOrder : uint8_t { Little, Big };

// The order of the machine this code runs on.
constexpr StoredOrder storedHostOrder()
{
    return std::endian::native == std::endian::big ? StoredOrder::Big : StoredOrder::Little;
}

inline constexpr uint32_t STORED_NO_MEMBER = UINT32_MAX;
inline constexpr uint32_t STORED_REF_WIDTH = 4;
inline constexpr uint32_t STORED_DECIMAL_WIDTH = 16;
inline constexpr uint32_t STORED_DATETIME_WIDTH = 11;

struct StoredLayout;
class StoredLayoutArena;

// The layout of a record whose shape follows the record that holds it (the
// rows a table keeps: their number and the kinds of their items follow the
// table's columns) is made for each holder, from the holder's native record
// when writing and from its stored bytes (already checked against the
// holder's description) when reading.  Both answer the same shape; null
// when the holder holds no such part (writing) or its bytes allow none
// (reading, with the reason in why).
struct StoredMaker {
    const StoredLayout* (*ofNative)(const void* holder, StoredLayoutArena& arena);
    const StoredLayout* (*ofStored)(const uint8_t* holder, uint32_t size, StoredOrder order,
        StoredLayoutArena& arena, std::string* why);
};

// Several kinds of record behind one reference (a list of controls of any
// kind): the layout of a record is picked from the record itself.  Either
// answer is null for a record of no known kind.
struct StoredVariant {
    const StoredLayout* (*ofNative)(const void* native);
    const StoredLayout* (*ofStored)(const uint8_t* in, uint32_t size, StoredOrder order);
};

// Where the native elements of a counted tail are.
enum class StoredTail : uint8_t {
    Inline,   // after the head, at nativeTailOffset
    Pointer,  // in an array the head's pointer member at nativeTailOffset points to
    Columns,  // one array per element field: the field's nativeOffset names the
              // head's pointer member to that field's array
};

struct StoredField {
    uint32_t offset;  // of the first element in the stored record
    uint8_t width;    // stored bytes of one element
    StoredKind kind;
    uint32_t count;              // elements (an array of count fields of this kind), at least 1
    uint32_t nativeOffset;       // of the native member, STORED_NO_MEMBER for none
    uint16_t nativeWidth;        // native bytes of one element
    const StoredLayout* target;  // Block: the layout of the record referred to
};

struct StoredLayout {
    const char* name;     // for error messages
    uint32_t storedSize;  // stored bytes of the record (the head, when it has a tail)
    uint32_t nativeSize;  // native bytes of the record (the head, when it has a tail)
    const StoredField* fields;
    uint32_t fieldCount;
    // Counted tail: the head field (an Int) that holds the element count, the
    // elements' layout and where the native elements start.  No tail when
    // element is null.
    const StoredLayout* element = nullptr;
    uint32_t countField = 0;
    uint32_t nativeTailOffset = 0;
    StoredTail tail = StoredTail::Inline;
    // A native 32-bit reference count that a reader of whole structures sets
    // to the number of references to the record within what it read;
    // STORED_NO_MEMBER for none.
    uint32_t refsNativeOffset = STORED_NO_MEMBER;
    // Called by a reader of whole structures once a record and everything it
    // refers to are read (run-time state to set up); false fails the read.
    // The second argument is the reader's own context.
    bool (*afterRead)(void* native, void* reader) = nullptr;
    // True when afterRead looks at nothing but the record and the records it
    // holds (no link, no holder, no other part of the structure): a reader
    // may then call it as soon as those are read, and calls it again when
    // the record gains holders later.
    bool afterReadAlone = false;
    // Records of this layout may have several holders within one structure
    // (a counted record, or one its holders release in turn).  Any other
    // record, and every plain text, has exactly one: a reader refuses an
    // image that shares it, since each holder would free it.
    bool shared = false;
    // True for a reference of a stored record that borrows its target from
    // another holder of the same structure instead of holding it; null when
    // no reference of the record does.
    bool (*borrows)(const uint8_t* in, StoredOrder order, const StoredField& field) = nullptr;
    // Set for a reference to records of several layouts: the layout used is
    // the one the variant picks (the fields of this layout are not used).
    const StoredVariant* variant = nullptr;
    // Set for a reference to a record whose layout is made for its holder:
    // this layout only names the reference (its fields are not used).
    const StoredMaker* maker = nullptr;
};

// Where the layouts made for holders live while one structure is written or
// read.
class StoredLayoutArena {
public:
    // A layout and count zero-filled fields for it, kept until the arena ends.
    StoredLayout& layout(const char* name, uint32_t fieldCount, StoredField** fields);

private:
    std::deque<StoredLayout> layouts_;
    std::deque<std::vector<StoredField>> fields_;
};

// Builds the field of a native member.  The width of one element is the
// member's own for integers and doubles; references are 4 stored bytes.
#define VX_STORED_FIELD(Record, member, storedOffset, storedKind)                                  \
    StoredField                                                                                    \
    {                                                                                              \
        storedOffset, storedFieldWidth(storedKind, sizeof(Record::member)), storedKind, 1,         \
            static_cast<uint32_t>(offsetof(Record, member)),                                       \
            static_cast<uint16_t>(sizeof(Record::member)), nullptr                                 \
    }

// An array member of count elements (for example int16_t words[10]).
#define VX_STORED_ARRAY(Record, member, storedOffset, storedKind)                                  \
    StoredField                                                                                    \
    {                                                                                              \
        storedOffset, storedFieldWidth(storedKind, sizeof(Record::member[0])), storedKind,         \
            static_cast<uint32_t>(sizeof(Record::member) / sizeof(Record::member[0])),             \
            static_cast<uint32_t>(offsetof(Record, member)),                                       \
            static_cast<uint16_t>(sizeof(Record::member[0])), nullptr                              \
    }

// A reference to a record of another layout.
#define VX_STORED_BLOCK(Record, member, storedOffset, targetLayout)                                \
    StoredField                                                                                    \
    {                                                                                              \
        storedOffset, STORED_REF_WIDTH, StoredKind::Block, 1,                                      \
            static_cast<uint32_t>(offsetof(Record, member)),                                       \
            static_cast<uint16_t>(sizeof(Record::member)), &(targetLayout)                         \
    }

// A link to a record of another layout held elsewhere in the structure.
#define VX_STORED_LINK(Record, member, storedOffset, targetLayout)                                 \
    StoredField                                                                                    \
    {                                                                                              \
        storedOffset, STORED_REF_WIDTH, StoredKind::Link, 1,                                       \
            static_cast<uint32_t>(offsetof(Record, member)),                                       \
            static_cast<uint16_t>(sizeof(Record::member)), &(targetLayout)                         \
    }

// Stored bytes with no native member: zero on write, ignored on read.
constexpr StoredField storedZero(uint32_t offset, uint8_t width)
{
    return {offset, width, StoredKind::ZeroOnWrite, 1, STORED_NO_MEMBER, 0, nullptr};
}

constexpr uint8_t storedFieldWidth(StoredKind kind, size_t nativeWidth)
{
    switch (kind) {
    case StoredKind::Text:
    case StoredKind::CountedText:
    case StoredKind::Block:
    case StoredKind::Link:
    case StoredKind::Expr:
        return STORED_REF_WIDTH;
    case StoredKind::Decimal:
        return STORED_DECIMAL_WIDTH;
    case StoredKind::DateTime:
        return STORED_DATETIME_WIDTH;
    case StoredKind::ZeroOnWrite:
        return nativeWidth == sizeof(void*) ? STORED_REF_WIDTH : static_cast<uint8_t>(nativeWidth);
    default:
        return static_cast<uint8_t>(nativeWidth);
    }
}

// The index of the field at a stored offset (a tail's count field), or
// fieldCount when none starts there.
template <uint32_t N>
constexpr uint32_t storedFieldAt(const StoredField (&fields)[N], uint32_t offset)
{
    for (uint32_t i = 0; i < N; ++i) {
        if (fields[i].offset == offset)
            return i;
    }
    return N;
}

// What a description asks of its surroundings for references: the image
// writer gives each target its block number (0 for null).
class StoredRefWriter {
public:
    virtual uint32_t textBlock(const char16_t* text) = 0;
    virtual uint32_t recordBlock(const StoredLayout& layout, const void* record) = 0;
    virtual uint32_t exprBlock(const void* node) = 0;
    // A counted text: a 32-bit count, then the zero-terminated text.
    virtual uint32_t countedTextBlock(const void* text) = 0;

protected:
    ~StoredRefWriter() = default;
};

// The image reader turns each reference into the live target.  A false
// answer fails the read; the reader keeps the reason.
class StoredRefReader {
public:
    // A non-zero reference of field f (a text, counted text, record, link or
    // expression) to block number: the reader sets the native pointer at
    // slot, at once or once the whole structure is read.  A link's record
    // must be one the structure holds elsewhere.
    virtual bool reference(const StoredField& f, uint32_t number, void* slot) = 0;
    // Zero-filled memory for the native arrays of a tail held by pointer;
    // null when there is none.
    virtual void* allocate(size_t bytes) = 0;

protected:
    ~StoredRefReader() = default;
};

// An unsigned number of 1, 2, 4 or 8 stored bytes in the given order
// (inline: readers call it for every block).
inline uint64_t storedNumber(const uint8_t* at, unsigned width, StoredOrder order)
{
    uint64_t v = 0;
    for (unsigned i = 0; i < width; ++i)
        v |= uint64_t{at[order == StoredOrder::Big ? width - 1 - i : i]} << (8 * i);
    return v;
}

// The element count of a native record with a tail (0 without a tail).
uint32_t storedNativeCount(const StoredLayout& layout, const void* native);

// Stored and native bytes of a record whose tail holds count elements.
uint64_t storedSizeFor(const StoredLayout& layout, uint32_t count);
uint64_t storedNativeSizeFor(const StoredLayout& layout, uint32_t count);

// Writes the native record into out, which holds exactly its stored size
// (storedSizeFor of its count); bytes no field covers are written as zero.
// References go through refs, which may be null for records without any.
void storedWrite(const StoredLayout& layout, const void* native, uint8_t* out, StoredOrder order,
    StoredRefWriter* refs);

// Reads the count of a stored record's tail, checking that the record's
// size is exactly the head and count elements.  False with a reason when not.
bool storedCount(const StoredLayout& layout, const uint8_t* in, uint32_t size, StoredOrder order,
    uint32_t* count, std::string* why);

// Reads a stored record of exactly size bytes into native, which holds
// storedNativeSizeFor of its count bytes; members no field names are left
// as they are.  Checks the size and resolves references through refs.
// False with a reason when the record does not fit its description.
bool storedRead(const StoredLayout& layout, const uint8_t* in, uint32_t size, StoredOrder order,
    void* native, StoredRefReader* refs, std::string* why);

// Reverses in place every multi-byte number of a stored record of size
// bytes, its tail included; from is the order before the swap (it tells the
// tail's count).  False with a reason when the size does not fit.
bool storedSwap(
    const StoredLayout& layout, uint8_t* bytes, uint32_t size, StoredOrder from, std::string* why);

// Checks a description against itself: fields inside the stored and native
// records, no two fields on the same stored bytes, widths that fit the
// kinds, a tail with an integer count.  For tests of every description.
bool storedLayoutCheck(const StoredLayout& layout, std::string* why);
