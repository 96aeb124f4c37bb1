/*
 * Checks that compiled expression trees survive being written to an image and read back. A test
 * compiles a text, wraps the tree in a small root record, swizzles it out in a chosen byte order,
 * swizzles it in again and compares the copy with the original. The copy has a pool of its own, so
 * cleanup frees the copy, then its pool, then the original cell.
 */
#include <vector>

#include "engine/expr/expr_blocks.h"
#include "engine/expr/expr_tree.h"
#include "engine/image/swizzle_in.h"
#include "engine/image/swizzle_out.h"
#include "tests/engine/expr/expr_fixture.h"

namespace {

// The root record of the test images: one expression pointer, described by the single field of
// kHolder, so the whole tree is reached through it.
struct Holder {
    RFExprNode* expr;
};
const StoredField kHolderFields[] = {VX_STORED_FIELD(Holder, expr, 0, StoredKind::Expr)};
const StoredLayout kHolder = {"holder", 4, sizeof(Holder), kHolderFields, 1};

class ExprImageTest : public ExprFixture {
protected:
    // Writes the tree into an image in the byte order and reads it back.
    RFExprNode* roundTrip(RFExprNode* tree, StoredOrder order, MemSubPool** pool)
    {
        Holder holder{tree};
        RFSwizzleOut out(&rfImageExprNodes(), order);
        // The first block recorded gets number 1, the same number the read below asks for as its
        // root.
        EXPECT_EQ(out.recordBlock(kHolder, &holder), 1u);
        std::vector<uint8_t> image;
        std::string error;
        EXPECT_TRUE(out.finish(&image, &error)) << error;
        RFSwizzleIn in(&rfImageExprNodes());
        void* root = nullptr;
        // The read runs only if open succeeded; a failure of either leaves its message in error
        // and makes the result null.
        if (!in.open(image.data(), image.size(), &error) ||
            !in.read(kHolder, 1, context, &root, pool, &error)) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        // The image and the reader end with this call, so what the caller keeps rests on the
        // context and the pool.
        return static_cast<Holder*>(root)->expr;
    }
};

// Compiled trees of every shape come back equal from an image in either
// byte order, and free cleanly afterwards.
TEST_F(ExprImageTest, CompiledTreesRoundTrip)
{
    const std::pair<std::u16string, int16_t> cases[] = {
        {u"x + y * 2 > 3 and name like 'a%' escape '~~'", RFK_CELL_ANY},
        {u"mid(name, 1, 2) + replace(name, 1, 2, 'x')", RFK_CELL_ANY},
        {u"#3.original = 'a' or x[-1] > 1", RFK_CELL_ANY},
        {u"d > 2004-01-31 and t < 10:20:30 and amount > 1.5D", RFK_CELL_BOOLEAN},
        {u"percent(x for group 1 distinct name, d)", RFK_CELL_ANY},
        {u"cumulativePercent(x for page)", RFK_CELL_ANY},
        {u"large(x, y, 3 for page) + getrow() + crosstabsum(1, 2, 'a') + crosstabavg(2)",
            RFK_CELL_ANY},
        {u"case(x when 1, 2 then 'a' when 3 to 5, is > 9 then 'b' else 'c')", RFK_CELL_ANY},
        {u"x in (1, 2, 3) and name between 'a' and 'b'", RFK_CELL_ANY},
        {u"12\tx * 2", RFK_CELL_LONG},
        {u"abc\tname + 'z'", RFK_CELL_STRING},
        {u"2004-01-31\td", RFK_CELL_DATETIME},
        {u"1\tamount * 2.5D", RFK_CELL_DECIMAL},
        {u"today()", RFK_CELL_ANY},
    };
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        for (const auto& [text, kind] : cases) {
            // The comparison becomes defaultForm: 0 for RFK_CELL_ANY, 1 for the typed kinds, whose
            // texts, the boolean one apart, put a default and a tab before the expression.
            RFValueCell* cell = compile(text, kind, kind != RFK_CELL_ANY);
            ASSERT_NE(cell, nullptr) << std::string(text.begin(), text.end());
            MemSubPool* pool = nullptr;
            RFExprNode* back = roundTrip(cell, order, &pool);
            ASSERT_NE(back, nullptr);
            EXPECT_TRUE(rfExprEqual(back, cell)) << std::string(text.begin(), text.end());
            auto* backCell = static_cast<RFValueCell*>(back);
            // The source must come back whole, default and tab included, as in 12, tab, x * 2.
            EXPECT_EQ(std::u16string(backCell->source), text);
            EXPECT_EQ(backCell->longDefault, cell->longDefault);
            EXPECT_EQ(rfExprTextWidth(symbols, back), rfExprTextWidth(symbols, cell));
            rfExprFree(context, back);
            memSubPoolDestroy(context, pool);
            release(cell);
        }
    }
}

// A chain of operators of any length comes back; a tree deeper than the
// compiler makes is refused, so that no evaluation recurses past its limit.
TEST_F(ExprImageTest, LongChainsComeBackTreesTooDeepAreRefused)
{
    std::u16string sum = u"x";
    // Yields 20000 additions in one chain without parentheses.
    for (int i = 0; i < 20000; ++i)
        sum += u" + 1";
    RFValueCell* chain = compile(sum, RFK_CELL_ANY);
    ASSERT_NE(chain, nullptr);
    MemSubPool* pool = nullptr;
    RFExprNode* back = roundTrip(chain, StoredOrder::Little, &pool);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(rfExprEqual(back, chain));
    rfExprFree(context, back);
    memSubPoolDestroy(context, pool);
    release(chain);

    RFValueCell* deep = compile(u"x > 1", RFK_CELL_BOOLEAN);
    ASSERT_NE(deep, nullptr);
    // Nests one NOT per round around x > 1; the comparison left at the bottom takes the tree past
    // RF_EXPR_MAX_DEPTH.
    for (int i = 0; i < RF_EXPR_MAX_DEPTH; ++i) {
        auto* negation = rfExprNewNode<RFExprUnary>(context, nullptr, RFK_NOT);
        // The old expression must be hooked under the new node before the cell's pointer is
        // overwritten, or the subtree would be lost.
        negation->operand = deep->expression;
        deep->expression = negation;
    }
    // The steps of roundTrip are repeated here because it reports a failed read as a test failure,
    // while this test expects writing and opening to succeed and only the read to refuse.
    Holder holder{deep};
    RFSwizzleOut out(&rfImageExprNodes(), StoredOrder::Little);
    out.recordBlock(kHolder, &holder);
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(out.finish(&image, &error)) << error;
    RFSwizzleIn in(&rfImageExprNodes());
    void* root = nullptr;
    ASSERT_TRUE(in.open(image.data(), image.size(), &error)) << error;
    EXPECT_FALSE(in.read(kHolder, 1, context, &root, &pool, &error));
    EXPECT_NE(error.find("cannot be set up"), std::string::npos) << error;
    release(deep);
}

TEST_F(ExprImageTest, ListsAndStringsKeepTheirValues)
{
    symbols->sourceText = u"x, name + 'a', d";
    RFValueCell* list = rfExprCompile(symbols, RFK_EXPR_LIST, 0, error);
    symbols->sourceText = nullptr;
    ASSERT_NE(list, nullptr);
    MemSubPool* pool = nullptr;
    auto* back = static_cast<RFValueCell*>(roundTrip(list, StoredOrder::Little, &pool));
    ASSERT_NE(back, nullptr);
    // Stops the test on a wrong count, since elements[1] is used next.
    ASSERT_EQ(back->count, 3);
    EXPECT_EQ(std::u16string(back->elements[1]->source), u"name + 'a'");
    EXPECT_TRUE(rfExprEqual(back, list));
    // These casts are unchecked and rely on the second item being an addition with a literal on
    // its right; changing the source text means changing them too.
    auto* concat = static_cast<RFExprBinary*>(back->elements[1]->expression);
    auto* constant = static_cast<RFExprStringConst*>(concat->right);
    // The restored constant holds the only reference to its text, so freeing the copy can drop it.
    EXPECT_EQ(constant->text->refs, 1);
    EXPECT_EQ(std::u16string(constant->text->text), u"a");
    rfExprFree(context, back);
    memSubPoolDestroy(context, pool);
    release(list);
}

}  // namespace
