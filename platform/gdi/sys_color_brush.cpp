// The brushes of the system colours: one shared solid brush per COLOR_*
// index in the window manager's colour scheme, never deleted.

#include <mutex>

#include "platform/base/error_codes.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_object.h"

HBRUSH GetSysColorBrush(int index)
{
    constexpr int kColors = COLOR_MENUBAR + 1;
    static std::mutex lock;
    static HBRUSH brushes[kColors] = {};
    if (index < 0 || index >= kColors) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard guard(lock);
    if (!brushes[index]) {
        auto b = std::make_unique<vx::gdi::Brush>();
        b->color = GetSysColor(index);
        b->stock = true;
        brushes[index] = static_cast<HBRUSH>(vx::gdi::addObject(std::move(b)));
    }
    return brushes[index];
}
