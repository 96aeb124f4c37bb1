/*
 * Tests shFitPathToWindow, which shortens a path in place until it fits a window's width in that
 * window's font. The fixture makes a hidden static control whose width is a chosen number of
 * average characters, so the expected strings can be worked out by counting. The fit helper builds
 * a window, shortens a copy of the text and destroys the window again, while the last test keeps
 * its window for TearDown.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/window/controls.h"
#include "runtime/os/paths/fit_path.h"

namespace {

class FitPathTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The window goes before the font it was told to draw with.
        if (window)
            DestroyWindow(window);
        if (font)
            DeleteObject(font);
    }
    // A static control just wide enough for `chars` characters of the
    // text's average width in the font.
    HWND windowFor(const std::u16string& text, int chars)
    {
        window = CreateWindowExW(
            0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 20, nullptr, nullptr, nullptr, nullptr);
        if (font)
            SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
        HDC dc = GetDC(window);
        HGDIOBJ old =
            SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        // Whole pixels, rounded down; the text must not be empty, or this divides by zero.
        const LONG average = extent.cx / static_cast<LONG>(text.size());
        SetWindowPos(window, nullptr, 0, 0, average * chars, 20, SWP_NOMOVE | SWP_NOZORDER);
        return window;
    }
    std::u16string fit(std::u16string text, int chars)
    {
        HWND w = windowFor(text, chars);
        shFitPathToWindow(w, text.data());
        DestroyWindow(w);
        window = nullptr;
        // The text was cut in place, so its size is still the old one; c_str() ends the result at
        // the new terminator.
        return text.c_str();
    }

    HWND window = nullptr;
    HFONT font = nullptr;
};

}  // namespace

TEST_F(FitPathTest, PathsKeepWholeComponentsAtBothEnds)
{
    const std::u16string path = u"/home/user/reports/2024/file.txt";  // 32 characters
    // The limit is the width in characters less three for the dots, and counts only what is kept:
    // at 29 the limit is 26, and "/home/user/.../2024/file.txt" keeps 25.
    struct Case {
        int chars;
        std::u16string expected;
    } cases[] = {
        {32, path},                             // fits
        {23, u"/home/.../file.txt"},            // limit 20
        {29, u"/home/user/.../2024/file.txt"},  // limit 26
        {14, u"/.../file.txt"},                 // limit 11
        {8, u"/h...xt"},  // not one component at each end: plain form, limit 5
    };
    for (const Case& c : cases)
        EXPECT_EQ(fit(path, c.chars), c.expected) << c.chars;
    EXPECT_EQ(fit(u"C:\\Reports\\2024\\March\\file.txt", 21), u"C:\\...\\file.txt")
        << "backslashes separate as well";
}

TEST_F(FitPathTest, PlainTextKeepsBothEnds)
{
    // The plain form gives each end half the limit, rounded down: 10 gives five and five, while 1
    // in the next check gives none, leaving just the dots.
    EXPECT_EQ(fit(u"abcdefghijklmnopqrstuvwxyz", 13), u"abcde...vwxyz");  // limit 10
    EXPECT_EQ(fit(u"one/two", 4), u"...");  // one separator: plain form, limit 1
    EXPECT_EQ(fit(u"short", 40), u"short");
}

TEST_F(FitPathTest, MeasuresInTheWindowsFont)
{
    const std::u16string path = u"/home/user/reports/2024/file.txt";
    font = CreateFontW(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
    EXPECT_EQ(fit(path, 23), u"/home/.../file.txt");
    // The same window measured in the system font holds more of the text.
    HWND w = windowFor(path, 23);
    // A null font handle puts the control back to the system font, while its width still comes
    // from Arial.
    SendMessageW(w, WM_SETFONT, 0, 0);
    std::u16string text = path;
    shFitPathToWindow(w, text.data());
    // 18 is the length of "/home/.../file.txt", the result in Arial.
    EXPECT_GT(std::u16string(text.c_str()).size(), 18u);
}
