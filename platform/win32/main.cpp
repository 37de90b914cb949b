// The composition root: the real services, the palette, and the event loop.
#include <windows.h>

#include "palette/frmMain.h"
#include "keys/KeySender.h"
#include "platform/win32/KeyInjectorWin32.h"
#include "platform/win32/PaletteWindowWin32.h"
#include "platform/win32/PictureLoaderWin32.h"
#include "platform/win32/ServicesWin32.h"
#include "platform/win32/TrayWin32.h"
#include "platform/win32/User32Win32.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  using namespace platform::win32;
  Win32User32 user32;
  RegistrySettingsStore settings;
  Win32AppInfo app;
  Win32MessageBoxes boxes;
  Win32FileSystem files;
  Win32AnsiCodec ansi;
  WicPictureLoader pictures;
  Win32EventLoop loop;
  Win32KeyInjector injector;
  keys::KeySender keyboard(injector);
  auto windows = CreatePaletteWindowFactory(instance);
  auto trays = CreateTrayFormFactory(instance, app, ansi);

  palette::Runtime rt{user32, settings, app,      boxes,    files, ansi,
                      pictures, loop,   keyboard, *windows, *trays};
  palette::frmMain form(rt);
  if (!form.Form_Initialize()) return 0;
  form.ShowStartupWindow();
  return RunEventLoop();
}
