#include "win32/Window.h"

#include <commctrl.h>

#include "win32/Win32Util.h"

namespace win32 {

namespace {

constexpr wchar_t kControlProperty[] = L"Grinlet.Control";
constexpr UINT_PTR kSubclassId = 1;

// The control that sent a WM_COMMAND or WM_NOTIFY, if it is one of ours.
Control* Sender(UINT message, LPARAM lParam) {
  if (message == WM_COMMAND && lParam) return Control::FromHandle(reinterpret_cast<HWND>(lParam));
  if (message == WM_NOTIFY && lParam)
    return Control::FromHandle(reinterpret_cast<const NMHDR*>(lParam)->hwndFrom);
  return nullptr;
}

}  // namespace

Window::~Window() {
  if (!hwnd_) return;
  HWND hwnd = hwnd_;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  hwnd_ = nullptr;
  ::DestroyWindow(hwnd);
}

void Window::Destroy() {
  if (hwnd_) ::DestroyWindow(hwnd_);  // WM_NCDESTROY clears hwnd_
}

void Window::RegisterClass(HINSTANCE instance, const wchar_t* name, UINT style, HBRUSH background,
                           HCURSOR cursor) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  ::RegisterClassExW(&wc);
}

bool Window::Create(DWORD exStyle, const wchar_t* className, const wchar_t* text, DWORD style,
                    const RECT& rect, HWND parent, HMENU menuOrId, HINSTANCE instance) {
  ::CreateWindowExW(exStyle, className, text, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent, menuOrId, instance, this);
  return hwnd_ != nullptr;
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK Window::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return GuardedDispatch([&]() -> LRESULT {
    Window* self;
    if (message == WM_NCCREATE) {
      self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      self->hwnd_ = hwnd;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
      self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      self->hwnd_ = nullptr;
      self->OnDestroyed();
      return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (Control* control = Sender(message, lParam)) {
      LRESULT result = 0;
      if (control->OnReflected(message, wParam, lParam, result)) return result;
    }
    return self->HandleMessage(message, wParam, lParam);
  });
}

Control::~Control() {
  HWND hwnd = hwnd_;
  Detach();
  if (hwnd) ::DestroyWindow(hwnd);
}

Control* Control::FromHandle(HWND hwnd) {
  return hwnd ? static_cast<Control*>(::GetPropW(hwnd, kControlProperty)) : nullptr;
}

void Control::Attach(HWND hwnd) {
  hwnd_ = hwnd;
  if (!hwnd_) return;
  ::SetPropW(hwnd_, kControlProperty, this);
  ::SetWindowSubclass(hwnd_, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void Control::Detach() {
  if (!hwnd_) return;
  ::RemoveWindowSubclass(hwnd_, SubclassProc, kSubclassId);
  ::RemovePropW(hwnd_, kControlProperty);
  hwnd_ = nullptr;
}

LRESULT Control::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return CallOriginal(message, wParam, lParam);
}

LRESULT Control::CallOriginal(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefSubclassProc(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK Control::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR self) {
  return GuardedDispatch([&]() -> LRESULT {
    auto* control = reinterpret_cast<Control*>(self);
    if (message == WM_NCDESTROY) {
      control->Detach();
      return ::DefSubclassProc(hwnd, message, wParam, lParam);
    }
    return control->HandleMessage(message, wParam, lParam);
  });
}

}  // namespace win32
