#include "platform/win32/Win32TrayFormFactory.h"

#include "platform/win32/Win32TrayShell.h"
#include "platform/win32/Win32TrayWindow.h"
#include "tray/frmSysTray.h"

namespace platform::win32 {

namespace {

class Win32TrayFormFactory : public tray::TrayFormFactory {
 public:
  Win32TrayFormFactory(HINSTANCE instance, platform::AppInfo& appInfo, platform::AnsiCodec& codec)
      : windows_(instance), forms_(shell_, windows_, appInfo, codec) {}
  std::shared_ptr<tray::TrayForm> Create(tray::TrayEvents& owner) override {
    return forms_.Create(owner);
  }

 private:
  Win32TrayShell shell_;
  Win32TrayWindowFactory windows_;
  tray::SysTrayFactory forms_;
};

}  // namespace

std::unique_ptr<tray::TrayFormFactory> CreateTrayFormFactory(HINSTANCE instance,
                                                             platform::AppInfo& appInfo,
                                                             platform::AnsiCodec& codec) {
  return std::make_unique<Win32TrayFormFactory>(instance, appInfo, codec);
}

}  // namespace platform::win32
