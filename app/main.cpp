// The composition root: the real services, the palette, and the event loop.
#include <windows.h>

#include "app/TrayForms.h"
#include "keys/KeySender.h"
#include "palette/frmMain.h"
#include "pictures/PictureFiles.h"
#include "win32/SystemLibrary.h"
#include "win32/WicDecoder.h"
#include "win32/Win32AnsiCodec.h"
#include "win32/Win32AppInfo.h"
#include "win32/Win32EventLoop.h"
#include "win32/Win32FileSystem.h"
#include "win32/Win32KeyInjector.h"
#include "win32/Win32MessageBoxes.h"
#include "win32/Win32PaletteView.h"
#include "win32/Win32SettingsStore.h"
#include "win32/Win32User32.h"
#include "win32/Win32Util.h"

namespace {

int Run(HINSTANCE instance) {
  using namespace win32;
  Win32User32 user32;
  Win32SettingsStore settings;
  Win32AppInfo app;
  Win32MessageBoxes boxes;
  Win32FileSystem files;
  Win32AnsiCodec ansi;
  WicDecoder wic;
  pictures::PictureFiles pictures(files, wic);
  Win32EventLoop loop;
  Win32KeyInjector injector;
  keys::KeySender keyboard(injector);
  auto windows = CreatePaletteViewFactory(instance);
  auto trays = app::CreateTrayFormFactory(instance, app, ansi);

  palette::Runtime rt{user32,   settings, app,      boxes,    files, ansi,
                      pictures, loop,     keyboard, *windows, *trays};
  palette::frmMain form(rt);
  if (!form.Form_Initialize()) return 0;
  form.ShowStartupWindow();
  return RunEventLoop();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // Before anything can load a DLL by name: never one from our folder or the current one.
  win32::RestrictDllSearch();
  // Whatever fails, the user is told; the window procedures guard the running program.
  try {
    return Run(instance);
  } catch (...) {
    win32::EndOnUncaughtException();
    return 1;
  }
}
