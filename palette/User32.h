// The user32 calls the palette makes, kept visible so that a fake can record them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Types.h"

namespace palette {

// GUITHREADINFO as the 32-bit system lays it out; handed to the real call as it is.
struct GuiThreadInfo {
  std::uint32_t cbSize;
  std::uint32_t flags;
  platform::Handle hwndActive;
  platform::Handle hwndFocus;
  platform::Handle hwndCapture;
  platform::Handle hwndMenuOwner;
  platform::Handle hwndMoveSize;
  platform::Handle hwndCaret;
  std::int32_t rcCaret[4];
};
// cbSize: the record as the 32-bit system reads it.
constexpr std::uint32_t kGuiThreadInfoSize = 48;
static_assert(sizeof(GuiThreadInfo) == kGuiThreadInfoSize);
static_assert(offsetof(GuiThreadInfo, hwndActive) == 8);
static_assert(offsetof(GuiThreadInfo, rcCaret) == 32);

// The values the palette passes to these calls. Named apart from <windows.h>'s macros,
// so that any file may include both.
constexpr std::int32_t kGwlExStyle = -20;
constexpr std::int32_t kWsExLayered = 0x80000;
constexpr std::uint32_t kLwaAlpha = 2;
constexpr platform::Handle kHwndTop = 0;
constexpr platform::Handle kHwndBottom = 1;
constexpr platform::Handle kHwndTopmost = static_cast<platform::Handle>(-1);
constexpr platform::Handle kHwndNoTopmost = static_cast<platform::Handle>(-2);
constexpr std::uint32_t kSwpNoSize = 0x1;
constexpr std::uint32_t kSwpNoMove = 0x2;
constexpr std::uint32_t kSwpNoActivate = 0x10;
constexpr std::uint32_t kSwpAsyncWindowPos = 0x4000;
constexpr std::int32_t kSwRestore = 9;

class User32 {
 public:
  virtual ~User32() = default;
  virtual std::int32_t GetWindowLongA(platform::Handle hwnd, std::int32_t index) = 0;
  virtual std::int32_t SetWindowLongA(platform::Handle hwnd, std::int32_t index,
                                      std::int32_t value) = 0;
  // Throws platform::Error when the system has no layered windows (the function is missing).
  virtual void SetLayeredWindowAttributes(platform::Handle hwnd, std::uint32_t colorKey,
                                          std::uint8_t alpha, std::uint32_t flags) = 0;
  virtual void SetWindowPos(platform::Handle hwnd, platform::Handle insertAfter, std::int32_t x,
                            std::int32_t y, std::int32_t cx, std::int32_t cy,
                            std::uint32_t flags) = 0;
  // Throws platform::Error when the function is missing; a failed query leaves the record as it
  // was.
  virtual void GetGUIThreadInfo(std::uint32_t threadId, GuiThreadInfo& info) = 0;
  virtual platform::Handle GetForegroundWindow() = 0;
  // The id of the thread that made the window, and the process's id in processId; 0
  // (and processId 0) when there is no such window.
  virtual std::uint32_t GetWindowThreadProcessId(platform::Handle hwnd,
                                                 std::uint32_t& processId) = 0;
  // kernel32's, kept here with the one question it answers: is a window ours?
  virtual std::uint32_t GetCurrentProcessId() = 0;
  virtual bool IsWindow(platform::Handle hwnd) = 0;
  virtual bool IsIconic(platform::Handle hwnd) = 0;
  // Asks the window's thread to show it and returns at once.
  virtual void ShowWindowAsync(platform::Handle hwnd, std::int32_t command) = 0;
  virtual bool SetForegroundWindow(platform::Handle hwnd) = 0;
  // GetClassName: the window's class name, empty when there is no such window.
  virtual std::u16string ClassName(platform::Handle hwnd) = 0;
  // Windows: the window's thread has taken no message for 5 s.
  virtual bool IsHungAppWindow(platform::Handle hwnd) = 0;
  // Shown (a minimized window is), and so are its parents.
  virtual bool IsWindowVisible(platform::Handle hwnd) = 0;
  // SendMessageTimeout of WM_NULL (abort if hung): whether the window's thread took it
  // within timeoutMs. A thread takes sent messages whenever it looks at its queue, before
  // the input waiting there: an answer shows that the thread is pumping, not how much of
  // its input it has read.
  virtual bool PingWindow(platform::Handle hwnd, std::uint32_t timeoutMs) = 0;
  // What a window said to a message of ours.
  enum class Reply {
    Answered,
    Refused,  // the system kept the message from it (ERROR_ACCESS_DENIED)
    Silent,   // not taken within the time, or not sent for another reason
  };
  // SendMessageTimeout (abort if hung) of the program's own registered message, which lies
  // above WM_USER: the system keeps such messages, and our keys, from the windows of a
  // program that runs with higher rights than ours, while WM_NULL still passes.
  virtual Reply AskRights(platform::Handle hwnd, std::uint32_t timeoutMs) = 0;
  // A question without waiting for the answer (SendMessageCallback): WM_NULL, or with
  // `rights` the message of AskRights. Answered tells whether the window has answered the
  // last one asked, and only that one.
  virtual void StartPing(platform::Handle hwnd, bool rights) = 0;
  virtual bool PingAnswered(platform::Handle hwnd) = 0;
  virtual void MessageBeep(std::uint32_t type) = 0;
};

}  // namespace palette
