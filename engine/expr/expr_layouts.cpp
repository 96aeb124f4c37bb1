// Stored layouts of expression nodes.  The descriptions are built once, on
// first use, from the native members; the run-time parts that no stored
// field gives back (array pointers into the node's own block, the counted
// value of a string constant, the borrowed expression of the percent forms)
// are set up after a node is read.

#include "engine/expr/expr_layouts.h"

#include <array>
#include <memory>
#include <vector>

#include "engine/expr/value_cell.h"
#include "engine/storage/swizzle_in.h"

namespace {

using S = RFExprShape;
using K = StoredKind;

// The offset of a member within its record.
template <typename R, typename M>
uint32_t offsetOf(M R::*member)
{
    // The member pointer is applied to a real object, so this works for node types that inherit
    // from a base, where offsetof is only conditionally supported. The record type is deduced from
    // the member pointer, so an inherited member is measured within the base that declares it;
    // that offset holds for the derived node only while the base lies at its start.
    static const R probe{};
    return static_cast<uint32_t>(
        reinterpret_cast<const char*>(&(probe.*member)) - reinterpret_cast<const char*>(&probe));
}

// Describes one stored field from its native member. The native side (offset and element width)
// comes from the member itself, so reordering a node's members needs no change here, while the
// stored offset is fixed by the image form and must be given by hand.
template <typename R, typename M>
StoredField field(uint32_t stored, K kind, M R::*member, uint16_t count = 1)
{
    // For an array member the width is that of one element: four operand pointers of 8 bytes give
    // 32 / 4 = 8.
    const size_t width = sizeof(M) / count;
    return {stored, storedFieldWidth(kind, width), kind, count, offsetOf(member),
        static_cast<uint16_t>(width), nullptr};
}

// A layout and the fields it points to.
struct Entry {
    // The layout's fields pointer refers to this vector's buffer, so the vector must not change
    // once add() has filled the layout.
    std::vector<StoredField> fields;
    StoredLayout layout{};
};

// ---------------------------------------------------------------------------
// Set-up after reading

bool percentAfterRead(void* native, void*)
{
    // In the percent forms the sum on the right shares the expression of the
    // left operand (or of the cumulative sum on the left).
    auto* n = static_cast<RFExprBinary*>(native);
    // This hook runs for every two-operand node, so ordinary operators leave here. The shape test
    // must come before the cast below, because only that shape has the members of RFExprAggregate.
    if (!n->left || !n->right || rfExprKindInfo(n->right->kind).shape != S::Aggregate)
        return true;
    auto* right = static_cast<RFExprAggregate*>(n->right);
    const bool leftAggregate = rfExprKindInfo(n->left->kind).shape == S::Aggregate;
    // Sharing is recognised by address, so both references must have been read to the same node.
    // In x / sum(x) the sum's expression is the left operand itself; in the cumulative form both
    // aggregates point to one expression. For a / sum(b) the addresses differ and the mark stays
    // as it was.
    if (right->expression == n->left ||
        (leftAggregate && static_cast<RFExprAggregate*>(n->left)->expression == right->expression))
        right->borrowed = 1;
    return true;
}

// Rebuilds the counted string of a constant, of which the image holds only the characters. The
// reader argument must be the RFSwizzleIn at work, since the new string is made in its context and
// sub-pool. A constant without characters is left as read.
bool stringAfterRead(void* native, void* reader)
{
    auto* n = static_cast<RFExprStringConst*>(native);
    auto* in = static_cast<RFSwizzleIn*>(reader);
    if (!n->chars)
        return true;
    // The length is found by scanning to the terminator, so a value ends at its first null
    // character.
    n->text = rfExprNewString(
        in->context(), in->subPool(), n->chars, std::char_traits<char16_t>::length(n->chars));
    // From here chars and text refer to the same characters, as the counted string holds its own.
    n->chars = n->text->text;
    return true;
}

// Points args at the array behind the node's head. The elements are read to
// sizeof(RFExprHostCall), the nativeTailOffset set in addWithTail, and rfExprTail must agree with
// that offset. The other tail hooks below depend on the same match.
bool hostAfterRead(void* native, void*)
{
    auto* n = static_cast<RFExprHostCall*>(native);
    n->args = rfExprTail<RFExprNode*>(n);
    return true;
}

bool listAfterRead(void* native, void*)
{
    // Only the pointer is set; count and elementType have already come from stored fields.
    auto* n = static_cast<RFExprValueList*>(native);
    n->elements = rfExprTail<RFExprNode*>(n);
    return true;
}

// The tail is a flat array of node pointers, two for each pair, while pairCount counts pairs: a
// count of 3 means 6 pointers, with pair i at pairs[2 * i] and pairs[2 * i + 1].
bool caseAfterRead(void* native, void*)
{
    auto* n = static_cast<RFExprCase*>(native);
    n->pairs = rfExprTail<RFExprNode*>(n);
    return true;
}

bool exprListAfterRead(void* native, void*)
{
    // An expression list is itself an RFValueCell, so its tail starts after the whole cell, and
    // its elements are taken as cells rather than as plain nodes.
    auto* n = static_cast<RFValueCell*>(native);
    n->elements = rfExprTail<RFValueCell*>(n);
    return true;
}

// Runs for the distinct list's own block, not for the aggregate that refers to it.
bool distinctAfterRead(void* native, void*)
{
    auto* n = static_cast<RFExprDistinct*>(native);
    n->entries = rfExprTail<RFExprDistinctEntry>(n);
    return true;
}

// ---------------------------------------------------------------------------
// The descriptions

struct Layouts final : RFImageNodes {
    // Each entry is allocated on its own, so the layout addresses held in byKind, in element and
    // in target stay valid while this vector grows.
    std::vector<std::unique_ptr<Entry>> entries;
    // Indexed by node kind; an entry left null marks a kind without a stored layout.
    std::array<const StoredLayout*, RFK_LAST_KIND + 1> byKind{};

    int32_t nativeKind(const void* node) const override
    {
        // Relies on RFExprNode being at the start of every node, cells included.
        return static_cast<const RFExprNode*>(node)->kind;
    }
    const StoredLayout* layoutOf(int32_t kind) const override
    {
        // The range test keeps a kind read from an image from indexing outside the table; the last
        // kind is included, as the table has one slot more than its number.
        return kind >= 0 && kind <= RFK_LAST_KIND ? byKind[kind] : nullptr;
    }

    // Builds a layout for the native type T and keeps it for the life of the set. T gives only the
    // native size; storedSize is the size of the stored head, without a tail. The name is kept as
    // a pointer, so it must be a literal or live as long.
    template <typename T>
    const StoredLayout* add(const char* name, uint32_t storedSize, std::vector<StoredField> fields,
        bool (*afterRead)(void*, void*) = nullptr)
    {
        auto entry = std::make_unique<Entry>();
        entry->fields = std::move(fields);
        entry->layout.name = name;
        entry->layout.storedSize = storedSize;
        entry->layout.nativeSize = sizeof(T);
        // Taken after the move, from the entry's own vector; the address of the parameter's buffer
        // must not be used in its place before that.
        entry->layout.fields = entry->fields.data();
        entry->layout.fieldCount = static_cast<uint32_t>(entry->fields.size());
        entry->layout.afterRead = afterRead;
        entries.push_back(std::move(entry));
        return &entries.back()->layout;
    }

    // A layout whose head is followed by count elements of `element`; the
    // count is the field at countField.
    template <typename T>
    const StoredLayout* addWithTail(const char* name, uint32_t storedSize,
        std::vector<StoredField> fields, uint32_t countField, const StoredLayout* element,
        bool (*afterRead)(void*, void*))
    {
        // The cast is allowed because add() made the layout as a non-const object inside its
        // Entry; only the returned pointer is const.
        auto* layout =
            const_cast<StoredLayout*>(add<T>(name, storedSize, std::move(fields), afterRead));
        layout->element = element;
        // This is an index into the fields, not a byte offset: for the case node 3 selects
        // pairCount, after kind, selector and elseNode.
        layout->countField = countField;
        layout->nativeTailOffset = sizeof(T);
        return layout;
    }

    // A layout for array elements. These are reached through the layout that owns the array, not
    // by kind, so they are never entered in byKind and have no set-up hook.
    template <typename E>
    const StoredLayout* element(
        const char* name, uint32_t storedSize, std::vector<StoredField> fields)
    {
        return add<E>(name, storedSize, std::move(fields));
    }

    // Gives one layout to every kind of a shape, so a new kind of a known shape needs no line
    // here. A later assignment to the same kind replaces an earlier one, which is why the list and
    // cell kinds are set directly after all shapes.
    void forShape(S shape, const StoredLayout* layout)
    {
        for (int32_t k = 0; k <= RFK_LAST_KIND; ++k)
            if (rfExprKindInfo(k).shape == shape)
                byKind[k] = layout;
    }

    // Order matters in here: element layouts and the distinct list must exist before the layouts
    // that point to them.
    Layouts()
    {
        // One description of the kind serves every node below, since it is measured in the common
        // base.
        const StoredField kind = field(0, K::Int, &RFExprNode::kind);
        forShape(S::Binary,
            add<RFExprBinary>("two-operand node", 12,
                {kind, field(4, K::Expr, &RFExprBinary::left),
                    field(8, K::Expr, &RFExprBinary::right)},
                percentAfterRead));
        forShape(S::Unary,
            add<RFExprUnary>(
                "one-operand node", 8, {kind, field(4, K::Expr, &RFExprUnary::operand)}));
        forShape(S::Ternary,
            add<RFExprTernary>("three-operand node", 16,
                {kind, field(4, K::Expr, &RFExprTernary::first),
                    field(8, K::Expr, &RFExprTernary::second),
                    field(12, K::Expr, &RFExprTernary::third)}));
        // Four references of 4 bytes from offset 4 end at 4 + 4 * 4 = 20, the stored size.
        forShape(S::Quad,
            add<RFExprQuad>(
                "four-operand node", 20, {kind, field(4, K::Expr, &RFExprQuad::operands, 4)}));
        forShape(S::ColumnRef,
            add<RFExprColumnRef>("column reference", 10,
                {kind, field(4, K::Int, &RFExprColumnRef::column),
                    field(6, K::Int, &RFExprColumnRef::original),
                    field(8, K::Int, &RFExprColumnRef::rowOffset)}));
        forShape(S::Number,
            add<RFExprNumber>(
                "number constant", 12, {kind, field(4, K::Double, &RFExprNumber::value)}));
        forShape(S::String,
            add<RFExprStringConst>("string constant", 8,
                {kind, field(4, K::Text, &RFExprStringConst::chars)}, stringAfterRead));
        forShape(S::DateTime,
            add<RFExprDateTimeConst>("date-time constant", 16,
                {kind, field(4, K::DateTime, &RFExprDateTimeConst::value)}));
        forShape(S::Decimal,
            add<RFExprDecimalConst>(
                "decimal constant", 20, {kind, field(4, K::Decimal, &RFExprDecimalConst::value)}));
        forShape(S::NoOperand, add<RFExprNode>("function without operands", 4, {kind}));
        forShape(S::RowOffset,
            add<RFExprRowOffset>(
                "row offset node", 6, {kind, field(4, K::Int, &RFExprRowOffset::rowOffset)}));
        forShape(S::ArgRef,
            add<RFExprArgRef>(
                "argument reference", 6, {kind, field(4, K::Int, &RFExprArgRef::index)}));
        forShape(S::ValueRef,
            add<RFExprValueRef>("value reference", 12,
                {kind, field(4, K::Text, &RFExprValueRef::name),
                    field(8, K::Int, &RFExprValueRef::slot)}));

        // The entry and the list around it carry no kind, so their fields start at offset 0.
        const StoredLayout* entry = element<RFExprDistinctEntry>("distinct entry", 8,
            {field(0, K::Expr, &RFExprDistinctEntry::node),
                field(4, K::Int, &RFExprDistinctEntry::type)});
        distinct = addWithTail<RFExprDistinct>("distinct list", 4,
            {field(0, K::Int, &RFExprDistinct::count)}, 0, entry, distinctAfterRead);
        // A block without a kind cannot be looked up by layoutOf(), so the field must name its
        // layout. The target has to be set before the field is copied into the two aggregate
        // layouts.
        StoredField distinctField = field(8, K::Block, &RFExprAggregate::distinct);
        distinctField.target = distinct;
        forShape(S::Aggregate,
            add<RFExprAggregate>("aggregate", 16,
                {kind, field(4, K::Expr, &RFExprAggregate::expression), distinctField,
                    field(12, K::Int, &RFExprAggregate::scope)}));
        // The first 16 bytes match the plain aggregate; rank and count follow as expressions, so
        // count is not the length of a tail here.
        forShape(S::RankedAggregate,
            add<RFExprRankedAggregate>("ranked aggregate", 24,
                {kind, field(4, K::Expr, &RFExprRankedAggregate::expression), distinctField,
                    field(12, K::Int, &RFExprRankedAggregate::scope),
                    field(16, K::Expr, &RFExprRankedAggregate::rank),
                    field(20, K::Expr, &RFExprRankedAggregate::count)}));
        forShape(S::AggregateResult,
            add<RFExprAggregateResult>("aggregate result reference", 8,
                {kind, field(4, K::Int, &RFExprAggregateResult::scope),
                    field(6, K::Int, &RFExprAggregateResult::slot)}));
        forShape(S::Crosstab1,
            add<RFExprCrosstab1>("crosstab function", 8,
                {kind, field(4, K::Int, &RFExprCrosstab1::n),
                    field(6, K::Int, &RFExprCrosstab1::rowOffset)}));
        forShape(S::Crosstab3,
            add<RFExprCrosstab3>("crosstab function of three arguments", 16,
                {kind, field(4, K::Int, &RFExprCrosstab3::n), field(6, K::Int, &RFExprCrosstab3::m),
                    field(8, K::Text, &RFExprCrosstab3::text),
                    field(12, K::Int, &RFExprCrosstab3::rowOffset)}));

        // Written out by hand because field() needs a member and a bare pointer has none. The
        // stored and native strides differ: three references take 12 bytes in the image and 24 in
        // memory with 8-byte pointers.
        const StoredLayout* node = element<RFExprNode*>("node reference", 4,
            {{0, STORED_REF_WIDTH, K::Expr, 1, 0, sizeof(RFExprNode*), nullptr}});
        forShape(S::HostCall,
            addWithTail<RFExprHostCall>("host call", 12,
                {kind, field(4, K::Text, &RFExprHostCall::name),
                    field(8, K::Int, &RFExprHostCall::count)},
                2, node, hostAfterRead));
        forShape(S::ValueList,
            addWithTail<RFExprValueList>("value list", 8,
                {kind, field(4, K::Int, &RFExprValueList::count),
                    field(6, K::Int, &RFExprValueList::elementType)},
                1, node, listAfterRead));
        // The array type only supplies the native size of two pointers. The second reference lies
        // at 4 in the image but at one native pointer width in memory.
        const StoredLayout* pair = element<std::array<RFExprNode*, 2>>("case pair", 8,
            {{0, STORED_REF_WIDTH, K::Expr, 1, 0, sizeof(RFExprNode*), nullptr},
                {4, STORED_REF_WIDTH, K::Expr, 1, sizeof(RFExprNode*), sizeof(RFExprNode*),
                    nullptr}});
        forShape(S::Case,
            addWithTail<RFExprCase>("case", 16,
                {kind, field(4, K::Expr, &RFExprCase::selector),
                    field(8, K::Expr, &RFExprCase::elseNode),
                    field(12, K::Int, &RFExprCase::pairCount),
                    field(14, K::Int, &RFExprCase::selectorType)},
                3, pair, caseAfterRead));
        // Uses the cell type but not the cell head of addCells(): only kind, source and count are
        // stored, followed by the references. Each element is then described by its own cell kind.
        byKind[RFK_EXPR_LIST] = addWithTail<RFValueCell>("expression list", 12,
            {kind, field(4, K::Text, &RFValueCell::source), field(8, K::Int, &RFValueCell::count)},
            2, node, exprListAfterRead);
        addCells(kind);
    }

    // Cells: a head of kind, mark byte, source text, expression and
    // evaluate-again flag, then the fields of the kind.
    void addCells(const StoredField& kind)
    {
        using C = RFValueCell;
        // The head ends at offset 14, so the fields of a kind start there at the earliest.
        const std::vector<StoredField> head = {kind, field(3, K::Int, &C::marks),
            field(4, K::Text, &C::source), field(8, K::Expr, &C::expression),
            field(12, K::Int, &C::evaluateAgain)};
        // Each call copies the head, so the cell layouts do not share field arrays.
        auto cell = [&](const char* name, uint32_t size, std::vector<StoredField> rest) {
            std::vector<StoredField> fields = head;
            fields.insert(fields.end(), rest.begin(), rest.end());
            return add<C>(name, size, std::move(fields));
        };
        // Only some kinds store this flag; the boolean cell keeps its value at the same offset
        // instead.
        const StoredField shared = field(14, K::Int, &C::shared);
        byKind[RFK_CELL_BOOLEAN] = cell("boolean cell", 20,
            {field(14, K::Int, &C::boolValue), field(16, K::Int, &C::boolDefault)});
        byKind[RFK_CELL_REAL] = cell("number cell", 32,
            {field(16, K::Double, &C::realValue), field(24, K::Double, &C::realDefault)});
        byKind[RFK_CELL_LONG] = cell("integer cell", 28,
            {shared, field(16, K::Int, &C::longValue), field(20, K::Int, &C::longDefault),
                field(24, K::Int, &C::unit)});
        byKind[RFK_CELL_STRING] = cell("string cell", 24,
            {shared, field(16, K::Text, &C::text), field(20, K::Text, &C::textDefault)});
        byKind[RFK_CELL_FORMAT] = cell("display format cell", 28,
            {shared, field(16, K::ZeroOnWrite, &C::format), field(20, K::Text, &C::textDefault),
                field(24, K::Int, &C::valueType)});
        const StoredLayout* date = cell("date-time cell", 40,
            {field(16, K::DateTime, &C::dateValue), field(28, K::DateTime, &C::dateDefault)});
        // The three kinds store the same fields and differ only in the kind number.
        byKind[RFK_CELL_DATE] = byKind[RFK_CELL_TIME] = byKind[RFK_CELL_DATETIME] = date;
        byKind[RFK_CELL_PICTURE] = cell("picture cell", 20, {field(16, K::Text, &C::text)});
        byKind[RFK_CELL_POINTER] = cell("pointer cell", 28,
            {shared, field(16, K::Text, &C::text), field(20, K::Text, &C::textDefault),
                field(24, K::ZeroOnWrite, &C::cursorEntry)});
        byKind[RFK_CELL_DECIMAL] = cell("decimal cell", 48,
            {field(16, K::Decimal, &C::decimalValue), field(32, K::Decimal, &C::decimalDefault)});
        byKind[RFK_CELL_PLACEHOLDER] = cell("any-type cell", 16, {});
    }

    // Has no kind to be found by, so it is kept here, apart from byKind.
    const StoredLayout* distinct = nullptr;
};

const Layouts& layouts()
{
    // The language makes this initialisation happen once even when threads arrive together, and
    // the set is const afterwards, so the pointers handed out stay valid until the program ends.
    static const Layouts set;
    return set;
}

}  // namespace

const RFImageNodes& rfExprImageNodes() { return layouts(); }

const StoredLayout* rfExprStoredLayout(int32_t kind) { return layouts().layoutOf(kind); }
