/*
 * Works out which buttons are on the toolbar from their count, the rows that fit and a top row.
 * Scroll and Wheel turn a request into a target row for ScrollTo, which clamps it and returns true
 * only when the top row changes. Reset also drops any partial wheel turn.
 */
#include "palette/SmileyRows.h"

#include <algorithm>

namespace palette {

void SmileyRows::Reset(int count, int visible) {
  count_ = std::max(count, 0);
  visible_ = std::max(visible, 1);
  top_ = 0;
  wheel_ = 0;
}

int SmileyRows::Shown() const {
  // With 25 buttons, 2 visible rows and top row 1, 25 - 11 leaves 14 shown of a possible 22.
  return std::clamp(count_ - top_ * kButtonsPerRow, 0, visible_ * kButtonsPerRow);
}

int SmileyRows::IndexOf(int shown) const {
  return shown >= 1 && shown <= Shown() ? First() + shown - 1 : 0;
}

bool SmileyRows::ScrollTo(int top) {
  top = std::clamp(top, 0, MaxTop());
  if (top == top_) return false;
  top_ = top;
  return true;
}

bool SmileyRows::Scroll(ScrollAction action, int position) {
  switch (action) {
    case ScrollAction::LineUp:
      return ScrollTo(top_ - 1);
    case ScrollAction::LineDown:
      return ScrollTo(top_ + 1);
    case ScrollAction::PageUp:
      return ScrollTo(top_ - visible_);
    case ScrollAction::PageDown:
      return ScrollTo(top_ + visible_);
    case ScrollAction::Track:
      return ScrollTo(position);
    case ScrollAction::Top:
      return ScrollTo(0);
    case ScrollAction::Bottom:
      return ScrollTo(MaxTop());
  }
  return false;
}

bool SmileyRows::Wheel(int delta, std::uint32_t lines) {
  if (lines == 0 || delta == 0) return false;  // wheel scrolling is turned off
  const long long rows = lines == kWheelPage ? visible_ : std::min<long long>(lines, visible_);
  // A turn the other way starts afresh, as does one at the end it points to.
  if ((wheel_ > 0) != (delta > 0)) wheel_ = 0;
  // At 3 rows a notch, a delta of 30 adds 90 and scrolls nothing; the next makes 180, moves one
  // row and leaves 60.
  wheel_ += static_cast<long long>(delta) * rows;
  // Division truncates toward zero, so the remainder keeps the turn's sign, which the direction
  // test above relies on.
  const long long whole = wheel_ / kWheelDelta;
  if (whole == 0) return false;
  wheel_ -= whole * kWheelDelta;
  const long long target = std::clamp<long long>(top_ - whole, 0, MaxTop());
  if (target == 0 || target == MaxTop()) wheel_ = 0;
  return ScrollTo(static_cast<int>(target));
}

}  // namespace palette
