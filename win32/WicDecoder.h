// Pictures that our own GIF decoder does not know, read by the Windows Imaging Component.
#pragma once
#include "pictures/SystemDecoder.h"
#include "win32/Handles.h"

struct IWICImagingFactory;

namespace win32 {

// Decodes pictures with the Windows Imaging Component, on the calling (GUI)
// thread. Systems without WIC (XP before SP3) get an Error naming the missing component.
class WicDecoder : public pictures::SystemDecoder {
 public:
  WicDecoder();
  ~WicDecoder() override;
  WicDecoder(const WicDecoder&) = delete;
  WicDecoder& operator=(const WicDecoder&) = delete;

  pictures::Image Decode(const std::u16string& path,
                         const std::function<pictures::Size(int, int)>& limit) override;

 private:
  IWICImagingFactory* Factory();

  bool comTried_ = false;
  ComApartment com_;  // before the factory, so that it goes after it
  ComPtr<IWICImagingFactory> factory_;
};

}  // namespace win32
