// The smiley toolbar: a common-controls toolbar over an image list of square pictures,
// one button per smiley, each with its tooltip text.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "platform/PaletteView.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Twips.h"
#include "platform/win32/Window.h"

namespace platform::win32 {

class Win32Toolbar : public Control {
 public:
  // Command ids are kFirstCommand + the 1-based button index.
  static constexpr int kFirstCommand = 1000;

  // Across the parent's top edge, width pixels wide; it grows a row at a time as buttons
  // are added, but never taller than maxHeight pixels. Pictures are side x side pixels.
  Win32Toolbar(HWND parent, HINSTANCE instance, int id, int width, int maxHeight, SIZE buttonSize,
               int side, Dpi dpi, platform::PaletteEvents& events);

  int PictureSide() const { return side_; }
  int PictureCount() const;
  void AddPictures(const std::vector<platform::Picture>& pictures);
  void AddButtons(const std::vector<platform::SmileyButton>& buttons);
  int ButtonCount() const { return static_cast<int>(tips_.size()); }
  // The button size in twips.
  float ButtonWidth() const;
  float ButtonHeight() const;

  bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnTipText(NMHDR* header);
  void ApplyButtonSize();
  void FitHeight();
  SIZE RealButtonSize() const;

  int maxHeight_;
  SIZE buttonSize_;
  int side_;
  int height_ = 0;
  Dpi dpi_;
  platform::PaletteEvents& events_;
  UniqueImageList images_;
  std::vector<std::u16string> tips_;
};

}  // namespace platform::win32
