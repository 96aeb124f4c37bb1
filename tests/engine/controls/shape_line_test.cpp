/*
 * Compiles rectangle, roundrectangle, ellipse and line clauses and checks how they are written
 * back, described, modified, measured and stored. The shapes take a position and size from kBox,
 * while a line is given by its two ends and derives its box from them. Most tests go from a clause
 * to a report and then ask the report by control name. The image test works on the band's linked
 * records directly, and builds short-lived gobs to turn them back into source for comparison.
 */
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "engine/base/report_record.h"
#include "engine/controls/control_layouts.h"
#include "engine/controls/line_gob.h"
#include "engine/controls/shape_gob.h"
#include "engine/expr/expr_blocks.h"
#include "engine/image/swizzle_in.h"
#include "engine/image/swizzle_out.h"

namespace {

using controls_fixture::narrow;

class ShapeLineTest : public controls_fixture::ControlsTest {
protected:
    // Finds a control by the name in its clause, giving null for a name the report does not hold.
    // The gob comes from the report and is not deleted by the caller, unlike the one made in
    // written() below.
    RFGob* gob(RFReportRecord* r, const char16_t* name)
    {
        RFNamedObject* named = r->object->FindNamed(name);
        return named ? rfGobOf(r, named->record) : nullptr;
    }
    using ControlsTest::written;
    // Writes one record through a temporary gob, so it also serves records that were read from an
    // image and have no name entry in the report. The using declaration above keeps the fixture's
    // overload visible, which this one would otherwise hide and which it calls.
    std::u16string written(RFReportRecord* r, RFObjectRecord* record)
    {
        RFGob* object = rfCreateGob(record);
        std::u16string text = written(r, object);
        delete object;
        return text;
    }
};

// Ends in a space so that further attributes can be appended directly.
const char16_t* kBox = u"x=\"10\" y=\"20\" height=\"30\" width=\"40\" ";

TEST_F(ShapeLineTest, TheThreeShapesWriteBackTheirClauses)
{
    RFReportRecord* r = report(u"oval(band=detail name=e " + std::u16string(kBox) +
        u"brush.hatch=\"6\" pen.width=\"2\")\r\n"
        u"roundrectangle(band=detail name=rr " +
        kBox + u"ellipseheight=\"8\" ellipsewidth=\"9\")\r\n" + u"rectangle(band=detail name=r " +
        kBox + u"background.mode=\"1\")\r\n" + u"roundrectangle(band=detail name=plain " + kBox +
        u")\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    std::u16string source = controls(r);
    // The keyword oval is accepted but comes back as ellipse. The order is the writer's own too:
    // the pen goes before the brush and both go before the geometry, whatever the clause had.
    EXPECT_NE(source.find(u"ellipse(name=e band=detail pen.width=\"2\" brush.hatch=\"6\" "
                          u"x=\"10\" y=\"20\" height=\"30\" width=\"40\" )\r\n"),
        std::u16string::npos)
        << narrow(source);
    EXPECT_NE(source.find(u"width=\"40\" ellipseheight=\"8\" ellipsewidth=\"9\" )"),
        std::u16string::npos);
    // The last control gave no ellipse sizes, and describe answers a question mark for an
    // attribute that exists but has no value.
    EXPECT_EQ(describe(r, u"e.type rr.type r.type plain.ellipseheight plain.ellipsewidth"),
        u"ellipse\nroundrectangle\nrectangle\n?\n?");
    // A second write of the written source is the same.
    RFReportRecord* again = report(source);
    ASSERT_NE(again, nullptr) << narrow(error);
    EXPECT_EQ(controls(again), source);
}

TEST_F(ShapeLineTest, TablesAreTheKindsOwn)
{
    RFReportRecord* r = report(u"rectangle(band=detail name=r " + std::u16string(kBox) +
        u")\r\nline(band=detail name=l x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\")\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    EXPECT_EQ(describe(r, u"r.attributes"),
        u"attributes\tband\theight\tmoveable\tname\tpointer\tresizeable\tslideleft\tslideup\ttag\t"
        u"type\tvisible\twidth\tx\ty\tbackground.color\tbackground.mode\tbrush.color\t"
        u"brush.hatch\tpen.color\tpen.style\tpen.width");
    // A line lists its four ends in place of x, y, width and height, and has no brush attributes.
    EXPECT_EQ(describe(r, u"l.attributes"),
        u"attributes\tband\tmoveable\tname\tpointer\tresizeable\tslideleft\tslideup\ttag\ttype\t"
        u"visible\tx1\tx2\ty1\ty2\tbackground.color\tbackground.mode\tpen.color\tpen.style\t"
        u"pen.width");
    // An exclamation mark means the attribute is not in the kind's table at all, in contrast to
    // the question mark for an unset one.
    EXPECT_EQ(describe(r, u"r.ellipsewidth"), u"!");

    // The first line clause has all four ends and fails only because of the extra x. The others
    // that fail lack one part of the geometry, set the type, or give a rectangle an attribute of
    // the round rectangle. The last shows that hidesnaked is accepted although the attribute lists
    // do not show it.
    struct Case {
        const char16_t* clause;
        bool compiles;
    } const cases[] = {
        {u"line(band=detail x=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" x1=\"1\")", false},
        {u"line(band=detail x1=\"1\" y1=\"2\" x2=\"3\")", false},
        {u"rectangle(band=detail x=\"1\" y=\"2\" height=\"3\")", false},
        {u"rectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" type=rectangle)", false},
        {u"rectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" ellipsewidth=\"4\")",
            false},
        {u"ellipse(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" hidesnaked=1)", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(report(std::u16string(c.clause) + u"\r\n") != nullptr, c.compiles)
            << narrow(c.clause);
}

TEST_F(ShapeLineTest, ModifyWidensTheReportAndSetsTheCursorFlag)
{
    RFReportRecord* r =
        report(u"rectangle(band=detail name=r border=\"1\" " + std::u16string(kBox) + u")\r\n");
    EXPECT_EQ(r, nullptr) << "a shape has no border";
    r = report(u"rectangle(band=detail name=r hidesnaked=1 " + std::u16string(kBox) + u")\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    // The right edge of the box: x 10 plus width 40.
    EXPECT_EQ(r->designWidth, 50);
    EXPECT_EQ(r->stateA & RF_A_BAND_POINTER, 0u) << "hidesnaked in the clause sets no flag";
    EXPECT_TRUE(modify(r, u"r.x=1000").empty());
    // The new right edge is 1000 + 40.
    EXPECT_EQ(r->designWidth, 1040) << "no border widening";
    EXPECT_TRUE(modify(r, u"r.hidesnaked=1").empty());
    // The same attribute that left the flag alone in the clause sets it through modify.
    EXPECT_NE(r->stateA & RF_A_BAND_POINTER, 0u);
    EXPECT_TRUE(modify(r, u"r.moveable=0").empty());
    // Turning moveable off does not clear the flag, so it tells that a request once set it, not
    // that a control is movable now.
    EXPECT_NE(r->stateA & RF_A_BAND_POINTER, 0u);
    EXPECT_FALSE(modify(r, u"r.moveable=yes").empty());
    // One request can carry several assignments, and both take effect.
    EXPECT_TRUE(modify(r, u"r.pen.color=255 r.brush.color=65280").empty());
    EXPECT_EQ(describe(r, u"r.pen.color r.brush.color"), u"255\n65280");
    EXPECT_FALSE(modify(r, u"r.type=line").empty());
}

TEST_F(ShapeLineTest, LineGeometryComesFromItsEnds)
{
    RFReportRecord* r =
        report(u"line(band=detail name=l x1=\"100\" y1=\"50\" x2=\"20\" y2=\"10\")\r\n"
               u"line(band=detail name=v x1=\"30\" y1=\"0\" x2=\"30\" y2=\"200\")\r\n"
               u"line(band=detail name=w x1=\"30\" y1=\"0\" x2=\"200\" y2=\"0\" "
               u"pen.width=\"2\" background.mode=\"1\")\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    // The rightmost end of the three lines decides: w reaches 200, while l stops at 100 and v at
    // 30.
    EXPECT_EQ(r->designWidth, 200) << "the right end, not the end plus one";
    RFGob* l = gob(r, u"l");
    ASSERT_NE(l, nullptr);
    // The line runs from (100, 50) back to (20, 10), so the position is the smaller value of each
    // pair and not the first end. The sizes count both end pixels: 100 - 20 + 1 = 81 and 50 - 10 +
    // 1 = 41.
    EXPECT_EQ(l->X(r), 20);
    EXPECT_EQ(l->Y(r), 10);
    EXPECT_EQ(l->Width(r), 81);
    EXPECT_EQ(l->Height(r, nullptr, 0, 0, 0), 41);
    RECT box = {};
    l->BoundingRect(r, &box);
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 100);
    EXPECT_EQ(box.bottom, 40);
    EXPECT_EQ(l->SlideLeftX(r, nullptr, 0), 20) << "from the x2 cell";
    EXPECT_EQ(l->AutosizeHeight(r, nullptr, 0), 0);
    RFGob* v = gob(r, u"v");
    // Both ends are at 30, and counting the end pixel gives 30 - 30 + 1 = 1, so an upright line
    // still has a width.
    EXPECT_EQ(v->Width(r), 1);
    EXPECT_EQ(v->SlideLeftX(r, nullptr, 0), 30);
    // The background is written before the pen.
    EXPECT_NE(controls(r).find(u"line(name=w band=detail background.mode=\"1\" pen.width=\"2\" "
                               u"x1=\"30\" y1=\"0\" x2=\"200\" y2=\"0\" )"),
        std::u16string::npos)
        << narrow(controls(r));
    EXPECT_TRUE(modify(r, u"l.x2=500").empty());
    // Moving one end is enough to widen the report from 200 to 500.
    EXPECT_EQ(r->designWidth, 500);
}

// A root block with a single pointer, from which the image code can reach the whole chain of
// control records.
struct One {
    RFObjectRecord* record;
};

TEST_F(ShapeLineTest, ImagesReadBackEqualInBothByteOrders)
{
    RFReportRecord* r = report(u"roundrectangle(band=detail " + std::u16string(kBox) +
        u"ellipseheight=\"8\" ellipsewidth=\"if(a = 'x', 3, 4)\" pen.style=\"2\" brush.hatch=\"1\" "
        u"background.color=\"255\")\r\n"
        u"ellipse(band=detail " +
        kBox + u"moveable=1)\r\n" +
        u"line(band=detail x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" pen.color=\"12\" "
        u"background.mode=\"2\")\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    // The band's list is stored from its first control, each kind by its layout.
    const StoredField fields[] = {VX_STORED_BLOCK(One, record, 0, kRFControlLayout)};
    const StoredLayout layout = {"one", 4, sizeof(One), fields, 1};
    // Points at the head of the band's list, and the other controls follow through next.
    One one = {first(r, u"detail")};
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        // Writer and reader are both given the expression nodes, which the ellipsewidth with its
        // if() needs.
        RFSwizzleOut out(&rfImageExprNodes(), order);
        out.recordBlock(layout, &one);
        std::vector<uint8_t> image;
        std::string why;
        ASSERT_TRUE(out.finish(&image, &why)) << why;
        // The reader is not told the byte order, so it has to work it out from the image.
        RFSwizzleIn in(&rfImageExprNodes());
        ASSERT_TRUE(in.open(image.data(), image.size(), &why)) << why;
        void* root = nullptr;
        MemSubPool* pool = nullptr;
        ASSERT_TRUE(in.read(layout, 1, r->context, &root, &pool, &why)) << why;
        RFObjectRecord* back = static_cast<One*>(root)->record;
        // Walks the original list and the read list in step, so a lost record fails inside the
        // loop and a surplus one fails at the null check after it.
        for (RFObjectRecord* record = one.record; record; record = record->next) {
            ASSERT_NE(back, nullptr);
            // The record was read outside any report, so its band is copied from the original
            // before its clause is written.
            back->band = record->band;
            EXPECT_EQ(written(r, back), written(r, record)) << int(order);
            back = back->next;
        }
        EXPECT_EQ(back, nullptr);
        // The records read from the image live in this pool, so it can go only after the last
        // comparison.
        memSubPoolDestroy(r->context, pool);
    }
}

}  // namespace
