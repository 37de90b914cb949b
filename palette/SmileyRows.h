// Which buttons of the set the toolbar shows: rows of kButtonsPerRow, as many rows as
// the palette has room for, from a top row the user scrolls to. Buttons are counted from 1 over the
// whole set; the toolbar's own buttons ("shown") from 1 over what it holds.
#pragma once
#include <cstdint>

namespace palette {

// The toolbar starts a new row after every kButtonsPerRow buttons.
constexpr int kButtonsPerRow = 11;

// What the scroll bar asks for.
enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, Track, Top, Bottom };

class SmileyRows {
 public:
  // The system's wheel setting that scrolls a page a notch.
  static constexpr std::uint32_t kWheelPage = 0xFFFFFFFF;
  static constexpr int kWheelDelta = 120;  // one notch

  // count buttons in all, visible rows at once (at least 1); back at the top.
  void Reset(int count, int visible);

  int Rows() const { return count_ > 0 ? (count_ + kButtonsPerRow - 1) / kButtonsPerRow : 1; }
  int Visible() const { return visible_; }
  int Top() const { return top_; }
  // The lowest top row: 0 when every row fits, and then there is nothing to scroll.
  int MaxTop() const { return Rows() > visible_ ? Rows() - visible_ : 0; }
  // The button of the set that the toolbar shows first, and how many it shows.
  int First() const { return top_ * kButtonsPerRow + 1; }
  int Shown() const;
  // The button of the set that shown button number `shown` stands for; 0 for none.
  int IndexOf(int shown) const;

  // Each moves the top row, kept in range, and tells whether it changed.
  bool ScrollTo(int top);
  bool Scroll(ScrollAction action, int position);
  // A wheel turn of delta (120 a notch, positive away from the user: up) with the
  // system's lines a notch, taken as rows (kWheelPage: a page). Turns smaller than a row
  // add up; a notch never moves more than a page.
  bool Wheel(int delta, std::uint32_t lines);

 private:
  int count_ = 0;
  int visible_ = 1;
  int top_ = 0;
  long long wheel_ = 0;  // turned but not yet scrolled, in 120ths of a row
};

}  // namespace palette
