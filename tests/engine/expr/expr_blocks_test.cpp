/*
 * Checks that expression trees survive the trip through stored images. Trees are built by hand or
 * compiled, write() stores them behind a root record of eight attributes as numbered blocks in
 * either byte order, and read() rebuilds them for comparison. Other tests compare the raw bytes of
 * a block, or change bytes of a good image and expect a refusal with a reason. The trees read back
 * are separate from the ones written, so the two sets are released separately.
 */
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/expr/expr_blocks.h"
#include "engine/image/swizzle_in.h"
#include "engine/image/swizzle_out.h"
#include "tests/engine/expr/expr_fixture.h"

namespace {

// A root record holding up to eight compiled attributes.
struct Attributes {
    RFExprNode* cells[8];
};
const StoredField kAttributeFields[] = {VX_STORED_ARRAY(Attributes, cells, 0, StoredKind::Expr)};
// The stored size is 32 because each of the eight references takes 4 bytes in the image, whatever
// the size of a pointer in memory.
const StoredLayout kAttributes = {"attributes", 32, sizeof(Attributes), kAttributeFields, 1};

class ExprBlocks : public ExprFixture {
protected:
    // The trees stay with the caller: writing neither changes nor releases them, so one set can be
    // written in both orders.
    std::vector<uint8_t> write(const Attributes& attributes, StoredOrder order)
    {
        RFSwizzleOut out(&rfImageExprNodes(), order);
        out.recordBlock(kAttributes, &attributes);
        std::vector<uint8_t> image;
        std::string why;
        EXPECT_TRUE(out.finish(&image, &why)) << why;
        return image;
    }

    Attributes* read(const std::vector<uint8_t>& image, std::string* why)
    {
        RFSwizzleIn in(&rfImageExprNodes());
        void* root = nullptr;
        MemSubPool* pool = nullptr;
        // Block 1 is the root record. If opening or reading fails, the result is null and why
        // holds the reason.
        if (!in.open(image.data(), image.size(), why) ||
            !in.read(kAttributes, 1, context, &root, &pool, why))
            return nullptr;
        return static_cast<Attributes*>(root);
    }

    // The payload of block n of an image.
    static std::vector<uint8_t> block(const std::vector<uint8_t>& image, uint32_t n)
    {
        // No node descriptions are needed here, because only the block directory is used and no
        // tree is built.
        RFSwizzleIn in(nullptr);
        std::string why;
        EXPECT_TRUE(in.open(image.data(), image.size(), &why)) << why;
        uint32_t size = 0;
        const uint8_t* at = in.address(n, &size);
        // The address points into the image, so the bytes are copied. A block that does not exist
        // gives an empty vector.
        return at ? std::vector<uint8_t>(at, at + size) : std::vector<uint8_t>{};
    }
};

}  // namespace

TEST(ExprBlockLayouts, EveryStoredKindHasADescriptionOfItsNodeSize)
{
    const RFImageNodes& nodes = rfImageExprNodes();
    // Goes through the whole range of kinds, so a new kind without a stored description fails here
    // by its number.
    for (int32_t kind = 0; kind <= RF_EXPR_KIND_LAST; ++kind) {
        const StoredLayout* layout = nodes.layoutOf(kind);
        const RFExprShape shape = rfExprKindInfo(kind).shape;
        // These kinds must have no description: those without a shape, the kind that only asks the
        // compiler for a cell of whatever type results, and 219 to 227.
        const bool unstorable =
            shape == RFExprShape::None || kind == RFK_CELL_ANY || (kind >= 219 && kind <= 227);
        // Comparing the two conditions catches both errors: a storable kind without a description
        // and an unstorable kind that has one.
        ASSERT_EQ(layout == nullptr, unstorable) << "kind " << kind;
        if (!layout)
            continue;
        std::string why;
        EXPECT_TRUE(storedLayoutCheck(*layout, &why)) << "kind " << kind << ": " << why;
        // Cells, expression lists and layouts with repeated elements are left out of the size
        // comparison. For the others a bare node with just its kind set is enough to ask for the
        // size.
        if (shape != RFExprShape::Cell && shape != RFExprShape::ExprList && !layout->element) {
            RFExprNode node{static_cast<int16_t>(kind)};
            EXPECT_EQ(layout->storedSize, static_cast<uint32_t>(rfExprNodeSize(&node))) << kind;
        }
        EXPECT_LE(layout->storedSize, 52u) << kind;
    }
    // Kinds outside the range must give null, not an entry beyond the table.
    EXPECT_EQ(nodes.layoutOf(-1), nullptr);
    EXPECT_EQ(nodes.layoutOf(339), nullptr);
}

namespace {

// Trees of every node shape, built as the compiler builds them.
class TreeBuilder {
public:
    explicit TreeBuilder(MemContext* context) : context_(context) { }

    // The caller must pair T with a kind of that shape; nothing here checks it, and a wrong pair
    // would give a node whose fields do not match its kind.
    template <typename T>
    T* node(int16_t kind)
    {
        return rfExprNewNode<T>(context_, nullptr, kind);
    }
    RFExprNode* number(double v)
    {
        auto* n = node<RFExprNumber>(RFK_CONST_NUMBER);
        n->value = v;
        return n;
    }
    RFExprNode* column(int16_t kind, int16_t column, int16_t offset = 0)
    {
        auto* n = node<RFExprColumnRef>(kind);
        n->column = column;
        n->rowOffset = offset;
        return n;
    }
    RFExprNode* text(const std::u16string& t)
    {
        auto* n = node<RFExprStringConst>(RFK_CONST_STRING);
        n->text = rfExprNewString(context_, nullptr, t.c_str(), t.size());
        return n;
    }
    RFExprNode* binary(int16_t kind, RFExprNode* l, RFExprNode* r)
    {
        auto* n = node<RFExprBinary>(kind);
        n->left = l;
        n->right = r;
        return n;
    }
    // The array carries no length, so the caller must set the count field of the node that takes
    // it to the same number.
    RFExprNode** array(std::initializer_list<RFExprNode*> nodes)
    {
        auto** a = static_cast<RFExprNode**>(
            rfExprAlloc(context_, nullptr, sizeof(RFExprNode*) * nodes.size()));
        std::copy(nodes.begin(), nodes.end(), a);
        return a;
    }
    // The source text is copied, but the expression is taken over as it is and may be null for a
    // cell that has only a default value.
    RFValueCell* cell(int16_t kind, const std::u16string& source, RFExprNode* expression)
    {
        auto* c = node<RFValueCell>(kind);
        c->source = rfExprDupText(context_, nullptr, source.c_str());
        c->expression = expression;
        return c;
    }

private:
    MemContext* context_;
};

// Cells whose trees hold every node shape.
std::vector<RFValueCell*> everyShape(MemContext* context)
{
    // The order and number of cells matter: the corruption test takes the first eight, so at least
    // eight must remain.
    TreeBuilder t(context);
    std::vector<RFValueCell*> cells;

    // Arithmetic, a function of four operands, a ternary, unary and no operand.
    auto* quad = t.node<RFExprQuad>(102);
    // The four operands mix a column, numbers and a string constant, and the node then becomes an
    // operand of the ternary below, so one tree nests several shapes.
    quad->operands[0] = t.column(RFK_COLUMN_STRING, 3);
    quad->operands[1] = t.number(1);
    quad->operands[2] = t.number(2);
    quad->operands[3] = t.text(u"x");
    auto* iff = t.node<RFExprTernary>(144);
    iff->first = t.binary(RFK_GT, t.column(RFK_COLUMN_NUMBER, 1, -1), t.number(1));
    iff->second = quad;
    iff->third = t.text(u"b");
    auto* negate = t.node<RFExprUnary>(RFK_NEGATE);
    negate->operand = t.number(2.5);
    RFValueCell* real =
        t.cell(RFK_CELL_REAL, u"x", t.binary(RFK_ADD, negate, t.node<RFExprNode>(130)));
    // The value and the default differ, so a reader that swapped the two fields would be caught.
    real->realValue = 4.5;
    real->realDefault = RF_NULL_NUMBER;
    cells.push_back(real);
    RFValueCell* string = t.cell(RFK_CELL_STRING, u"if(...)", iff);
    string->textDefault = rfExprDupText(context, nullptr, u"dflt");
    cells.push_back(string);

    // Aggregates with a distinct list, a ranked aggregate and a result reference.
    auto* distinct =
        static_cast<RFExprDistinct*>(rfExprAlloc(context, nullptr, sizeof(RFExprDistinct)));
    // The count must match the two entries allocated next, as it is the only record of their
    // number.
    distinct->count = 2;
    distinct->entries = static_cast<RFExprDistinctEntry*>(
        rfExprAlloc(context, nullptr, 2 * sizeof(RFExprDistinctEntry)));
    distinct->entries[0] = {t.column(RFK_COLUMN_STRING, 3), RFT_STRING};
    distinct->entries[1] = {t.column(RFK_COLUMN_NUMBER, 2), RFT_NUMBER};
    auto* sum = t.node<RFExprAggregate>(RFK_SUM);
    sum->expression = t.column(RFK_COLUMN_NUMBER, 1);
    sum->distinct = distinct;
    sum->scope = 1;
    auto* large = t.node<RFExprRankedAggregate>(RFK_LARGE);
    large->expression = t.column(RFK_COLUMN_NUMBER, 1);
    large->scope = RF_SCOPE_ALL;
    large->rank = t.number(3);
    large->count = t.number(10);
    auto* result = t.node<RFExprAggregateResult>(91);
    // A negative scope and a positive slot show that the sign is kept and the two fields are not
    // exchanged.
    result->scope = -2;
    result->slot = 4;
    cells.push_back(
        t.cell(RFK_CELL_REAL, u"agg", t.binary(RFK_ADD, t.binary(RFK_DIVIDE, sum, large), result)));

    // Host call, value list with IN, case, crosstab nodes, value and argument references.
    auto* host = t.node<RFExprHostCall>(RFK_HOST_NUMBER);
    host->name = rfExprDupText(context, nullptr, u"f");
    // The count must equal the number of arguments in the array below.
    host->count = 2;
    host->args = t.array({t.number(1), t.text(u"a")});
    auto* list = t.node<RFExprValueList>(RFK_VALUE_LIST);
    list->count = 3;
    list->elementType = RFT_NUMBER;
    // The host call sits inside the value list, which in turn is the right operand of IN, so
    // arrays are nested within arrays.
    list->elements = t.array({t.number(1), t.number(2), host});
    auto* in = t.binary(RFK_IN, t.column(RFK_COLUMN_NUMBER, 1), list);
    auto* whenList = t.node<RFExprValueList>(RFK_VALUE_LIST);
    whenList->count = 1;
    whenList->elementType = RFT_NUMBER;
    whenList->elements = t.array({t.number(7)});
    auto* kase = t.node<RFExprCase>(RFK_CASE_STRING);
    kase->selector = t.column(RFK_COLUMN_NUMBER, 2);
    kase->elseNode = t.text(u"many");
    // One pair takes two array entries, first the list of values to match and then the result:
    // here 7 gives "seven", and other values give "many".
    kase->pairCount = 1;
    kase->selectorType = RFT_NUMBER;
    kase->pairs = t.array({whenList, t.text(u"seven")});
    auto* cross1 = t.node<RFExprCrosstab1>(191);
    cross1->n = 2;
    cross1->rowOffset = 1;
    auto* cross3 = t.node<RFExprCrosstab3>(228);
    cross3->n = 1;
    cross3->m = 2;
    cross3->text = rfExprDupText(context, nullptr, u"label");
    auto* value = t.node<RFExprValueRef>(RFK_VALUE_REF_NUMBER);
    value->name = rfExprDupText(context, nullptr, u"total");
    auto* argument = t.node<RFExprArgRef>(RFK_ARG_REF_NUMBER);
    argument->index = 3;
    // A negative offset again checks that the sign survives storage.
    auto* getrow = t.node<RFExprRowOffset>(RFK_GETROW);
    getrow->rowOffset = -2;
    // Joins the nodes built above into one tree, so a single boolean cell carries IN, the crosstab
    // nodes, both kinds of reference and the row offset.
    RFValueCell* boolean = t.cell(RFK_CELL_BOOLEAN, u"b",
        t.binary(RFK_AND, in,
            t.binary(RFK_EQ, t.binary(RFK_ADD, cross1, cross3),
                t.binary(RFK_ADD, value, t.binary(RFK_ADD, argument, getrow)))));
    boolean->boolDefault = 1;
    cells.push_back(boolean);
    cells.push_back(t.cell(RFK_CELL_STRING, u"case", kase));

    // Constants of dates and decimals, and cells of the other kinds.
    auto* date = t.node<RFExprDateTimeConst>(RFK_CONST_DATETIME);
    // 123456 does not fit in 16 bits, so a mistake in the order of its halves would show.
    date->value = {123456, 104, 0, 31, 10, 20, 30};
    auto* decimal = t.node<RFExprDecimalConst>(RFK_CONST_DECIMAL);
    // Magnitude 15 with scale 1 and the negative flag is -1.5, so all three parts of the decimal
    // are nonzero.
    decimal->value.magnitude[0] = 15;
    decimal->value.scale = 1;
    decimal->value.flags = SHDEC_NEGATIVE;
    RFValueCell* dateCell = t.cell(RFK_CELL_DATETIME, u"d", date);
    dateCell->dateDefault = date->value;
    cells.push_back(dateCell);
    RFValueCell* decimalCell = t.cell(RFK_CELL_DECIMAL, u"m",
        t.binary(RFK_ADD_DECIMAL, decimal, t.column(RFK_COLUMN_DECIMAL, 8)));
    decimalCell->decimalDefault = decimal->value;
    cells.push_back(decimalCell);
    // With no expression, the cell's value lives in its default alone, which must therefore be
    // stored too.
    RFValueCell* longCell = t.cell(RFK_CELL_LONG, u"7", nullptr);
    longCell->longDefault = 7;
    longCell->unit = RF_UNIT_X;
    cells.push_back(longCell);
    RFValueCell* format = t.cell(RFK_CELL_FORMAT, u"[general]", nullptr);
    format->textDefault = rfExprDupText(context, nullptr, u"[general]");
    format->valueType = 2;
    cells.push_back(format);
    RFValueCell* pointer = t.cell(RFK_CELL_POINTER, u"arrow!", nullptr);
    pointer->textDefault = rfExprDupText(context, nullptr, u"arrow!");
    cells.push_back(pointer);
    RFValueCell* picture = t.cell(RFK_CELL_PICTURE, u"a.bmp", nullptr);
    // A picture keeps its name in text, whereas the pointer above uses textDefault; the comparison
    // later checks both fields.
    picture->text = rfExprDupText(context, nullptr, u"a.bmp");
    cells.push_back(picture);
    cells.push_back(t.cell(RFK_CELL_PLACEHOLDER, u"?", nullptr));
    RFValueCell* exprList = t.cell(RFK_EXPR_LIST, u"1, 'a'", nullptr);
    exprList->count = 2;
    // The cast is needed because an expression list holds cells, while array() deals in plain node
    // pointers.
    exprList->elements = reinterpret_cast<RFValueCell**>(t.array(
        {t.cell(RFK_CELL_REAL, u"1", t.number(1)), t.cell(RFK_CELL_STRING, u"'a'", t.text(u"a"))}));
    cells.push_back(exprList);
    return cells;
}

}  // namespace

TEST_F(ExprBlocks, TreesOfEveryShapeReadBackEqualInBothOrders)
{
    std::vector<RFValueCell*> cells = everyShape(context);

    // Thirteen cells need two images: the first holds eight, the second five and three empty
    // slots.
    for (size_t first = 0; first < cells.size(); first += 8) {
        Attributes attributes{};
        for (size_t i = 0; i < 8 && first + i < cells.size(); ++i)
            attributes.cells[i] = cells[first + i];
        for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
            std::string why;
            Attributes* back = read(write(attributes, order), &why);
            ASSERT_NE(back, nullptr) << why;
            // Empty slots are compared as well: a null written must come back as null, and two
            // nulls count as equal.
            for (size_t i = 0; i < 8; ++i) {
                // Placeholder cells are never equal, not even to themselves.
                if (!back->cells[i] || back->cells[i]->kind != RFK_CELL_PLACEHOLDER) {
                    EXPECT_EQ(rfExprEqual(back->cells[i], attributes.cells[i]), 1) << first + i;
                }
                if (!back->cells[i])
                    continue;
                auto* cell = reinterpret_cast<RFValueCell*>(back->cells[i]);
                auto* source = reinterpret_cast<RFValueCell*>(attributes.cells[i]);
                if (cell->source) {
                    EXPECT_EQ(std::u16string(cell->source), std::u16string(source->source));
                }
                // The default and value fields are compared directly, so a lost field is noticed
                // even where the tree comparison does not look at it.
                EXPECT_EQ(cell->boolDefault, source->boolDefault);
                EXPECT_EQ(cell->realValue, source->realValue);
                EXPECT_EQ(cell->realDefault, source->realDefault);
                EXPECT_EQ(cell->longDefault, source->longDefault);
                EXPECT_EQ(cell->unit, source->unit);
                EXPECT_EQ(cell->valueType, source->valueType);
                EXPECT_EQ(cell->dateDefault.microseconds, source->dateDefault.microseconds);
                EXPECT_EQ(cell->dateDefault.second, source->dateDefault.second);
                EXPECT_EQ(0,
                    std::memcmp(&cell->decimalDefault, &source->decimalDefault, sizeof(ShDecimal)));
                // The texts are compared in two steps, first that both are present or both absent,
                // then by content, so a missing text cannot pass as an empty one.
                for (char16_t* RFValueCell::*text :
                    {&RFValueCell::text, &RFValueCell::textDefault}) {
                    EXPECT_EQ(cell->*text == nullptr, source->*text == nullptr);
                    if (cell->*text && source->*text) {
                        EXPECT_EQ(std::u16string(cell->*text), std::u16string(source->*text));
                    }
                }
                // The builder does not set this mark itself; cells of these kinds must come back
                // marked for evaluation.
                if (cell->kind >= RFK_CELL_REAL && cell->kind <= RFK_CELL_POINTER) {
                    EXPECT_EQ(cell->evaluateAgain, 1);
                }
                release(back->cells[i]);  // read trees are ordinary trees
            }
        }
    }
    // The originals are released only here, since both byte orders were written from them.
    for (RFValueCell* cell : cells)
        release(cell);
}

TEST_F(ExprBlocks, CorruptedImagesOfEveryShapeNeverCrashTheReader)
{
    std::vector<RFValueCell*> cells = everyShape(context);
    Attributes attributes{};
    for (size_t i = 0; i < 8; ++i)
        attributes.cells[i] = cells[i];
    // The fixed seed makes the same damage in each run, so a crash can be repeated.
    std::mt19937 random(4102);
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        const std::vector<uint8_t> good = write(attributes, order);
        for (int round = 0; round < 5000; ++round) {
            std::vector<uint8_t> image = good;
            for (int e = 0; e < 2; ++e) {
                const size_t at = random() % image.size();
                // About two thirds of the new bytes are below 40. Small values look like real
                // block numbers, counts and kinds, so they get past the first checks and reach the
                // code that builds trees.
                image[at] = static_cast<uint8_t>(random() % 3 ? random() % 40 : random());
            }
            std::string why;
            // Either outcome is allowed, because a changed byte may still leave a valid image.
            // Only a refusal must come with a reason.
            if (!read(image, &why)) {
                EXPECT_FALSE(why.empty());
            }
        }
    }
    for (RFValueCell* cell : cells)
        release(cell);
}

TEST_F(ExprBlocks, SharedNodeIsStoredOnceAndReadsBackShared)
{
    RFValueCell* cell = compile(u"abc", RFK_CELL_STRING, 1);
    ASSERT_NE(cell, nullptr);
    // The same cell fills two slots, so the image must hold two references to one block rather
    // than two copies.
    Attributes attributes{{cell, cell}};
    const std::vector<uint8_t> image = write(attributes, StoredOrder::Little);
    std::vector<uint8_t> root(32, 0);
    // Both references are the number 2, low byte first at offsets 0 and 4; the other six slots
    // stay 0 for null.
    root[0] = root[4] = 2;
    EXPECT_EQ(block(image, 1), root);
    std::string why;
    Attributes* back = read(image, &why);
    ASSERT_NE(back, nullptr) << why;
    // Equal pointers, not just equal trees: the reader must build the block once.
    EXPECT_EQ(back->cells[0], back->cells[1]);
    // Two owners: the first to free it leaves it to the other.
    EXPECT_EQ(reinterpret_cast<RFValueCell*>(back->cells[0])->shared, 1);
    release(back->cells[0]);
    release(back->cells[1]);

    // Held inside the first attribute's expression and by the second
    // attribute, which the reader reaches first: the holder found last
    // still counts.
    TreeBuilder t(context);
    // The compiled cell becomes the left operand of the sum, so it has a holder inside a tree as
    // well as one in the root record.
    RFValueCell* outer = t.cell(RFK_CELL_REAL, u"x", t.binary(RFK_ADD, cell, t.number(1)));
    Attributes nested{{outer, cell}};
    back = read(write(nested, StoredOrder::Little), &why);
    ASSERT_NE(back, nullptr) << why;
    auto* inner =
        static_cast<RFExprBinary*>(reinterpret_cast<RFValueCell*>(back->cells[0])->expression);
    // The operand inside the tree and the second attribute must be the same object, with one
    // holder counted beyond the first.
    EXPECT_EQ(inner->left, back->cells[1]);
    EXPECT_EQ(reinterpret_cast<RFValueCell*>(back->cells[1])->shared, 1);
    release(back->cells[0]);
    release(back->cells[1]);
    // Releasing the outer cell takes the compiled cell with it as an operand, so there is no
    // separate release.
    release(outer);
}

TEST_F(ExprBlocks, NodeBlocksHoldTheirFieldsAtTheStoredOffsetsInBothOrders)
{
    // Column reference: words at 4, 6 and 8.  Number constant: the double at
    // 4.  Integer cell: source, expression, evaluate-again word at 12, shared
    // mark at 14, the values at 16 and 20, the unit at 24.
    TreeBuilder t(context);
    // The source text is a block of its own and takes number 3, which is why the product starts at
    // block 4.
    RFValueCell* cell = t.cell(RFK_CELL_LONG, u"7\tX * 2.5",
        t.binary(RFK_MULTIPLY, t.column(RFK_COLUMN_NUMBER, 1), t.number(2.5)));
    cell->evaluateAgain = 1;
    cell->longDefault = 7;
    cell->unit = RF_UNIT_Y;
    Attributes attributes{{cell}};
    const std::vector<uint8_t> little = write(attributes, StoredOrder::Little);
    const std::vector<uint8_t> big = write(attributes, StoredOrder::Big);
    // Blocks: 1 attributes, 2 cell, 3 source text, 4 the product, 5 X, 6 2.5.
    EXPECT_EQ(block(little, 2),
        (std::vector<uint8_t>{
            36, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0}));
    // Each field is reversed within its own width and keeps its offset. The kind 36 becomes 0, 36,
    // the reference 3 becomes 0, 0, 0, 3 and the unit 2 becomes 0, 2.
    EXPECT_EQ(block(big, 2),
        (std::vector<uint8_t>{
            0, 36, 0, 0, 0, 0, 0, 3, 0, 0, 0, 4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 2, 0, 0}));
    // The product holds the numbers of its operands' blocks: 5 for the column at offset 4 and 6
    // for the constant at offset 8.
    EXPECT_EQ(block(little, 4), (std::vector<uint8_t>{48, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0}));
    // Three words follow the reserved bytes: column 1, then a row offset and an original mark that
    // are both 0.
    EXPECT_EQ(block(little, 5), (std::vector<uint8_t>{24, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(block(big, 5), (std::vector<uint8_t>{0, 24, 0, 0, 0, 1, 0, 0, 0, 0}));
    // 2.5 is 0x4004000000000000 as a double, so the low-first order ends in 4, 0x40 and the
    // high-first order begins with 0x40, 4.
    EXPECT_EQ(block(little, 6), (std::vector<uint8_t>{29, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0x40}));
    EXPECT_EQ(block(big, 6), (std::vector<uint8_t>{0, 29, 0, 0, 0x40, 4, 0, 0, 0, 0, 0, 0}));
    release(cell);
}

TEST_F(ExprBlocks, BadNodesAreRefused)
{
    TreeBuilder t(context);
    RFValueCell* cell = t.cell(
        RFK_CELL_REAL, u"X + 1", t.binary(RFK_ADD, t.column(RFK_COLUMN_NUMBER, 1), t.number(1)));
    Attributes attributes{{cell}};
    const std::vector<uint8_t> good = write(attributes, StoredOrder::Little);
    // Block 4 is the sum: make it a kind that is never built, a kind whose
    // node is smaller, and a node whose operand is the sum itself.
    const size_t sum = 12 + (4 + 32) + (4 + 36) + 4 + 2 * 6 + 4;
    // The offset adds 12 bytes before the blocks and 4 before each payload: 12 + 36 for the root,
    // 40 for the cell, 16 for the text of six units with its terminator, and 4 more, which is 108.
    // This check stops the test if the layout moves, since the changes below would then hit other
    // bytes.
    ASSERT_EQ(good[sum], RFK_ADD);
    const struct {
        size_t at;
        uint8_t byte;
        const char* error;
    } cases[] = {
        {sum, 60, "block 4: expression kind 60 is no stored node"},
        {sum, RFK_NOT, "block 4: one-operand node: the block's size does not match"},
        {sum + 4, 4, "block 4 is reached again through its own references"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> image = good;
        // Only one byte of a fresh copy changes. With a one-operand kind the 12-byte block is too
        // long, and with 4 as its left operand the sum refers to its own block.
        image[c.at] = c.byte;
        std::string why;
        EXPECT_EQ(read(image, &why), nullptr);
        EXPECT_NE(why.find(c.error), std::string::npos) << why;
    }
    release(cell);
}

TEST_F(ExprBlocks, OperandsOfTheWrongKindAreRefused)
{
    // Trees the compiler never makes, whose evaluation would take a node
    // for one of another shape.
    TreeBuilder t(context);
    // A list that counts one element but holds null there; the reader must not pass it on to an
    // evaluator that would follow the pointer.
    auto* list = t.node<RFExprValueList>(RFK_VALUE_LIST);
    list->count = 1;
    list->elements = t.array({nullptr});
    // The first entry of a pair must be a value list; here it is a plain number.
    auto* kase = t.node<RFExprCase>(RFK_CASE_NUMBER);
    kase->pairCount = 1;
    kase->pairs = t.array({t.number(1), t.number(2)});
    // The element is a number node where a cell belongs, which the cast hides from the compiler.
    RFValueCell* exprList = t.cell(RFK_EXPR_LIST, u"1", nullptr);
    exprList->count = 1;
    exprList->elements = reinterpret_cast<RFValueCell**>(t.array({t.number(1)}));
    const struct {
        RFExprNode* tree;
        const char* error;
    } cases[] = {
        {t.binary(RFK_IN, t.number(1), t.number(2)), "two-operand node cannot be set up"},
        {list, "value list cannot be set up"},
        {kase, "case node cannot be set up"},
        {exprList, "expression list cannot be set up"},
    };
    // Writing these trees succeeds, so the refusal has to come from the reader when it sets up the
    // finished nodes.
    for (const auto& c : cases) {
        Attributes attributes{{c.tree}};
        std::string why;
        EXPECT_EQ(read(write(attributes, StoredOrder::Little), &why), nullptr) << c.error;
        EXPECT_NE(why.find(c.error), std::string::npos) << why;
    }
}

TEST_F(ExprBlocks, CompiledAttributesReadBackEqual)
{
    // Trees from the real compiler complement the ones made by hand, with nested calls, mixed
    // arithmetic, a boolean and a string result.
    const struct {
        const char16_t* text;
        int16_t kind;
    } sources[] = {
        {u"if(X > 1, X * 2.5 + Y / 2 - abs(Y - 1), len(Name) + mod(X, 7))", RFK_CELL_REAL},
        {u"round(Y * 1.25, 2) - (Y - X / 3)", RFK_CELL_REAL},
        {u"X > 1 and Name <> 'a'", RFK_CELL_BOOLEAN},
        {u"upper(Name) + 'x'", RFK_CELL_STRING},
    };
    Attributes attributes{};
    for (size_t i = 0; i < std::size(sources); ++i) {
        attributes.cells[i] = compile(sources[i].text, sources[i].kind);
        // The check stops the test at a source that does not compile; a null stored here would
        // otherwise read back as an equal null.
        ASSERT_NE(attributes.cells[i], nullptr) << i;
    }
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        std::string why;
        Attributes* back = read(write(attributes, order), &why);
        ASSERT_NE(back, nullptr) << why;
        for (size_t i = 0; i < std::size(sources); ++i) {
            EXPECT_EQ(rfExprEqual(back->cells[i], attributes.cells[i]), 1) << i;
            release(back->cells[i]);
        }
    }
    for (size_t i = 0; i < std::size(sources); ++i)
        release(attributes.cells[i]);
}

namespace {

// The offset in the image of the payload of the first block that holds a
// node of the kind.
size_t nodeAt(const std::vector<uint8_t>& image, int16_t kind)
{
    RFSwizzleIn in(nullptr);
    std::string why;
    EXPECT_TRUE(in.open(image.data(), image.size(), &why)) << why;
    // Blocks are numbered from 1.
    for (uint32_t n = 1; n <= in.blockCount(); ++n) {
        uint32_t size = 0;
        const uint8_t* at = in.address(n, &size);
        // The kind is compared low byte first, so this works only on images in little order. It
        // takes the first block whose leading bytes match.
        if (size >= 4 && at[0] == (kind & 0xFF) && at[1] == (kind >> 8))
            return static_cast<size_t>(at - image.data());
    }
    ADD_FAILURE() << "no node of kind " << kind;
    return 0;
}

}  // namespace

TEST_F(ExprBlocks, OnlyCellsAndThePercentFormsShareNodes)
{
    // percent(x) divides x by a sum that borrows x: read back, the sum
    // borrows the division's own left operand again.
    RFValueCell* percent = compile(u"percent(x)", RFK_CELL_ANY);
    RFValueCell* sum = compile(u"sum(x for all)", RFK_CELL_ANY);
    RFValueCell* plus = compile(u"x + 1", RFK_CELL_ANY);
    RFValueCell* times = compile(u"y * 2", RFK_CELL_ANY);
    // All four must have compiled, as the lines below follow their pointers.
    ASSERT_TRUE(percent && sum && plus && times);
    const std::vector<uint8_t> percentImage = write(Attributes{{percent}}, StoredOrder::Little);
    std::string why;
    Attributes* back = read(percentImage, &why);
    ASSERT_NE(back, nullptr) << why;
    const auto* division =
        reinterpret_cast<RFExprBinary*>(reinterpret_cast<RFValueCell*>(back->cells[0])->expression);
    ASSERT_EQ(division->kind, RFK_DIVIDE);
    // The aggregate must point to the very node the division holds; an equal copy would not be
    // borrowed and would have no owner.
    EXPECT_EQ(static_cast<RFExprAggregate*>(division->right)->expression, division->left);
    release(back->cells[0]);

    // Crafted images: the sum no longer borrowing (x held twice), a lone
    // sum that borrows, and two trees sharing a node (each would free it).
    std::vector<uint8_t> notBorrowed = percentImage;
    // Byte 14 of the sum's payload is its borrow mark. Cleared, it turns the borrowed x into a
    // second claim of ownership.
    notBorrowed[nodeAt(notBorrowed, RFK_SUM) + 14] = 0;
    std::vector<uint8_t> loneBorrow = write(Attributes{{sum}}, StoredOrder::Little);
    // The opposite case: the sum is the only one to refer to x, and marking it as borrowed leaves
    // x without an owner.
    loneBorrow[nodeAt(loneBorrow, RFK_SUM) + 14] = 1;
    auto* plusNode = static_cast<RFExprBinary*>(plus->expression);
    auto* timesNode = static_cast<RFExprBinary*>(times->expression);
    RFExprNode* y = timesNode->left;
    // For the length of one write, both trees point to the same left operand. The old operand is
    // put back right after it, so that the releases at the end free each node once.
    timesNode->left = plusNode->left;
    const std::vector<uint8_t> twoTrees = write(Attributes{{plus, times}}, StoredOrder::Little);
    timesNode->left = y;
    const struct {
        const std::vector<uint8_t>& image;
        const char* error;
    } cases[] = {
        {notBorrowed, "is held by 2 references; only one may hold it"},
        {loneBorrow, "is borrowed without one holder"},
        {twoTrees, "is held by 2 references; only one may hold it"},
    };
    // Each refusal must name its own cause, so a case that fails for another reason does not pass.
    for (const auto& c : cases) {
        EXPECT_EQ(read(c.image, &why), nullptr) << c.error;
        EXPECT_NE(why.find(c.error), std::string::npos) << why;
    }
    for (RFValueCell* cell : {percent, sum, plus, times})
        release(cell);
}
