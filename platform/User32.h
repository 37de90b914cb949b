// The user32 calls the palette makes, kept visible so that a fake can record them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/Types.h"

namespace platform {

// GUITHREADINFO as the 32-bit system lays it out; handed to the real call as it is.
struct GuiThreadInfo {
  std::uint32_t cbSize;
  std::uint32_t flags;
  Handle hwndActive;
  Handle hwndFocus;
  Handle hwndCapture;
  Handle hwndMenuOwner;
  Handle hwndMoveSize;
  Handle hwndCaret;
  std::int32_t rcCaret[4];
};
static_assert(sizeof(GuiThreadInfo) == 48);
static_assert(offsetof(GuiThreadInfo, hwndActive) == 8);
static_assert(offsetof(GuiThreadInfo, rcCaret) == 32);

// The system's names for these values; <windows.h> defines them as macros, so they are
// kept out of the way here (Win32 code uses its own).
#pragma push_macro("GWL_EXSTYLE")
#undef GWL_EXSTYLE
#pragma push_macro("WS_EX_LAYERED")
#undef WS_EX_LAYERED
#pragma push_macro("LWA_ALPHA")
#undef LWA_ALPHA
#pragma push_macro("HWND_TOPMOST")
#undef HWND_TOPMOST
#pragma push_macro("HWND_BOTTOM")
#undef HWND_BOTTOM
#pragma push_macro("HWND_TOP")
#undef HWND_TOP
#pragma push_macro("SWP_NOSIZE")
#undef SWP_NOSIZE
#pragma push_macro("SWP_NOMOVE")
#undef SWP_NOMOVE
constexpr std::int32_t GWL_EXSTYLE = -20;
constexpr std::int32_t WS_EX_LAYERED = 0x80000;
constexpr std::uint32_t LWA_ALPHA = 2;
constexpr Handle HWND_TOPMOST = static_cast<Handle>(-1);
constexpr Handle HWND_BOTTOM = 1;
constexpr Handle HWND_TOP = 0;
constexpr std::uint32_t SWP_NOSIZE = 1;
constexpr std::uint32_t SWP_NOMOVE = 2;
#pragma pop_macro("GWL_EXSTYLE")
#pragma pop_macro("WS_EX_LAYERED")
#pragma pop_macro("LWA_ALPHA")
#pragma pop_macro("HWND_TOPMOST")
#pragma pop_macro("HWND_BOTTOM")
#pragma pop_macro("HWND_TOP")
#pragma pop_macro("SWP_NOSIZE")
#pragma pop_macro("SWP_NOMOVE")


class User32 {
 public:
  virtual ~User32() = default;
  virtual std::int32_t GetWindowLongA(Handle hwnd, std::int32_t index) = 0;
  virtual std::int32_t SetWindowLongA(Handle hwnd, std::int32_t index, std::int32_t value) = 0;
  // Throws Error when the system has no layered windows (the function is missing).
  virtual void SetLayeredWindowAttributes(Handle hwnd, std::uint32_t colorKey, std::uint8_t alpha,
                                          std::uint32_t flags) = 0;
  virtual void SetWindowPos(Handle hwnd, Handle insertAfter, std::int32_t x, std::int32_t y,
                            std::int32_t cx, std::int32_t cy, std::uint32_t flags) = 0;
  // Throws Error when the function is missing; a failed query leaves the record as it was.
  virtual void GetGUIThreadInfo(std::uint32_t threadId, GuiThreadInfo& info) = 0;
  virtual Handle GetForegroundWindow() = 0;
};

}  // namespace platform
