/*
 * Checks the small conversions and comparisons that need no report: units to pixels and back,
 * color values to RGB, and the ordering of typed values. The conversions take their settings from
 * a scale record holding the unit, the zoom and the screen or printer resolution. The comparisons
 * return -1, 0 or 1 and can report through an optional pointer whether a null was involved.
 */
#include <climits>

#include <gtest/gtest.h>

#include "engine/base/value_cell.h"
#include "engine/expr/colors.h"
#include "engine/expr/typed_compare.h"
#include "engine/expr/units.h"
#include "platform/display/system_metrics.h"

namespace {

// Sets unit and zoom only; the other fields keep their defaults, under which the results below
// come out at 96 pixels to the inch.
RFUnitScale scale(int16_t units, int16_t zoom = 100)
{
    RFUnitScale s;
    s.units = units;
    s.zoom = zoom;
    return s;
}

TEST(Units, ReportUnitsAndInchesToPixelsAt96Dpi)
{
    // Unit 0 goes by 7/32 pixel across and 1/4 pixel down: 3072 * 7 / 32 = 672 and 384 / 4 = 96.
    // Unit 1 is pixels, unit 2 has 1000 to the inch and unit 3 has 2540. An unknown unit such as 7
    // is treated as 0, and a zoom of 0 as 100.
    const struct {
        int16_t units, zoom;
        bool across;
        int32_t value, pixels;
    } cases[] = {
        {0, 100, true, 3072, 672},
        {0, 150, true, 3072, 1008},
        {0, 100, false, 384, 96},
        {2, 100, true, 1000, 96},
        {2, 150, true, 1000, 144},
        {0, 100, true, -1, 0},
        {1, 100, true, 250, 250},
        {3, 100, true, 2540, 96},
        {7, 100, false, 384, 96},
        {0, 0, true, 3072, 672},
        {1, 1100, true, 1, 11},
    };
    for (const auto& c : cases) {
        const RFUnitScale s = scale(c.units, c.zoom);
        const int32_t got = c.across ? rfUnitsToPixelsX(s, c.value) : rfUnitsToPixelsY(s, c.value);
        EXPECT_EQ(got, c.pixels) << "units " << c.units << " zoom " << c.zoom << " value "
                                 << c.value;
    }
}

TEST(Units, PixelsBackToUnits)
{
    EXPECT_EQ(rfPixelsToUnitsX(scale(0), 672), 3072);
    EXPECT_EQ(rfPixelsToUnitsY(scale(0), 96), 384);
    EXPECT_EQ(rfPixelsToUnitsX(scale(2), 96), 1000);
    // The zoom is taken out first: 1344 pixels at 200 percent are 672 at full size.
    EXPECT_EQ(rfPixelsToUnitsX(scale(0, 200), 1344), 3072);
    EXPECT_EQ(rfPixelsToUnitsX(scale(0), -672), -3072);
}

TEST(Units, PrintingUsesThePrinterResolution)
{
    RFUnitScale s = scale(0);
    s.printing = true;
    s.printerX = 600;
    s.printerY = 600;
    EXPECT_EQ(rfUnitsToPixelsX(s, 3072), 672 * 600 / 96);
    // 384 units down are 96 screen pixels, one inch, hence 600 printer dots.
    EXPECT_EQ(rfUnitsToPixelsY(s, 384), 600);
    s.units = 2;
    EXPECT_EQ(rfUnitsToPixelsX(s, 1000), 600);
}

// Large coordinates and a resolution not yet set convert without overflow
// or division by zero.
TEST(Units, LargeValuesAndZeroResolutionAreSafe)
{
    RFUnitScale s = scale(0);
    EXPECT_EQ(rfUnitsToPixelsX(s, 30000000), 6562500);
    // 1000000 * 32 / 7 is 4571428.57, which is rounded and not cut.
    EXPECT_EQ(rfPixelsToUnitsX(s, 1000000), 4571429);
    // A resolution of 0 gives the same results as 96.
    s.screenX = 0;
    s.screenY = 0;
    EXPECT_EQ(rfUnitsToPixelsX(s, 3072), 672);
    EXPECT_EQ(rfPixelsToUnitsY(s, 96), 384);
    s.units = 1;
    s.printing = true;
    EXPECT_EQ(rfPixelsToUnitsX(s, 96), 96);
    // The product is far beyond 32 bits, so the result stops at the largest value.
    EXPECT_EQ(rfUnitsToPixelsX(scale(1, 32000), INT_MAX), INT_MAX);
}

TEST(Colors, SystemBitsAndExtendedIndexes)
{
    const struct {
        // Red is the lowest byte, so 0x0000FF is red and 0xFF0000 blue. Expected system colors are
        // asked from GetSysColor, because they depend on the platform's settings.
        uint32_t color, rgb;
    } cases[] = {
        {0x08000000 + 129, 0x0000FF},
        {0x08000000 + 128, 0xFF0000},
        {0x08000000 + 130, 0x800080},
        {0x08000000 + 131, 0x800080},
        {0x08000000 + 200, 0xFFFFFF},
        {0x00FF0000, 0xFF0000},
        {0x00123456, 0x123456},
        {0x08000000 + COLOR_WINDOW, GetSysColor(COLOR_WINDOW)},
        {0x40000000, GetSysColor(COLOR_WINDOW)},
        {0x20000000, GetSysColor(COLOR_WINDOW)},
        {0x10000000, GetSysColor(COLOR_APPWORKSPACE)},
        {0x04000000, GetSysColor(COLOR_BTNFACE)},
        {0x02000000, GetSysColor(COLOR_WINDOWTEXT)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rfColorToRGB(c.color), c.rgb) << std::hex << c.color;
}

TEST(TypedCompare, NullsComeFirstAndAreReported)
{
    // Starts at -1, so both a reported null (1) and its absence (0) have to be written by the
    // call.
    int32_t seen = -1;
    EXPECT_EQ(rfCompareNumber(RF_NULL_NUMBER, 0, &seen), -1);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(rfCompareNumber(RF_NULL_NUMBER, RF_NULL_NUMBER, &seen), 0);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(rfCompareNumber(2, 1, &seen), 1);
    EXPECT_EQ(seen, 0);

    ShDecimal one{};
    shLongToDec(&one, 1);
    const ShDecimal null = rfNullDecimal();
    EXPECT_EQ(rfCompareDecimalPtr(&null, &one, &seen), -1);
    EXPECT_EQ(seen, 1);
    // A null pointer orders like a null value, and the report of nulls may be left out.
    EXPECT_EQ(rfCompareDecimalPtr(&one, nullptr, nullptr), 1);
    EXPECT_EQ(rfCompareCode(-1, 0, &seen), -1);
    EXPECT_EQ(rfCompareLongPtr(nullptr, nullptr, &seen), 0);
    EXPECT_EQ(seen, 1);
}

TEST(TypedCompare, DatesTimesAndTexts)
{
    ShDateTime a{}, b{};
    dtSet(&a, 2004, 1, 31, 10, 0, 0, 0);
    dtSet(&b, 2004, 2, 1, 9, 0, 0, 0);
    // The two moments are chosen so that the parts disagree: a has the earlier date but the later
    // time. Each comparison must look at its own part only.
    EXPECT_EQ(rfCompareDate(a, b), -1);
    EXPECT_EQ(rfCompareTime(a, b), 1);
    EXPECT_EQ(rfCompareDateTime(a, b), -1);
    ShDateTime noTime = a;
    // A missing time makes the whole value null, so it sorts before the same date with a time.
    noTime.hour = DT_NO_TIME;
    int32_t seen = 0;
    EXPECT_EQ(rfCompareDateTime(noTime, a, &seen), -1);
    EXPECT_EQ(seen, 1);

    // The locale-aware order puts a before B; the exact order B before a.
    EXPECT_EQ(rfCompareText(u"a", u"B"), -1);
    EXPECT_EQ(rfCompareTextExact(u"a", u"B"), 1);
    EXPECT_EQ(rfCompareTextExact(u"ab", u"a"), 1);
    // Null and empty text are different, and null comes first.
    EXPECT_EQ(rfCompareText(nullptr, u""), -1);
}

}  // namespace
