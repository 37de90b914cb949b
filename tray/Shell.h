// The notification-area calls of the tray form, kept visible so that a fake can record
// every call with the record's bytes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/Types.h"

namespace tray {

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

constexpr std::uint32_t kNimAdd = 0;
constexpr std::uint32_t kNimModify = 1;
constexpr std::uint32_t kNimDelete = 2;
constexpr std::uint32_t kNimSetVersion = 4;
constexpr std::uint32_t kNifMessage = 1;
constexpr std::uint32_t kNifIcon = 2;
constexpr std::uint32_t kNifTip = 4;
constexpr std::uint32_t kNifInfo = 16;
constexpr std::uint32_t kNotifyIconVersion = 3;
constexpr std::uint32_t kWmMouseMove = 0x200;

class Shell {
 public:
  virtual ~Shell() = default;
  // kernel32 GetVersion: the version word.
  virtual std::uint32_t GetVersion() = 0;
  virtual bool Shell_NotifyIconW(std::uint32_t message, const NotifyIconDataW& data) = 0;
  virtual bool Shell_NotifyIconA(std::uint32_t message, const NotifyIconDataA& data) = 0;
};

}  // namespace tray
