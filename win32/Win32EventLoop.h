// The program's event loop on the Win32 message queue.
#pragma once
#include <cstdint>

#include "platform/Services.h"

namespace win32 {

class Win32EventLoop : public platform::EventLoop {
 public:
  // Dispatches the queued messages; a WM_QUIT met here is put back for the main loop.
  void DoEvents() override;
  // Milliseconds since the system started, carried past the 49-day wrap of the tick count.
  std::uint64_t NowMs() override;
  void Sleep(std::uint32_t ms) override;

 private:
  std::uint32_t lastTick_ = 0;
  std::uint64_t wraps_ = 0;
};

// Runs the main message loop until WM_QUIT and returns its exit code.
int RunEventLoop();

}  // namespace win32
