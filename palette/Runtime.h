// Everything the palette talks to, handed in by the composition root (or by tests).
#pragma once
#include <string>

#include "keys/Keyboard.h"
#include "palette/PaletteView.h"
#include "platform/Picture.h"
#include "platform/Services.h"
#include "palette/User32.h"
#include "tray/TrayForm.h"

namespace palette {

struct Runtime {
  User32& user32;
  platform::SettingsStore& settings;
  platform::AppInfo& app;
  platform::MessageBoxes& boxes;
  platform::FileSystem& files;
  platform::AnsiCodec& ansi;
  platform::PictureLoader& pictures;
  platform::EventLoop& loop;
  keys::Keyboard& keyboard;
  PaletteViewFactory& windows;
  tray::TrayFormFactory& trays;
};

// The credit button's key string and tooltip, the faded label's text and the about box.
// Its parentheses group and are not typed; it holds none of + ^ % ~.
inline const std::u16string CreditLine =
    std::u16string(platform::kProductName) + u" designed by Quorvane (grinlet@quorvane.example)";

}  // namespace palette
