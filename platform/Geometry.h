// Screen geometry the window layer decides with, kept portable so that it is tested natively.
#pragma once
#include <cstdint>

namespace platform {

struct Rect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;

  std::int32_t Width() const { return right - left; }
  std::int32_t Height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The side of the image list's pictures at a screen resolution: 22 pixels at 96 dpi,
// in proportion, rounded.
int PictureSide(int dpi);

// The window moved just enough to lie inside the work area; where it fits, it stays.
// A window larger than the work area keeps its top-left corner inside it.
Rect FitInside(const Rect& window, const Rect& workArea);

}  // namespace platform
