// A static text that reports mouse moves and button releases, as the palette's
// hover label needs; the system's static control reports neither.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "platform/Controls.h"
#include "platform/win32/PaletteWindowMetrics.h"

namespace platform::win32 {

inline constexpr wchar_t kLabelClassName[] = L"GrinletLabel";

struct LabelHandlers {
  std::function<void()> change;
  std::function<void(const MouseArgs&)> mouseMove;
  std::function<void(const MouseArgs&)> mouseUp;
};

class LabelWin32 : public platform::Label {
 public:
  static void RegisterWindowClass(HINSTANCE instance);

  // Creates the child window at rect (pixels, in the parent's client area).
  LabelWin32(HWND parent, HINSTANCE instance, int id, const RECT& rect, std::u16string caption,
             Dpi dpi, LabelHandlers handlers);
  LabelWin32(const LabelWin32&) = delete;
  LabelWin32& operator=(const LabelWin32&) = delete;

  std::u16string Caption() const override { return caption_; }
  void SetCaption(const std::u16string& text) override;

 private:
  template <class T>
  friend LRESULT CALLBACK AttachedWindowProc(HWND, UINT, WPARAM, LPARAM);
  void OnAttach(HWND hwnd) { hwnd_ = hwnd; }
  void OnNcDestroy() { hwnd_ = nullptr; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnPaint();
  void OnMouseMove(WPARAM keys, LPARAM lParam);
  void OnMouseUp(UINT message, WPARAM keys, LPARAM lParam);

  HWND hwnd_ = nullptr;
  std::u16string caption_;
  Dpi dpi_;
  LabelHandlers handlers_;
};

}  // namespace platform::win32
