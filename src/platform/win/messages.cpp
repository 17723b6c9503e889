#include "platform/win/messages.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

#include "platform/clock.h"
#include "platform/win/windows.h"

namespace win {

namespace {
std::deque<MSG> queue;
bool quitPosted = false;
int quitCode = 0;

// Nothing can arrive, so a wait without end sleeps in long slices rather than spin.
constexpr int kEndlessSliceMs = 100;

void noEvents(int timeoutMs) {
    if (timeoutMs != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs < 0 ? kEndlessSliceMs : timeoutMs));
}
const EventSource defaultSource{noEvents};
const EventSource* source = &defaultSource;

bool matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
    if (hwnd && m.hwnd != hwnd) return false;
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

MSG quitMessage() {
    MSG m{};
    m.message = WM_QUIT;
    m.wParam = WPARAM(quitCode);
    m.time = platform::timeGetTime();
    return m;
}

// Finds the next message the filter takes; WM_QUIT comes only when no posted one does.
bool take(MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove) {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!matches(*it, hwnd, lo, hi)) continue;
        if (out) *out = *it;
        if (remove) queue.erase(it);
        return true;
    }
    if (quitPosted && matches(quitMessage(), nullptr, lo, hi)) {
        if (out) *out = quitMessage();
        if (remove) quitPosted = false;
        return true;
    }
    return false;
}
}  // namespace

void setEventSource(const EventSource* s) { source = s ? s : &defaultSource; }
const EventSource* eventSource() { return source; }

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT lo, UINT hi, UINT remove) {
    source->pump(0);
    return take(msg, hwnd, lo, hi, remove & PM_REMOVE) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT lo, UINT hi) {
    source->pump(0);
    while (!take(msg, hwnd, lo, hi, true)) source->pump(-1);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg->hwnd || !isWindow(msg->hwnd) || !msg->hwnd->proc) return 0;
    return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = platform::timeGetTime();
    queue.push_back(m);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    quitPosted = true;
    quitCode = exitCode;
}

BOOL WaitMessage() {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
    return TRUE;
}

DWORD MsgWaitForMultipleObjects(DWORD, const HANDLE*, BOOL, DWORD ms, DWORD) {
    const size_t before = queue.size();
    const bool quitBefore = quitPosted;
    auto arrived = [&] { return queue.size() > before || quitPosted != quitBefore; };
    if (ms == INFINITE) {
        while (!arrived()) source->pump(-1);
        return WAIT_OBJECT_0;
    }
    // One wait of the source's own: its time is the source's (a recording's passes in
    // recorded time), and an event that brought no message ends it early, which a caller
    // that waits in passes takes as the end of one.
    source->pump(ms == 0 ? 0 : int(std::min<DWORD>(ms, 0x7FFFFFFF)));
    return arrived() ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL QueueHolds(HWND hwnd, bool (*pred)(const MSG&)) {
    source->pump(0);
    for (const MSG& m : queue)
        if (matches(m, hwnd, 0, 0) && pred(m)) return TRUE;
    if (quitPosted) {
        MSG q = quitMessage();
        if (pred(q)) return TRUE;
    }
    return FALSE;
}

void resetQueue() {
    queue.clear();
    quitPosted = false;
    quitCode = 0;
}

}  // namespace win
