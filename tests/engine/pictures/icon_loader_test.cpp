// Icons and cursors decoded by the engine: the entry of the nearest size,
// the system cursor size, animated cursors left to the system, library-only
// lookups and the messages of files that cannot be used.

#include <gtest/gtest.h>

#include "engine/pictures/icon_loader.h"
#include "platform/base/utf.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/message_box.h"
#include "platform/ui/responder.h"
#include "runtime/memory/mem_context.h"

namespace {

const std::string kDir = std::string(VX_TEST_DATA_DIR) + "/pictures/";

class IconLoader : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = memContextCreate(0);
        // The log of shown messages outlives a single test, so it is emptied here for the tests to
        // count from zero.
        vx::ui::clearShownLog();
    }
    void TearDown() override { memContextDestroy(context); }
    std::u16string path(const std::string& file) { return ::utf8ToUtf16(kDir + file); }
    static SIZE sizeOf(HICON icon)
    {
        ICONINFO info{};
        GetIconInfo(icon, &info);
        BITMAP bm{};
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
        // An icon without a colour bitmap keeps its two masks stacked in hbmMask, so a mask 64
        // high means an icon 32 high.
        const SIZE size{bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
        // GetIconInfo makes new bitmaps that belong to the caller, so they are deleted here; the
        // icon itself stays with the test.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        return size;
    }
    MemContext* context = nullptr;
    const WCHAR* const noLibraries[1] = {nullptr};
};

TEST_F(IconLoader, TheNearestSizeIsTaken)
{
    struct Case {
        // The size 24 is as far from 16 as from 32, and the smaller image wins the tie. A request
        // above the largest image, 64, gets 48.
        int asked, width;
    } cases[] = {{32, 32}, {48, 48}, {24, 16}, {64, 48}};
    const std::u16string name = path("sizes.ico");
    for (const Case& c : cases) {
        HICON icon = osLoadIconOfSize(
            context, nullptr, nullptr, name.c_str(), 1, noLibraries, c.asked, c.asked, 0);
        ASSERT_NE(icon, nullptr) << c.asked;
        EXPECT_EQ(sizeOf(icon).cx, c.width) << c.asked;
        DestroyIcon(icon);
    }
    EXPECT_TRUE(vx::ui::shownLog().empty());
}

TEST_F(IconLoader, CursorsOfTheSystemSizeOnly)
{
    // The expected cursor depends on the system size, so another size stops the test here.
    ASSERT_EQ(GetSystemMetrics(SM_CXCURSOR), 32);
    const std::u16string cursorName = path("pointer.cur");
    HCURSOR cursor = osLoadCursor(context, nullptr, nullptr, cursorName.c_str(), 1, noLibraries, 0);
    ASSERT_NE(cursor, nullptr);
    ICONINFO info{};
    GetIconInfo(cursor, &info);
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 4u);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    DestroyIcon(cursor);

    // An icon file is no cursor; a file that is not there cannot be opened.
    const std::u16string icon = path("sizes.ico");
    EXPECT_EQ(osLoadCursor(context, nullptr, nullptr, icon.c_str(), 1, noLibraries, 0), nullptr);
    const std::u16string missing = path("missing.cur");
    EXPECT_EQ(osLoadCursor(context, nullptr, nullptr, missing.c_str(), 1, noLibraries, 0), nullptr);
    // Each failed load adds one message, in the order of the calls. The count is asserted first
    // because the lines below index the log.
    ASSERT_EQ(vx::ui::shownLog().size(), 2u);
    EXPECT_EQ(vx::ui::shownLog()[0].box.text, u"File '" + icon + u"' is not a valid cursor.");
    EXPECT_EQ(vx::ui::shownLog()[1].box.text, u"Cannot open cursor file '" + missing + u"'.");
    EXPECT_TRUE(vx::ui::shownLog()[1].box.style & MB_ICONWARNING);
}

TEST_F(IconLoader, LibraryOnlyLookupsReadNoFile)
{
    const std::u16string name = path("sizes.ico");
    // The final 1 restricts the lookup to libraries. The same file loads when that argument is 0,
    // so the null result shows that the file was not read.
    EXPECT_EQ(osLoadIconOfSize(context, nullptr, nullptr, name.c_str(), 1, noLibraries, 32, 32, 1),
        nullptr);
    ASSERT_EQ(vx::ui::shownLog().size(), 1u);
    EXPECT_EQ(vx::ui::shownLog()[0].box.text, u"Cannot open icon file '" + name + u"'.");
    // Without messages nothing is shown.
    EXPECT_EQ(osLoadIconOfSize(context, nullptr, nullptr, name.c_str(), 0, noLibraries, 32, 32, 1),
        nullptr);
    EXPECT_EQ(vx::ui::shownLog().size(), 1u);
}

TEST_F(IconLoader, DirectoryBytesSwap)
{
    // The fields hold their bytes in reverse order: 0x0200 becomes 0x0002, so the type reads 2,
    // the value for cursors.
    OsIconDir dir{0x0100, 0x0200, 0x0300};
    osSwapIconDir(&dir);
    EXPECT_EQ(dir.type, 2);
    // The first four fields are single bytes and have nothing to swap. The others turn from 0x2000
    // into 0x0020 = 32 and from 0x16000000 into 0x16 = 22, which is where the image starts after a
    // 6-byte directory and one 16-byte entry.
    OsIconDirEntry entry{16, 16, 0, 0, 0x0100, 0x2000, 0x78563412, 0x16000000};
    osSwapCursorDirEntry(&entry);
    EXPECT_EQ(entry.planes, 1);
    EXPECT_EQ(entry.bitCount, 32);
    EXPECT_EQ(entry.bytesInRes, 0x12345678u);
    EXPECT_EQ(entry.imageOffset, 22u);
}

}  // namespace
