// A report made ready without a window: the label style lays out its
// labels, and a report that holds report controls goes into print preview.

#include <string>

#include <gtest/gtest.h>

#include "engine/base/report_record.h"
#include "tests/engine/model/model_fixture.h"

namespace {

using model_fixture::narrow;

class WindowlessSetupTest : public model_fixture::ReportTest { };

TEST_F(WindowlessSetupTest, LabelReportLaysOutItsLabels)
{
    RFReportRecord* r = compileReady(
        u"release 11;\n"
        u"reportflow(units=0 processing=2 label.width=300 label.height=400 label.rows=5 "
        u"label.rows.spacing=50 label.columns=3 label.columns.spacing=10)\n"
        u"header(height=30) summary(height=20) footer(height=10) detail(height=400)\n"
        u"table(column=(type=char(10) name=a dbname=\"a\"))\n"
        u"column(band=detail id=1 name=a x=\"1\" y=\"1\" height=\"10\" width=\"100\")\n"
        u"text(band=detail name=t x=\"1\" y=\"20\" height=\"10\" width=\"100\" text=\"hi\")\n");
    ASSERT_NE(r, nullptr);
    const char16_t* request =
        u"reportflow.rows_per_detail reportflow.detail.height reportflow.header.height "
        u"reportflow.footer.height reportflow.summary.height reportflow.print.preview a.visible "
        u"t.visible reportflow.objects";
    EXPECT_EQ(narrow(describe(r, request)), "15\n2250\n0\n0\n0\nyes\n0\n0\na\tt");
    // The written source holds the laid-out definition and reads back to
    // the same text, with one set of copies.
    std::u16string written = describe(r, u"reportflow.syntax");
    EXPECT_NE(narrow(written).find("detail(height=2250 )"), std::string::npos);
    EXPECT_NE(narrow(written).find("text(name=t visible=\"0\""), std::string::npos);
    RFReportRecord* again = compileReady(written);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(describe(again, u"reportflow.syntax"), written);
    EXPECT_EQ(narrow(describe(again, request)), "15\n2250\n0\n0\n0\nyes\n0\n0\na\tt");
}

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
}

}  // namespace
