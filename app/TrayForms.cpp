/*
 * Joins the Win32 shell and window factory to the tray form factory and hands them out as one
 * object behind tray::TrayFormFactory, so a caller deals with that interface alone.
 */
#include "app/TrayForms.h"

#include "win32/Win32TrayShell.h"
#include "win32/Win32TrayWindow.h"
#include "tray/frmSysTray.h"

namespace app {

namespace {

class TrayForms : public tray::TrayFormFactory {
 public:
  TrayForms(HINSTANCE instance, platform::AppInfo& appInfo, platform::AnsiCodec& codec)
      : windows_(instance), forms_(shell_, windows_, appInfo, codec) {}
  std::shared_ptr<tray::TrayForm> Create(tray::TrayEvents& owner) override {
    return forms_.Create(owner);
  }

 private:
  // The order matters: forms_ is constructed from shell_ and windows_, so it is declared last and
  // destroyed first.
  win32::Win32TrayShell shell_;
  win32::Win32TrayWindowFactory windows_;
  tray::SysTrayFactory forms_;
};

}  // namespace

std::unique_ptr<tray::TrayFormFactory> CreateTrayFormFactory(HINSTANCE instance,
                                                             platform::AppInfo& appInfo,
                                                             platform::AnsiCodec& codec) {
  return std::make_unique<TrayForms>(instance, appInfo, codec);
}

}  // namespace app
