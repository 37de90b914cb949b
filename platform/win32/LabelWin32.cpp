#include "platform/win32/LabelWin32.h"

#include <utility>

#include "platform/win32/Win32Util.h"

namespace platform::win32 {

void LabelWin32::RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = AttachedWindowProc<LabelWin32>;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kLabelClassName;
  RegisterClassExW(&wc);  // fails harmlessly when already registered
}

LabelWin32::LabelWin32(HWND parent, HINSTANCE instance, int id, const RECT& rect,
                       std::u16string caption, Dpi dpi, LabelHandlers handlers)
    : caption_(std::move(caption)), dpi_(dpi), handlers_(std::move(handlers)) {
  // The window text mirrors the caption so that other programs can read it.
  CreateWindowExW(0, kLabelClassName, Wide(caption_), WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, parent,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
}

void LabelWin32::SetCaption(const std::u16string& text) {
  if (text == caption_) return;
  caption_ = text;
  if (hwnd_) {
    SetWindowTextW(hwnd_, Wide(caption_));
    InvalidateRect(hwnd_, nullptr, FALSE);
  }
  // The handler may set the caption again; that nests once and stops at equal text.
  if (handlers_.change) handlers_.change();
}

LRESULT LabelWin32::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole label
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      OnMouseUp(message, wParam, lParam);
      return 0;
    default:
      return DefWindowProcW(hwnd_, message, wParam, lParam);
  }
}

void LabelWin32::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT rc;
  GetClientRect(hwnd_, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(64, 64, 64));
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT text = rc;
  text.top += 1;
  // Wrapped lines that do not fit are left out whole rather than shown cut in half.
  DrawTextW(dc, Wide(caption_), -1, &text, DT_CENTER | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  EndPaint(hwnd_, &ps);
}

void LabelWin32::OnMouseMove(WPARAM keys, LPARAM lParam) {
  if (handlers_.mouseMove) handlers_.mouseMove(MouseMoveArgs(keys, lParam, dpi_));
}

void LabelWin32::OnMouseUp(UINT message, WPARAM keys, LPARAM lParam) {
  if (handlers_.mouseUp) handlers_.mouseUp(MouseArgsAt(ReleasedButton(message), keys, lParam, dpi_));
}

}  // namespace platform::win32
