// Whether a report survived a call-out to its host: the check and the
// unwinding to the operation that traps for the report.

#include <gtest/gtest.h>

#include "../model/model_fixture.h"
#include "engine/base/report_record.h"
#include "engine/base/report_watch.h"
#include "engine/base/report_window_link.h"
#include "engine/model/report_object.h"
#include "platform/window/window.h"
#include "tests/support/test_window_class.h"

namespace {

const char16_t kSource[] = u"release 11;\r\n"
                           u"table(column=(type=long name=id dbname=\"id\"))\r\n"
                           u"data(1, 2,)\r\n";

class ReportCheck : public model_fixture::ReportTest {
protected:
    // The report is destroyed by the test, not by the fixture.
    RFReportRecord* disposable()
    {
        RFReportRecord* r = compileReady(kSource);
        reports.pop_back();
        return r;
    }
};

TEST_F(ReportCheck, ADestroyedWindowlessReportNoLongerPasses)
{
    RFReportRecord* r = disposable();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->window, nullptr);
    RFReportWatch watch(r, false);
    EXPECT_EQ(rfCheckReport(watch), 1);
    EXPECT_EQ(rfCheckReportOrJump(watch, 1536), 1);
    rfDestroyReport(r);
    EXPECT_EQ(rfCheckReport(watch), 0);
    // No operation traps for the report: the call-out's caller gets -1.
    EXPECT_EQ(rfCheckReportOrJump(watch, 1536), -1);
}

TEST_F(ReportCheck, AnOperationThatTrapsIsUnwoundWithTheEventCode)
{
    RFReportRecord* r = disposable();
    ASSERT_NE(r, nullptr);
    RFReportRecord* other = compileReady(kSource);
    ASSERT_NE(other, nullptr);
    int32_t caught = 0;
    try {
        RFReportWatch trap(r, true);
        // A trap for another report does not catch this one's death.
        RFReportWatch otherTrap(other, true);
        RFReportWatch callOut(r, false);
        rfDestroyReport(r);
        EXPECT_FALSE(trap.Alive());
        EXPECT_TRUE(otherTrap.Alive());
        rfCheckReportOrJump(callOut, 2048);
        ADD_FAILURE() << "not unwound";
    } catch (const RFReportGone& gone) {
        caught = gone.event;
    }
    EXPECT_EQ(caught, 2048);
    // Once the trapping operation is over, a watch of the other report still
    // finds it alive and nothing unwinds.
    RFReportWatch after(other, false);
    EXPECT_EQ(rfCheckReportOrJump(after, 2048), 1);
}

TEST_F(ReportCheck, AWindowNamesItsReportUntilDetachedOrDestroyed)
{
    RFReportRecord* r = compileReady(kSource);
    ASSERT_NE(r, nullptr);
    HWND window = CreateWindowExW(0, testWindowClass(u"ReportHolder", DefWindowProcW, 8), u"", 0, 0,
        0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(r));
    EXPECT_EQ(rfFromWindow(window), r);
    rfDetachWindow(window);
    EXPECT_EQ(rfFromWindow(window), nullptr);
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(r));
    DestroyWindow(window);
    // A destroyed handle, and no handle, name no report and are left alone.
    EXPECT_EQ(rfFromWindow(window), nullptr);
    rfDetachWindow(window);
    EXPECT_EQ(rfFromWindow(nullptr), nullptr);
    rfDetachWindow(nullptr);
}

}  // namespace
