// The hidden tray window "Sys Tray Interface" on the real system. Free of <windows.h>.
#pragma once
#include "tray/TrayWindow.h"

struct HINSTANCE__;

namespace win32 {

class Win32TrayWindowFactory : public tray::TrayWindowFactory {
 public:
  static constexpr const wchar_t* kClassName = L"GrinletSysTray";
  static constexpr const wchar_t* kCaption = L"Sys Tray Interface";

  explicit Win32TrayWindowFactory(HINSTANCE__* instance);
  std::unique_ptr<tray::TrayWindow> Create(tray::TrayWindowEvents& events) override;

 private:
  HINSTANCE__* instance_;
};

}  // namespace win32
