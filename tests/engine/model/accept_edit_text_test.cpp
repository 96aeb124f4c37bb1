// Taking the pending edit text through the report window's accept message:
// the report object answers the view's verdict, and a refused text comes
// back negative so that the window's actions stop before they use the rows.

#include <gtest/gtest.h>

#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/window/report_window_ctrl.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

using window_fixture::ReportWindowTest;

int32_t g_verdict = 1;
int32_t g_asked = 0;

int32_t verdict(RFReportRecord*)
{
    ++g_asked;
    return g_verdict;
}

class AcceptEditText : public ReportWindowTest { };

TEST_F(AcceptEditText, TheAcceptMessageAnswersTheVerdictAndARefusalIsNegative)
{
    HWND w = open(u"release 11;\r\nreportflow(units=1)\r\ndetail(height=20)\r\n"
                  u"table(column=(type=long name=id dbname=\"id\"))\r\n"
                  u"column(band=detail id=1 x=\"0\" y=\"0\" width=\"50\" height=\"18\" name=id)\r\n"
                  u"data(1, 2,)\r\n");
    ASSERT_NE(w, nullptr);
    // Without an edit field nothing is pending: the text counts as taken.
    EXPECT_EQ(SendMessageW(w, RF_MSG_ACCEPT_TEXT, 0, 0), 1);
    // The report's view answers through a port of the test's own.
    RFReportRecord* r = rfReportOfWindow(w);
    ASSERT_NE(r, nullptr);
    RFReportPort port = rfPortOf(r);
    port.acceptText = verdict;
    rfSetReportPort(r, &port);
    const struct {
        int32_t verdict;
        LRESULT answer;
    } cases[] = {{1, 1}, {0, -1}};
    for (const auto& c : cases) {
        g_verdict = c.verdict;
        g_asked = 0;
        EXPECT_EQ(SendMessageW(w, RF_MSG_ACCEPT_TEXT, 0, 0), c.answer) << c.verdict;
        EXPECT_EQ(g_asked, 1);
    }
    rfSetReportPort(r, rfEnginePort());
    DestroyWindow(w);
}

}  // namespace
