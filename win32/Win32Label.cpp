#include "win32/Win32Label.h"

#include "platform/Contrast.h"
#include "win32/Win32Util.h"

namespace win32 {

namespace {

bool HighContrast() {
  HIGHCONTRASTW scheme{};
  scheme.cbSize = sizeof scheme;
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof scheme, &scheme, 0) &&
         (scheme.dwFlags & HCF_HIGHCONTRASTON);
}

}  // namespace

void Win32Label::Register(HINSTANCE instance) {
  RegisterClass(instance, kClassName, CS_HREDRAW | CS_VREDRAW, nullptr,
                LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
}

Win32Label::Win32Label(HWND parent, HINSTANCE instance, int id, const RECT& rect,
                       const std::u16string& text, Dpi dpi, palette::PaletteEvents& events)
    : text_(text), dpi_(dpi), events_(events) {
  ChooseFont();
  // The window text mirrors the label so that other programs can read it.
  Create(0, kClassName, Wide(text_), WS_CHILD | WS_VISIBLE, rect, parent,
         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance);
}

void Win32Label::SetText(const std::u16string& text) {
  if (text == text_) return;
  text_ = text;
  if (!hwnd()) return;
  SetWindowTextW(hwnd(), Wide(text_));
  InvalidateRect(hwnd(), nullptr, FALSE);
  // A screen reader following the label reads the new text.
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd(), OBJID_CLIENT, CHILDID_SELF);
}

void Win32Label::SetScale(Dpi dpi, const RECT& rect) {
  dpi_ = dpi;
  ChooseFont();
  if (!hwnd()) return;
  SetWindowPos(hwnd(), nullptr, rect.left, rect.top, rect.right - rect.left,
               rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd(), nullptr, FALSE);
}

// The stock font is made for the system's dpi; on a screen of another, the same font in
// proportion, as the system makes it when it starts at that dpi.
void Win32Label::ChooseFont() {
  font_.reset();
  const int system = Dpi::OfScreen().y;
  if (dpi_.y == system) return;
  LOGFONTW font{};
  if (!GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font)) return;
  font.lfHeight = MulDiv(font.lfHeight, dpi_.y, system);
  font.lfWidth = 0;
  font_.reset(CreateFontIndirectW(&font));
}

LRESULT Win32Label::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole label
    case WM_PAINT: {
      const Painting painting(hwnd());
      Paint(painting.dc());
      return 0;
    }
    case WM_PRINTCLIENT:  // a picture of the label for another, a magnifier say
      Paint(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_MOUSEMOVE: {
      const MouseArgs a = MouseMoveArgs(wParam, lParam, dpi_);
      events_.lblHoverDesc_MouseMove(a.button, a.shift, a.x, a.y);
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      const MouseArgs a = MouseArgsAt(ReleasedButton(message), wParam, lParam, dpi_);
      events_.lblHoverDesc_MouseUp(a.button, a.shift, a.x, a.y);
      return 0;
    }
    default:
      return Window::HandleMessage(message, wParam, lParam);
  }
}

void Win32Label::Paint(HDC dc) {
  RECT rc;
  GetClientRect(hwnd(), &rc);
  // The scheme's colours are read at every paint: the palette repaints when they change.
  FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, platform::LabelTextColor(GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW),
                                            HighContrast()));
  const Selected font(
      dc, font_ ? static_cast<HGDIOBJ>(font_.get()) : GetStockObject(DEFAULT_GUI_FONT));
  RECT text = rc;
  text.top += 1;
  // One line: a second would not fit, and its end would be lost without a sign.
  DrawTextW(dc, Wide(text_), -1, &text, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

}  // namespace win32
