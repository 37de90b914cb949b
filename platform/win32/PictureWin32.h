// The Win32 form of a decoded picture: what the image list takes in.
#pragma once
#include <windows.h>

#include "platform/Controls.h"

namespace platform::win32 {

// Owns a 22 x 22, 32 bpp, premultiplied-alpha, top-down DIB section. The image list
// copies the pixels on Add, so the picture may go away afterwards.
class Win32Picture : public platform::PictureData {
 public:
  explicit Win32Picture(HBITMAP bitmap) : bitmap_(bitmap) {}
  ~Win32Picture() override {
    if (bitmap_) DeleteObject(bitmap_);
  }
  Win32Picture(const Win32Picture&) = delete;
  Win32Picture& operator=(const Win32Picture&) = delete;

  HBITMAP Bitmap() const { return bitmap_; }

 private:
  HBITMAP bitmap_;
};

}  // namespace platform::win32
