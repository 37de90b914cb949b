// The notification-area calls on the real system. Free of <windows.h>, whose macros
// clash with the seam's constants (NIM_ADD, NIF_TIP, ...).
#pragma once
#include "tray/Shell.h"

namespace win32 {

// Hands our fixed-layout records to shell32 as they are.
class Win32TrayShell : public tray::Shell {
 public:
  std::uint32_t GetVersion() override;
  bool Shell_NotifyIconW(std::uint32_t message, const tray::NotifyIconDataW& data) override;
  bool Shell_NotifyIconA(std::uint32_t message, const tray::NotifyIconDataA& data) override;
};

}  // namespace win32
