// The palette's image list: 22 x 22 pictures numbered from 1 in the order of adding.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "platform/Controls.h"

namespace platform::win32 {

class ImageListWin32 : public platform::ImageList {
 public:
  static constexpr int kSize = 22;

  ImageListWin32();
  ~ImageListWin32() override;
  ImageListWin32(const ImageListWin32&) = delete;
  ImageListWin32& operator=(const ImageListWin32&) = delete;

  HIMAGELIST Handle() const { return list_; }
  void Clear() override;
  // Anything but a Win32Picture keeps a blank, transparent slot, so indexes stay aligned.
  // The key names the picture to the caller only.
  void Add(const std::u16string& key, const platform::Picture& picture) override;
  std::int16_t Count() const override;

 private:
  bool AddBitmap(HBITMAP bitmap);

  HIMAGELIST list_;
  HBITMAP blank_ = nullptr;
};

}  // namespace platform::win32
