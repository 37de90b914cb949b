// Loads a GIF (or any picture WIC knows) into the image list's 22 x 22 format.
#pragma once
#include "platform/Controls.h"

struct IWICImagingFactory;

namespace platform::win32 {

// Makes Win32Picture objects with the Windows Imaging Component, on the calling (GUI)
// thread. Systems without WIC (XP before SP3) get an Error naming the missing component.
class WicPictureLoader : public platform::PictureLoader {
 public:
  WicPictureLoader();
  ~WicPictureLoader() override;
  WicPictureLoader(const WicPictureLoader&) = delete;
  WicPictureLoader& operator=(const WicPictureLoader&) = delete;

  // Centred in 22 x 22 with transparent margins; scaled down keeping its shape when
  // larger, never scaled up. The first frame of an animation.
  platform::Picture LoadPicture(const std::u16string& path) override;

 private:
  IWICImagingFactory* Factory(const std::u16string& path);

  bool comInitialized_ = false;
  IWICImagingFactory* factory_ = nullptr;
};

}  // namespace platform::win32
