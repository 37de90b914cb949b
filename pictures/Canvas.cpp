/*
 * Plays frames onto one pixel buffer and picks the frame to show from counts of visible pixels.
 * Begin undoes the last frame as that frame asked, then clips and remembers the new one, so it has
 * to precede the Draw calls, which write only inside that place. Draw and Dispose keep a running
 * count, so the visible area is known without scanning the screen.
 */
#include "pictures/Canvas.h"

#include <algorithm>

namespace pictures {

Disposal DisposalFromFlags(std::uint8_t flags) {
  switch (flags >> 2 & 7) {
    case 1:
      return Disposal::kKeep;
    case 2:
      return Disposal::kBackground;
    case 3:
      return Disposal::kPrevious;
    default:
      return Disposal::kNone;
  }
}

Canvas::Canvas(int width, int height) {
  image_.width = width;
  image_.height = height;
  image_.pixels.assign(static_cast<std::size_t>(width) * height, 0);
}

void Canvas::Clear() {
  std::fill(image_.pixels.begin(), image_.pixels.end(), 0);
  visible_ = 0;
  place_ = {};
  disposal_ = Disposal::kNone;
  saved_.clear();
}

void Canvas::Begin(const Rect& frame, Disposal disposal) {
  // Must come first: it still needs the last frame's place_ and saved_, which are replaced below.
  Dispose();
  // Cut in 64 bits: a frame's place is two 16-bit words each way.
  const std::int64_t left = std::max<std::int64_t>(frame.left, 0);
  const std::int64_t top = std::max<std::int64_t>(frame.top, 0);
  const std::int64_t right =
      std::min<std::int64_t>(std::int64_t{frame.left} + frame.width, image_.width);
  const std::int64_t bottom =
      std::min<std::int64_t>(std::int64_t{frame.top} + frame.height, image_.height);
  place_ = {};
  if (right > left && bottom > top)
    place_ = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
              static_cast<int>(bottom - top)};
  disposal_ = disposal;
  saved_.clear();
  if (disposal_ != Disposal::kPrevious) return;
  saved_.reserve(static_cast<std::size_t>(place_.width) * place_.height);
  // Row by row, the order in which Dispose reads them back.
  for (int y = place_.top; y < place_.top + place_.height; ++y)
    saved_.insert(saved_.end(), At(place_.left, y), At(place_.left, y) + place_.width);
}

void Canvas::Draw(int y, int x, const std::uint32_t* pixels, int count) {
  if (y < place_.top || y >= place_.top + place_.height) return;
  const int from = std::max(x, place_.left);
  const int to = static_cast<int>(
      std::min<std::int64_t>(std::int64_t{x} + count, place_.left + place_.width));
  std::uint32_t* row = At(0, y);
  for (int i = from; i < to; ++i) {
    const std::uint32_t p = pixels[i - x];
    if (p == 0) continue;
    // Painting over a visible pixel leaves the count alone.
    visible_ += row[i] == 0;
    row[i] = p;
  }
}

void Canvas::Dispose() {
  if (disposal_ != Disposal::kBackground && disposal_ != Disposal::kPrevious) return;
  const std::uint32_t* from = saved_.data();
  for (int y = place_.top; y < place_.top + place_.height; ++y) {
    std::uint32_t* row = At(place_.left, y);
    for (int i = 0; i < place_.width; ++i) {
      const std::uint32_t p = disposal_ == Disposal::kPrevious ? *from++ : 0;
      visible_ += (p != 0) - (row[i] != 0);
      row[i] = p;
    }
  }
  disposal_ = Disposal::kNone;
}

std::size_t FaceFrame(const std::vector<std::int64_t>& visible) {
  if (visible.empty()) return 0;
  const std::int64_t largest = *std::max_element(visible.begin(), visible.end());
  // The largest count itself ends the loop. For {1, 40, 100}, 2 and 80 fall short of 100, so the
  // result is 2.
  std::size_t i = 0;
  while (2 * visible[i] < largest) ++i;
  return i;
}

// For area 100 and {10, 50} frame 1 is chosen, and 2 * 50 reaches 100, so no later count can
// unseat it.
bool FaceSettled(const std::vector<std::int64_t>& visible, std::int64_t area) {
  return !visible.empty() && 2 * visible[FaceFrame(visible)] >= area;
}

}  // namespace pictures
