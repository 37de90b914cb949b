// The program's picture loader: GIFs decoded by our own decoder from the file's bytes,
// anything else handed to the Windows Imaging Component.
#pragma once
#include <cstddef>
#include <string>

#include "platform/Picture.h"
#include "platform/win32/WicPictureLoader.h"
#include "platform/win32/Win32FileSystem.h"

namespace platform::win32 {

class Win32PictureLoader : public platform::PictureLoader {
 public:
  // Files larger than this are refused unread: no smiley comes near it.
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

  // Throws Error saying what is wrong with the file ("it is damaged").
  platform::Picture LoadPicture(const std::u16string& path, int side, double scale) override;

 private:
  Win32FileSystem files_;
  WicPictureLoader wic_;
};

}  // namespace platform::win32
