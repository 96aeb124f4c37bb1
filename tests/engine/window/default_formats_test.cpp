// What a report keeps from the moment it is set up, with or without a
// window: the profile's decimal separator, the new-shell flag and the
// default display formats through which values without a format of their
// own are shown.

#include <cstdlib>
#include <string>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/display_format.h"
#include "engine/data/item_text.h"
#include "engine/window/report_window.h"
#include "engine/window/window_utilities.h"
#include "platform/settings/profile.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/engine/window/report_window_fixture.h"
#include "tests/support/scratch_directory.h"

namespace {

using model_fixture::narrow;

const char16_t kSource[] = u"release 11;\r\n"
                           u"reportflow(units=1)\r\n"
                           u"detail(height=20)\r\n"
                           u"table(column=(type=number name=n dbname=\"n\"))\r\n"
                           u"data(3)\r\n";

// The report's model fixture with a WIN.INI of its own.
class DefaultFormatsTest : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        model_fixture::ReportTest::SetUp();
        if (const char* old = std::getenv("VX_WININI"))
            saved_ = old;
        setenv("VX_WININI", (scratch_.path() + "/win.ini").c_str(), 1);
    }
    void TearDown() override
    {
        if (saved_.empty())
            unsetenv("VX_WININI");
        else
            setenv("VX_WININI", saved_.c_str(), 1);
        model_fixture::ReportTest::TearDown();
    }
    // The text of a number without a format of its own.
    static std::string shown(RFReportRecord* r, double value)
    {
        WCHAR* text = rfItemToText(r, &value, RF_TYPE_NUMBER, nullptr);
        std::string answer = text ? narrow(text) : "<null>";
        memFree(r->context, text);
        return answer;
    }
    // Whether turning a compiled format into its edit form changes it.
    static int32_t editable(const CompiledFormat* format)
    {
        std::u16string copy = format;
        return rfFormatEditForm(copy.data());
    }

private:
    ScratchDirectory scratch_{"vx-formats"};
    std::string saved_;
};

TEST_F(DefaultFormatsTest, SetUpKeepsTheLocaleAndCompilesTheDefaultFormats)
{
    ASSERT_TRUE(WriteProfileStringW(u"intl", u"sDecimal", u",;"));
    RFReportRecord* r = compileReady(kSource);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->decimalSeparator, u',');
    EXPECT_TRUE(r->stateB & RF_B_NEW_SHELL);

    const RFDefaultFormats& f = r->defaultFormats;
    for (const CompiledFormat* format :
        {f.number, f.dateTime, f.date, f.time, f.dateTimeEdit, f.dateEdit, f.timeEdit})
        ASSERT_NE(format, nullptr);
    // The edit forms are numeric already; the display forms are not.
    EXPECT_EQ(editable(f.dateTimeEdit) + editable(f.dateEdit) + editable(f.timeEdit), 0);
    EXPECT_EQ(editable(f.dateTime), 1);

    // Values without a format, and formats that do not compile, take the
    // report's default.
    EXPECT_EQ(shown(r, 3), "3");
    memFree(r->context, f.number);
    r->defaultFormats.number = rfFormatValue(r, u"000", RF_TYPE_NUMBER);
    EXPECT_EQ(shown(r, 3), "003");
    CompiledFormat* fallback = rfFormatValue(r, u"[nonsense", RF_TYPE_LONG);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(std::u16string(fallback), std::u16string(r->defaultFormats.number));
    memFree(r->context, fallback);

    // Set up again: the profile is read afresh and the formats compiled anew.
    ASSERT_TRUE(WriteProfileStringW(u"intl", u"sDecimal", nullptr));
    RFWindowlessSetup setup{r, nullptr};
    ASSERT_TRUE(rfPrepareWindowless(&setup));
    EXPECT_EQ(r->decimalSeparator, u'.');
    EXPECT_EQ(shown(r, 3), "3");
}

using ReportWindowFormatsTest = window_fixture::ReportWindowTest;

TEST_F(ReportWindowFormatsTest, AReportWindowCompilesTheDefaultFormatsToo)
{
    HWND w = open(kSource);
    ASSERT_NE(w, nullptr);
    RFReportRecord* r = rfReportOfWindow(w);
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r->decimalSeparator, 0);
    EXPECT_NE(r->defaultFormats.number, nullptr);
    EXPECT_NE(r->defaultFormats.timeEdit, nullptr);
    DestroyWindow(w);
}

}  // namespace
