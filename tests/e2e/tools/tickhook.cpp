// tickhook.dll: `probe.exe ticks` hooks it into another program's GUI thread, where it
// counts the WM_TIMER messages that thread takes for one window and timer id. The count
// lives in a named mapping the probe made and reads; the probe says which window and id.
#include <windows.h>

#include "tickhook.h"

namespace {

TickCounter* Counter() {
  // Mapped once and kept: a later probe opens the same mapping by name and resets it.
  static TickCounter* counter = [] {
    HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, kTickCounterName);
    if (!mapping) return static_cast<TickCounter*>(nullptr);
    return static_cast<TickCounter*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(TickCounter)));
  }();
  return counter;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK TickHook(int code, WPARAM removed, LPARAM lp) {
  const MSG* msg = reinterpret_cast<const MSG*>(lp);
  // Only what the thread takes off its queue: a peek that leaves it there is no tick.
  if (code == HC_ACTION && removed == PM_REMOVE && msg->message == WM_TIMER) {
    TickCounter* c = Counter();
    if (c && reinterpret_cast<HWND>(c->window) == msg->hwnd && c->id == msg->wParam)
      InterlockedIncrement(&c->count);
  }
  return CallNextHookEx(nullptr, code, removed, lp);
}
