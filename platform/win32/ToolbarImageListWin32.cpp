#include "platform/win32/ToolbarImageListWin32.h"

#include "platform/win32/PictureWin32.h"

namespace win32 {

ImageListWin32::ImageListWin32()
    : list_(ImageList_Create(kSize, kSize, ILC_COLOR32, 0, 16)) {}

ImageListWin32::~ImageListWin32() {
  if (list_) ImageList_Destroy(list_);
  if (blank_) DeleteObject(blank_);
}

void ImageListWin32::Clear() {
  ImageList_RemoveAll(list_);
  keys_.clear();
}

void ImageListWin32::Add(const std::u16string& key, const platform::Picture& picture) {
  const auto* win32Picture = dynamic_cast<const Win32Picture*>(picture.get());
  HBITMAP bitmap = win32Picture && win32Picture->Bitmap() ? win32Picture->Bitmap() : BlankBitmap();
  if (ImageList_Add(list_, bitmap, nullptr) < 0) ImageList_Add(list_, BlankBitmap(), nullptr);
  keys_.push_back(key);
}

std::int16_t ImageListWin32::Count() const {
  return static_cast<std::int16_t>(ImageList_GetImageCount(list_));
}

HBITMAP ImageListWin32::BlankBitmap() {
  if (!blank_) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kSize;
    info.bmiHeader.biHeight = -kSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // A fresh DIB section is zero-filled: every pixel transparent.
    blank_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  }
  return blank_;
}

}  // namespace win32
