// The palette's user32 calls on the real system. Free of <windows.h>, whose macros
// clash with the seam's constants (GWL_EXSTYLE, HWND_TOPMOST, ...).
#pragma once
#include <memory>

#include "palette/User32.h"

namespace win32 {

struct PingState;

class Win32User32 : public palette::User32 {
 public:
  // Looks up the functions that older systems lack, once.
  Win32User32();

  std::int32_t GetWindowLongA(platform::Handle hwnd, std::int32_t index) override;
  std::int32_t SetWindowLongA(platform::Handle hwnd, std::int32_t index,
                              std::int32_t value) override;
  void SetLayeredWindowAttributes(platform::Handle hwnd, std::uint32_t colorKey, std::uint8_t alpha,
                                  std::uint32_t flags) override;
  void SetWindowPos(platform::Handle hwnd, platform::Handle insertAfter, std::int32_t x,
                    std::int32_t y, std::int32_t cx, std::int32_t cy, std::uint32_t flags) override;
  void GetGUIThreadInfo(std::uint32_t threadId, palette::GuiThreadInfo& info) override;
  platform::Handle GetForegroundWindow() override;
  std::uint32_t GetWindowThreadProcessId(platform::Handle hwnd, std::uint32_t& processId) override;
  std::uint32_t GetCurrentProcessId() override;
  bool IsWindow(platform::Handle hwnd) override;
  bool IsIconic(platform::Handle hwnd) override;
  void ShowWindowAsync(platform::Handle hwnd, std::int32_t command) override;
  bool SetForegroundWindow(platform::Handle hwnd) override;
  std::u16string ClassName(platform::Handle hwnd) override;
  bool IsHungAppWindow(platform::Handle hwnd) override;
  bool IsWindowVisible(platform::Handle hwnd) override;
  bool PingWindow(platform::Handle hwnd, std::uint32_t timeoutMs) override;
  Reply AskRights(platform::Handle hwnd, std::uint32_t timeoutMs) override;
  void StartPing(platform::Handle hwnd, bool rights) override;
  bool PingAnswered(platform::Handle hwnd) override;
  void MessageBeep(std::uint32_t type) override;

 private:
  // Null when the system lacks them; typed in the .cpp.
  void (*setLayered_)() = nullptr;
  void (*getGuiThreadInfo_)() = nullptr;
  // The message of AskRights, registered once.
  unsigned rightsMessage_ = 0;
  // The questions asked without waiting, shared with the answers on their way: one may
  // come back after this object is gone, or for a question asked before the last.
  std::shared_ptr<PingState> pings_;
};

}  // namespace win32
