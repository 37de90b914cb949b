// A timer of the palette window as its handlers see it: enabled or not, and its
// interval. Its countdown is kept here, against the clock: restarting it (on every
// pointer move over the palette) costs no call to the system. The window's system timer
// is set only when the next tick moves earlier or the timer starts or stops; a tick that
// comes before the countdown's end sets it again for the rest.
#pragma once
#include <cstdint>

#include "palette/PaletteView.h"
#include "platform/Services.h"

namespace palette {

class Timer {
 public:
  Timer(PaletteTimer id, std::uint32_t interval, platform::EventLoop& clock)
      : id_(id), interval_(interval), clock_(clock) {}

  // From now on changes reach the window; its countdown starts if enabled.
  void Attach(PaletteView* view) {
    view_ = view;
    if (enabled_) Start();
  }
  bool Enabled() const { return enabled_; }
  std::uint32_t Interval() const { return interval_; }
  // Enabling starts the countdown from zero; disabling stops it.
  void SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled_)
      Start();
    else
      Arm(0);
  }
  // A running countdown starts again with the new interval.
  void SetInterval(std::uint32_t ms) {
    interval_ = ms;
    if (enabled_) Start();
  }
  // Disabled and enabled again in one step: the countdown starts from zero.
  void Restart() {
    if (!enabled_ || armed_ == 0) {
      enabled_ = true;
      Start();
      return;
    }
    // The system timer stays as it is: when it fires early, Tick sets it for the rest.
    due_ = clock_.NowMs() + interval_;
  }
  // The window's timer fired: true when the countdown has run out (and starts again).
  bool Tick() {
    if (!enabled_) return false;
    const std::uint64_t now = clock_.NowMs();
    if (now < due_) {
      Arm(static_cast<std::uint32_t>(due_ - now));
      return false;
    }
    due_ = now + interval_;
    if (armed_ != interval_) Arm(interval_);
    return true;
  }

 private:
  void Start() {
    due_ = clock_.NowMs() + interval_;
    Arm(interval_);
  }
  void Arm(std::uint32_t ms) {
    armed_ = ms;
    if (view_) view_->SetTimer(id_, ms);
  }

  PaletteTimer id_;
  std::uint32_t interval_;
  platform::EventLoop& clock_;
  bool enabled_ = true;
  std::uint64_t due_ = 0;
  std::uint32_t armed_ = 0;  // the period the window's timer runs at; 0 stopped
  PaletteView* view_ = nullptr;
};

}  // namespace palette
