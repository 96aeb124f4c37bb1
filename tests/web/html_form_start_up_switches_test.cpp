// The start-up switches of positioned pages for MSIE.  With "HTMLThinBorder"
// a control with a box border moves up and left by one pixel and grows by
// its border, a shadow box grows by its shadow, an underline only down;
// without the switch, or without a border, the control keeps its place and
// size.  With "HTMLClipText" a text whose height does not autosize hides
// what leaves its box.

#include <string>

#include <gtest/gtest.h>

#include "tests/web/web_fixture.h"
#include "web/html/module_settings.h"

namespace {

std::u16string source(const char16_t* border)
{
    return std::u16string(
               u"release 11;\r\nreportflow(units=1)\r\n"
               u"header(height=40)\r\ndetail(height=20)\r\n"
               u"table(column=(type=char(10) name=item dbname=\"item\"))\r\n"
               u"htmlgen(browser=\"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)\")\r\n"
               u"text(band=header name=t x=\"10\" y=\"10\" width=\"50\" height=\"16\" "
               u"text=\"T\" border=\"") +
        border + u"\")\r\n";
}

class HtmlFormStartUpSwitches : public web_fixture::WebReportTest {
protected:
    void TearDown() override
    {
        rfModuleSettingsToFill().htmlThinBorder = 0;
        WebReportTest::TearDown();
    }
};

TEST_F(HtmlFormStartUpSwitches, BoxesMoveAndGrowByTheirBorder)
{
    struct Case {
        const char* what;
        bool thinBorder;
        const char16_t* border;
        const char* place;
    };
    const Case cases[] = {
        {"a box", true, u"2", "left:9px; top:9px; width:53px; height:19px"},
        {"a lowered box", true, u"5", "left:9px; top:9px; width:53px; height:19px"},
        {"a shadow box grows by its shadow", true, u"1",
            "left:10px; top:10px; width:56px; height:22px"},
        {"an underline grows down only", true, u"4",
            "left:10px; top:10px; width:50px; height:17px"},
        {"no border", true, u"0", "left:10px; top:10px; width:50px; height:16px"},
        {"the switch off", false, u"2", "left:10px; top:10px; width:50px; height:16px"},
    };
    for (const Case& c : cases) {
        rfModuleSettingsToFill().htmlThinBorder = c.thinBorder ? 1 : 0;
        RFReportRecord* r = ready(source(c.border));
        ASSERT_NE(r, nullptr) << c.what;
        const std::string page = describe(r, u"reportflow.data.html");
        EXPECT_NE(page.find(c.place), std::string::npos) << c.what << "\n" << page;
    }
}

}  // namespace

namespace {

// With the start-up switch "HTMLClipText" a text whose height does not
// autosize is clipped to its box.
TEST_F(HtmlFormStartUpSwitches, ClippedTextsHideWhatLeavesTheirBox)
{
    struct Case {
        const char* what;
        bool clip;
        const char16_t* height;
        bool hidden;
    };
    const Case cases[] = {
        {"clipped", true, u"", true},
        {"autosized", true, u" height.autosize=yes", false},
        {"the switch off", false, u"", false},
    };
    for (const Case& c : cases) {
        rfModuleSettingsToFill().htmlClipText = c.clip ? 1 : 0;
        std::u16string s = source(u"0");
        s.insert(s.rfind(u")"), c.height);
        RFReportRecord* r = ready(s);
        ASSERT_NE(r, nullptr) << c.what;
        const std::string page = describe(r, u"reportflow.data.html");
        EXPECT_EQ(page.find("OVERFLOW:hidden") != std::string::npos, c.hidden) << c.what << "\n"
                                                                               << page;
    }
    rfModuleSettingsToFill().htmlClipText = 0;
}

}  // namespace
