/*
 * Checks how layouts, which are tables of fields, turn native records into blocks of the 32-bit
 * form and back, in either byte order. Sample goes through the field kinds, List adds a counted
 * tail, and two further records keep their tails behind pointers. Refs stands in for both sides of
 * the references: a pointer becomes a small number when written and is looked up by that number
 * when read. A test must therefore read with the Refs it wrote with. The expected bytes are
 * spelled out, so a change of a layout or of sample() has to be carried into them.
 */
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/layout/stored_layout.h"
#include "runtime/layout/value_layouts.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

// A record of every kind: its native form has 64-bit pointers and native
// alignment, its stored form is 64 bytes in the 32-bit layout.
struct Part {
    int32_t value;
};

struct Sample {
    int8_t tiny;
    int16_t small;
    int32_t word;
    int64_t wide;
    double real;
    ShDecimal amount;
    ShDateTime when;
    const char16_t* name;
    Part* part;
    void* expr;
    void* cache;    // run-time pointer, never stored
    int32_t state;  // run-time word: stored, but read back as 0
    uint16_t words[3];
};

constexpr StoredField kPartFields[] = {VX_STORED_FIELD(Part, value, 0, StoredKind::Int)};
const StoredLayout kPart = {"part", 4, sizeof(Part), kPartFields, 1};

// The offsets are those of the stored form, where a pointer takes 4 bytes: name, part and expr lie
// at 52, 56 and 60. Bytes that no field covers, such as 1 and 51, are padding.
const StoredField kSampleFields[] = {
    VX_STORED_FIELD(Sample, tiny, 0, StoredKind::Int),
    VX_STORED_FIELD(Sample, small, 2, StoredKind::Int),
    VX_STORED_FIELD(Sample, word, 4, StoredKind::Int),
    VX_STORED_FIELD(Sample, wide, 8, StoredKind::Int),
    VX_STORED_FIELD(Sample, real, 16, StoredKind::Double),
    VX_STORED_FIELD(Sample, amount, 24, StoredKind::Decimal),
    VX_STORED_FIELD(Sample, when, 40, StoredKind::DateTime),
    VX_STORED_FIELD(Sample, name, 52, StoredKind::Text),
    VX_STORED_BLOCK(Sample, part, 56, kPart),
    VX_STORED_FIELD(Sample, expr, 60, StoredKind::Expr),
    VX_STORED_FIELD(Sample, cache, 64, StoredKind::ZeroOnWrite),
    VX_STORED_FIELD(Sample, state, 68, StoredKind::ClearOnRead),
    VX_STORED_ARRAY(Sample, words, 72, StoredKind::Int),
};
// The words end at 72 + 3 * 2 = 78, and two bytes of padding bring the block to 80.
const StoredLayout kSample = {
    "sample", 80, sizeof(Sample), kSampleFields, std::size(kSampleFields)};

// A counted list: a 16-bit count, padding, then count references.
struct List {
    uint16_t count;
    // Declared with one element, but count says how many there are; a longer list needs storage
    // made to measure.
    void* items[1];
};
struct ListItem {
    void* node;
};
constexpr StoredField kListItemFields[] = {VX_STORED_FIELD(ListItem, node, 0, StoredKind::Expr)};
const StoredLayout kListItem = {"list item", 4, sizeof(ListItem), kListItemFields, 1};
constexpr StoredField kListFields[] = {VX_STORED_FIELD(List, count, 0, StoredKind::Int)};
// The native size is that of the head alone, without the declared element. Each element then adds
// its own size: two make 8 + 2 * 8 = 24 bytes natively and 4 + 2 * 4 = 12 stored.
const StoredLayout kList = {
    "list", 4, offsetof(List, items), kListFields, 1, &kListItem, 0, offsetof(List, items)};

// Hands out block numbers by address and gives the targets back by number.
struct Refs final : StoredRefWriter, StoredRefReader {
    std::map<const void*, uint32_t> numbers;
    // Null takes the place 0, so the first address handed in gets the number 1.
    std::vector<const void*> targets{nullptr};
    uint32_t number(const void* p)
    {
        if (!p)
            return 0;
        // Inserts only an address not seen before, so the same address keeps its number. Numbers
        // follow the order of first requests, which the expected bytes depend on.
        auto [it, added] = numbers.emplace(p, static_cast<uint32_t>(targets.size()));
        if (added)
            targets.push_back(p);
        return it->second;
    }
    uint32_t textBlock(const char16_t* text) override { return number(text); }
    uint32_t recordBlock(const StoredLayout&, const void* record) override
    {
        return number(record);
    }
    uint32_t exprBlock(const void* node) override { return number(node); }
    uint32_t countedTextBlock(const void* text) override { return number(text); }
    bool target(uint32_t n, const void** out)
    {
        // A number that was never given out makes the read fail instead of yielding a pointer.
        if (n >= targets.size())
            return false;
        *out = targets[n];
        return true;
    }
    bool reference(const StoredField&, uint32_t n, void* slot) override
    {
        const void* p;
        // The slot can belong to a pointer of any type, so the address is copied in as bytes.
        return target(n, &p) && (std::memcpy(slot, &p, sizeof p), true);
    }
    std::vector<std::unique_ptr<uint64_t[]>> arrays;
    void* allocate(size_t bytes) override
    {
        // Whole 64-bit words keep the array aligned for pointers: 12 bytes are rounded up to two
        // words. Refs owns the arrays, so the tail pointers of a record read through it are valid
        // only as long as it lives.
        arrays.push_back(std::make_unique<uint64_t[]>((bytes + 7) / 8));
        return arrays.back().get();
    }
};

// The numbers have differing bytes, such as 0x01020304, so that a byte in the wrong place or order
// shows up in the comparison.
Sample sample(const char16_t* name, Part* part, void* expr)
{
    Sample s{};
    s.tiny = -2;
    s.small = 0x1234;
    s.word = 0x01020304;
    s.wide = 0x0102030405060708;
    s.real = 1.0;
    s.amount.magnitude[0] = 15;
    s.amount.magnitude[6] = 0xABCD;
    s.amount.flags = SHDEC_NEGATIVE;
    s.amount.scale = 2;
    s.when = {0x00010203, 126, 11, 31, 23, 59, 58};
    s.name = name;
    s.part = part;
    s.expr = expr;
    // Only has to be non-null, to show that the writer stores 0 for it. The address is of no use
    // once this function returns and is not followed.
    s.cache = &s;
    s.state = 77;
    s.words[0] = 0x0A0B;
    s.words[2] = 0x0C0D;
    return s;
}

std::vector<uint8_t> write(
    const StoredLayout& layout, const void* native, uint32_t count, StoredOrder order, Refs& refs)
{
    // The filler makes a byte the writer skipped visible: padding has to come out as 0, not as
    // 0xEE.
    std::vector<uint8_t> out(storedSizeFor(layout, count), 0xEE);
    storedWrite(layout, native, out.data(), order, &refs);
    return out;
}

// The stored sample as its bytes, little-endian, with name = block 1,
// part = block 2, expr = block 3.
const std::vector<uint8_t> kLittle = {
    0xFE, 0, 0x34, 0x12, 4, 3, 2, 1,                  // tiny, pad, small, word
    8, 7, 6, 5, 4, 3, 2, 1,                           // wide
    0, 0, 0, 0, 0, 0, 0xF0, 0x3F,                     // real
    15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xCD, 0xAB,  // magnitude
    1, 2,                                             // flags, scale
    3, 2, 1, 0, 126, 0, 11, 31, 23, 59, 58, 0,        // when, pad
    1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0,               // name, part, expr
    0, 0, 0, 0, 77, 0, 0, 0,                          // cache, state
    0x0B, 0x0A, 0, 0, 0x0D, 0x0C, 0, 0,               // words, pad
};
// The same record with its fields turned one by one, not the block as a whole: the bytes 0x34,
// 0x12 become 0x12, 0x34, while single bytes such as the day stay put. The decimal's flags and
// scale turn together as one 16-bit unit, hence 2, 1 here against 1, 2 above.
const std::vector<uint8_t> kBig = {
    0xFE,
    0,
    0x12,
    0x34,
    1,
    2,
    3,
    4,
    1,
    2,
    3,
    4,
    5,
    6,
    7,
    8,
    0x3F,
    0xF0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    15,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0xAB,
    0xCD,
    2,
    1,
    0,
    1,
    2,
    3,
    0,
    126,
    11,
    31,
    23,
    59,
    58,
    0,
    0,
    0,
    0,
    1,
    0,
    0,
    0,
    2,
    0,
    0,
    0,
    3,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    77,
    0x0A,
    0x0B,
    0,
    0,
    0x0C,
    0x0D,
    0,
    0,
};

}  // namespace

TEST(StoredLayout, DescriptionsFitThemselves)
{
    for (const StoredLayout* layout : {&kSample, &kPart, &kList, &kStoredDecimal, &kStoredDateTime,
             &kStoredShort, &kStoredLong, &kStoredLongLong, &kStoredDouble}) {
        std::string why;
        EXPECT_TRUE(storedLayoutCheck(*layout, &why)) << why;
    }
    // Four descriptions that each break one rule: bytes 2 and 3 claimed twice, a field that ends
    // at 10 in a block of 8, an integer 3 bytes wide, and a block reference without the layout it
    // points to.
    const StoredField overlapping[] = {storedZero(0, 4), storedZero(2, 4)};
    const StoredField outside[] = {storedZero(6, 4)};
    const StoredField badWidth[] = {{0, 3, StoredKind::Int, 1, 0, 3, nullptr}};
    const StoredField blockWithoutTarget[] = {{0, 4, StoredKind::Block, 1, 0, 8, nullptr}};
    for (const StoredLayout& bad : {StoredLayout{"overlap", 8, 8, overlapping, 2},
             StoredLayout{"outside", 8, 8, outside, 1}, StoredLayout{"width", 8, 8, badWidth, 1},
             StoredLayout{"target", 8, 8, blockWithoutTarget, 1}}) {
        std::string why;
        EXPECT_FALSE(storedLayoutCheck(bad, &why)) << bad.name;
        // The message has to name the layout, so that a failed check can be traced to its table.
        EXPECT_NE(why.find(bad.name), std::string::npos);
    }
}

TEST(StoredLayout, WritesEveryKindByteForByteInBothOrders)
{
    Part part{5};
    int node = 0;
    const Sample s = sample(u"name", &part, &node);
    for (auto [order, expected] :
        {std::pair{StoredOrder::Little, kLittle}, {StoredOrder::Big, kBig}}) {
        // New for each order, because the expected bytes count the references from 1.
        Refs refs;
        EXPECT_EQ(write(kSample, &s, 0, order, refs), expected);
    }
}

TEST(StoredLayout, ReadsBackWithReferencesAndRunTimeFieldsCleared)
{
    Part part{5};
    int node = 0;
    const Sample s = sample(u"name", &part, &node);
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        Refs refs;
        const std::vector<uint8_t> bytes = write(kSample, &s, 0, order, refs);
        Sample back;
        // Filled with a pattern first, so that the null cache and the state of 0 must come from
        // the read.
        std::memset(&back, 0x5A, sizeof back);
        std::string why;
        ASSERT_TRUE(storedRead(kSample, bytes.data(), bytes.size(), order, &back, &refs, &why))
            << why;
        EXPECT_EQ(back.tiny, s.tiny);
        EXPECT_EQ(back.small, s.small);
        EXPECT_EQ(back.word, s.word);
        EXPECT_EQ(back.wide, s.wide);
        EXPECT_EQ(back.real, s.real);
        EXPECT_EQ(0, std::memcmp(&back.amount, &s.amount, sizeof s.amount));
        EXPECT_EQ(back.when.microseconds, s.when.microseconds);
        EXPECT_EQ(back.when.year, s.when.year);
        EXPECT_EQ(back.when.second, s.when.second);
        EXPECT_EQ(back.name, s.name);
        // The references come back as the very addresses that were written, since the same Refs
        // resolves them.
        EXPECT_EQ(back.part, &part);
        EXPECT_EQ(back.expr, &node);
        EXPECT_EQ(back.cache, nullptr);
        EXPECT_EQ(back.state, 0);
        EXPECT_EQ(back.words[0], 0x0A0B);
        EXPECT_EQ(back.words[2], 0x0C0D);
    }
}

TEST(StoredLayout, NullReferencesStoreZeroAndReadBackNull)
{
    const Sample s = sample(nullptr, nullptr, nullptr);
    Refs refs;
    const std::vector<uint8_t> bytes = write(kSample, &s, 0, StoredOrder::Little, refs);
    // The bytes 52 to 63 hold the three references.
    EXPECT_EQ(
        std::vector<uint8_t>(bytes.begin() + 52, bytes.begin() + 64), std::vector<uint8_t>(12, 0));
    // Starts with pointers that are not null and are never followed, so the nulls below must come
    // from the read. As the stored references are all 0, the read manages without a reader.
    Sample back = sample(u"x", reinterpret_cast<Part*>(&refs), &refs);
    ASSERT_TRUE(storedRead(
        kSample, bytes.data(), bytes.size(), StoredOrder::Little, &back, nullptr, nullptr));
    EXPECT_EQ(back.name, nullptr);
    EXPECT_EQ(back.part, nullptr);
    EXPECT_EQ(back.expr, nullptr);
}

TEST(StoredLayout, SwapTurnsOneOrderIntoTheOther)
{
    std::vector<uint8_t> bytes = kLittle;
    std::string why;
    // The order passed is the one the bytes are in now. The swap works in place, so a second one
    // with the other order gives the first bytes back.
    ASSERT_TRUE(storedSwap(kSample, bytes.data(), bytes.size(), StoredOrder::Little, &why)) << why;
    EXPECT_EQ(bytes, kBig);
    ASSERT_TRUE(storedSwap(kSample, bytes.data(), bytes.size(), StoredOrder::Big, &why));
    EXPECT_EQ(bytes, kLittle);
}

TEST(StoredLayout, CountedTailIsWrittenReadAndSwapped)
{
    int a = 0, b = 0;
    // Room for two elements where List declares one: 8 + 2 * 8 = 24 bytes, aligned as a List.
    alignas(List) unsigned char storage[offsetof(List, items) + 2 * sizeof(void*)];
    auto* list = reinterpret_cast<List*>(storage);
    list->count = 2;
    list->items[0] = &a;
    (&list->items[0])[1] = &b;
    Refs refs;
    const std::vector<uint8_t> little = write(kList, list, 2, StoredOrder::Little, refs);
    // The count, two bytes of padding, then the references 1 and 2.
    EXPECT_EQ(little, (std::vector<uint8_t>{2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(storedNativeCount(kList, list), 2u);

    std::vector<uint8_t> swapped = little;
    ASSERT_TRUE(storedSwap(kList, swapped.data(), swapped.size(), StoredOrder::Little, nullptr));
    EXPECT_EQ(swapped, (std::vector<uint8_t>{0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2}));

    uint32_t count = 0;
    // The count is taken from the block first, so that the caller can make the native buffer large
    // enough before the read fills it.
    ASSERT_TRUE(
        storedCount(kList, swapped.data(), swapped.size(), StoredOrder::Big, &count, nullptr));
    ASSERT_EQ(count, 2u);
    ASSERT_EQ(storedNativeSizeFor(kList, count), sizeof storage);
    alignas(List) unsigned char back[sizeof storage] = {};
    ASSERT_TRUE(
        storedRead(kList, swapped.data(), swapped.size(), StoredOrder::Big, back, &refs, nullptr));
    auto* read = reinterpret_cast<List*>(back);
    EXPECT_EQ(read->count, 2);
    EXPECT_EQ(read->items[0], &a);
    EXPECT_EQ((&read->items[0])[1], &b);
}

namespace {

// The same stored list, its native elements held through a pointer, and a
// stored list of (type, reference) pairs held natively in two parallel arrays.
struct ListByPointer {
    uint16_t count;
    void** items;
};
constexpr StoredField kListByPointerFields[] = {
    VX_STORED_FIELD(ListByPointer, count, 0, StoredKind::Int)};
// The elements lie outside the record, so the native size is the whole struct here, and the last
// offset says where the pointer to them is.
const StoredLayout kListByPointer = {"list by pointer", 4, sizeof(ListByPointer),
    kListByPointerFields, 1, &kListItem, 0, offsetof(ListByPointer, items), StoredTail::Pointer};

struct Columns {
    int16_t count;
    void** nodes;
    int16_t* types;
};
// For parallel arrays the native offset is the place of the array's pointer in Columns, and the
// native width is the size of one element. The stored entry is 8 bytes: the type, two bytes of
// padding and the reference.
const StoredField kColumnFields[] = {
    {0, 2, StoredKind::Int, 1, offsetof(Columns, types), 2, nullptr},
    {4, 4, StoredKind::Expr, 1, offsetof(Columns, nodes), sizeof(void*), nullptr},
};
// The native size is 0 because no native struct holds a whole entry; its parts lie in two arrays.
const StoredLayout kColumn = {"column entry", 8, 0, kColumnFields, 2};
constexpr StoredField kColumnsFields[] = {VX_STORED_FIELD(Columns, count, 0, StoredKind::Int)};
const StoredLayout kColumns = {
    "columns", 4, sizeof(Columns), kColumnsFields, 1, &kColumn, 0, 0, StoredTail::Columns};

}  // namespace

TEST(StoredLayout, TailsHeldThroughPointersAndParallelArrays)
{
    for (const StoredLayout* layout : {&kListByPointer, &kColumns}) {
        std::string why;
        EXPECT_TRUE(storedLayoutCheck(*layout, &why)) << why;
    }
    int a = 0, b = 0;
    void* items[] = {&a, &b};
    const ListByPointer list{2, items};
    Refs refs;
    const std::vector<uint8_t> bytes = write(kListByPointer, &list, 2, StoredOrder::Little, refs);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}));
    ListByPointer back{};
    ASSERT_TRUE(storedRead(
        kListByPointer, bytes.data(), bytes.size(), StoredOrder::Little, &back, &refs, nullptr));
    ASSERT_NE(back.items, nullptr);
    // The reader gets a new array from refs.allocate and does not reuse the one that was written
    // from.
    EXPECT_NE(back.items, items);
    EXPECT_EQ(back.items[0], &a);
    EXPECT_EQ(back.items[1], &b);
    const std::vector<uint8_t> empty = {0, 0, 0, 0};
    // Leaves an old pointer in place, to see that reading an empty list sets it to null.
    back.items = items;
    ASSERT_TRUE(storedRead(
        kListByPointer, empty.data(), empty.size(), StoredOrder::Little, &back, &refs, nullptr));
    EXPECT_EQ(back.items, nullptr);

    int16_t types[] = {1, 9};
    const Columns columns{2, items, types};
    // The same Refs is used again, so a and b keep the numbers 1 and 2 from the first write. The
    // block is 4 + 2 * 8 = 20 bytes.
    const std::vector<uint8_t> stored = write(kColumns, &columns, 2, StoredOrder::Big, refs);
    EXPECT_EQ(
        stored, (std::vector<uint8_t>{0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 9, 0, 0, 0, 0, 0, 2}));
    Columns read{};
    ASSERT_TRUE(storedRead(
        kColumns, stored.data(), stored.size(), StoredOrder::Big, &read, &refs, nullptr));
    EXPECT_EQ(read.count, 2);
    EXPECT_EQ(read.types[1], 9);
    EXPECT_EQ(read.nodes[0], &a);
    EXPECT_EQ(read.nodes[1], &b);
}

TEST(StoredLayout, RefusesBlocksThatDoNotFitTheirDescription)
{
    Part part{5};
    const Sample s = sample(u"n", &part, nullptr);
    Refs refs;
    std::vector<uint8_t> bytes = write(kSample, &s, 0, StoredOrder::Little, refs);
    Sample back{};
    std::string why;
    // Short and long blocks.
    EXPECT_FALSE(storedRead(
        kSample, bytes.data(), bytes.size() - 1, StoredOrder::Little, &back, &refs, &why));
    EXPECT_NE(why.find("sample"), std::string::npos);
    // The size must be exactly 80: one byte too many is refused just like one too few.
    bytes.push_back(0);
    EXPECT_FALSE(
        storedRead(kSample, bytes.data(), bytes.size(), StoredOrder::Little, &back, &refs, &why));
    bytes.pop_back();
    // A reference the reader refuses, and a reference without a reader.
    bytes[56] = 99;
    // Byte 56 is the low byte of the part's number. Refs knows only null, the name and the part
    // here, so 99 has no target.
    EXPECT_FALSE(
        storedRead(kSample, bytes.data(), bytes.size(), StoredOrder::Little, &back, &refs, &why));
    EXPECT_FALSE(
        storedRead(kSample, bytes.data(), bytes.size(), StoredOrder::Little, &back, nullptr, &why));
    // A tail whose count claims more elements than the block holds.
    const std::vector<uint8_t> list = {3, 0, 0, 0, 1, 0, 0, 0};
    // Three elements would need 4 + 3 * 4 = 16 bytes, and the block has 8.
    uint32_t count = 0;
    EXPECT_FALSE(storedCount(kList, list.data(), list.size(), StoredOrder::Little, &count, &why));
    // A swap changes its bytes in place, so it gets a temporary copy of the constant list. It has
    // to refuse the count too, or it would turn bytes beyond the block.
    EXPECT_FALSE(storedSwap(
        kList, std::vector<uint8_t>(list).data(), list.size(), StoredOrder::Little, &why));
}
