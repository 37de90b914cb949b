// The palette window on Win32: its factory and the program's main loop.
#pragma once
#include <windows.h>

#include <memory>

#include "platform/PaletteWindow.h"
#include "platform/win32/EventLoopWin32.h"  // RunEventLoop, Win32EventLoop

namespace platform::win32 {

// Window class of the palette, for probes that look for it.
inline constexpr wchar_t kPaletteClassName[] = L"GrinletPalette";

// Initialises the common controls and registers the window classes; icons come from the
// module's resources (id 1, and id 2 for the tray when present), falling back to the
// system's default icon.
std::unique_ptr<platform::PaletteWindowFactory> CreatePaletteWindowFactory(HINSTANCE instance);

}  // namespace platform::win32
