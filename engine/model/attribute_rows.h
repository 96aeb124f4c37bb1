#pragma once
// Attribute rows: one row per attribute says where its value is kept (a
// typed member of the record that the table serves), how it is read and
// answered, its unit, range and flags, and the handler of its own for what
// no field says.  One engine answers Describe, applies Modify and writes
// the clause text over every such table: the report attributes, the
// property blocks, the controls' attributes and the column styles.

#include <climits>
#include <cstdint>
#include <span>
#include <type_traits>

#include "engine/base/parse_context.h"
#include "engine/base/value_cell.h"
#include "platform/base/types.h"

// How a row's field is kept (deduced from the member's type).
enum class RFAttrStorage : uint8_t {
    None,
    Int32,   // int32_t
    Int16,   // int16_t
    Word32,  // uint32_t flag word
    Word16,  // uint16_t flag word
    Text,    // WCHAR* in the report's memory context
    Cell,    // RFValueCell*
    Block,   // a pointer to a block the record owns (served by the row's table)
};

// Where a row's value is kept: the field of a record, reached through the
// member pointer it was made from.
struct RFAttrField {
    RFAttrStorage storage = RFAttrStorage::None;
    void* (*at)(void* record) = nullptr;

    template <typename T>
    T& Of(void* record) const
    {
        return *static_cast<T*>(at(record));
    }
    template <typename T>
    const T& Of(const void* record) const
    {
        return *static_cast<const T*>(at(const_cast<void*>(record)));
    }
};

namespace vx::attr {

template <typename M>
struct MemberOf;
template <typename C, typename T>
struct MemberOf<T C::*> {
    using Class = C;
    using Type = T;
};

template <typename T>
constexpr RFAttrStorage storageOf()
{
    using U = std::remove_all_extents_t<T>;
    if constexpr (std::is_same_v<U, int32_t>)
        return RFAttrStorage::Int32;
    else if constexpr (std::is_same_v<U, int16_t>)
        return RFAttrStorage::Int16;
    else if constexpr (std::is_same_v<U, uint32_t>)
        return RFAttrStorage::Word32;
    else if constexpr (std::is_same_v<U, uint16_t>)
        return RFAttrStorage::Word16;
    else if constexpr (std::is_same_v<U, WCHAR*>)
        return RFAttrStorage::Text;
    else if constexpr (std::is_same_v<U, RFValueCell*>)
        return RFAttrStorage::Cell;
    else if constexpr (std::is_pointer_v<U>)
        return RFAttrStorage::Block;
    else
        static_assert(
            !sizeof(T), "an attribute field is a number, a flag word, a text or a pointer");
}

}  // namespace vx::attr

// The field `Member` of its class; for an array member, element `Index`.
template <auto Member, int Index = 0>
constexpr RFAttrField rfAttrField()
{
    using Traits = vx::attr::MemberOf<decltype(Member)>;
    using Class = typename Traits::Class;
    using Type = typename Traits::Type;
    if constexpr (std::is_array_v<Type>) {
        static_assert(Index >= 0 && Index < static_cast<int>(std::extent_v<Type>));
        return {vx::attr::storageOf<Type>(),
            [](void* record) -> void* { return &(static_cast<Class*>(record)->*Member)[Index]; }};
    } else {
        static_assert(Index == 0);
        return {vx::attr::storageOf<Type>(),
            [](void* record) -> void* { return &(static_cast<Class*>(record)->*Member); }};
    }
}

// The field `Inner` of the member `Outer` of its class; for an array,
// element `Index`.
template <auto Outer, auto Inner, int Index = 0>
constexpr RFAttrField rfAttrFieldIn()
{
    using Class = typename vx::attr::MemberOf<decltype(Outer)>::Class;
    using Type = typename vx::attr::MemberOf<decltype(Inner)>::Type;
    if constexpr (std::is_array_v<Type>) {
        static_assert(Index >= 0 && Index < static_cast<int>(std::extent_v<Type>));
        return {vx::attr::storageOf<Type>(), [](void* record) -> void* {
                    return &((static_cast<Class*>(record)->*Outer).*Inner)[Index];
                }};
    } else {
        static_assert(Index == 0);
        return {vx::attr::storageOf<Type>(),
            [](void* record) -> void* { return &((static_cast<Class*>(record)->*Outer).*Inner); }};
    }
}

// How a row's value is read and answered.
enum class RFAttrKind : uint8_t {
    Own,     // the row's handlers serve it
    Number,  // a signed number within [low, high]
    Truth,   // a 16-bit field holding 0 or 1, answered yes/no
    Bit,     // the bits `mask` of a flag word, answered yes/no
    Text,    // a text; answered escaped with `none` for no text when `none` is set
    Cell,    // a value cell of kind `cellKind`, given `unit`
};

// Row flags the engine knows; a table keeps its own in RF_ATTR_ROW_TABLE_FLAGS.
inline constexpr uint32_t RF_ATTR_ROW_NO_DESCRIBE = 0x1;  // Modify only
inline constexpr uint32_t RF_ATTR_ROW_NO_MODIFY = 0x2;    // Describe only
inline constexpr uint32_t RF_ATTR_ROW_NAME = 0x4;   // a text is read from a name, string or number
inline constexpr uint32_t RF_ATTR_ROW_LOWER = 0x8;  // a text is kept lower-cased
inline constexpr uint32_t RF_ATTR_ROW_TABLE_FLAGS = 0xFFFF0000;

// What a handler is handed: the request, the record that keeps the
// attributes, the object that serves the table and the attribute's id.
struct RFAttrCall {
    RFParseContext* ctx;
    void* record;
    void* owner;
    int16_t id;
};

// Describe: 0 answered, 1 not; Modify: 0 done, non-zero failed.
using RFAttrHandler = int16_t (*)(const RFAttrCall& call);

struct RFAttrRow {
    int16_t id = -1;
    RFAttrKind kind = RFAttrKind::Own;
    RFAttrField field{};
    uint32_t mask = 0;            // Bit: the bits of the word
    int16_t cellKind = 0;         // Cell: the value kind
    int16_t unit = RF_UNIT_NONE;  // Cell: the unit a new cell is given
    int32_t low = INT32_MIN;      // Number: the range Modify takes
    int32_t high = INT32_MAX;
    uint32_t flags = 0;
    const WCHAR* none = nullptr;     // Text: the answer for no text (escaped answers)
    const WCHAR* written = nullptr;  // the name the clause text writes it under
    RFAttrHandler describe = nullptr;
    RFAttrHandler modify = nullptr;
    uint32_t group = 0;  // the table's own grouping (a column style's bit)
};

// Row builders.
template <auto Member, int Index = 0>
constexpr RFAttrRow rfAttrNumber(
    int16_t id, int32_t low = INT32_MIN, int32_t high = INT32_MAX, uint32_t flags = 0)
{
    return {.id = id,
        .kind = RFAttrKind::Number,
        .field = rfAttrField<Member, Index>(),
        .low = low,
        .high = high,
        .flags = flags};
}

template <auto Member>
constexpr RFAttrRow rfAttrTruth(int16_t id, uint32_t flags = 0)
{
    return {.id = id, .kind = RFAttrKind::Truth, .field = rfAttrField<Member>(), .flags = flags};
}

template <auto Member>
constexpr RFAttrRow rfAttrBit(int16_t id, uint32_t mask, uint32_t flags = 0)
{
    return {.id = id,
        .kind = RFAttrKind::Bit,
        .field = rfAttrField<Member>(),
        .mask = mask,
        .flags = flags};
}

template <auto Member, int Index = 0>
constexpr RFAttrRow rfAttrText(
    int16_t id, const WCHAR* none, uint32_t flags = 0, const WCHAR* written = nullptr)
{
    return {.id = id,
        .kind = RFAttrKind::Text,
        .field = rfAttrField<Member, Index>(),
        .flags = flags,
        .none = none,
        .written = written};
}

template <auto Member>
constexpr RFAttrRow rfAttrCell(int16_t id, int16_t cellKind, const WCHAR* written = nullptr,
    int16_t unit = RF_UNIT_NONE, uint32_t flags = 0)
{
    return {.id = id,
        .kind = RFAttrKind::Cell,
        .field = rfAttrField<Member>(),
        .cellKind = cellKind,
        .unit = unit,
        .flags = flags,
        .written = written};
}

constexpr RFAttrRow rfAttrOwn(
    int16_t id, RFAttrHandler describe, RFAttrHandler modify, uint32_t flags = 0)
{
    return {.id = id, .flags = flags, .describe = describe, .modify = modify};
}

// A value read for a row, held until it is stored or dropped.
struct RFAttrValue {
    int32_t number = 0;
    WCHAR* text = nullptr;
    RFValueCell* cell = nullptr;
};

// The row of `id` in a table; null when the table has none.
const RFAttrRow* rfAttrRowOf(std::span<const RFAttrRow> rows, int16_t id);

// Describe of a row: its own describer, else the field's value answered by
// its kind; 0 answered, 1 not (a Modify-only row, a row without a field).
int16_t rfAttrDescribe(const RFAttrRow& row, const RFAttrCall& call);
// Answers the field's value by the row's kind, without the own describer.
int16_t rfAttrDescribeField(const RFAttrRow& row, RFParseContext* ctx, const void* record);

// Whether a Modify can change the row (it has a modifier or a field and is
// not Describe only).
bool rfAttrModifiable(const RFAttrRow& row);
// Modify of a row after its "=": its own modifier, else the value read and
// stored; 0 done, 1 failed (the field unchanged).
int16_t rfAttrModify(const RFAttrRow& row, const RFAttrCall& call);
// The two halves of a Modify, for a table that acts between them: the
// value is read (0, or 1 on a bad value with nothing held), then stored in
// the record (the field's old text or cell freed; true when the field
// changed) or dropped.
int rfAttrRead(const RFAttrRow& row, RFParseContext* ctx, RFAttrValue* value);
bool rfAttrStore(const RFAttrRow& row, RFParseContext* ctx, void* record, RFAttrValue* value);
void rfAttrDrop(RFParseContext* ctx, RFAttrValue* value);

// A copy of a name, string or number token as written, in the report's
// memory context; null when none follows.
WCHAR* rfAttrReadName(RFParseContext* ctx);

// Copies the row's field from one record to another (a text copied into
// `context`; without memory the target keeps its text).
void rfAttrCopy(const RFAttrRow& row, const void* from, void* to, MemContext* context);

// Writes the row's field into the clause text under `row.written`: a cell
// as "name=value ", a text as " name=\"text\"" when there is one.
void rfAttrWrite(const RFAttrRow& row, RFParseContext* ctx, const void* record);
