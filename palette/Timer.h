// A timer of the palette window as its handlers see it: enabled or not, and its
// interval. The window's system timer follows every change.
#pragma once
#include <cstdint>

#include "platform/PaletteView.h"

namespace palette {

class Timer {
 public:
  Timer(platform::PaletteTimer id, std::uint32_t interval) : id_(id), interval_(interval) {}

  // From now on changes reach the window; its countdown starts if enabled.
  void Attach(platform::PaletteView* view) {
    view_ = view;
    Apply();
  }
  bool Enabled() const { return enabled_; }
  std::uint32_t Interval() const { return interval_; }
  // Enabling starts the countdown from zero; disabling stops it.
  void SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Apply();
  }
  // A running countdown starts again with the new interval.
  void SetInterval(std::uint32_t ms) {
    interval_ = ms;
    if (enabled_) Apply();
  }
  // Disabled and enabled again in one step: the countdown starts from zero.
  void Restart() {
    enabled_ = true;
    Apply();
  }

 private:
  void Apply() {
    if (view_) view_->SetTimer(id_, enabled_ ? interval_ : 0);
  }

  platform::PaletteTimer id_;
  std::uint32_t interval_;
  bool enabled_ = true;
  platform::PaletteView* view_ = nullptr;
};

}  // namespace palette
