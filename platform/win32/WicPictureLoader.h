// Loads a GIF (or any picture WIC knows) into the image list's square format.
#pragma once
#include "platform/Picture.h"
#include "platform/win32/Handles.h"

struct IWICImagingFactory;

namespace platform::win32 {

// Decodes pictures with the Windows Imaging Component, on the calling (GUI)
// thread. Systems without WIC (XP before SP3) get an Error naming the missing component.
class WicPictureLoader : public platform::PictureLoader {
 public:
  WicPictureLoader();
  ~WicPictureLoader() override;
  WicPictureLoader(const WicPictureLoader&) = delete;
  WicPictureLoader& operator=(const WicPictureLoader&) = delete;

  // Its own size times scale, centred in the square with transparent margins, scaled
  // down keeping its shape when larger. The first frame of an animation.
  platform::Picture LoadPicture(const std::u16string& path, int side, double scale) override;

 private:
  IWICImagingFactory* Factory();

  bool comTried_ = false;
  bool comInitialized_ = false;
  ComPtr<IWICImagingFactory> factory_;
};

}  // namespace platform::win32
