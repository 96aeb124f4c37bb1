/*
 * Keeps the timers of all threads in one list under the table lock and turns due ones into
 * WM_TIMER messages when a queue asks. Time moves only in advanceClock, which then wakes the
 * waiting threads so they can look again. SetTimer adds or replaces an entry, takeDueTimer reports
 * it to the thread that created it, and KillTimer or dropTimers removes it.
 */
#include "platform/window/timer.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/window/input.h"
#include "platform/window/window_manager.h"

namespace vx::window {
namespace {

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT interval;
    DWORD due;
    TIMERPROC proc;
    DWORD thread;
};

std::vector<Timer>& timers()
{
    static std::vector<Timer> list;
    return list;
}

std::atomic<DWORD> g_now{0};
UINT_PTR g_nextThreadTimer = 0x7FF0;

// The signed difference survives the clock's wrap: due 0xFFFFFFF0 at time 0x10 gives 32, so it is
// due, where a plain comparison would say no. It holds while the two are less than 2^31 ms apart.
bool isDue(const Timer& t, DWORD at) { return static_cast<int32_t>(at - t.due) >= 0; }

}  // namespace

DWORD clockNow() { return g_now.load(); }

void advanceClock(DWORD milliseconds)
{
    g_now += milliseconds;
    wakeWaiters();
}

bool takeDueTimer(DWORD thread, HWND filter, bool remove, MSG* out)
{
    std::lock_guard guard(tableLock());
    DWORD at = clockNow();
    for (Timer& t : timers()) {
        if (t.thread != thread || !isDue(t, at))
            continue;
        // A filter window also lets through the timers of its children.
        if (filter && t.hwnd != filter && !IsChild(filter, t.hwnd))
            continue;
        POINT pt{};
        GetCursorPos(&pt);
        *out = MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), at, pt};
        // Counts from now and not from the old due time, so missed ticks merge: interval 100, due
        // at 100 and taken at 350 gives one message and the next at 450. A mere peek leaves the
        // timer due.
        if (remove)
            t.due = at + t.interval;
        return true;
    }
    return false;
}

void dropTimers(HWND hwnd)
{
    std::lock_guard guard(tableLock());
    auto& list = timers();
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
        list.end());
}

}  // namespace vx::window

using namespace vx::window;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (hwnd && !findOrFail(hwnd))
        return 0;
    elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    std::lock_guard guard(tableLock());
    auto& list = timers();
    if (!hwnd) {
        // A thread timer keeps a number it already has; otherwise it gets a new one.
        auto used = [&](UINT_PTR v) {
            return std::any_of(
                list.begin(), list.end(), [&](const Timer& t) { return !t.hwnd && t.id == v; });
        };
        // An id the caller made up is replaced, so the caller must keep the returned number for
        // KillTimer.
        if (!id || !used(id)) {
            do
                id = ++g_nextThreadTimer;
            while (used(id) || !id);
        }
    }
    for (Timer& t : list)
        if (t.hwnd == hwnd && t.id == id) {
            // Restarts the timer with its new interval but keeps its thread, so a call from
            // another thread does not redirect its messages.
            t = Timer{hwnd, id, elapse, clockNow() + elapse, proc, t.thread};
            return id;
        }
    list.push_back(Timer{hwnd, id, elapse, clockNow() + elapse, proc, currentQueueThread()});
    return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    std::lock_guard guard(tableLock());
    auto& list = timers();
    auto it = std::find_if(
        list.begin(), list.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == list.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    list.erase(it);
    return TRUE;
}
