#include <string>

#include "controls_fixture.h"
#include "engine/base/report_record.h"
#include "engine/controls/nested_report_gob.h"
#include "engine/controls/sliding.h"
#include "engine/controls/text_gob.h"

namespace {

using controls_fixture::narrow;

// Autosize and sliding, measured with the platform's fonts on a memory
// device context, in a report whose unit is the pixel.
class GeometryTest : public controls_fixture::ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        dc = CreateCompatibleDC(nullptr);
    }
    void TearDown() override
    {
        DeleteDC(dc);
        ControlsTest::TearDown();
    }

    RFReportRecord* pixels(const std::u16string& clauses)
    {
        RFReportRecord* r = report(clauses, u"units=1");
        EXPECT_NE(r, nullptr) << narrow(error);
        return r;
    }
    RFGob* gob(RFReportRecord* r, const char16_t* name)
    {
        RFNamedObject* named = r->object->FindNamed(name);
        return named ? rfGobOf(r, named->record) : nullptr;
    }
    // The text's extent in the control's font, as the platform measures it,
    // every character shown.
    int32_t extent(RFReportRecord* r, const char16_t* name, const std::u16string& text)
    {
        RFNamedObject* named = r->object->FindNamed(name);
        return rfGobTextWidth(
            r, rfGobRecordAs<RFTextRecord>(named->record)->font, dc, 0, text, false);
    }

    HDC dc = nullptr;
};

std::u16string text(const char16_t* name, int x, int y, int w, int h, const char16_t* value,
    const char16_t* more = u"")
{
    auto n = [](int v) {
        std::string s = std::to_string(v);
        return std::u16string(s.begin(), s.end());
    };
    return u"text(band=detail name=" + std::u16string(name) + u" x=\"" + n(x) + u"\" y=\"" + n(y) +
        u"\" width=\"" + n(w) + u"\" height=\"" + n(h) + u"\" text=\"" + value +
        u"\" font.face=\"Arial\" font.height=\"-12\" " + more + u")\r\n";
}

TEST_F(GeometryTest, AutosizeFollowsTheAlignmentAndTheText)
{
    RFReportRecord* r = pixels(text(u"blank", 0, 0, 100, 20, u"   ") +
        text(u"left", 0, 0, 100, 20, u"Some words that wrap in a narrow box") +
        text(u"right", 0, 0, 100, 20, u"Short", u"alignment=\"1\"") +
        text(u"amp", 0, 0, 100, 20, u"&Save && Go") + text(u"one", 0, 0, 400, 20, u"Wide"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(gob(r, u"blank")->AutosizeHeight(r, dc, 0), 0);
    int32_t oneLine = gob(r, u"one")->AutosizeHeight(r, dc, 0);
    EXPECT_GT(oneLine, 0);
    EXPECT_GT(gob(r, u"left")->AutosizeHeight(r, dc, 0), oneLine);  // wrapped into lines
    EXPECT_EQ(gob(r, u"right")->AutosizeWidth(r, dc, 0, 0), 100);
    EXPECT_EQ(gob(r, u"one")->AutosizeWidth(r, dc, 0, 0), extent(r, u"one", u"Wide"));
    // A single "&" is not measured; "&&" measures as one.
    EXPECT_EQ(gob(r, u"amp")->AutosizeWidth(r, dc, 0, 0), extent(r, u"one", u"Save & Go"));
    EXPECT_LT(extent(r, u"one", u"Wide"), 400);
}

TEST_F(GeometryTest, SlideLeftKeepsTheDesignGapToTheNeighboursRightEdge)
{
    // "a" is designed 200 wide but its text is narrower; "b" slides left
    // behind it, "c" overlaps no neighbour vertically and stays.
    RFReportRecord* r = pixels(text(u"a", 10, 0, 200, 20, u"Wide") +
        text(u"b", 230, 0, 50, 20, u"B", u"slideleft=yes") +
        text(u"c", 300, 40, 50, 20, u"C", u"slideleft=yes") +
        text(u"d", 300, 19, 50, 20, u"D", u"slideleft=yes"));
    ASSERT_NE(r, nullptr);
    int32_t aRight = 10 + extent(r, u"a", u"Wide");
    EXPECT_EQ(gob(r, u"b")->SlideLeftX(r, dc, 0), aRight + 20);
    EXPECT_EQ(gob(r, u"c")->SlideLeftX(r, dc, 0), 300);
    // "d" touches the row of "a" and "b" (its top is their bottom) and
    // slides behind "b", which itself slid.
    int32_t bRight = aRight + 20 + extent(r, u"b", u"B");
    EXPECT_EQ(gob(r, u"d")->SlideLeftX(r, dc, 0), bRight + 20);
}

TEST_F(GeometryTest, SlideUpFollowsAutosizedControlsAbove)
{
    // "a" autosizes to nothing (a blank text), "b" does not autosize.
    RFReportRecord* r = pixels(text(u"a", 0, 10, 100, 30, u"   ", u"height.autosize=yes") +
        text(u"b", 200, 0, 100, 50, u"B") +
        text(u"all", 0, 60, 100, 20, u"X", u"slideup=allabove") +
        text(u"direct", 0, 60, 100, 20, u"X", u"slideup=directlyabove") +
        text(u"still", 200, 60, 100, 20, u"X", u"slideup=directlyabove"));
    ASSERT_NE(r, nullptr);
    // Above "all" the largest bottom is that of "b" (50), kept 10 away.
    EXPECT_EQ(gob(r, u"all")->SlideUpY(r, dc, 0), 60);
    // Directly above "direct" is only "a", of height 0: it moves to a's top.
    EXPECT_EQ(gob(r, u"direct")->SlideUpY(r, dc, 0), 10);
    // Above "still" only "b", which does not autosize: no slide.
    EXPECT_EQ(gob(r, u"still")->SlideUpY(r, dc, 0), 60);
}

TEST_F(GeometryTest, SlideUpKeepsTheDesignGapBelowAShorterControl)
{
    RFReportRecord* r = pixels(text(u"a", 0, 10, 100, 200, u"One line", u"height.autosize=yes") +
        text(u"s", 0, 220, 100, 20, u"X", u"slideup=allabove"));
    ASSERT_NE(r, nullptr);
    int32_t height = gob(r, u"a")->AutosizeHeight(r, dc, 0);
    ASSERT_GT(height, 0);
    ASSERT_LT(height, 200);
    EXPECT_EQ(gob(r, u"s")->SlideUpY(r, dc, 0), 10 + height + 10);
}

TEST_F(GeometryTest, HiddenNeighboursAreTestedInEveryRow)
{
    // The neighbour's visibility is tested per row, so a list built while
    // it is hidden still slides behind it when it shows.
    RFReportRecord* r = pixels(text(u"a", 10, 0, 200, 20, u"Wide", u"visible=\"0\"") +
        text(u"b", 230, 0, 50, 20, u"B", u"slideleft=yes"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(gob(r, u"b")->SlideLeftX(r, dc, 0), 230);
    ASSERT_TRUE(modify(r, u"a.visible='1'").empty());
    EXPECT_EQ(gob(r, u"b")->SlideLeftX(r, dc, 0), 10 + extent(r, u"a", u"Wide") + 20);
}

// The top of a nested report in a composite layout.
TEST_F(GeometryTest, CompositeTopOfANestedReport)
{
    auto nested = [](const char16_t* name, const char16_t* y, const char16_t* height,
                      const char16_t* more) {
        return u"report(band=detail name=" + std::u16string(name) + u" x=\"0\" y=\"" + y +
            u"\" width=\"100\" height=\"" + height + u"\" dataobject=\"d\" " + more + u")\r\n";
    };
    auto top = [&](RFReportRecord* r, const char16_t* name) {
        RFObjectRecord* record = r->object->FindNamed(name)->record;
        return rfCompositeTop(r, record, dc, rfGobRecordAs<RFNestedReportRecord>(record)->y, 0);
    };
    // Nothing above autosizes: the band's top, where slide-up keeps y.
    RFReportRecord* r =
        pixels(text(u"a", 0, 10, 100, 30, u"A") + nested(u"n", u"60", u"20", u"slideup=allabove"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(top(r, u"n"), 0);
    EXPECT_EQ(gob(r, u"n")->SlideUpY(r, dc, 0), 60);

    // Below a text that autosizes the designed gap is kept, as in slide-up.
    r = pixels(text(u"a", 0, 10, 100, 200, u"One line", u"height.autosize=yes") +
        nested(u"n", u"220", u"20", u"slideup=allabove"));
    ASSERT_NE(r, nullptr);
    int32_t height = gob(r, u"a")->AutosizeHeight(r, dc, 0);
    EXPECT_EQ(top(r, u"n"), 10 + height + 10);

    // Below another nested report it starts where that one ends; slide-up
    // keeps the gap, taking the report's height cell as its design height.
    r = pixels(nested(u"above", u"10", u"30", u"height.autosize=yes") +
        nested(u"n", u"60", u"20", u"slideup=allabove"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(top(r, u"n"), 40);
    EXPECT_EQ(gob(r, u"n")->SlideUpY(r, dc, 0), 60);
}

}  // namespace
