// Requests sent to a drop-down child report's window: the child answers for
// its own name and hands any other name on to the window it lives in.

#include <string>

#include "engine/base/report_record.h"
#include "engine/window/report_window.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

constexpr UINT kRequest = 1356;

// The window a child report lives in: it answers 77 for "d_orders" and
// records every name it was asked about.
std::u16string& asked()
{
    static std::u16string names;
    return names;
}

LRESULT CALLBACK ownerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == kRequest) {
        const auto* name = reinterpret_cast<const WCHAR*>(lParam);
        asked() += name ? name : u"(none)";
        asked() += u";";
        return name && std::u16string_view(name) == u"d_orders" ? 77 : 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class DropDownRequest : public window_fixture::ReportWindowTest {
protected:
    LRESULT request(HWND w, const char16_t* name)
    {
        return SendMessageW(w, kRequest, 0, reinterpret_cast<LPARAM>(name));
    }
};

TEST_F(DropDownRequest, AChildAnswersForItselfAndPassesOtherNamesOn)
{
    asked().clear();
    HWND w = open(window_fixture::markedReport(2));
    ASSERT_NE(w, nullptr);
    HWND owner = CreateWindowExW(0, testWindowClass(u"VxDropDownOwner", ownerProc), u"Owner",
        WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    SetParent(w, owner);
    RFReportRecord* r = rfReportOfWindow(w);

    // Not a drop-down child: nothing is answered and nothing passed on.
    EXPECT_EQ(request(w, u"d_orders"), 0);
    const char16_t name[] = u"d_child";
    r->libraryObjectName = const_cast<WCHAR*>(name);
    EXPECT_EQ(request(w, u"d_orders"), 0);
    EXPECT_EQ(asked(), u"");

    r->reportFlags |= RF_REPORT_CHILD;
    EXPECT_EQ(request(w, u"D_Child"), 1) << "its own name, in any case";
    EXPECT_EQ(request(w, u"d_orders"), 77);
    EXPECT_EQ(request(w, u"d_other"), 0);
    EXPECT_EQ(request(w, nullptr), 0);
    EXPECT_EQ(asked(), u"d_orders;d_other;") << "only other names reach the owner";

    // Without a name the child answers nothing.
    r->libraryObjectName = nullptr;
    EXPECT_EQ(request(w, u"d_orders"), 0);
    EXPECT_EQ(asked(), u"d_orders;d_other;");

    SetParent(w, parent);
    DestroyWindow(owner);
}

}  // namespace
