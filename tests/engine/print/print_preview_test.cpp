// Print preview: the measured sheet, the zoom that fits it into the view,
// the rulers' ticks and the margin guides.

#include <string>

#include "engine/api/engine_registration.h"
#include "engine/base/print_state.h"
#include "engine/print/preview_frame.h"
#include "engine/print/preview_paint.h"
#include "engine/print/print_preview.h"
#include "platform/settings/profile.h"
#include "tests/engine/layout/layout_fixture.h"
#include "tests/support/print_settings.h"

namespace {

class PrintPreviewTest : public layout_fixture::LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(1200, 1200, 1, 32, nullptr);
        old = SelectObject(dc, bitmap);
    }
    void TearDown() override
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        LayoutTest::TearDown();
    }
    // A report of 100 rows with the settings and Modify statements, in
    // preview, painted into a view of the size.
    RFReportRecord* shown(const std::u16string& settings, int width, int height,
        const std::u16string& statements = u"")
    {
        RFReportRecord* r = compile(layout_fixture::pixelReport(100, u"", 20, settings));
        if (!r)
            return nullptr;
        if (!statements.empty()) {
            WCHAR* error = rfModify(r->object, statements.c_str());
            EXPECT_EQ(error, nullptr) << utf16ToUtf8(error ? error : u"");
            memFree(r->context, error);
        }
        EXPECT_GT(rfPaintPreviewPage(r, dc, width, height, 1), 0);
        return r;
    }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    PrintSettings dir_{"vx-print-preview"};
};

TEST_F(PrintPreviewTest, TheSheetOfThePrinterOrALetterPage)
{
    // The PDF printer: Letter without an unprintable border, at 96 dpi.
    RFReportRecord* r = shown(u"print.margin.left=48 print.margin.top=96", 1200, 1200);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->print, nullptr);
    EXPECT_EQ(r->print->paperWidth, 816);
    EXPECT_EQ(r->print->paperHeight, 1056);
    EXPECT_EQ(r->print->previewWidth, 816);
    EXPECT_EQ(r->print->marginLeft, 48);
    EXPECT_EQ(r->print->marginTop, 96);

    // Without a printer the sheet is a Letter page at the screen's resolution;
    // rulers add 18 pixels on every side.
    RFReportRecord* none = shown(u"print.printername=\"Nowhere\" print.margin.left=48", 1200, 1200,
        u"reportflow.print.preview.rulers=yes");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->print->paperWidth, 816);
    EXPECT_EQ(none->print->paperHeight, 1056);
    EXPECT_EQ(rfPreviewRulerThickness(none, true), 18);
    EXPECT_EQ(none->print->previewWidth, 816 + 36);
    EXPECT_EQ(none->print->marginLeft, 18 + 48);
}

TEST_F(PrintPreviewTest, ZoomToFit)
{
    struct Case {
        int width, height;
        int16_t zoom;
    };
    const Case cases[] = {
        {1200, 1200, 0},  // the page fits: 100, kept as 0
        {1200, 528, 50},  // wide enough, too low: the height ratio
        {408, 1200, 50},  // too narrow: the width ratio
        {408, 264, 25},   // both: the smaller
    };
    for (const Case& c : cases) {
        RFReportRecord* r = shown(u"", c.width, c.height, u"reportflow.print.preview.zoom=-1");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->previewZoom, c.zoom) << c.width << " x " << c.height;
        EXPECT_TRUE(r->stateA & RF_A_PREVIEW_FIT);
    }
    // A zoom given keeps its value.
    RFReportRecord* fixed = shown(u"", 408, 264, u"reportflow.print.preview.zoom=40");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->previewZoom, 40);
    EXPECT_EQ(fixed->print->previewWidth, 816 * 40 / 100);
}

TEST_F(PrintPreviewTest, RulerTicks)
{
    RFReportRecord* pixels = compile(layout_fixture::pixelReport(1));
    ASSERT_NE(pixels, nullptr);
    // Inches by [intl] "iMeasure" 1 (the default), millimetres by 0; a report
    // in thousandths of an inch or centimetre says itself.
    EXPECT_TRUE(rfRulersInInches(pixels));
    WriteProfileStringW(u"intl", u"iMeasure", u"0");
    EXPECT_FALSE(rfRulersInInches(pixels));
    RFReportRecord* inches = compile(u"release 11;\r\nreportflow(units=2)\r\n"
                                     u"table(column=(type=long name=a dbname=\"a\"))\r\n");
    ASSERT_NE(inches, nullptr);
    EXPECT_TRUE(rfRulersInInches(inches));

    // A Letter width at 96 dpi: 136 sixteenths of an inch, 215 millimetres.
    EXPECT_EQ(rfRulerTickCount(816, 96, true), 136);
    EXPECT_EQ(rfRulerTickCount(816, 96, false), 215);
    EXPECT_EQ(rfRulerTickCount(816, 0, true), 0);
    // Tick lengths on an 18-pixel ruler.
    EXPECT_EQ(rfRulerTickLength(16, 18, true), 15);  // a whole inch
    EXPECT_EQ(rfRulerTickLength(8, 18, true), 12);   // a half
    EXPECT_EQ(rfRulerTickLength(4, 18, true), 9);
    EXPECT_EQ(rfRulerTickLength(2, 18, true), 7);
    EXPECT_EQ(rfRulerTickLength(1, 18, true), 4);
    EXPECT_EQ(rfRulerTickLength(10, 18, false), 15);  // a whole centimetre
    EXPECT_EQ(rfRulerTickLength(5, 18, false), 9);
    EXPECT_EQ(rfRulerTickLength(3, 18, false), 4);
}

TEST_F(PrintPreviewTest, MarginGuidesInTheRulers)
{
    RFReportRecord* r = shown(u"print.margin.left=48 print.margin.right=48 print.margin.top=96 "
                              u"print.margin.bottom=96",
        1200, 1200, u"reportflow.print.preview.rulers=yes");
    ASSERT_NE(r, nullptr);
    const int32_t left = r->print->marginLeft, top = r->print->marginTop;
    const int32_t right = r->print->previewWidth - r->print->marginRight;
    const int32_t bottom = r->print->previewHeight - r->print->marginBottom;
    struct Case {
        int32_t x, y, guide;
    };
    const Case cases[] = {
        {left, 5, RF_GUIDE_LEFT},                                // the top ruler
        {left + 1, r->print->previewHeight - 5, RF_GUIDE_LEFT},  // the bottom ruler
        {right, 5, RF_GUIDE_RIGHT}, {5, top, RF_GUIDE_TOP},
        {r->print->previewWidth - 5, bottom - 1, RF_GUIDE_BOTTOM},
        {left + 100, top + 100, 0},  // inside the margins
        {left + 30, 5, 0},           // in a ruler, away from the lines
    };
    for (const Case& c : cases)
        EXPECT_EQ(rfPreviewGuideAt(r, c.x, c.y), c.guide) << c.x << ", " << c.y;
}

}  // namespace
