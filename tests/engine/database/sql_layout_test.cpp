// Long SQL laid out in lines of 120 characters, measured in a window's font.

#include <string>

#include <gtest/gtest.h>

#include "engine/database/sql_layout.h"
#include "platform/gdi/gdi.h"
#include "recording_driver.h"

namespace {

// Puts text straight into the current line without a terminator and moves column on, since that is
// where dbiLayoutBreak ends the line. The text has to fit in what is left of the 120 characters.
void write(DBISqlLayout* layout, const std::u16string& text)
{
    text.copy(layout->lineText(layout->line) + layout->column, text.size());
    layout->column += static_cast<int32_t>(text.size());
}

// Expected widths are measured on the spot in the screen's font, so the test holds no pixel
// counts.
int32_t measure(const std::u16string& text)
{
    HDC dc = GetDC(nullptr);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

}  // namespace

TEST(SqlLayout, LinesAreMeasuredFilledAndFollowedByAnIndent)
{
    RecordingDriver driver;
    DBITransaction* block = driver.block();
    DBISqlLayout* layout = nullptr;
    dbiLayoutBegin(block, 2, nullptr, 5, &layout);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->value, 5);
    EXPECT_EQ(layout->semicolonWidth, measure(u";"));
    EXPECT_GT(layout->semicolonWidth, 0);

    write(layout, u"SELECT a, b");
    dbiLayoutBreak(block, 0, layout);
    const std::u16string first = layout->lineText(0);
    // The 11 characters written are filled up with 109 blanks to 120.
    EXPECT_EQ(first, u"SELECT a, b" + std::u16string(109, u' '));
    // The width is that of the text before the blanks were added.
    EXPECT_EQ(layout->widths[0], measure(u"SELECT a, b"));
    EXPECT_EQ(layout->line, 1);
    // The new line starts after seven blanks, the length of "SELECT ".
    EXPECT_EQ(layout->column, 7);

    // While a request measures, the line is only ended.
    write(layout, u"FROM t");
    block->measuring = 1;
    dbiLayoutBreak(block, 0, layout);
    EXPECT_EQ(std::u16string(layout->lineText(1)), u"       FROM t");
    // No width is recorded while measuring, so it is still 0.
    EXPECT_EQ(layout->widths[1], 0);
    block->measuring = 0;

    // The last line of the layout takes no next line, even when asked to.
    dbiLayoutBreak(block, 0, layout);
    EXPECT_EQ(layout->line, 1);
    EXPECT_EQ(std::u16string(layout->lineText(1)).size(), 120u);
    // The earlier break left line and column in place, so this one can still fill and measure the
    // line, its indent included.
    EXPECT_EQ(layout->widths[1], measure(u"       FROM t"));
    dbiLayoutEnd(block, layout);
}

TEST(SqlLayout, NoLayoutWithoutLines)
{
    RecordingDriver driver;
    // Starting from a pointer that is not null shows that dbiLayoutBegin sets it to null itself.
    DBISqlLayout* layout = reinterpret_cast<DBISqlLayout*>(1);
    dbiLayoutBegin(driver.block(), 0, nullptr, 0, &layout);
    EXPECT_EQ(layout, nullptr);
    dbiLayoutEnd(driver.block(), nullptr);
}
