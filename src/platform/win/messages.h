#pragma once
// The message queue of the program's one thread, with the rules of Windows: posted
// messages in order, WM_QUIT after them, a window filter that lets WM_QUIT through.
// Platform events (SDL, or a test's script) enter through the event source.
#include "platform/win/types.h"

namespace win {

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);  // 0 for WM_QUIT
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL WaitMessage();  // until a message arrives that was not there before

// The message wait with a timeout, as Windows has it; only the message queue is waited on
// (count 0, no handles). Returns WAIT_OBJECT_0 once a message arrives that was not there
// before, WAIT_TIMEOUT when the source's wait of up to ms milliseconds ended without one
// (INFINITE: never).
using HANDLE = void*;
constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD QS_ALLINPUT = 0x04FF;
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms, DWORD wakeMask);

// True when the queue holds a message for hwnd (or WM_QUIT) that satisfies pred, without
// removing or dispatching anything. Used to see a quit request while a part computes.
BOOL QueueHolds(HWND hwnd, bool (*pred)(const MSG&));

// Platform events are turned into posted messages by the event source: pump(0) takes
// what is pending, pump(ms) waits up to ms milliseconds (-1: a while, the callers loop)
// for at least one event. The default source has no events: its waits only sleep.
struct EventSource {
    void (*pump)(int timeoutMs);
};
void setEventSource(const EventSource* source);
const EventSource* eventSource();  // the one in place

void resetQueue();  // empties the queue and forgets a posted quit (between runs, in tests)

}  // namespace win
