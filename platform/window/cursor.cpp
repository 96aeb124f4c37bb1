#include "platform/window/cursor.h"

#include <iterator>

#include "platform/gdi/gdi.h"

namespace {

constexpr uint16_t kSystemCursors[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643, 32644,
    32645, 32646, 32648, 32649, 32650, 32651};

// One distinct address for each system cursor serves as its handle.
char g_handles[std::size(kSystemCursors)];

HCURSOR g_current = nullptr;
int g_showCount = 0;

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    // A module's cursor comes from its resources, as every image does.
    if (instance)
        return static_cast<HCURSOR>(LoadImageW(instance, name, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
    if (IS_INTRESOURCE(name)) {
        auto id = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
        for (size_t i = 0; i < std::size(kSystemCursors); ++i)
            if (kSystemCursors[i] == id)
                return reinterpret_cast<HCURSOR>(&g_handles[i]);
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = g_current;
    g_current = cursor;
    return old;
}

HCURSOR GetCursor() { return g_current; }

int ShowCursor(BOOL show)
{
    g_showCount += show ? 1 : -1;
    return g_showCount;
}
