#pragma once
// Timers on the window clock.  The clock stands still until the host or a
// test advances it; a timer that has come due is delivered as WM_TIMER when
// its thread next takes a message from the queue (one message however many
// intervals have passed).

#include "platform/window/messages.h"

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

inline constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
inline constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// Starts or restarts the timer (window, id); without a window the id is
// chosen and returned.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

namespace vx::window {

// Milliseconds on the window clock.
DWORD clockNow();
// Moves the clock on; timers that come due wait in their queues as WM_TIMER.
void advanceClock(DWORD milliseconds);
// The first due timer of the thread that passes the filter, as a message;
// taking it out restarts its interval.
bool takeDueTimer(DWORD thread, HWND filter, bool remove, MSG* out);
// Wakes threads waiting in GetMessageW.
void wakeWaiters();

}  // namespace vx::window
