// The smiley toolbar: a wrapping common-controls toolbar whose buttons carry a
// description, a tooltip text and a picture index of our own.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/win32/PaletteWindowMetrics.h"

namespace platform::win32 {

struct ToolbarHandlers {
  std::function<void(std::int16_t index)> buttonClick;
  std::function<void(const MouseArgs&)> mouseMove;
};

class ToolbarWin32 : public platform::Toolbar {
 public:
  // Command ids are kFirstCommand + the 1-based button index.
  static constexpr int kFirstCommand = 1000;

  // Creates the toolbar across the parent's top edge, width pixels wide; it grows a row
  // at a time as buttons wrap, but never taller than maxHeight pixels.
  ToolbarWin32(HWND parent, HINSTANCE instance, int id, int width, int maxHeight,
               SIZE buttonSize, Dpi dpi, ToolbarHandlers handlers);
  ToolbarWin32(const ToolbarWin32&) = delete;
  ToolbarWin32& operator=(const ToolbarWin32&) = delete;

  // WM_COMMAND and WM_NOTIFY reaching the parent; true when handled here. Tip texts go
  // to the toolbar's own tooltip only.
  bool OnCommand(HWND from, int id);
  bool OnNotify(NMHDR* header);

  void SetImageList(platform::ImageList& list) override;
  void ClearButtons() override;
  std::int16_t AddButton() override;
  std::int16_t ButtonCount() const override;
  std::u16string Description(std::int16_t index) const override;
  void SetDescription(std::int16_t index, const std::u16string& text) override;
  std::u16string ToolTipText(std::int16_t index) const override;
  void SetToolTipText(std::int16_t index, const std::u16string& text) override;
  std::int16_t Image(std::int16_t index) const override;
  void SetImage(std::int16_t index, std::int16_t image) override;
  float ButtonWidth() const override;
  float ButtonHeight() const override;

 private:
  struct Button {
    std::u16string description;
    std::u16string toolTipText;
    std::int16_t image = 0;
  };

  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR self);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnMouseMove(WPARAM keys, LPARAM lParam);
  void ApplyButtonSize();
  void FitHeight();
  SIZE RealButtonSize() const;
  const Button& At(std::int16_t index) const;
  Button& At(std::int16_t index);

  HWND hwnd_ = nullptr;
  int maxHeight_;
  SIZE buttonSize_;
  int height_ = 0;
  Dpi dpi_;
  ToolbarHandlers handlers_;
  std::vector<Button> buttons_;
};

}  // namespace platform::win32
