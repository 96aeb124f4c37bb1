// A report made ready without a window: one that holds report controls goes
// into print preview, as one does that gets a report control by CREATE.

#include <string>

#include <gtest/gtest.h>

#include "engine/base/report_record.h"
#include "engine/model/report_object.h"
#include "engine/window/report_window.h"
#include "tests/engine/model/model_fixture.h"

namespace {

using model_fixture::narrow;

class WindowlessSetupTest : public model_fixture::ReportTest { };

TEST_F(WindowlessSetupTest, ReportHoldingReportControlsIsShownInPreview)
{
    RFReportRecord* r = compileReady(
        u"release 11;\n"
        u"table(column=(type=char(10) name=a dbname=\"a\"))\n"
        u"report(band=detail dataobject=\"child\" x=\"1\" y=\"1\" height=\"10\" width=\"10\" "
        u"name=n)\n");
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r->nestedLink, nullptr);
    EXPECT_EQ(narrow(describe(r, u"reportflow.print.preview")), "yes");
    RFReportRecord* plain = compileReady(model_fixture::kMinimal);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->nestedLink, nullptr);
    EXPECT_EQ(narrow(describe(plain, u"reportflow.print.preview")), "no");
    EXPECT_EQ(narrow(modify(plain,
                  u"create report(band=detail dataobject=\"child\" x=\"1\" "
                  u"y=\"1\" height=\"10\" width=\"10\" name=n)")),
        "");
    EXPECT_EQ(narrow(describe(plain, u"reportflow.print.preview")), "yes");
}

TEST_F(WindowlessSetupTest, AReportIsPreparedWithoutAWindowOnce)
{
    RFReportRecord* r = compile(model_fixture::kMinimal);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->object, nullptr);
    EXPECT_EQ(r->object->PrepareWindowless(), 1);
    EXPECT_NE(r->reportFlags & RF_REPORT_WINDOWLESS, 0u);
    EXPECT_EQ(r->object->PrepareWindowless(), 0);
    // A window asked for with the data-only style is not made: the report is
    // prepared instead.
    RFReportRecord* data = compile(model_fixture::kMinimal);
    ASSERT_NE(data, nullptr);
    const bool alwaysWindowed = rfSetAlwaysWindowed(false);
    EXPECT_EQ(rfCreateWindow(
                  nullptr, u"", RF_WS_DATA_ONLY, 0, 0, 100, 100, nullptr, nullptr, nullptr, data),
        nullptr);
    rfSetAlwaysWindowed(alwaysWindowed);
    EXPECT_NE(data->reportFlags & RF_REPORT_WINDOWLESS, 0u);
    EXPECT_EQ(data->object->PrepareWindowless(), 0);
}

}  // namespace
