// The palette window on the real system: a fixed tool window with the smiley toolbar,
// the hover label, the context menu and two timers.
#pragma once
#include <windows.h>

#include <memory>

#include "palette/PaletteView.h"

namespace win32 {

// Window class of the palette, for probes that look for it.
inline constexpr wchar_t kPaletteClassName[] = L"GrinletPalette";

// Initialises the common controls and registers the window classes; icons come from the
// module's resources (id 1, and id 2 for the tray when present), falling back to the
// system's default icon.
std::unique_ptr<palette::PaletteViewFactory> CreatePaletteViewFactory(HINSTANCE instance);

}  // namespace win32
