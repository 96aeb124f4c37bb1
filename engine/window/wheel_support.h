#pragma once
// Mouse wheels of older drivers: their registered roll message turned into
// WM_MOUSEWHEEL, and whether a wheel exists, asked of the system first and
// of the driver's own window ("MouseZ", "Magellan MSWHEEL") when the system
// knows no wheel.  The lines a notch scrolls are the wheel scroller's
// (rfWheelScrollLines).

#include <cstdint>

#include "platform/window/messages.h"

// For the driver's "MSWHEEL_ROLLMSG": sends WM_MOUSEWHEEL (the key bits, the
// driver's delta in the high word, the message's point) to the focus window,
// then to its ancestors until one answers non-zero; 1.  0 for any other
// message or when the message cannot be registered.
int32_t rfWheelFromOldDriver(const MSG* message);
// 1 when a wheel is present, else 0.
int32_t rfWheelPresent();
