/*
 * Builds, fills and frees a table of fixed-length text lines together with the device context that
 * measures them. A layout is begun once, broken at each line end and ended once; between breaks
 * the writer moves `column` itself. The same block must be passed throughout, because its memory
 * context owns the three allocations.
 */
#include "engine/database/sql_layout.h"

#include <algorithm>
#include <cstring>

#include "engine/database/transaction.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "runtime/memory/mem_context.h"

namespace {

void* allocate(DBITransaction* block, size_t size)
{
    void* p = memAlloc(block->context, size, block->subPool);
    if (p)
        std::memset(p, 0, size);
    return p;
}

// Accepts a half-built layout, as left when one of the two tables could not be allocated.
void freeLayout(DBITransaction* block, DBISqlLayout* layout)
{
    if (layout->text)
        memFree(block->context, layout->text);
    if (layout->widths)
        memFree(block->context, layout->widths);
    memFree(block->context, layout);
}

}  // namespace

void dbiLayoutBegin(
    DBITransaction* block, int32_t lineCount, HWND window, int32_t value, DBISqlLayout** out)
{
    *out = nullptr;
    // A count that the line table could not hold is refused with the empty ones.
    if (!block || lineCount < 1 || lineCount > 1 << 20)
        return;
    auto* layout = static_cast<DBISqlLayout*>(allocate(block, sizeof(DBISqlLayout)));
    if (!layout)
        return;
    const size_t count = static_cast<size_t>(lineCount);
    // Each line has 121 places, so 3 lines take 363 characters.
    layout->text = static_cast<char16_t*>(
        allocate(block, count * (DBISqlLayout::kLineLength + 1) * sizeof(char16_t)));
    layout->widths = static_cast<int32_t*>(allocate(block, count * sizeof(int32_t)));
    if (!layout->text || !layout->widths) {
        freeLayout(block, layout);
        return;
    }
    layout->window = window;
    // Taken after the last allocation, so the failure path above has no device context to release.
    layout->dc = GetDC(window);
    layout->value = value;
    layout->lineCount = lineCount;
    SIZE size{};
    if (layout->dc && GetTextExtentPoint32W(layout->dc, u";", 1, &size))
        layout->semicolonWidth = size.cx;
    *out = layout;
}

void dbiLayoutBreak(DBITransaction* block, int32_t lastLine, DBISqlLayout* layout)
{
    if (!block || !layout)
        return;
    const int32_t column = std::clamp(layout->column, 0, DBISqlLayout::kLineLength);
    char16_t* line = layout->lineText(layout->line);
    line[column] = 0;
    // Line and column stay where they are while measuring.
    if (block->measuring)
        return;
    SIZE size{};
    // Measured before the blanks are filled in, so the width covers the written characters alone.
    if (layout->dc && GetTextExtentPoint32W(layout->dc, line, column, &size))
        layout->widths[layout->line] = size.cx;
    std::fill(line + column, line + DBISqlLayout::kLineLength, u' ');
    line[DBISqlLayout::kLineLength] = 0;
    layout->column = DBISqlLayout::kLineLength;
    if (lastLine || layout->line + 1 >= layout->lineCount)
        return;
    ++layout->line;
    char16_t* next = layout->lineText(layout->line);
    std::fill(next, next + DBISqlLayout::kIndent, u' ');
    next[DBISqlLayout::kIndent] = 0;
    // The indent uses up part of the line: 113 of 120 characters remain.
    layout->column = DBISqlLayout::kIndent;
}

void dbiLayoutEnd(DBITransaction* block, DBISqlLayout* layout)
{
    if (!block || !layout)
        return;
    // The handle is read from the layout, so it must be released before the layout is freed.
    vx::gdi::releaseHeldDc(layout->dc);
    freeLayout(block, layout);
}
