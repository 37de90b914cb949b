#include "platform/win32/PaletteWindowControls.h"

namespace platform::win32 {

void PaletteTimer::Attach(HWND hwnd) {
  hwnd_ = hwnd;
  if (hwnd_) Restart();
}

void PaletteTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Restart();
}

void PaletteTimer::SetInterval(std::uint32_t ms) {
  interval_ = ms;
  Restart();
}

// SetTimer on a live id replaces it, so the countdown starts again from zero.
// An interval of 0 keeps the timer enabled but silent.
void PaletteTimer::Restart() {
  if (!hwnd_) return;
  if (enabled_ && interval_ > 0) {
    SetTimer(hwnd_, id_, interval_, nullptr);
  } else {
    KillTimer(hwnd_, id_);
  }
}

bool PaletteMenuItem::Checked() const {
  return (GetMenuState(menu_, id_, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

void PaletteMenuItem::SetChecked(bool checked) {
  CheckMenuItem(menu_, id_, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace platform::win32
