// Sent and posted messages: the per-thread queue, its retrieval order
// (posted messages, then WM_QUIT, then WM_PAINT, then WM_TIMER) and dispatch.

#include <condition_variable>
#include <deque>
#include <map>

#include <unistd.h>

#include "platform/kernel/thread.h"
#include "platform/window/atoms.h"
#include "platform/window/input.h"
#include "platform/window/timer.h"
#include "platform/window/window_manager.h"

namespace vx::window {
namespace {

// The waiting messages of one thread. Quit is a flag and not an entry in the list, which is how it
// comes after the posted messages.
struct Queue {
    std::deque<MSG> posted;
    bool quit = false;
    int quitCode = 0;
    // Time and cursor position of the last message taken out, for GetMessageTime and
    // GetMessagePos.
    DWORD lastTime = 0;
    POINT lastPos{};
};

// Keyed by thread id; indexing creates a missing queue. Callers hold tableLock while they use it.
std::map<DWORD, Queue>& queues()
{
    static std::map<DWORD, Queue> map;
    return map;
}

// One condition serves all queues, so a post wakes every waiting thread and each checks its own
// queue again.
std::condition_variable_any& arrival()
{
    static std::condition_variable_any cv;
    return cv;
}

Queue& ownQueue() { return queues()[currentQueueThread()]; }

bool inRange(UINT msg, UINT min, UINT max)
{
    // Two zeros mean no filter.
    return (min == 0 && max == 0) || (msg >= min && msg <= max);
}

bool forWindow(HWND target, HWND filter)
{
    if (!filter)
        return true;
    // The special filter -1 accepts only messages that have no window.
    if (filter == reinterpret_cast<HWND>(-1))
        return target == nullptr;
    // A window filter also lets through messages for its descendants.
    return target == filter || IsChild(filter, target);
}

bool post(DWORD thread, const MSG& msg)
{
    std::lock_guard guard(tableLock());
    queues()[thread].posted.push_back(msg);
    arrival().notify_all();
    return true;
}

MSG makeMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    POINT pt{};
    // The point is the cursor when the message is made, not when it is read. injectInput moves the
    // cursor before posting, so a mouse message carries its own position.
    GetCursorPos(&pt);
    return MSG{hwnd, msg, wParam, lParam, clockNow(), pt};
}

// The first window of the thread that needs painting and passes the filter.
HWND windowToPaint(DWORD thread, HWND filter)
{
    for (HWND h : allWindows()) {
        WindowPtr w = find(h);
        // Nothing is cleared here: the same window is found again until its update is validated.
        if (w && w->thread == thread && w->updatePending && IsWindowVisible(h) &&
            forWindow(h, filter))
            return h;
    }
    return nullptr;
}

bool isMouseMessage(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }

}  // namespace

// The kernel's id, kept per thread: the system call is costly, and a
// print job asks between every two controls.
DWORD currentQueueThread() { return GetCurrentThreadId(); }

void wakeWaiters()
{
    std::lock_guard guard(tableLock());
    // Waiters test their condition again and sleep on if nothing changed for them.
    arrival().notify_all();
}

void dropPosted(HWND hwnd)
{
    std::lock_guard guard(tableLock());
    for (auto& [thread, q] : queues())
        std::erase_if(q.posted, [&](const MSG& m) { return m.hwnd == hwnd; });
}

}  // namespace vx::window

using namespace vx::window;

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == HWND_BROADCAST) {
        // Handlers can create or destroy windows, so the loop runs over a copy and checks that
        // each one still exists.
        for (HWND h : std::vector<HWND>(topLevel()))
            if (find(h))
                SendMessageW(h, msg, wParam, lParam);
        return 0;
    }
    // The reference keeps the record alive while the handler runs, even when
    // it destroys the window.
    WindowPtr w = findOrFail(hwnd);
    if (!w || !w->proc)
        return 0;
    // The handler runs at once on the calling thread, whichever thread the window belongs to.
    return w->proc(hwnd, msg, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == HWND_BROADCAST) {
        for (HWND h : std::vector<HWND>(topLevel()))
            PostMessageW(h, msg, wParam, lParam);
        return TRUE;
    }
    // Without a window the message goes to the caller's own queue; otherwise it goes to the thread
    // of the window.
    if (!hwnd)
        return post(currentQueueThread(), makeMessage(nullptr, msg, wParam, lParam));
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return FALSE;
    return post(w->thread, makeMessage(hwnd, msg, wParam, lParam));
}

BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard guard(tableLock());
        // The caller's own thread is accepted even before it has a queue; another thread must
        // already have one.
        if (threadId != currentQueueThread() && !queues().count(threadId)) {
            SetLastError(ERROR_INVALID_THREAD_ID);
            return FALSE;
        }
    }
    return post(threadId, makeMessage(nullptr, msg, wParam, lParam));
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!msg)
        return FALSE;
    bool remove = (removeFlags & PM_REMOVE) != 0;
    DWORD thread = currentQueueThread();
    bool found = false;
    {
        std::lock_guard guard(tableLock());
        Queue& q = ownQueue();
        // Takes the oldest message that passes the filter, which need not be the front one;
        // skipped messages keep their place. Erasing ends the use of the iterator, so the loop
        // stops right after.
        for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
            if (inRange(it->message, filterMin, filterMax) && forWindow(it->hwnd, hwnd)) {
                *msg = *it;
                if (remove)
                    q.posted.erase(it);
                found = true;
                break;
            }
        }
        // Quit is reported only when no posted message matched, and a peek without removal leaves
        // it set.
        if (!found && q.quit && inRange(WM_QUIT, filterMin, filterMax)) {
            *msg = makeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
            if (remove)
                q.quit = false;
            found = true;
        }
    }
    if (!found && inRange(WM_PAINT, filterMin, filterMax)) {
        // WM_PAINT is made up from the window's pending update and never stored, so PM_REMOVE does
        // not use it up. Painting must validate the window, or the next call returns the same
        // message.
        if (HWND h = windowToPaint(thread, hwnd)) {
            *msg = makeMessage(h, WM_PAINT, 0, 0);
            found = true;
        }
    }
    if (!found && inRange(WM_TIMER, filterMin, filterMax))
        found = takeDueTimer(thread, hwnd, remove, msg);
    if (!found)
        return FALSE;
    // A mere peek does not change what GetMessageTime and GetMessagePos report.
    if (remove) {
        std::lock_guard guard(tableLock());
        Queue& q = ownQueue();
        q.lastTime = msg->time;
        q.lastPos = msg->pt;
    }
    // Sent after the lock is released, because the handler runs window code, and before the caller
    // gets to dispatch the mouse message.
    if (remove && isMouseMessage(msg->message) && msg->hwnd)
        SendMessageW(msg->hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg->hwnd),
            MAKELPARAM(static_cast<WORD>(HTCLIENT), static_cast<WORD>(msg->message)));
    return TRUE;
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    // The error value -1 is neither TRUE nor FALSE, so a loop that tests only for nonzero takes it
    // for a message.
    if (!msg || (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !findOrFail(hwnd)))
        return -1;
    for (;;) {
        if (PeekMessageW(msg, hwnd, filterMin, filterMax, PM_REMOVE))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        std::unique_lock lock(tableLock());
        DWORD seen = clockNow();
        // The count is compared with its old value instead of zero: messages that the filter
        // rejects stay queued and would otherwise end every wait at once.
        size_t waiting = ownQueue().posted.size();
        arrival().wait(lock, [&] {
            // A change of the clock also ends the wait, so that timers are looked at again.
            return clockNow() != seen || ownQueue().posted.size() != waiting || ownQueue().quit;
        });
    }
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    // Uses the key state at the time of this call, not the one when the key message was posted.
    WCHAR ch = vx::window::characterOfKey(static_cast<int>(msg->wParam));
    if (ch) {
        std::lock_guard guard(tableLock());
        MSG m = *msg;
        m.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
        m.wParam = ch;
        WindowPtr w = find(msg->hwnd);
        // The character goes to the front, so it is read before what is already waiting: if the
        // key's WM_KEYUP is queued, WM_CHAR still comes first.
        queues()[w ? w->thread : currentQueueThread()].posted.push_front(m);
    }
    // Also the answer for a key that gives no character, such as an arrow key.
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg)
        return 0;
    // A timer with a callback calls it directly and bypasses the window procedure, so it works
    // without a window.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, clockNow());
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode)
{
    std::lock_guard guard(tableLock());
    Queue& q = ownQueue();
    // Several calls before the quit is read merge into one, with the last exit code.
    q.quit = true;
    q.quitCode = exitCode;
    arrival().notify_all();
}

UINT RegisterWindowMessageW(LPCWSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return registerName(name);
}

LONG GetMessageTime()
{
    std::lock_guard guard(tableLock());
    return static_cast<LONG>(ownQueue().lastTime);
}

DWORD GetMessagePos()
{
    std::lock_guard guard(tableLock());
    POINT p = ownQueue().lastPos;
    // Each coordinate keeps 16 bits: -5 is stored as 0xFFFB and has to be read back as a signed
    // value.
    return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}
