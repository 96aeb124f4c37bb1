/*
 * Converts records between their native form in memory and a packed stored form of either byte
 * order, led by tables that give each field's kind, offsets and widths. Writing clears the output,
 * then fills the head and after it the counted tail; reading first proves the block's size, then
 * fills the head, obtains arrays for a tail held by pointer and reads the elements. Native
 * pointers are stored as four-byte numbers, which the writer object hands out and the reader
 * object resolves. Stored bytes can also be turned to the other order in place, with no native
 * record. The copying code takes the tables as given, so a layout should pass storedLayoutCheck
 * before use.
 */
#include "runtime/layout/stored_layout.h"

#include <algorithm>
#include <cstring>

namespace {

// The native decimal: seven 16-bit words, the flags byte, the scale byte.
constexpr uint32_t kDecimalFlags = 14;
constexpr uint32_t kDecimalScale = 15;
// The native date-time: 32-bit microseconds, 16-bit year at 4, five bytes at 6.
constexpr uint32_t kDateTimeYear = 4;
// The five bytes from 6 on are single-byte parts, so they are copied as they stand in either
// order.
constexpr uint32_t kDateTimeBytes = 6;

// One overload for each width, so load and store pick the right swap from the type alone. Single
// bytes have no overload because getNumber and putNumber handle them directly.
uint16_t swapped(uint16_t v) { return __builtin_bswap16(v); }
uint32_t swapped(uint32_t v) { return __builtin_bswap32(v); }
uint64_t swapped(uint64_t v) { return __builtin_bswap64(v); }

// Numbers of 1, 2, 4 or 8 bytes in either order: loaded whole and turned
// when the order is not the machine's (the common widths of every record).
template <typename T>
T load(const uint8_t* at, StoredOrder order)
{
    T v;
    // The copy through memcpy matters because stored fields are packed and may lie at an address
    // not aligned for T.
    std::memcpy(&v, at, sizeof v);
    return order == storedHostOrder() ? v : swapped(v);
}

template <typename T>
void store(uint8_t* at, StoredOrder order, T v)
{
    if (order != storedHostOrder())
        v = swapped(v);
    std::memcpy(at, &v, sizeof v);
}

// The value comes back zero-extended, with no sign handling. Signed numbers still survive because
// they are put back at the same width: -2 in two bytes is read as 0xFFFE and written as 0xFFFE.
[[gnu::always_inline]] inline uint64_t getNumber(
    const uint8_t* at, unsigned width, StoredOrder order)
{
    switch (width) {
    case 1:
        return at[0];
    case 2:
        return load<uint16_t>(at, order);
    case 4:
        return load<uint32_t>(at, order);
    case 8:
        return load<uint64_t>(at, order);
    default:
        break;
    }
    // Other widths are built byte by byte, most significant first. Three bytes 01 02 03 give
    // 0x010203 in big order and 0x030201 in little order.
    uint64_t v = 0;
    if (order == StoredOrder::Big) {
        for (unsigned i = 0; i < width; ++i)
            v = (v << 8) | at[i];
    } else {
        for (unsigned i = width; i-- > 0;)
            v = (v << 8) | at[i];
    }
    return v;
}

[[gnu::always_inline]] inline void putNumber(
    uint8_t* at, unsigned width, StoredOrder order, uint64_t v)
{
    switch (width) {
    case 1:
        at[0] = static_cast<uint8_t>(v);
        return;
    case 2:
        store(at, order, static_cast<uint16_t>(v));
        return;
    case 4:
        store(at, order, static_cast<uint32_t>(v));
        return;
    case 8:
        store(at, order, v);
        return;
    default:
        break;
    }
    // Takes the value's bytes from the lowest up and drops those beyond width. For 0x010203 in
    // three big-order bytes, i = 0 puts 03 at index 2, giving 01 02 03.
    for (unsigned i = 0; i < width; ++i) {
        const unsigned at_ = order == StoredOrder::Big ? width - 1 - i : i;
        at[at_] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// A native unsigned integer of width bytes.
uint64_t nativeNumber(const uint8_t* at, unsigned width)
{
    return getNumber(at, width, storedHostOrder());
}

void setNativeNumber(uint8_t* at, unsigned width, uint64_t v)
{
    putNumber(at, width, storedHostOrder(), v);
}

void reverse(uint8_t* at, unsigned width) { std::reverse(at, at + width); }

const void* nativePointer(const uint8_t* at)
{
    const void* p;
    std::memcpy(&p, at, sizeof p);
    return p;
}

void setNativePointer(uint8_t* at, const void* p) { std::memcpy(at, &p, sizeof p); }

// Always answers false, so a caller can report and give up in one return statement. A null `why`
// just drops the message.
bool fail(std::string* why, const StoredLayout& layout, const char* what)
{
    if (why)
        *why = std::string(layout.name) + ": " + what;
    return false;
}

// Writes one element at `o`, which storedWrite has already cleared. The reference kinds call
// `refs` without testing it, so a layout that has such fields needs a writer.
void writeElement(
    const StoredField& f, const uint8_t* n, uint8_t* o, StoredOrder order, StoredRefWriter* refs)
{
    switch (f.kind) {
    case StoredKind::Int:
    case StoredKind::ClearOnRead:
    case StoredKind::Double:
        // Doubles go through as their 64-bit pattern, so no value is converted or rounded.
        putNumber(o, f.width, order, nativeNumber(n, f.width));
        break;
    case StoredKind::Decimal:
        for (unsigned w = 0; w < 7; ++w)
            putNumber(o + 2 * w, 2, order, nativeNumber(n + 2 * w, 2));
        // The two single bytes are stored as one word with the scale in the high half, so that all
        // eight words follow the same order rule. Scale 2 and flags 0x80 make 0x0280: bytes 02 80
        // in big order, 80 02 in little order.
        putNumber(o + 14, 2, order, uint64_t{n[kDecimalScale]} << 8 | n[kDecimalFlags]);
        break;
    case StoredKind::DateTime:
        putNumber(o, 4, order, nativeNumber(n, 4));
        putNumber(o + 4, 2, order, nativeNumber(n + kDateTimeYear, 2));
        // The stored form ends at byte 10, while the native one occupies 12 bytes; the last native
        // byte is not stored.
        std::memcpy(o + 6, n + kDateTimeBytes, 5);
        break;
    case StoredKind::Text:
        putNumber(o, 4, order, refs->textBlock(static_cast<const char16_t*>(nativePointer(n))));
        break;
    case StoredKind::Block:
    case StoredKind::Link:
        putNumber(o, 4, order, refs->recordBlock(*f.target, nativePointer(n)));
        break;
    case StoredKind::Expr:
        putNumber(o, 4, order, refs->exprBlock(nativePointer(n)));
        break;
    case StoredKind::CountedText:
        putNumber(o, 4, order, refs->countedTextBlock(nativePointer(n)));
        break;
    // Nothing is written, so the field keeps the zeros from storedWrite and the native side is not
    // even looked at.
    case StoredKind::ZeroOnWrite:
        break;
    }
}

bool readElement(const StoredField& f, const uint8_t* o, uint8_t* n, StoredOrder order,
    StoredRefReader* refs, const StoredLayout& layout, std::string* why)
{
    switch (f.kind) {
    case StoredKind::Int:
    case StoredKind::Double:
        setNativeNumber(n, f.width, getNumber(o, f.width, order));
        return true;
    case StoredKind::Decimal: {
        for (unsigned w = 0; w < 7; ++w)
            setNativeNumber(n + 2 * w, 2, getNumber(o + 2 * w, 2, order));
        const uint64_t last = getNumber(o + 14, 2, order);
        // The inverse of the packing in writeElement: the low half is the flags and the high half
        // the scale, whichever order the word was stored in.
        n[kDecimalFlags] = static_cast<uint8_t>(last);
        n[kDecimalScale] = static_cast<uint8_t>(last >> 8);
        return true;
    }
    case StoredKind::DateTime:
        setNativeNumber(n, 4, getNumber(o, 4, order));
        setNativeNumber(n + kDateTimeYear, 2, getNumber(o + 4, 2, order));
        std::memcpy(n + kDateTimeBytes, o + 6, 5);
        return true;
    case StoredKind::Text:
    case StoredKind::CountedText:
    case StoredKind::Block:
    case StoredKind::Link:
    case StoredKind::Expr: {
        const auto number = static_cast<uint32_t>(getNumber(o, 4, order));
        // Zero stands for a null pointer and is settled before `refs` is needed, so a record whose
        // references are all zero can be read without a reader.
        if (number == 0) {
            setNativePointer(n, nullptr);
            return true;
        }
        if (!refs)
            return fail(why, layout, "a reference where none can be read");
        return refs->reference(f, number, n);
    }
    case StoredKind::ZeroOnWrite:
    case StoredKind::ClearOnRead:
        // A ClearOnRead value is written out like a number but never brought back: the native
        // member starts at zero after each read.
        std::memset(n, 0, f.nativeWidth);
        return true;
    }
    return fail(why, layout, "a field of unknown kind");
}

// Turns one stored element in place. It must treat the same units as writeElement does, or swapped
// bytes would no longer read back as the same values.
void swapElement(const StoredField& f, uint8_t* o)
{
    switch (f.kind) {
    case StoredKind::Decimal:
        // Eight words, not seven: the last holds the scale and flags, which were stored as one
        // number and so change places too.
        for (unsigned w = 0; w < 8; ++w)
            reverse(o + 2 * w, 2);
        break;
    case StoredKind::DateTime:
        reverse(o, 4);
        reverse(o + 4, 2);
        break;
    // The remaining kinds are a single number or a four-byte reference, so the whole width is
    // reversed; for one byte this does nothing.
    default:
        reverse(o, f.width);
        break;
    }
}

// Walks every element of the head fields.
template <typename Fn>
bool eachElement(const StoredLayout& layout, Fn&& fn)
{
    // Elements of a field lie one width apart on each side. Stored offset 8 and width 2 with
    // native offset 12 and width 2, count 3, gives the pairs (8, 12), (10, 14) and (12, 16). The
    // walk stops at the first callback that answers false.
    for (uint32_t i = 0; i < layout.fieldCount; ++i) {
        const StoredField& f = layout.fields[i];
        for (uint32_t e = 0; e < f.count; ++e) {
            if (!fn(f, f.offset + e * f.width, f.nativeOffset + e * f.nativeWidth))
                return false;
        }
    }
    return true;
}

}  // namespace

// The field array gets its full length at once and the layout points at that same array, so what
// the caller fills in through `*fields` is what the layout describes. The arena owns both.
StoredLayout& StoredLayoutArena::layout(const char* name, uint32_t fieldCount, StoredField** fields)
{
    std::vector<StoredField>& made = fields_.emplace_back(fieldCount, StoredField{});
    *fields = made.data();
    StoredLayout& layout = layouts_.emplace_back();
    layout.name = name;
    layout.fields = made.data();
    layout.fieldCount = fieldCount;
    return layout;
}

// Reads the count from the native head, so that member must be set before the record is measured
// or written. A layout without a tail counts as 0.
uint32_t storedNativeCount(const StoredLayout& layout, const void* native)
{
    if (!layout.element)
        return 0;
    const StoredField& f = layout.fields[layout.countField];
    return static_cast<uint32_t>(
        nativeNumber(static_cast<const uint8_t*>(native) + f.nativeOffset, f.nativeWidth));
}

uint64_t storedSizeFor(const StoredLayout& layout, uint32_t count)
{
    // Worked out in 64 bits so that a huge count read from a damaged block cannot wrap round to a
    // plausible size.
    return layout.storedSize + (layout.element ? uint64_t{count} * layout.element->storedSize : 0);
}

// Only an inline tail adds to the size, counted from where the tail starts, which may lie past the
// head's end because of alignment. Tails held by pointer live in arrays of their own and are not
// included.
uint64_t storedNativeSizeFor(const StoredLayout& layout, uint32_t count)
{
    return layout.element && layout.tail == StoredTail::Inline
        ? layout.nativeTailOffset + uint64_t{count} * layout.element->nativeSize
        : layout.nativeSize;
}

// `out` must have room for storedSizeFor bytes at the record's own count.
void storedWrite(const StoredLayout& layout, const void* native, uint8_t* out, StoredOrder order,
    StoredRefWriter* refs)
{
    const auto* n = static_cast<const uint8_t*>(native);
    const uint32_t count = storedNativeCount(layout, native);
    // Clearing everything first gives defined zeros to gaps between fields, to ZeroOnWrite fields
    // and to columns that have no native member.
    std::memset(out, 0, static_cast<size_t>(storedSizeFor(layout, count)));
    eachElement(layout, [&](const StoredField& f, uint32_t at, uint32_t nativeAt) {
        writeElement(f, n + nativeAt, out + at, order, refs);
        return true;
    });
    if (count == 0)
        return;
    const StoredLayout& element = *layout.element;
    const uint8_t* base = layout.tail == StoredTail::Pointer
        ? static_cast<const uint8_t*>(nativePointer(n + layout.nativeTailOffset))
        : n + layout.nativeTailOffset;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* at = out + layout.storedSize + i * element.storedSize;
        if (layout.tail != StoredTail::Columns) {
            storedWrite(element, base + i * element.nativeSize, at, order, refs);
            continue;
        }
        // Here the native elements are split over parallel arrays, one for each field. The field's
        // native offset finds the array's pointer in the head, and element i is i native widths
        // into that array.
        for (uint32_t k = 0; k < element.fieldCount; ++k) {
            const StoredField& f = element.fields[k];
            if (f.nativeOffset == STORED_NO_MEMBER)
                continue;
            const auto* column = static_cast<const uint8_t*>(nativePointer(n + f.nativeOffset));
            writeElement(f, column + i * f.nativeWidth, at + f.offset, order, refs);
        }
    }
}

// Finds the tail count and proves that the block has exactly the size this count calls for. The
// head's length is tested first, because the count field lies inside the head.
bool storedCount(const StoredLayout& layout, const uint8_t* in, uint32_t size, StoredOrder order,
    uint32_t* count, std::string* why)
{
    *count = 0;
    if (size < layout.storedSize)
        return fail(why, layout, "the block is shorter than its record");
    if (layout.element) {
        const StoredField& f = layout.fields[layout.countField];
        *count = static_cast<uint32_t>(getNumber(in + f.offset, f.width, order));
    }
    // Both longer and shorter blocks are refused. With a 12-byte head and 8-byte elements, a
    // 36-byte block must hold count 3; count 2 would need 28 and fails.
    if (storedSizeFor(layout, *count) != size)
        return fail(why, layout, "the block's size does not match its record");
    return true;
}

// `native` must already have room for the record, including an inline tail: storedCount gives the
// count and storedNativeSizeFor the bytes. After a failure the record may be partly filled, and
// arrays obtained from `refs` are not released here.
bool storedRead(const StoredLayout& layout, const uint8_t* in, uint32_t size, StoredOrder order,
    void* native, StoredRefReader* refs, std::string* why)
{
    uint32_t count = 0;
    if (!storedCount(layout, in, size, order, &count, why))
        return false;
    auto* n = static_cast<uint8_t*>(native);
    const bool ok = eachElement(layout, [&](const StoredField& f, uint32_t at, uint32_t nativeAt) {
        // The marker is not a real offset, so `nativeAt` must not be used for such a field; its
        // stored bytes are simply passed over.
        if (f.nativeOffset == STORED_NO_MEMBER)
            return true;
        // Words and references, most of every record, are read here.
        const uint8_t* o = in + at;
        uint8_t* to = n + nativeAt;
        // These shortcuts must give the same results as readElement, which still handles the other
        // kinds and widths.
        if (f.kind == StoredKind::Int && f.width == 4) {
            const uint32_t v = load<uint32_t>(o, order);
            std::memcpy(to, &v, 4);
            return true;
        }
        if (f.kind == StoredKind::Int && f.width == 2) {
            const uint16_t v = load<uint16_t>(o, order);
            std::memcpy(to, &v, 2);
            return true;
        }
        // Without a reader these kinds fall through to readElement, which accepts a zero reference
        // and reports any other.
        if (refs &&
            (f.kind == StoredKind::Expr || f.kind == StoredKind::Text ||
                f.kind == StoredKind::Block)) {
            const uint32_t number = load<uint32_t>(o, order);
            if (number == 0) {
                setNativePointer(to, nullptr);
                return true;
            }
            return refs->reference(f, number, to);
        }
        return readElement(f, o, to, order, refs, layout, why);
    });
    if (!ok)
        return false;
    if (!layout.element)
        return true;
    const StoredLayout& element = *layout.element;
    // The native arrays of a tail held by pointer; none for no elements.
    const auto array = [&](uint32_t member, uint64_t width, uint8_t** out) {
        *out = nullptr;
        // An empty list needs neither reader nor memory; its pointer is set to null below.
        if (count != 0) {
            if (!refs)
                return fail(why, layout, "a counted list where none can be read");
            *out = static_cast<uint8_t*>(refs->allocate(static_cast<size_t>(width * count)));
            if (!*out)
                return fail(why, layout, "no memory for a counted list");
        }
        setNativePointer(n + member, *out);
        return true;
    };
    // Right as it stands for an inline tail; for a tail held by pointer, `array` replaces it with
    // the new array's start.
    uint8_t* base = n + layout.nativeTailOffset;
    if (layout.tail == StoredTail::Pointer &&
        !array(layout.nativeTailOffset, element.nativeSize, &base))
        return false;
    // All the column pointers go into the head before any element is read, because the loop below
    // fetches them from there again.
    if (layout.tail == StoredTail::Columns) {
        for (uint32_t k = 0; k < element.fieldCount; ++k) {
            const StoredField& f = element.fields[k];
            uint8_t* column = nullptr;
            if (f.nativeOffset != STORED_NO_MEMBER &&
                !array(f.nativeOffset, f.nativeWidth, &column))
                return false;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* at = in + layout.storedSize + i * element.storedSize;
        if (layout.tail != StoredTail::Columns) {
            // Each element is given exactly its own head size, so an element with a tail of its
            // own passes only if its count adds no bytes.
            if (!storedRead(element, at, element.storedSize, order, base + i * element.nativeSize,
                    refs, why))
                return false;
            continue;
        }
        for (uint32_t k = 0; k < element.fieldCount; ++k) {
            const StoredField& f = element.fields[k];
            if (f.nativeOffset == STORED_NO_MEMBER)
                continue;
            auto* column =
                static_cast<uint8_t*>(const_cast<void*>(nativePointer(n + f.nativeOffset)));
            if (!readElement(
                    f, at + f.offset, column + i * f.nativeWidth, order, refs, element, why))
                return false;
        }
    }
    return true;
}

// Turns a block from order `from` to the opposite one, in place. References are turned as plain
// numbers, so no reader or writer is needed.
bool storedSwap(
    const StoredLayout& layout, uint8_t* bytes, uint32_t size, StoredOrder from, std::string* why)
{
    uint32_t count = 0;
    // The count has to be taken before the head is turned. A big-order 3, bytes 00 00 00 03, would
    // afterwards read as 0x03000000 in the order `from`.
    if (!storedCount(layout, bytes, size, from, &count, why))
        return false;
    eachElement(layout, [&](const StoredField& f, uint32_t at, uint32_t) {
        swapElement(f, bytes + at);
        return true;
    });
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* at = bytes + layout.storedSize + i * layout.element->storedSize;
        if (!storedSwap(*layout.element, at, layout.element->storedSize, from, why))
            return false;
    }
    return true;
}

// Checks a table rather than data: stored fields must not overlap, widths must suit their kinds,
// and native members and the tail must fit the native record. Native members are checked for range
// only, not for overlap.
bool storedLayoutCheck(const StoredLayout& layout, std::string* why)
{
    // One mark for each stored byte. Bytes left unmarked are allowed as gaps, which storedWrite
    // fills with zeros.
    std::string used(layout.storedSize, '\0');
    for (uint32_t i = 0; i < layout.fieldCount; ++i) {
        const StoredField& f = layout.fields[i];
        const uint64_t end = f.offset + uint64_t{f.width} * f.count;
        // This must come before the marking loop, since it keeps `b` within `used`. The end is a
        // 64-bit sum, so large widths and counts cannot wrap past the test.
        if (f.count == 0 || end > layout.storedSize)
            return fail(why, layout, "a field outside the stored record");
        for (uint64_t b = f.offset; b < end; ++b) {
            if (used[b])
                return fail(why, layout, "two fields share stored bytes");
            used[b] = 1;
        }
        const bool reference = f.kind == StoredKind::Text || f.kind == StoredKind::Block ||
            f.kind == StoredKind::Link || f.kind == StoredKind::Expr ||
            f.kind == StoredKind::CountedText;
        // Numbers must have the same width on both sides, because reading neither extends the sign
        // nor reports lost high bytes.
        const bool sized = f.kind == StoredKind::Int || f.kind == StoredKind::ClearOnRead;
        if ((reference && (f.width != STORED_REF_WIDTH || f.nativeWidth != sizeof(void*))) ||
            ((f.kind == StoredKind::Block || f.kind == StoredKind::Link) && !f.target) ||
            (sized && (f.width != 1 && f.width != 2 && f.width != 4 && f.width != 8)) ||
            (sized && f.nativeWidth != f.width) ||
            (f.kind == StoredKind::Double && (f.width != 8 || f.nativeWidth != 8)) ||
            (f.kind == StoredKind::Decimal && f.nativeWidth != 16) ||
            (f.kind == StoredKind::DateTime && f.nativeWidth != 12))
            return fail(why, layout, "a field whose widths do not fit its kind");
        if (f.nativeOffset != STORED_NO_MEMBER &&
            f.nativeOffset + uint64_t{f.nativeWidth} * f.count > layout.nativeSize)
            return fail(why, layout, "a native member outside the native record");
    }
    if (!layout.element)
        return true;
    // The count must be a plain Int with a native member: storedNativeCount takes it from the
    // native record, and a ClearOnRead field would be zero there after a read.
    if (layout.countField >= layout.fieldCount ||
        layout.fields[layout.countField].kind != StoredKind::Int ||
        layout.fields[layout.countField].nativeOffset == STORED_NO_MEMBER)
        return fail(why, layout, "a tail without a count");
    const StoredLayout& element = *layout.element;
    // An inline tail must start at or after the end of the head, whereas a tail pointer is itself
    // a member and must lie wholly within it.
    if ((layout.tail == StoredTail::Inline && layout.nativeTailOffset < layout.nativeSize) ||
        (layout.tail == StoredTail::Pointer &&
            layout.nativeTailOffset + sizeof(void*) > layout.nativeSize))
        return fail(why, layout, "a tail over the head's members");
    if (layout.tail != StoredTail::Columns)
        return storedLayoutCheck(element, why);
    // Columns are copied field by field without going through storedRead or storedWrite for the
    // element, so a nested tail would never be copied.
    if (element.element)
        return fail(why, layout, "parallel arrays of records with tails");
    for (uint32_t i = 0; i < element.fieldCount; ++i) {
        const StoredField& f = element.fields[i];
        // The column loops handle one value for each field and element and do not look at `count`,
        // so a repeated field would lose all but its first value.
        if (f.count != 1 ||
            (f.nativeOffset != STORED_NO_MEMBER &&
                f.nativeOffset + sizeof(void*) > layout.nativeSize))
            return fail(why, layout, "a parallel array without its pointer");
    }
    // The element's members name the head's pointers, not offsets in an element.
    StoredLayout flat = element;
    // Lifts the native range test for the copy. A pointer at head offset 40 would otherwise be
    // measured against the element's own size; the loop above has already held it to the head's
    // size.
    flat.nativeSize = UINT32_MAX;
    return storedLayoutCheck(flat, why);
}
