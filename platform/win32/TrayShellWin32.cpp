#include "platform/win32/TrayShellWin32.h"

#include <windows.h>
#include <shellapi.h>

namespace platform::win32 {

std::uint32_t Win32TrayShell::GetVersion() { return ::GetVersion(); }

// The shell reads cbSize bytes of the record and writes nothing back.
bool Win32TrayShell::Shell_NotifyIconW(std::uint32_t message, const NotifyIconDataW& data) {
  auto* record = reinterpret_cast<NOTIFYICONDATAW*>(const_cast<NotifyIconDataW*>(&data));
  return ::Shell_NotifyIconW(message, record) != FALSE;
}

bool Win32TrayShell::Shell_NotifyIconA(std::uint32_t message, const NotifyIconDataA& data) {
  auto* record = reinterpret_cast<NOTIFYICONDATAA*>(const_cast<NotifyIconDataA*>(&data));
  return ::Shell_NotifyIconA(message, record) != FALSE;
}

}  // namespace platform::win32
