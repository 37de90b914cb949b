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
