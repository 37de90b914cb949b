// The hidden tray window "Sys Tray Interface" on the real system. Free of <windows.h>.
#pragma once
#include "platform/TrayWindow.h"

struct HINSTANCE__;

namespace platform::win32 {

class Win32TrayWindowFactory : public platform::TrayWindowFactory {
 public:
  static constexpr const wchar_t* kClassName = L"GrinletSysTray";
  static constexpr const wchar_t* kCaption = L"Sys Tray Interface";

  explicit Win32TrayWindowFactory(HINSTANCE__* instance);
  std::unique_ptr<platform::TrayWindow> Create(platform::TrayWindowEvents& events) override;

 private:
  HINSTANCE__* instance_;
};

}  // namespace platform::win32
