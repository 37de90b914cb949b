// The system's own picture codecs, for files that are not GIFs under a .gif name.
#pragma once
#include <functional>
#include <string>

#include "pictures/Image.h"

namespace pictures {

class SystemDecoder {
 public:
  virtual ~SystemDecoder() = default;
  // The first frame of the file as premultiplied pixels. limit gives, for the picture's
  // own size, the largest size worth decoding: a larger picture comes scaled down to it
  // by the system, a smaller one at its own size. Throws platform::Error saying what is
  // wrong with the file ("it is damaged (0x80004005)").
  virtual Image Decode(const std::u16string& path, const std::function<Size(int, int)>& limit) = 0;
};

}  // namespace pictures
