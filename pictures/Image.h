// Decoded pixels before they are fitted: a whole picture, or rows handed over one by one.
#pragma once
#include <cstdint>
#include <vector>

namespace pictures {

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// A picture at its own size: premultiplied BGRA (0xAARRGGBB), rows top-down.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Takes a picture row by row, so that a large one never has to be held whole. Start comes
// first, once; then Row for any rows, each at most once and in any order (interlaced files
// send them in passes): a run of count pixels from column x of row y, inside the picture.
// Pixels never sent are transparent.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void Start(int width, int height) = 0;
  virtual void Row(int y, int x, const std::uint32_t* pixels, int count) = 0;
};

}  // namespace pictures
