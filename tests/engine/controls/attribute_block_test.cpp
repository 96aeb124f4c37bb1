/*
 * Checks how font, pen and brush attributes are compiled, described and modified. Fonts are tested
 * through whole reports, where equal fonts of different controls share one block until one of them
 * changes. Pens and brushes are called directly on a local record, with one parse context set up
 * anew for compiling, writing and modifying. That test depends on its order: parsing fills the
 * cells that the later steps read, and releasing empties them.
 */
#include <string>

#include "controls_fixture.h"
#include "engine/base/report_record.h"
#include "engine/base/value_cell.h"
#include "engine/controls/brush_block.h"
#include "engine/controls/pen_block.h"
#include "engine/controls/text_gob.h"

namespace {

using controls_fixture::narrow;

class AttributeBlockTest : public controls_fixture::ControlsTest { };

// The font attributes are inserted as given, and the line break at the end lets several controls
// be joined into one source.
std::u16string text(const char16_t* name, const char16_t* font)
{
    return u"text(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"a\" name=" +
        std::u16string(name) + u" " + font + u")\r\n";
}

// Returns the block's address, so comparing two results tells whether controls share a block, not
// just whether their fonts look alike. An unknown name gives null.
RFFontBlock* fontOf(RFReportRecord* r, const char16_t* name)
{
    RFNamedObject* named = r->object->FindNamed(name);
    return named ? rfGobRecordAs<RFTextRecord>(named->record)->font : nullptr;
}

TEST_F(AttributeBlockTest, EqualFontsShareOneBlockUntilOneIsModified)
{
    // The upper case FONT.HEIGHT must be read like the lower case names; the -10 is described
    // further down.
    const char16_t* font =
        u"font.face=\"Arial\" FONT.HEIGHT=\"-10\" font.escapement=\"450\" font.orientation=\"450\"";
    RFReportRecord* r = report(text(u"t1", font) + text(u"t2", font) +
        text(u"t3", u"font.face=\"Arial\" font.height=\"-12\""));
    ASSERT_NE(r, nullptr) << narrow(error);
    ASSERT_NE(fontOf(r, u"t1"), nullptr);
    EXPECT_EQ(fontOf(r, u"t1"), fontOf(r, u"t2"));
    EXPECT_NE(fontOf(r, u"t1"), fontOf(r, u"t3"));
    // Counts the users beyond the first: 1 for the block of t1 and t2, 0 for the one t3 has to
    // itself.
    EXPECT_EQ(fontOf(r, u"t1")->shared, 1);
    EXPECT_EQ(fontOf(r, u"t3")->shared, 0);

    // The change must give t1 a block of its own, as writing into the shared one would alter t2 as
    // well.
    EXPECT_TRUE(modify(r, u"t1.font.weight=700").empty());
    EXPECT_NE(fontOf(r, u"t1"), fontOf(r, u"t2"));
    // Only the weight may differ: t1 answers 700, while t2 still has none and answers "?".
    const char16_t* request = u"t1.font.weight t1.font.escapement t1.font.orientation "
                              u"t2.font.weight t2.font.escapement t2.font.orientation "
                              u"t2.font.height";
    EXPECT_EQ(describe(r, request), u"700\n450\n450\n?\n450\n450\n-10");

    // Destroying the changed control leaves the cells it shared with the other.
    EXPECT_TRUE(modify(r, u"destroy t1").empty());
    EXPECT_EQ(describe(r, u"t2.font.face t2.font.escapement"), u"Arial\n450");
}

TEST_F(AttributeBlockTest, BlockAttributesFailLikeTheControlsOwn)
{
    RFReportRecord* r = report(text(u"t1", u"font.face=\"Arial\""));
    ASSERT_NE(r, nullptr) << narrow(error);
    // The cases run in order on one report. After the refused 'x' the height is still unset and
    // answers "?", whereas an attribute that does not exist answers "!".
    struct Case {
        const char16_t* request;
        bool applied;
        const char16_t* describe;
        const char16_t* answer;
    } cases[] = {
        {u"t1.font.height='x'", false, u"t1.font.height", u"?"},
        {u"t1.font.height=-12", true, u"t1.font.height", u"-12"},
        {u"t1.font.face=\"Courier New\"", true, u"t1.font.face", u"Courier New"},
        {u"t1.background.color=255", true, u"t1.background.color", u"255"},
        {u"t1.font.nosuch=1", false, u"t1.font.nosuch", u"!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modify(r, c.request).empty(), c.applied) << narrow(c.request);
        EXPECT_EQ(describe(r, c.describe), c.answer) << narrow(c.request);
    }
}

// Pen and brush blocks live inside the shape records; a record of their
// cells stands in for one here.
struct ShapeCells {
    RFObjectRecord head;
    RFPenCells pen;
    RFBrushCells brush;
};

TEST_F(AttributeBlockTest, PenAndBrushParseDescribeModifyAndWrite)
{
    RFReportRecord* r = report(u"");
    ASSERT_NE(r, nullptr) << narrow(error);
    ShapeCells shape = {};
    RFParseContext ctx;
    RFLexer* lx = rfLexCreate(r->context, nullptr,
        u"pen.style=\"2\" PEN.WIDTH=\"5\" brush.hatch=\"1\" brush.color=\"255\" other=\"1\"");
    rfContextInit(&ctx, RFContextKind::Compile, r->context, nullptr, lx, r);
    // A positive result means the attribute was taken, 0 that its value was bad or missing, and a
    // negative one that the name belongs to another block.
    EXPECT_GT(RFPen::Parse(&ctx, &shape.pen), 0);
    EXPECT_GT(RFPen::Parse(&ctx, &shape.pen), 0);
    EXPECT_LT(RFPen::Parse(&ctx, &shape.pen), 0);  // a brush name is not the pen's
    // The refused pen call must leave brush.hatch unread, or the brush would miss its first
    // attribute.
    EXPECT_GT(RFBrush::Parse(&ctx, &shape.brush), 0);
    EXPECT_GT(RFBrush::Parse(&ctx, &shape.brush), 0);
    EXPECT_LT(RFBrush::Parse(&ctx, &shape.brush), 0);
    rfLexFree(lx);
    ASSERT_NE(shape.pen.width, nullptr);
    EXPECT_EQ(shape.pen.width->unit, RF_UNIT_X);

    RFPen pen(&shape.head, &shape.pen);
    RFBrush brush(&shape.head, &shape.brush);
    rfContextInit(&ctx, RFContextKind::Write, r->context, nullptr, nullptr, r);
    pen.WriteSyntax(&ctx);
    brush.WriteSyntax(&ctx);
    // Only attributes that were set are written, under lower case names and each with a space
    // after it.
    EXPECT_EQ(std::u16string(ctx.text, ctx.length),
        u"pen.style=\"2\" pen.width=\"5\" brush.hatch=\"1\" brush.color=\"255\" ");
    // Setting the length back lets the next answer overwrite the written syntax in the same block.
    ctx.length = 0;
    EXPECT_GT(pen.Describe(&ctx, u"pen.width"), 0);
    EXPECT_LT(pen.Describe(&ctx, u"brush.color"), 0);
    // The refused brush.color adds nothing to the answer.
    EXPECT_EQ(std::u16string(ctx.text, ctx.length), u"5");
    memFree(r->context, ctx.text);

    // The lexer holds a single value: pen.color uses it up, so pen.style finds none.
    lx = rfLexCreate(r->context, nullptr, u"7");
    rfContextInit(&ctx, RFContextKind::Modify, r->context, nullptr, lx, r);
    EXPECT_GT(pen.Modify(&ctx, u"pen.color"), 0);
    EXPECT_EQ(shape.pen.changed, 1);
    EXPECT_EQ(pen.Modify(&ctx, u"pen.style"), 0);  // no value left
    EXPECT_LT(brush.Modify(&ctx, u"pen.style"), 0);
    rfLexFree(lx);
    pen.Release(&ctx);
    brush.Release(&ctx);
    // Releasing must also clear the pointers, so that no cell is reached through the record
    // afterwards.
    EXPECT_EQ(shape.pen.width, nullptr);
    EXPECT_EQ(shape.brush.color, nullptr);
}

}  // namespace
