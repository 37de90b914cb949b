// The logical screen of an animated GIF, with frames drawn on it one after another as a
// viewer plays them, and the rule that picks the frame which shows the picture.
//
// Many animations begin with a blank frame, a dot, or a small patch that only makes sense
// over the frames before it; the frame worth showing on a button is the first whose
// visible area reaches half of the largest among the first frames.
#pragma once
#include <cstdint>
#include <vector>

#include "pictures/Image.h"

namespace pictures {

// What becomes of a frame's area after it was shown, before the next frame is drawn.
enum class Disposal : std::uint8_t {
  kNone,        // not said: left as it is
  kKeep,        // left as it is
  kBackground,  // cleared: viewers show the page behind, so transparent
  kPrevious,    // put back as it was before the frame
};

// The control block's field (bits 2-4 of its flags); the values no one defined leave the
// frame in place, as unsaid does.
Disposal DisposalFromFlags(std::uint8_t flags);

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

class Canvas {
 public:
  // All transparent. width, height >= 1.
  Canvas(int width, int height);

  // All transparent again, as if new.
  void Clear();

  // Disposes of the last frame as it asked, then takes the next one at its place; the
  // parts of it outside the screen are cut off.
  void Begin(const Rect& frame, Disposal disposal);
  // A run of the frame's pixels at screen row y from column x; transparent ones (0) leave
  // what is below, and what lies outside the frame's place is dropped.
  void Draw(int y, int x, const std::uint32_t* pixels, int count);

  // Pixels that are not transparent, as the screen stands now.
  std::int64_t Visible() const { return visible_; }
  std::int64_t Area() const { return static_cast<std::int64_t>(image_.width) * image_.height; }
  const Image& image() const { return image_; }

 private:
  void Dispose();
  std::uint32_t* At(int x, int y) {
    return image_.pixels.data() + static_cast<std::size_t>(y) * image_.width + x;
  }

  Image image_;
  std::int64_t visible_ = 0;
  Rect place_;  // the last frame's place, cut to the screen
  Disposal disposal_ = Disposal::kNone;
  std::vector<std::uint32_t> saved_;  // under the last frame, when it is to be put back
};

// The first frame whose visible area reaches half of the largest of them; 0 for none.
std::size_t FaceFrame(const std::vector<std::int64_t>& visible);

// Whether that choice is settled whatever frames follow: later ones may raise the largest
// area up to the whole screen, never beyond it.
bool FaceSettled(const std::vector<std::int64_t>& visible, std::int64_t area);

}  // namespace pictures
