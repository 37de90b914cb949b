// The hidden tray window "Sys Tray Interface" on the real system. Free of <windows.h>.
#pragma once
#include "tray/TrayWindow.h"

struct HINSTANCE__;
struct HWND__;

namespace win32 {

// The calls that let a message through to the windows of a program run elevated, whose
// windows the system shields from the messages of programs with fewer rights (the
// shell's among them): per window from Windows 7 on (ChangeWindowMessageFilterEx), for
// the whole process on Vista (ChangeWindowMessageFilter). Null where the system lacks
// one; XP has neither, and nothing to shield.
struct MessageFilterCalls {
  int(__stdcall* perWindow)(HWND__* hwnd, unsigned message, unsigned long action, void* status);
  int(__stdcall* perProcess)(unsigned message, unsigned long flag);
};
// user32's, as the running system has them.
MessageFilterCalls SystemMessageFilterCalls();

enum class MessageFilterUsed { PerWindow, PerProcess, None };
// Lets the message reach the window whatever the rights of its sender; the call that took
// it, None where none did.
MessageFilterUsed AllowMessageFromAnyone(HWND__* hwnd, unsigned message,
                                         const MessageFilterCalls& calls);

class Win32TrayWindowFactory : public tray::TrayWindowFactory {
 public:
  static constexpr const wchar_t* kClassName = L"GrinletSysTray";
  static constexpr const wchar_t* kCaption = L"Sys Tray Interface";

  explicit Win32TrayWindowFactory(HINSTANCE__* instance,
                                  MessageFilterCalls filter = SystemMessageFilterCalls());
  std::unique_ptr<tray::TrayWindow> Create(tray::TrayWindowEvents& events) override;

 private:
  HINSTANCE__* instance_;
  MessageFilterCalls filter_;
};

}  // namespace win32
