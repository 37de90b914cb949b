#include "win32/Win32EventLoop.h"

#include <windows.h>

namespace win32 {

void Win32EventLoop::DoEvents() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The program is ending: leave the quit for the main loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

std::uint64_t Win32EventLoop::NowMs() {
  const std::uint32_t tick = GetTickCount();
  if (tick < lastTick_) ++wraps_;
  lastTick_ = tick;
  return (wraps_ << 32) | tick;
}

void Win32EventLoop::Sleep(std::uint32_t ms) { ::Sleep(ms); }

int RunEventLoop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace win32
