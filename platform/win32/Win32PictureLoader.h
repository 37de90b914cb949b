// The program's picture loader: GIFs decoded by our own decoder from the file's bytes,
// anything else handed to the Windows Imaging Component.
#pragma once
#include <string>

#include "platform/Picture.h"
#include "platform/win32/WicPictureLoader.h"

namespace platform::win32 {

class Win32PictureLoader : public platform::PictureLoader {
 public:
  // Files larger than this are refused unread: no smiley comes near it.
  static constexpr unsigned long kMaxFileBytes = 64ul << 20;

  // Throws Error saying what is wrong with the file ("it is damaged").
  platform::Picture LoadPicture(const std::u16string& path, int side, double scale) override;

 private:
  WicPictureLoader wic_;
};

}  // namespace platform::win32
