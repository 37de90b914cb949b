// Waiting in a Wine test: messages dispatched until what is waited for has happened,
// within a bound, never for a fixed time that a loaded machine may stretch.
#pragma once
#include <windows.h>

#include <functional>

namespace win32_test {

// Dispatches messages for about ms milliseconds, or until done() holds. A WM_QUIT left
// by a destroyed window is dropped; the result tells whether one was.
inline bool Pump(DWORD ms, const std::function<bool()>& done = nullptr) {
  const DWORD start = GetTickCount();
  bool quit = false;
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit = true;
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done && done()) return quit;
    Sleep(5);
  } while (GetTickCount() - start < ms);
  return quit;
}

// Makes the window the foreground window and waits (at most 3 s) until it is: the
// window manager hears of the change and answers a moment later.
inline bool BringToFront(HWND window) {
  SetForegroundWindow(window);
  Pump(3000, [&] { return GetForegroundWindow() == window; });
  return GetForegroundWindow() == window;
}

}  // namespace win32_test
