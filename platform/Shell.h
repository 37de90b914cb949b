// The notification-area calls of the tray form and its hidden window, kept visible so
// that a fake can record every call with the record's bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace platform {

// NOTIFYICONDATAW up to dwInfoFlags (936 bytes) and one more field, as the 32-bit shell
// reads it; handed to the real call as it is. Texts are UTF-16LE bytes.
struct NotifyIconDataW {
  std::uint32_t cbSize;
  std::uint32_t hWnd;
  std::uint32_t uID;
  std::uint32_t uFlags;
  std::uint32_t uCallbackMessage;
  std::uint32_t hIcon;
  std::uint8_t szTip[256];
  std::uint32_t dwState;
  std::uint32_t dwStateMask;
  std::uint8_t szInfo[512];
  std::uint32_t uTimeout;  // also uVersion
  std::uint8_t szInfoTitle[128];
  std::uint32_t dwInfoFlags;
  std::uint32_t dwReserved;  // beyond every cbSize: the shell never reads it
};
static_assert(sizeof(NotifyIconDataW) == 936 + 4);
static_assert(offsetof(NotifyIconDataW, hWnd) == 4);
static_assert(offsetof(NotifyIconDataW, uID) == 8);
static_assert(offsetof(NotifyIconDataW, uFlags) == 12);
static_assert(offsetof(NotifyIconDataW, uCallbackMessage) == 16);
static_assert(offsetof(NotifyIconDataW, hIcon) == 20);
static_assert(offsetof(NotifyIconDataW, szTip) == 24);
static_assert(offsetof(NotifyIconDataW, dwState) == 280);
static_assert(offsetof(NotifyIconDataW, dwStateMask) == 284);
static_assert(offsetof(NotifyIconDataW, szInfo) == 288);
static_assert(offsetof(NotifyIconDataW, uTimeout) == 800);
static_assert(offsetof(NotifyIconDataW, szInfoTitle) == 804);
static_assert(offsetof(NotifyIconDataW, dwInfoFlags) == 932);
static_assert(offsetof(NotifyIconDataW, dwReserved) == 936);

// NOTIFYICONDATAA up to dwInfoFlags (488 bytes) and one more field; texts in the ANSI
// code page, one byte per character slot.
struct NotifyIconDataA {
  std::uint32_t cbSize;
  std::uint32_t hWnd;
  std::uint32_t uID;
  std::uint32_t uFlags;
  std::uint32_t uCallbackMessage;
  std::uint32_t hIcon;
  char szTip[128];
  std::uint32_t dwState;
  std::uint32_t dwStateMask;
  char szInfo[256];
  std::uint32_t uTimeout;  // also uVersion
  char szInfoTitle[64];
  std::uint32_t dwInfoFlags;
  std::uint32_t dwReserved;
};
static_assert(sizeof(NotifyIconDataA) == 488 + 4);
static_assert(offsetof(NotifyIconDataA, hIcon) == 20);
static_assert(offsetof(NotifyIconDataA, szTip) == 24);
static_assert(offsetof(NotifyIconDataA, dwState) == 152);
static_assert(offsetof(NotifyIconDataA, dwStateMask) == 156);
static_assert(offsetof(NotifyIconDataA, szInfo) == 160);
static_assert(offsetof(NotifyIconDataA, uTimeout) == 416);
static_assert(offsetof(NotifyIconDataA, szInfoTitle) == 420);
static_assert(offsetof(NotifyIconDataA, dwInfoFlags) == 484);
static_assert(offsetof(NotifyIconDataA, dwReserved) == 488);

constexpr std::uint32_t NIM_ADD = 0;
constexpr std::uint32_t NIM_MODIFY = 1;
constexpr std::uint32_t NIM_DELETE = 2;
constexpr std::uint32_t NIM_SETVERSION = 4;
constexpr std::uint32_t NIF_MESSAGE = 1;
constexpr std::uint32_t NIF_ICON = 2;
constexpr std::uint32_t NIF_TIP = 4;
constexpr std::uint32_t NIF_INFO = 16;
constexpr std::uint32_t NOTIFYICON_VERSION = 3;
constexpr std::uint32_t WM_MOUSEMOVE = 0x200;

class Shell {
 public:
  virtual ~Shell() = default;
  // kernel32 GetVersion: the version word.
  virtual std::uint32_t GetVersion() = 0;
  virtual bool Shell_NotifyIconW(std::uint32_t message, const NotifyIconDataW& data) = 0;
  virtual bool Shell_NotifyIconA(std::uint32_t message, const NotifyIconDataA& data) = 0;
};

// One item of the tray popup, by its position in the item list.
struct TrayMenuItem {
  std::u16string caption;  // "-" draws a separator
  bool visible = true;
  bool enabled = true;
};

// What the hidden tray window reports to its form.
class TrayWindowEvents {
 public:
  virtual ~TrayWindowEvents() = default;
  // WM_MOUSEMOVE reached the window; x in pixels. The window is never shown, so every
  // one comes from the shell and x is the notification code.
  virtual void TrayWindow_MouseMove(std::int32_t x) = 0;
  // The shell's "TaskbarCreated" message: the notification area was made anew.
  virtual void TrayWindow_TaskbarCreated() = 0;
};

// The hidden top-level window "Sys Tray Interface".
class TrayWindow {
 public:
  virtual ~TrayWindow() = default;
  virtual Handle hWnd() const = 0;
  // The handle of the window's own icon; constant for the window's life.
  virtual Handle IconHandle() const = 0;
  virtual void SetForegroundWindow() = 0;
  // Pops the visible items up at the mouse position, left aligned, chosen with the left
  // button; runs the menu loop and returns the chosen item's position, or -1 when the
  // menu was dismissed. defaultIndex -1 draws no bold item.
  virtual std::int32_t TrackPopupMenu(const std::vector<TrayMenuItem>& items,
                                      std::int32_t defaultIndex) = 0;
  // Posts WM_NULL to the window, so that the next click away closes a later menu.
  virtual void PostNullMessage() = 0;
  // Idempotent; safe from inside one of the window's own events.
  virtual void Destroy() = 0;
};

class TrayWindowFactory {
 public:
  virtual ~TrayWindowFactory() = default;
  // Creates the hidden window; its events go to the given form until it is destroyed.
  virtual std::unique_ptr<TrayWindow> Create(TrayWindowEvents& events) = 0;
};

}  // namespace platform
