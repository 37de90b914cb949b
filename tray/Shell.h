// The notification-area calls of the tray form, kept visible so that a fake can record
// every call with the record's bytes.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tray {

// cbSize: the records as far as a shell of version 5 reads them (up to dwInfoFlags), and
// as far as an older shell does (up to a tip of kOldTipChars).
constexpr std::uint32_t kNotifyIconDataWSize = 936;
constexpr std::uint32_t kNotifyIconDataASize = 488;
constexpr std::uint32_t kOldNotifyIconDataWSize = 152;
constexpr std::uint32_t kOldNotifyIconDataASize = 88;
// The tip's characters, its terminator included, for shells of version 5 and older ones.
constexpr std::int32_t kTipChars = 128;
constexpr std::int32_t kOldTipChars = 64;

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
static_assert(sizeof(NotifyIconDataW) == kNotifyIconDataWSize + 4);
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
static_assert(offsetof(NotifyIconDataW, dwReserved) == kNotifyIconDataWSize);
static_assert(offsetof(NotifyIconDataW, szTip) + 2 * kOldTipChars == kOldNotifyIconDataWSize);
static_assert(sizeof(NotifyIconDataW::szTip) == 2 * kTipChars);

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
static_assert(sizeof(NotifyIconDataA) == kNotifyIconDataASize + 4);
static_assert(offsetof(NotifyIconDataA, hIcon) == 20);
static_assert(offsetof(NotifyIconDataA, szTip) == 24);
static_assert(offsetof(NotifyIconDataA, dwState) == 152);
static_assert(offsetof(NotifyIconDataA, dwStateMask) == 156);
static_assert(offsetof(NotifyIconDataA, szInfo) == 160);
static_assert(offsetof(NotifyIconDataA, uTimeout) == 416);
static_assert(offsetof(NotifyIconDataA, szInfoTitle) == 420);
static_assert(offsetof(NotifyIconDataA, dwInfoFlags) == 484);
static_assert(offsetof(NotifyIconDataA, dwReserved) == kNotifyIconDataASize);
static_assert(offsetof(NotifyIconDataA, szTip) + kOldTipChars == kOldNotifyIconDataASize);
static_assert(sizeof(NotifyIconDataA::szTip) == kTipChars);

constexpr std::uint32_t kNimAdd = 0;
constexpr std::uint32_t kNimModify = 1;
constexpr std::uint32_t kNimDelete = 2;
constexpr std::uint32_t kNimSetVersion = 4;
constexpr std::uint32_t kNifMessage = 1;
constexpr std::uint32_t kNifIcon = 2;
constexpr std::uint32_t kNifTip = 4;
constexpr std::uint32_t kNifInfo = 16;
constexpr std::uint32_t kNotifyIconVersion = 3;
constexpr std::uint32_t kWmMouseMove = 0x200;  // the callback message

// The notification codes the callback carries (as its WM_MOUSEMOVE's x): the mouse
// messages on the icon and the shell's own.
namespace code {
constexpr std::int32_t kMouseMove = kWmMouseMove;  // WM_MOUSEMOVE
constexpr std::int32_t kLButtonDown = 0x201;       // WM_LBUTTONDOWN
constexpr std::int32_t kLButtonUp = 0x202;         // WM_LBUTTONUP
constexpr std::int32_t kLButtonDblClk = 0x203;     // WM_LBUTTONDBLCLK
constexpr std::int32_t kRButtonDown = 0x204;       // WM_RBUTTONDOWN
constexpr std::int32_t kRButtonUp = 0x205;         // WM_RBUTTONUP
constexpr std::int32_t kRButtonDblClk = 0x206;     // WM_RBUTTONDBLCLK
constexpr std::int32_t kContextMenu = 0x7B;        // WM_CONTEXTMENU
constexpr std::int32_t kSelect = 0x400;            // NIN_SELECT
constexpr std::int32_t kKeySelect = 0x401;         // NIN_KEYSELECT
constexpr std::int32_t kBalloonShow = 0x402;       // NIN_BALLOONSHOW
constexpr std::int32_t kBalloonHide = 0x403;       // NIN_BALLOONHIDE
constexpr std::int32_t kBalloonTimeout = 0x404;    // NIN_BALLOONTIMEOUT
constexpr std::int32_t kBalloonUserClick = 0x405;  // NIN_BALLOONUSERCLICK
}  // namespace code

class Shell {
 public:
  virtual ~Shell() = default;
  // kernel32 GetVersion: the version word.
  virtual std::uint32_t GetVersion() = 0;
  virtual bool Shell_NotifyIconW(std::uint32_t message, const NotifyIconDataW& data) = 0;
  virtual bool Shell_NotifyIconA(std::uint32_t message, const NotifyIconDataA& data) = 0;
};

}  // namespace tray
