// The hover label: a static text that reports mouse moves and button releases, which
// the system's static control does not.
#pragma once
#include <windows.h>

#include <string>

#include "palette/PaletteView.h"
#include "win32/Twips.h"
#include "win32/Window.h"

namespace win32 {

class Win32Label : public Window {
 public:
  static constexpr wchar_t kClassName[] = L"GrinletLabel";
  static void Register(HINSTANCE instance);

  // Creates the child window at rect (pixels, in the parent's client area).
  Win32Label(HWND parent, HINSTANCE instance, int id, const RECT& rect, const std::u16string& text,
             Dpi dpi, palette::PaletteEvents& events);

  const std::u16string& Text() const { return text_; }
  void SetText(const std::u16string& text);

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc);

  std::u16string text_;
  Dpi dpi_;
  palette::PaletteEvents& events_;
};

}  // namespace win32
