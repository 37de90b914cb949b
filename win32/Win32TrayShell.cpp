#include "win32/Win32TrayShell.h"

#include <windows.h>
#include <shellapi.h>

#include <cstddef>

#include "win32/SystemLibrary.h"

namespace win32 {

// Our records go to shell32 as they are: where the system's headers place a field, ours
// must hold it too. (The sizes are ours on purpose, so they are not compared.)
#define GRINLET_SAME_OFFSET(ours, theirs, field) \
  static_assert(offsetof(ours, field) == offsetof(theirs, field), #field)
GRINLET_SAME_OFFSET(tray::NotifyIconDataW, NOTIFYICONDATAW, hIcon);
GRINLET_SAME_OFFSET(tray::NotifyIconDataW, NOTIFYICONDATAW, szTip);
GRINLET_SAME_OFFSET(tray::NotifyIconDataW, NOTIFYICONDATAW, szInfo);
GRINLET_SAME_OFFSET(tray::NotifyIconDataW, NOTIFYICONDATAW, uTimeout);
GRINLET_SAME_OFFSET(tray::NotifyIconDataW, NOTIFYICONDATAW, szInfoTitle);
GRINLET_SAME_OFFSET(tray::NotifyIconDataW, NOTIFYICONDATAW, dwInfoFlags);
GRINLET_SAME_OFFSET(tray::NotifyIconDataA, NOTIFYICONDATAA, hIcon);
GRINLET_SAME_OFFSET(tray::NotifyIconDataA, NOTIFYICONDATAA, szTip);
GRINLET_SAME_OFFSET(tray::NotifyIconDataA, NOTIFYICONDATAA, szInfo);
GRINLET_SAME_OFFSET(tray::NotifyIconDataA, NOTIFYICONDATAA, uTimeout);
GRINLET_SAME_OFFSET(tray::NotifyIconDataA, NOTIFYICONDATAA, szInfoTitle);
GRINLET_SAME_OFFSET(tray::NotifyIconDataA, NOTIFYICONDATAA, dwInfoFlags);
#undef GRINLET_SAME_OFFSET
static_assert(tray::kNotifyIconDataWSize == NOTIFYICONDATAW_V2_SIZE);
static_assert(tray::kNotifyIconDataASize == NOTIFYICONDATAA_V2_SIZE);
static_assert(tray::kOldNotifyIconDataWSize == NOTIFYICONDATAW_V1_SIZE);
static_assert(tray::kOldNotifyIconDataASize == NOTIFYICONDATAA_V1_SIZE);

// Our names for the shell's numbers are the system's numbers.
static_assert(tray::kNimAdd == NIM_ADD && tray::kNimModify == NIM_MODIFY &&
              tray::kNimDelete == NIM_DELETE && tray::kNimSetVersion == NIM_SETVERSION);
static_assert(tray::kNifMessage == NIF_MESSAGE && tray::kNifIcon == NIF_ICON &&
              tray::kNifTip == NIF_TIP && tray::kNifInfo == NIF_INFO);
static_assert(tray::kNotifyIconVersion == NOTIFYICON_VERSION);
static_assert(tray::code::kMouseMove == WM_MOUSEMOVE);
static_assert(tray::code::kLButtonDown == WM_LBUTTONDOWN);
static_assert(tray::code::kLButtonUp == WM_LBUTTONUP);
static_assert(tray::code::kLButtonDblClk == WM_LBUTTONDBLCLK);
static_assert(tray::code::kRButtonDown == WM_RBUTTONDOWN);
static_assert(tray::code::kRButtonUp == WM_RBUTTONUP);
static_assert(tray::code::kRButtonDblClk == WM_RBUTTONDBLCLK);
static_assert(tray::code::kContextMenu == WM_CONTEXTMENU);
static_assert(tray::code::kSelect == NIN_SELECT);
static_assert(tray::code::kKeySelect == NIN_KEYSELECT);
static_assert(tray::code::kBalloonShow == NIN_BALLOONSHOW);
static_assert(tray::code::kBalloonHide == NIN_BALLOONHIDE);
static_assert(tray::code::kBalloonTimeout == NIN_BALLOONTIMEOUT);
static_assert(tray::code::kBalloonUserClick == NIN_BALLOONUSERCLICK);

std::uint32_t Win32TrayShell::GetVersion() { return ::GetVersion(); }

namespace {

// shell32 is loaded at the first tray call, not at start-up: the palette starts without
// it and most runs never need it. It stays loaded until the program ends.
FARPROC ShellEntry(const char* name) {
  static HMODULE shell32 = LoadSystemLibrary(L"shell32.dll");
  return shell32 ? ::GetProcAddress(shell32, name) : nullptr;
}

using NotifyW = BOOL(WINAPI*)(DWORD, NOTIFYICONDATAW*);
using NotifyA = BOOL(WINAPI*)(DWORD, NOTIFYICONDATAA*);

}  // namespace

// The shell reads cbSize bytes of the record and writes nothing back.
bool Win32TrayShell::Shell_NotifyIconW(std::uint32_t message, const tray::NotifyIconDataW& data) {
  static const auto notify =
      reinterpret_cast<NotifyW>(reinterpret_cast<void*>(ShellEntry("Shell_NotifyIconW")));
  auto* record = reinterpret_cast<NOTIFYICONDATAW*>(const_cast<tray::NotifyIconDataW*>(&data));
  return notify && notify(message, record) != FALSE;
}

bool Win32TrayShell::Shell_NotifyIconA(std::uint32_t message, const tray::NotifyIconDataA& data) {
  static const auto notify =
      reinterpret_cast<NotifyA>(reinterpret_cast<void*>(ShellEntry("Shell_NotifyIconA")));
  auto* record = reinterpret_cast<NOTIFYICONDATAA*>(const_cast<tray::NotifyIconDataA*>(&data));
  return notify && notify(message, record) != FALSE;
}

}  // namespace win32
