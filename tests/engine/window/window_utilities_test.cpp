// The window's small services: hash table sizes, rectangles that touch,
// names for unnamed controls, the hit test of a thin line, the report's
// width and the edit form of a date-time format.

#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/window/hit_test.h"
#include "engine/window/window_utilities.h"
#include "platform/ui/help.h"
#include "platform/ui/responder.h"
#include "runtime/format/format_compiler.h"
#include "runtime/memory/mem_context.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

using window_fixture::markedReport;
using window_fixture::ReportWindowTest;

TEST(WindowUtilities, HashTableSizesAreTheNextPrime)
{
    struct Case {
        // A size is larger than the count asked for, so 6 gives 7 but 7 gives 13, until 16381 caps
        // it. The steps are sparse: 100 gives 127 although 101 is prime. Negative counts get the
        // smallest size.
        int32_t n, size;
    } const cases[] = {{-3, 7}, {0, 7}, {6, 7}, {7, 13}, {12, 13}, {100, 127}, {12281, 16381},
        {16380, 16381}, {16381, 16381}, {1 << 30, 16381}};
    for (const Case& c : cases)
        EXPECT_EQ(rfHashTableSize(c.n), c.size) << c.n;
}

TEST(WindowUtilities, RectanglesOverlapWhenTheyTouch)
{
    const RECT a{0, 0, 10, 10};
    // Shares only the corner point (10, 10) with the first rectangle, which is enough, so right
    // and bottom edges count as inside.
    const RECT touching{10, 10, 20, 20};
    // Starts one past the right edge at 10; the rows coincide, so the horizontal gap alone
    // decides.
    const RECT apart{11, 0, 20, 10};
    EXPECT_EQ(rfRectsOverlap(&a, &touching), 1);
    EXPECT_EQ(rfRectsOverlap(&touching, &a), 1);
    EXPECT_EQ(rfRectsOverlap(&a, &apart), 0);
    EXPECT_EQ(rfRectsOverlap(&a, nullptr), 0);
}

TEST(WindowUtilities, TheEditFormOfADateTimeFormat)
{
    // The conversion works in place and swaps code for code, so the length must stay the same: the
    // AM/PM mark becomes a space instead of being removed. The 3 after the fraction code is its
    // operand and becomes 6, while the digits inside the colour pass through untouched.
    std::u16string format = {FMT_SECTION_VALUE, FMT_DT_MONTH_NAME, u' ', FMT_DT_DAY, u',',
        FMT_DT_YEAR2, u' ', FMT_DT_HOUR12, u':', FMT_DT_MINUTE, u':', FMT_DT_SECOND, u'.',
        FMT_DT_FRACTION, 3, FMT_DT_COLOR, u'2', u'5', FMT_DT_COLOR_END, FMT_DT_AMPM, FMT_DT_END};
    const std::u16string edit = {FMT_SECTION_VALUE, FMT_DT_MONTH2, u' ', FMT_DT_DAY2, u',',
        FMT_DT_YEAR4, u' ', FMT_DT_HOUR24_2, u':', FMT_DT_MINUTE2, u':', FMT_DT_SECOND2, u'.',
        FMT_DT_FRACTION, 6, FMT_DT_COLOR, u'2', u'5', FMT_DT_COLOR_END, u' ', FMT_DT_END};
    EXPECT_EQ(rfFormatEditForm(format.data()), 1);
    EXPECT_EQ(format, edit);
    EXPECT_EQ(rfFormatEditForm(format.data()), 0) << "already in edit form";
    // Only the fraction changes: it does not count.
    std::u16string fraction = {FMT_SECTION_VALUE, FMT_DT_SECOND2, FMT_DT_FRACTION, 2, FMT_DT_END};
    EXPECT_EQ(rfFormatEditForm(fraction.data()), 0);
    // The operand went from 2 to 6 although the call returned 0, so a 0 does not mean that the
    // buffer is unchanged.
    EXPECT_EQ(fraction[3], 6);
    EXPECT_EQ(rfFormatEditForm(nullptr), 0);
    // Through the compiler: a named month and short day and year.
    WCHAR named[64] = {}, numeric[64] = {};
    ASSERT_EQ(fmtCompileDateTime(named, u"mmmm d yy", 64), FMT_OK);
    ASSERT_EQ(fmtCompileDateTime(numeric, u"mm dd yyyy", 64), FMT_OK);
    EXPECT_EQ(rfFormatEditForm(named), 1);
    // Each string is read up to its first zero, so the unused rest of the buffers plays no part.
    EXPECT_EQ(std::u16string(named), std::u16string(numeric));
}

TEST_F(ReportWindowTest, AnUnnamedControlIsNamedOnceForGood)
{
    HWND w = open(markedReport(2));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    RFObjectRecord* marker = r->detail->firstObject;
    ASSERT_NE(marker, nullptr);
    // Without this the test could pass on a name from the source and never reach the generated
    // one.
    ASSERT_EQ(marker->name, nullptr);
    WCHAR* first = rfGetObjectName(r, marker, 0);
    // The second call has to find the name made by the first, yet it hands out a text of its own,
    // since both are freed below.
    WCHAR* again = rfGetObjectName(r, marker, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::u16string(first).rfind(u"obj_", 0), 0u);
    EXPECT_EQ(std::u16string(first), std::u16string(again));
    // With no object the last argument decides: a column number gives "#3", zero gives the report
    // itself.
    WCHAR* column = rfGetObjectName(r, nullptr, 3);
    WCHAR* none = rfGetObjectName(r, nullptr, 0);
    EXPECT_EQ(std::u16string(column), u"#3");
    EXPECT_EQ(std::u16string(none), u"reportflow");
    for (WCHAR* text : {first, again, column, none})
        memFree(r->context, text);
}

TEST_F(ReportWindowTest, AThinLineIsHitNearItsCourse)
{
    // A horizontal line across the header at y = 20: its box is widened by
    // four pixels above and below.
    HWND w = open(markedReport(2,
        u"line(band=header name=rule x1=\"60\" y1=\"20\" x2=\"200\" y2=\"20\" pen.style=\"0\" "
        u"pen.width=\"1\" pen.color=\"0\")\r\n"));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    // Both ends of the widened box count: 20 - 4 = 16 and 20 + 4 = 24. The x of 100 lies well
    // between the line's ends at 60 and 200.
    for (int y : {16, 18, 20, 22, 24}) {
        RFObjectRecord* hit = nullptr;
        EXPECT_EQ(rfHitTest(r, 100, y, &hit, nullptr, nullptr, nullptr), 1) << y;
        EXPECT_TRUE(hit && hit->name && std::u16string(hit->name) == u"rule") << y;
    }
    for (int y : {12, 26}) {
        RFObjectRecord* hit = nullptr;
        // The return value is left unchecked, because only the line must be missed here.
        rfHitTest(r, 100, y, &hit, nullptr, nullptr, nullptr);
        EXPECT_FALSE(hit && hit->name && std::u16string(hit->name) == u"rule") << y;
    }
    // Outside the client area nothing is hit.
    int32_t row = 0;
    EXPECT_EQ(rfHitTest(r, -1, 20, nullptr, &row, nullptr, nullptr), 0);
    // The row was preset to 0, so -1 proves that the call writes it even when nothing is hit.
    EXPECT_EQ(row, -1);
}

TEST_F(ReportWindowTest, TheReportsWidthIsItsWidestVisibleControl)
{
    // The line runs from right to left, so its extent is the larger of x1 and x2. The hidden
    // rectangle would reach 500 + 50 = 550 if it counted.
    HWND w = open(markedReport(2,
        u"line(band=detail x1=\"300\" y1=\"5\" x2=\"50\" y2=\"5\" pen.style=\"0\" pen.width=\"1\" "
        u"pen.color=\"0\")\r\n"
        u"rectangle(band=footer x=\"500\" y=\"0\" width=\"50\" height=\"5\" visible=\"0\" "
        u"brush.hatch=\"6\" brush.color=\"0\" pen.style=\"5\" pen.width=\"1\" "
        u"pen.color=\"0\")\r\n"));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    // A value far too large shows that the width is computed afresh and can shrink, not merely
    // grow.
    r->designWidth = 9999;
    rfComputeReportWidth(r);
    EXPECT_EQ(r->designWidth, 300) << "the line's larger x; the hidden rectangle does not count";
}

TEST_F(ReportWindowTest, HelpOpensTheReportsHelpFileAtItsTopic)
{
    HWND w = open(markedReport(2));
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    // A null result means success; otherwise the error text belongs to the caller and goes back to
    // the report's context.
    auto modify = [&](const char16_t* request) {
        WCHAR* error = rfModifyWindow(w, request);
        EXPECT_EQ(error, nullptr);
        if (error)
            memFree(r->context, error);
    };
    // The log is shared by the whole process, so entries left by earlier calls must go before an
    // empty log means anything.
    vx::ui::clearShownLog();
    rfShowHelp(r, u"7");
    EXPECT_TRUE(vx::ui::shownLog().empty()) << "no help file";
    modify(u"reportflow.help.file='calc.hlp' reportflow.help.typeid='42'");
    // A null topic falls back on the type id 42 set above, while a given topic wins over it.
    // Command 1 looks up a context, 2 a keyword, and 0 opens the contents and drops the topic even
    // when one is passed.
    struct Case {
        const char16_t* command;
        const WCHAR* topic;
        UINT shownCommand;
        std::u16string shownTopic;
    } const cases[] = {
        {u"1", nullptr, HELP_CONTEXT, u"42"},
        {u"1", u"7", HELP_CONTEXT, u"7"},
        {u"2", u"totals", HELP_KEY, u"totals"},
        {u"0", u"7", HELP_CONTENTS, u""},
    };
    for (const Case& c : cases) {
        modify((u"reportflow.help.command=" + std::u16string(c.command)).c_str());
        // Cleared for each case, so that entry 0 is the one this call made.
        vx::ui::clearShownLog();
        rfShowHelp(r, c.topic);
        ASSERT_EQ(vx::ui::shownLog().size(), 1u);
        const vx::ui::HelpShown& help = vx::ui::shownLog()[0].help;
        EXPECT_EQ(help.file, u"calc.hlp");
        EXPECT_EQ(help.command, c.shownCommand);
        EXPECT_EQ(help.topic, c.shownTopic);
    }
}

}  // namespace
