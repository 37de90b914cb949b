// The palette's timers and menu items, over SetTimer and the popup menu.
#pragma once
#include <windows.h>

#include <cstdint>

#include "platform/Controls.h"

namespace platform::win32 {

// A window timer: WM_TIMER with this id reaches the window it is attached to.
class PaletteTimer : public platform::Timer {
 public:
  PaletteTimer(UINT_PTR id, std::uint32_t interval) : id_(id), interval_(interval) {}

  // Starts counting on the window, or forgets it (nullptr) once the window is gone.
  void Attach(HWND hwnd);

  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override;
  std::uint32_t Interval() const override { return interval_; }
  void SetInterval(std::uint32_t ms) override;

 private:
  void Restart();

  HWND hwnd_ = nullptr;
  UINT_PTR id_;
  std::uint32_t interval_;
  bool enabled_ = true;
};

class PaletteMenuItem : public platform::MenuItem {
 public:
  PaletteMenuItem(HMENU menu, UINT id) : menu_(menu), id_(id) {}
  bool Checked() const override;
  void SetChecked(bool checked) override;

 private:
  HMENU menu_;
  UINT id_;
};

}  // namespace platform::win32
