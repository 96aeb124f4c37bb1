// The graph property pages' helpers: the page record, the preview redrawn
// and the parent told after a change, and combo boxes of the names this
// library carries.

#include <string>
#include <vector>

#include "graph/dialog_pages.h"
#include "graph/graph.h"
#include "graph/graph_module.h"
#include "graph/graph_types.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/controls.h"
#include "tests/graph/graph_fixture.h"
#include "tests/support/test_window_class.h"

namespace {

// The tests build a small window tree, a sheet with one page and the controls on it, and run the
// page helpers against it. The sheet's window procedure has no access to the fixture, so g_changed
// leads it to the changed_ vector of the running test. A successful bgrPageChanged call sends the
// sheet a message with the page's handle, and the tests compare the collected handles. The pointer
// is set before the windows are created and reset after they are destroyed.
std::vector<HWND>* g_changed = nullptr;

LRESULT CALLBACK sheetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == kBgrPageChangedMessage && g_changed)
        g_changed->push_back(reinterpret_cast<HWND>(wParam));
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class DialogPages : public OneGraph {
protected:
    void SetUp() override
    {
        OneGraph::SetUp();
        g_changed = &changed_;
        sheet_ = CreateWindowExW(0, testWindowClass(u"VxGraphSheet", sheetProc), u"", WS_POPUP, 0,
            0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        page_ = CreateWindowExW(0, testWindowClass(u"VxGraphPage", DefWindowProcW, 16), u"",
            WS_CHILD, 0, 0, 400, 300, sheet_, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // Destroying the sheet takes its child page and the page's controls along, so they need no
        // calls of their own.
        DestroyWindow(sheet_);
        g_changed = nullptr;
        OneGraph::TearDown();
    }
    HWND control(LPCWSTR cls, int id, DWORD style = 0)
    {
        // For a child window the menu argument carries the control id, by which the helpers find
        // the control on the page.
        return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 100, page_,
            reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    }
    std::vector<std::u16string> entries(HWND combo)
    {
        std::vector<std::u16string> out;
        const auto n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            // CB_GETLBTEXT is not told the size of the buffer, so names listed here must stay
            // below 64 characters.
            WCHAR text[64] = {};
            SendMessageW(
                combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            out.emplace_back(text);
        }
        return out;
    }

    HWND sheet_ = nullptr;
    HWND page_ = nullptr;
    std::vector<HWND> changed_;
};

TEST_F(DialogPages, ChangesRedrawThePreviewAndTellTheSheet)
{
    // A page without a record gives -1 from both helpers, and the sheet hears nothing.
    EXPECT_EQ(bgrPageChanged(page_, true), -1);
    EXPECT_EQ(bgrRefreshPreview(page_), -1);
    EXPECT_TRUE(changed_.empty());
    BGRPageData* record = bgrAttachPageData(page_, graph_);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(bgrPageData(page_), record);
    // The record exists, but its graph and previewId are not filled in yet, which gives -2 instead
    // of -1.
    EXPECT_EQ(bgrPageChanged(page_, true), -2);
    control(u"Static", 77);
    record->graph = graph_;
    record->previewId = 77;
    struct Case {
        bool rebuild;
        int32_t mark;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        // Reset in each round, so that the mark compared below comes from this call and not from
        // the one before.
        graph_->rebuild = 0;
        EXPECT_EQ(bgrPageChanged(page_, c.rebuild), 0);
        EXPECT_EQ(graph_->rebuild, c.mark);
    }
    // Two entries for the two successful calls: the earlier ones that returned -1 and -2 did not
    // reach the sheet.
    EXPECT_EQ(changed_, (std::vector<HWND>{page_, page_}));
    EXPECT_EQ(bgrRefreshPreview(page_), 0);
    EXPECT_EQ(bgrFreePageData(page_, graph_), 0);
    EXPECT_EQ(bgrPageData(page_), nullptr);
}

TEST_F(DialogPages, CombosListTheNamesInTheirOrder)
{
    struct Case {
        int32_t (*fill)(HWND, int);
        std::vector<std::u16string> names;
    };
    const Case cases[] = {
        {bgrFillPenStyleCombo,
            {u"(None)", u"Solid", u"Dash", u"Dot", u"Dash-Dot", u"Dash-Dot-Dot"}},
        {bgrFillAlignmentCombo, {u"Center", u"Left", u"Right"}},
        {bgrFillRotationCombo,
            {u"(None)", u"45 Degrees Left", u"90 Degrees Left", u"45 Degrees Right",
                u"90 Degrees Right"}},
        {bgrFillGraphTypeList,
            {u"Area", u"Bar", u"Column", u"Line", u"Pie", u"Scatter", u"Area 3D", u"Bar 3D",
                u"Column 3D", u"Line 3D", u"Pie 3D", u"Bar Stacked", u"Column Stacked",
                u"Bar Solid", u"Column Solid", u"Bar Stacked Solid", u"Column Stacked Solid"}},
    };
    HWND combo = control(u"COMBOBOX", 40, CBS_DROPDOWNLIST);
    // Every fill function must empty the box first. The stale entry checks this for the first one,
    // and the others find the names of the function before them.
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"stale"));
    for (const Case& c : cases) {
        EXPECT_EQ(c.fill(page_, 40), 0);
        EXPECT_EQ(entries(combo), c.names);
    }
}

TEST_F(DialogPages, PreviewsCanDrawForTheDefaultPrinter)
{
    // A printer DC goes as a memory DC does (DeleteDC).
    vx::gdi::MemoryDc printer(bgrDefaultPrinterDC());
    // The test needs a default printer on the machine; without a DC it stops here, before the
    // resolution is asked for.
    ASSERT_NE(printer, nullptr);
    EXPECT_GT(GetDeviceCaps(printer, LOGPIXELSX), 0);
}

}  // namespace
