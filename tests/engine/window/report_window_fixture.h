#pragma once
// Report windows on the window manager's real message queue: reports
// compiled from source, shown in a child window of the report class under
// a host window that records the events the report sends and answers them.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/api/engine_registration.h"
#include "engine/api/handle_functions.h"
#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/window/report_window.h"
#include "platform/base/utf.h"
#include "platform/gdi/gdi.h"
#include "platform/window/paint.h"
#include "tests/support/test_window_class.h"

namespace window_fixture {

// What the host window saw and how it answers.
struct Host {
    std::vector<int32_t> events;
    std::function<int32_t(int32_t code, HWND from)> answer;
};

inline Host& host()
{
    static Host h;
    return h;
}

inline LRESULT CALLBACK hostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND && lParam) {
        const auto code = static_cast<int32_t>(HIWORD(wParam));
        auto from = reinterpret_cast<HWND>(lParam);
        host().events.push_back(code);
        if (host().answer) {
            const int32_t action = host().answer(code, from);
            if (action && IsWindow(from))
                rfSetActionCode(from, action, nullptr);
        }
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class ReportWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rfRegisterDefinitionClasses();
        host() = Host{};
        parent = CreateWindowExW(0, testWindowClass(u"VxReportHost", hostProc), u"Host",
            WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        host() = Host{};
        if (IsWindow(parent))
            DestroyWindow(parent);
        for (RFReportRecord* r : loose_)
            rfDestroyReport(r);
    }

    RFReportRecord* compile(const std::u16string& source)
    {
        WCHAR error[256] = {};
        RFReportRecord* r = rfCompile(source.c_str(), error, nullptr, RF_COMPILE_TRUSTED);
        EXPECT_NE(r, nullptr) << utf16ToUtf8(std::u16string_view(error));
        return r;
    }
    // A report window of the source (the window takes the report with it).
    HWND open(const std::u16string& source, DWORD style = WS_VSCROLL | WS_HSCROLL, int width = 300,
        int height = 200)
    {
        RFReportRecord* r = compile(source);
        if (!r)
            return nullptr;
        HWND w = rfCreateWindow(nullptr, nullptr, WS_CHILD | WS_VISIBLE | style, 0, 0, width,
            height, parent, reinterpret_cast<HMENU>(1), nullptr, r);
        EXPECT_NE(w, nullptr);
        if (!w)
            loose_.push_back(r);
        pump();
        return w;
    }
    static void pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    static COLORREF at(HWND w, int x, int y)
    {
        HDC dc = GetDC(w);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(w, dc);
        return c;
    }
    // The first y of each run of the colour down column x of the window.
    static std::vector<int> runsOf(HWND w, int x, COLORREF c, int height)
    {
        std::vector<int> starts;
        HDC dc = GetDC(w);
        for (int y = 0; y < height; ++y)
            if (GetPixel(dc, x, y) == c && (y == 0 || GetPixel(dc, x, y - 1) != c))
                starts.push_back(y);
        ReleaseDC(w, dc);
        return starts;
    }

    HWND parent = nullptr;

private:
    std::vector<RFReportRecord*> loose_;
};

// A report of `count` rows of 20 pixels under a 40-pixel header, each row
// showing a red marker and the header a blue one.
// The answer to a Describe of the window's report ("" for none).
inline std::u16string describeWindow(HWND w, const char16_t* request)
{
    WCHAR* answer = rfDescribeWindow(w, request);
    std::u16string text = answer ? answer : u"";
    rfFreeReportText(w, answer);
    return text;
}

inline std::u16string markedReport(
    int32_t count, const std::u16string& more = u"", const std::u16string& settings = u"")
{
    std::u16string data;
    for (int32_t i = 0; i < count; ++i) {
        const std::string v = std::to_string(i) + ",";
        data += std::u16string(v.begin(), v.end());
    }
    return u"release 11;\r\nreportflow(units=1 processing=0 " + settings +
        u")\r\nheader(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
        u"table(column=(type=number name=n dbname=\"n\"))\r\n"
        u"rectangle(band=header x=\"0\" y=\"0\" width=\"50\" height=\"40\" brush.hatch=\"6\" "
        u"brush.color=\"16711680\" pen.style=\"5\" pen.width=\"1\" pen.color=\"0\")\r\n"
        u"rectangle(band=detail x=\"0\" y=\"5\" width=\"50\" height=\"10\" brush.hatch=\"6\" "
        u"brush.color=\"255\" pen.style=\"5\" pen.width=\"1\" pen.color=\"0\")\r\n" +
        more + u"data(" + data + u")\r\n";
}

}  // namespace window_fixture
