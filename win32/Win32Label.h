// The hover label: a static text that reports mouse moves and button releases, which
// the system's static control does not.
#pragma once
#include <windows.h>

#include <string>

#include "palette/PaletteView.h"
#include "win32/Handles.h"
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
  // A new resolution: the label at rect, its text in the system's font for that dpi.
  void SetScale(Dpi dpi, const RECT& rect);

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc);
  void ChooseFont();

  std::u16string text_;
  Dpi dpi_;
  UniqueFont font_;  // none at the system's own dpi: the stock font is drawn for it
  palette::PaletteEvents& events_;
};

}  // namespace win32
