/*
 * Stores pictures in a common-controls image list, deriving a transparency mask from each one's
 * alpha channel. Add takes the bitmap out of a Win32Picture, and AddBitmap builds the mask and
 * appends both. When that fails, a blank bitmap, created once and reused, is added instead.
 */
#include "platform/win32/ToolbarImageListWin32.h"

#include <cstdint>

#include "platform/win32/PictureWin32.h"

namespace platform::win32 {

namespace {

HBITMAP CreateBlankBitmap(int size) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  // A negative height makes the rows run from the top down.
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // A fresh DIB section is zero-filled: every pixel transparent.
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// A picture whose alpha is zero everywhere counts as opaque (black) to the image list,
// so fully transparent pixels are masked as well. The mask's 1 bits are transparent.
HBITMAP CreateMaskFromAlpha(HBITMAP bitmap, int size) {
  DIBSECTION dib{};
  // Only a 32-bit DIB section of exactly this size has pixels that can be read directly here. For
  // anything else the null result means the picture is added without a mask.
  if (GetObjectW(bitmap, sizeof dib, &dib) != sizeof dib || dib.dsBm.bmBitsPixel != 32 ||
      dib.dsBm.bmWidth != size || dib.dsBm.bmHeight != size || !dib.dsBm.bmBits) {
    return nullptr;
  }
  // GDI may still hold batched drawing, which must finish before the pixels are read directly.
  GdiFlush();
  const bool topDown = dib.dsBmih.biHeight < 0;
  const int stride = ((size + 15) / 16) * 2;  // monochrome rows are word-aligned
  std::vector<BYTE> mask(stride * size, 0);
  for (int y = 0; y < size; ++y) {
    // In a bottom-up bitmap the first row in memory is the lowest, so y is mirrored.
    const auto* row = static_cast<const std::uint32_t*>(dib.dsBm.bmBits) +
                      (topDown ? y : size - 1 - y) * size;
    for (int x = 0; x < size; ++x) {
      // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the row's second byte. A
      // 22-pixel row takes 4 bytes.
      if ((row[x] >> 24) == 0) mask[y * stride + x / 8] |= 0x80 >> (x % 8);
    }
  }
  return CreateBitmap(size, size, 1, 1, mask.data());
}

}  // namespace

ImageListWin32::ImageListWin32()
    : list_(ImageList_Create(kSize, kSize, ILC_COLOR32 | ILC_MASK, 0, 16)) {}

ImageListWin32::~ImageListWin32() {
  if (list_) ImageList_Destroy(list_);
  if (blank_) DeleteObject(blank_);
}

void ImageListWin32::Clear() {
  ImageList_RemoveAll(list_);
}

void ImageListWin32::Add(const std::u16string&, const platform::Picture& picture) {
  const auto* win32Picture = dynamic_cast<const Win32Picture*>(picture.get());
  HBITMAP bitmap = win32Picture ? win32Picture->Bitmap() : nullptr;
  if (!bitmap || !AddBitmap(bitmap)) {
    if (!blank_) blank_ = CreateBlankBitmap(kSize);
    AddBitmap(blank_);
  }
}

bool ImageListWin32::AddBitmap(HBITMAP bitmap) {
  HBITMAP mask = CreateMaskFromAlpha(bitmap, kSize);
  const bool added = ImageList_Add(list_, bitmap, mask) >= 0;
  // The image list has made its own copy, so the mask is no longer needed.
  if (mask) DeleteObject(mask);
  return added;
}

std::int16_t ImageListWin32::Count() const {
  return static_cast<std::int16_t>(ImageList_GetImageCount(list_));
}

}  // namespace platform::win32
