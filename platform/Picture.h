// Decoded pictures, as portable pixels: the loader reads them, the view shows them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A picture fitted into a square of side x side pixels: premultiplied BGRA (0xAARRGGBB),
// rows top-down. An empty picture keeps its slot in the image list blank.
struct Picture {
  int side = 0;
  std::vector<std::uint32_t> pixels;

  bool Empty() const { return side == 0; }
};

class PictureLoader {
 public:
  virtual ~PictureLoader() = default;
  // The file's picture (of an animation, the first frame that shows the whole picture,
  // drawn over the ones before it) at its own size times scale, centred in the square and
  // scaled down keeping its shape when larger. Throws Error when it cannot be read; the
  // description says what is wrong with the file ("it is damaged (0x80004005)").
  virtual Picture LoadPicture(const std::u16string& path, int side, double scale) = 0;
};

}  // namespace platform
