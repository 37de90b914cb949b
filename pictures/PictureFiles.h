// The program's picture loader: GIFs decoded by our own decoder from the file's bytes,
// anything else under a .gif name handed to the system's codecs.
#pragma once
#include <cstddef>
#include <string>

#include "pictures/SystemDecoder.h"
#include "platform/Picture.h"
#include "platform/Services.h"

namespace pictures {

class PictureFiles : public platform::PictureLoader {
 public:
  // Files larger than this are refused unread: no smiley comes near it.
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

  // files and system must outlive the loader.
  PictureFiles(platform::FileSystem& files, SystemDecoder& system)
      : files_(files), system_(system) {}

  // Throws Error saying what is wrong with the file ("it is damaged").
  platform::Picture LoadPicture(const std::u16string& path, int side, double scale) override;

 private:
  platform::FileSystem& files_;
  SystemDecoder& system_;
};

}  // namespace pictures
