// The graph module: its exported child-window enabler, the names of the
// dialogs' setting codes, the check message of an invalid entry, quoting,
// and help through the system-services library, which is looked for only
// beside the module.

#include <string>

#include "graph/draw_caches.h"
#include "graph/graph_module.h"
#include "platform/display/system_metrics.h"
#include "platform/ui/responder.h"
#include "runtime/loaders/loader_directory.h"
#include "tests/support/test_window_class.h"

namespace {

// Exercises the helpers that the graph dialogs share: enabling child controls, translating between
// setting codes and names, escaping quotes, reporting a bad entry, centring a window and opening
// help. Each test gets a fresh hidden popup as the dialog and adds controls to it where needed.
// Message boxes are read back from a log that set-up empties, so a test can expect its own box at
// index 0. Tests that read the log first assert that it holds exactly one entry.
class GraphModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        bgrInit(nullptr);
        vx::ui::clearShownLog();
        parent_ = CreateWindowExW(0, testWindowClass(u"VxGraphDialog"), u"Graph", WS_POPUP, 0, 0,
            300, 200, nullptr, nullptr, nullptr, nullptr);
    }
    // Destroying the parent also destroys its child windows, so tests need not clean up the
    // controls they make.
    void TearDown() override { DestroyWindow(parent_); }
    // For a WS_CHILD window the menu argument carries the control id. The cast through intptr_t
    // widens the int to pointer size first.
    HWND child(LPCWSTR cls, int id, LPCWSTR text = u"")
    {
        return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent_,
            reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    }
    HWND parent_ = nullptr;
};

TEST_F(GraphModule, EnablerLeavesStaticsAlone)
{
    HWND label = child(u"STATIC", 1);
    HWND edit = child(u"Edit", 2);
    HWND button = child(u"Button", 3);
    // The last argument reaches the callback as its flag: 0 disables and 1 enables.
    EXPECT_TRUE(EnumChildWindows(parent_, BGR_EnableChildWindowProc, 0));
    EXPECT_TRUE(IsWindowEnabled(label));
    EXPECT_FALSE(IsWindowEnabled(edit));
    EXPECT_FALSE(IsWindowEnabled(button));
    // Disabling the label by hand shows that statics are skipped in both directions: the enabling
    // call must leave it disabled.
    EnableWindow(label, FALSE);
    // The callback answers TRUE even for a control it skips, because FALSE would end
    // EnumChildWindows before the remaining children.
    EXPECT_EQ(BGR_EnableChildWindowProc(label, 1), TRUE);
    EXPECT_FALSE(IsWindowEnabled(label));
    EXPECT_EQ(BGR_EnableChildWindowProc(edit, 1), TRUE);
    EXPECT_TRUE(IsWindowEnabled(edit));
}

TEST_F(GraphModule, CodesAndTheirNames)
{
    struct Rotation {
        int32_t escapement;
        const char16_t* name;
    };
    // Angles are in tenths of a degree, and whole turns of 3600 drop out: -900 counts as 2700 and
    // 7200 as 0. Names cover ranges rather than exact angles, so 1 and 450 share one.
    for (const Rotation& r :
        {Rotation{0, u"(None)"}, Rotation{450, u"45 Degrees Left"}, Rotation{1, u"45 Degrees Left"},
            Rotation{1800, u"90 Degrees Left"}, Rotation{-900, u"90 Degrees Right"},
            Rotation{3150, u"45 Degrees Right"}, Rotation{7200, u"(None)"}}) {
        SCOPED_TRACE(r.escapement);
        ASSERT_NE(bgrRotationName(r.escapement), nullptr);
        EXPECT_EQ(std::u16string(bgrRotationName(r.escapement)), r.name);
    }
    struct Code {
        const char16_t* name;
        int32_t rotation, alignment, penStyle;
    };
    // Every name goes through all three lookups, which also fixes the answers for an unknown name:
    // -1 for a rotation and 99 for an alignment or pen style. Matching is case-sensitive, so
    // "center" is unknown while "Center" gives 1. "(None)" is both rotation 0 and pen style 5.
    for (const Code& c :
        {Code{u"45 Degrees Right", 3150, 99, 99}, Code{u"90 Degrees Right", 2700, 99, 99},
            Code{u"Center", -1, 1, 99}, Code{u"center", -1, 99, 99}, Code{u"Dash-Dot", -1, 99, 3},
            Code{u"(None)", 0, 99, 5}}) {
        // Copies the UTF-16 units one by one into chars, which works because these names are plain
        // ASCII.
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        EXPECT_EQ(bgrRotationCode(c.name), c.rotation);
        EXPECT_EQ(bgrAlignmentCode(c.name), c.alignment);
        EXPECT_EQ(bgrPenStyleFromName(c.name), c.penStyle);
    }
    // Codes beyond the last name give a null pointer, so a caller must test the result before
    // using it as text.
    EXPECT_EQ(bgrPenStyleName(6), nullptr);
    EXPECT_EQ(bgrAlignmentName(3), nullptr);
    struct Type {
        int32_t type;
        int32_t result;
        const char16_t* word;
        int32_t index;
    };
    // In the accepted rows the list index is the type minus one. Refused types give -1, an empty
    // word and index 5.
    for (const Type& t :
        {Type{1, 0, u"char(255)", 0}, Type{3, 0, u"datetime", 2}, Type{4, 0, u"date", 3},
            Type{5, 0, u"time", 4}, Type{6, -1, u"", 5}, Type{0, -1, u"", 5}}) {
        SCOPED_TRACE(t.type);
        WCHAR word[16] = {};
        EXPECT_EQ(bgrDataTypeName(t.type, word, 16), t.result);
        EXPECT_EQ(std::u16string(word), t.word);
        EXPECT_EQ(bgrDataTypeIndex(t.type), t.index);
    }
    // The way back from index to type: 4 gives type 5, and the index 5 used for unknown types
    // gives 0.
    EXPECT_EQ(bgrDataTypeOfIndex(4), 5);
    EXPECT_EQ(bgrDataTypeOfIndex(5), 0);
}

TEST_F(GraphModule, QuotesAreEscapedWithinTheOutput)
{
    struct Case {
        const char16_t* text;
        int32_t size;
        int32_t result;
        std::u16string out;
    };
    // The size counts the terminator. The text a"b becomes a~"b, four characters, so it needs size
    // 5. At size 4 the last letter is dropped, and at size 2 only the a remains, because a tilde
    // is not written without its quote. Truncation answers -3.
    const Case cases[] = {
        {u"a\"b", 4, -3, u"a~\""},
        {u"a\"b", 5, 0, u"a~\"b"},
        {u"a\"b", 2, -3, u"a"},
        {u"\"", 2, -3, u""},
        {u"plain", 6, 0, u"plain"},
        {u"plain", 0, -2, u"?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The preset question mark shows whether the buffer was touched: with size 0 the call
        // answers -2 and must leave it alone.
        WCHAR out[16] = {u'?', 0};
        EXPECT_EQ(bgrEscapeQuotes(c.text, out, c.size), c.result);
        EXPECT_EQ(std::u16string(out), c.out);
    }
    WCHAR out[4];
    // A null text and a null output both answer -1, which differs from the codes for a short
    // buffer.
    EXPECT_EQ(bgrEscapeQuotes(nullptr, out, 4), -1);
    EXPECT_EQ(bgrEscapeQuotes(u"x", nullptr, 4), -1);
}

TEST_F(GraphModule, InvalidEntriesAreNamedInTheCheckMessage)
{
    HWND field = child(u"Edit", 1500, u"12x");
    ASSERT_NE(field, nullptr);
    // The message quotes what the control holds at that moment, so only the parent and the control
    // id are passed.
    EXPECT_EQ(bgrEntryNotValid(parent_, 1500), 0);
    ASSERT_EQ(vx::ui::shownLog().size(), 1u);
    EXPECT_EQ(vx::ui::shownLog()[0].box.text, u"Entry '12x' not valid!");
    EXPECT_EQ(vx::ui::shownLog()[0].box.caption, u"Graph");
    WCHAR hint[8];
    EXPECT_EQ(bgrEntryHint(1500, hint, 8), 1);
    EXPECT_EQ(bgrEntryHint(1527, hint, 0), -1);
}

TEST_F(GraphModule, WindowsAreCentredOnTheScreenKeepingTheirSize)
{
    // Starts from an off-centre place, so a call that moved nothing would fail. SWP_NOZORDER makes
    // the null insert-after handle irrelevant.
    SetWindowPos(parent_, nullptr, 3, 4, 300, 200, SWP_NOZORDER);
    bgrCenterWindow(parent_);
    RECT r = {};
    GetWindowRect(parent_, &r);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 300) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 200) / 2);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 200);
}

TEST_F(GraphModule, HelpLooksForTheLibraryOnlyBesideTheModule)
{
    // A directory without the library: the search path is never tried.
    ASSERT_TRUE(shSetLoaderDirectory(u"/nonexistent-graph-help"));
    // The first slot of the owner block holds the dialog's window handle.
    const intptr_t owner[2] = {reinterpret_cast<intptr_t>(parent_), 7};
    EXPECT_EQ(bgrDialogHelp(owner, 1234), 0);
    // The loader directory outlives this test, so it is reset before the first assertion that
    // could leave the test early.
    shSetLoaderDirectory(nullptr);
    ASSERT_EQ(vx::ui::shownLog().size(), 1u);
    EXPECT_EQ(vx::ui::shownLog()[0].box.text, u"Error loading VXSYS.DLL");
    EXPECT_EQ(vx::ui::shownLog()[0].box.caption, u"Library Load");
}

}  // namespace
