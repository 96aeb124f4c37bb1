// The fonts, pens and brushes of controls' attribute blocks, shared through
// the report's paint cache.

#include "engine/controls/gob.h"
#include "engine/controls/shape_gob.h"
#include "engine/controls/text_gob.h"
#include "engine/model/report_object.h"
#include "engine/paint/paint_context.h"
#include "engine/paint/paint_objects.h"
#include "tests/engine/layout/layout_fixture.h"

namespace {

using layout_fixture::pixelReport;

// Compiles small reports from source, selects their controls' fonts, brushes and pens into a
// memory DC, and checks the cache nodes left in the paint context. Controls are looked up by the
// names given in the source, and each select call updates the shared context, so a test reads
// context.font, context.brush or context.pen before selecting again. The context is built from the
// DC and must follow its creation.
class PaintObjects : public layout_fixture::LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        dc = CreateCompatibleDC(nullptr);
        context = rfPaintContextFor(dc);
    }
    void TearDown() override
    {
        // GDI does not delete a font, pen or brush properly while a DC holds it, so stock objects
        // replace the cached ones before the DC goes and the base class tears down.
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        DeleteDC(dc);
        LayoutTest::TearDown();
    }
    template <typename Record>
    Record* named(RFReportRecord* r, const char16_t* name)
    {
        // The lookup result is used unchecked: the name must exist in the report, and Record must
        // match the kind of control.
        return rfGobRecordAs<Record>(r->object->FindNamed(name)->record);
    }

    HDC dc = nullptr;
    RFPaintContext context{};
};

// The height goes into the quotes unchanged, so it may be a plain number or a value followed by ~t
// and an expression.
std::u16string text(const char16_t* name, const char16_t* height)
{
    return u"text(band=detail name=" + std::u16string(name) +
        u" x=\"0\" y=\"0\" width=\"50\" height=\"20\" text=\"t\" font.face=\"Arial\" "
        u"font.height=\"" +
        height + u"\")\r\n";
}

TEST_F(PaintObjects, ControlsWithTheSameFontShareANode)
{
    RFReportRecord* r = compile(pixelReport(3,
        text(u"a", u"-10") + text(u"b", u"-10") + text(u"c", u"-12") +
            text(u"d", u"-10~tif(n > 1, -20, -10)")));
    ASSERT_NE(r, nullptr);
    auto font = [&](const char16_t* name) { return named<RFTextRecord>(r, name)->font; };
    rfSelectControlFont(r, font(u"a"), &context, 0, 0);
    RFFontNode* shared = context.font;
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->logfont.lfHeight, -13);  // 10 points on a 96 dpi device
    rfSelectControlFont(r, font(u"b"), &context, 0, 0);
    EXPECT_EQ(context.font, shared);
    rfSelectControlFont(r, font(u"c"), &context, 0, 0);
    EXPECT_NE(context.font, shared);
    // A font whose height is an expression is looked up again for each row.
    r->evaluationRow = 0;
    // In row 0 the condition n > 1 is false, so the expression gives -10 and finds the node that a
    // and b share.
    rfSelectControlFont(r, font(u"d"), &context, 0, 0);
    EXPECT_EQ(context.font, shared);
    r->evaluationRow = 2;
    rfSelectControlFont(r, font(u"d"), &context, 0, 0);
    // 20 points at 96 dpi are 20 * 96 / 72 = 26.67 pixels, rounded to 27.
    EXPECT_EQ(context.font->logfont.lfHeight, -27);
    // Freeing the cache and keeping the screen fonts.
    rfFreeGdiCache(r, 1);
    // The order matters: the call with 1 must come first, since the call with 0 clears the screen
    // font. The node itself is still read after both.
    EXPECT_NE(shared->screen, nullptr);
    rfFreeGdiCache(r, 0);
    EXPECT_EQ(shared->screen, nullptr);
}

TEST_F(PaintObjects, HeightsFromExpressionsAreCutToWhatTheDeviceMakes)
{
    // The fixed part is 0 in all three, so only the expressions supply the extreme heights, one of
    // each sign and zero.
    RFReportRecord* r = compile(pixelReport(
        2, text(u"huge", u"0~t-100000") + text(u"tall", u"0~t100000") + text(u"none", u"0~t0")));
    ASSERT_NE(r, nullptr);
    for (const char16_t* name : {u"huge", u"tall", u"none"}) {
        LOGFONTW font;
        rfMakeLogFont(r, named<RFTextRecord>(r, name)->font, &font, dc);
        EXPECT_LE(std::abs(font.lfHeight), RF_MAX_FONT_PIXELS);
    }
}

TEST_F(PaintObjects, BrushesAndPens)
{
    RFReportRecord* r = compile(pixelReport(1,
        u"rectangle(band=detail name=hollow x=\"0\" y=\"0\" width=\"10\" height=\"10\" "
        u"brush.hatch=\"7\" brush.color=\"255\" pen.style=\"0\" pen.width=\"0\" "
        u"pen.color=\"0\")\r\n"
        u"rectangle(band=detail name=dashed x=\"0\" y=\"0\" width=\"10\" height=\"10\" "
        u"brush.hatch=\"6\" brush.color=\"255\" pen.style=\"1\" pen.width=\"3\" "
        u"pen.color=\"0\")\r\n"
        u"rectangle(band=detail name=solid x=\"0\" y=\"0\" width=\"10\" height=\"10\" "
        u"brush.hatch=\"6\" brush.color=\"255\" pen.style=\"0\" pen.width=\"3\" "
        u"pen.color=\"0\")\r\n"));
    ASSERT_NE(r, nullptr);
    auto* hollow = named<RFShapeRecord>(r, u"hollow");
    rfSelectBrush(r, &hollow->brush, &context);
    EXPECT_EQ(context.brush->brush, nullptr);  // style 7: the stock hollow brush
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(NULL_BRUSH));
    // Selects the control's pen, then asks GDI for the real width. The pen stays in the context
    // afterwards. If GetObjectW failed, the zeroed struct would give 0, which matches no expected
    // width.
    auto penWidth = [&](const char16_t* name) {
        rfSelectPen(r, &named<RFShapeRecord>(r, name)->pen, &context, 0);
        LOGPEN pen{};
        GetObjectW(context.pen->pen, sizeof pen, &pen);
        return pen.lopnWidth.x;
    };
    EXPECT_EQ(penWidth(u"hollow"), 1);  // width 0 draws one pixel
    EXPECT_EQ(penWidth(u"dashed"), 1);  // styled pens are one pixel wide
    // Must be the last of the three, because the node it leaves in the context is the one compared
    // below.
    EXPECT_EQ(penWidth(u"solid"), 3);
    // Two blocks with the same pen share its node.
    RFPenNode* solid = context.pen;
    rfSelectPen(r, &named<RFShapeRecord>(r, u"solid")->pen, &context, 0);
    EXPECT_EQ(context.pen, solid);
    // Selecting the pen the context already holds does not raise the count.
    EXPECT_EQ(solid->uses, 1);
}

}  // namespace
