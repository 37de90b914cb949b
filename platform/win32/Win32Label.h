// The hover label: a static text that reports mouse moves and button releases, which
// the system's static control does not.
#pragma once
#include <windows.h>

#include <string>

#include "platform/PaletteView.h"
#include "platform/win32/Twips.h"
#include "platform/win32/Window.h"

namespace platform::win32 {

class Win32Label : public Window {
 public:
  static constexpr wchar_t kClassName[] = L"GrinletLabel";
  static void Register(HINSTANCE instance);

  // Creates the child window at rect (pixels, in the parent's client area).
  Win32Label(HWND parent, HINSTANCE instance, int id, const RECT& rect, const std::u16string& text,
             Dpi dpi, platform::PaletteEvents& events);

  const std::u16string& Text() const { return text_; }
  void SetText(const std::u16string& text);

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint();

  std::u16string text_;
  Dpi dpi_;
  platform::PaletteEvents& events_;
};

}  // namespace platform::win32
