/*
 * Routes window messages to C++ objects through the pointer kept in each window's GWLP_USERDATA.
 * Proc stores that pointer at WM_NCCREATE, offers child notifications to the sending Control, then
 * falls back to the Window's own HandleMessage. SubclassProc does the same look-up for system
 * controls, whose earlier procedure is kept in original_. Both clear the pointer at WM_NCDESTROY,
 * so hwnd_ is non-null only while object and window are tied.
 */
#include "win32/Window.h"

#include "win32/Win32Util.h"

namespace win32 {

namespace {

// The control that sent a WM_COMMAND or WM_NOTIFY, if it is one of ours.
Control* Sender(UINT message, LPARAM lParam) {
  // lParam is zero when the command comes from a menu or accelerator, so those have no sender.
  if (message == WM_COMMAND && lParam) return Control::FromHandle(reinterpret_cast<HWND>(lParam));
  if (message == WM_NOTIFY && lParam)
    return Control::FromHandle(reinterpret_cast<const NMHDR*>(lParam)->hwndFrom);
  return nullptr;
}

}  // namespace

Window::~Window() {
  if (!hwnd_) return;
  HWND hwnd = hwnd_;
  // Cleared before DestroyWindow so that its messages reach DefWindowProcW instead of a
  // half-destroyed object. OnDestroyed is therefore not called on this path.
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
  // Proc sets hwnd_ during WM_NCCREATE. If creation fails after that, WM_NCDESTROY has nulled it
  // again.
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
    // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE has stored the
    // pointer.
    if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      self->hwnd_ = nullptr;
      // Nothing after this call reads self; the last step uses only the hwnd parameter.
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
  // Detach nulls hwnd_, so the handle is saved first. Detaching before destruction keeps late
  // messages away from the virtual HandleMessage.
  HWND hwnd = hwnd_;
  Detach();
  if (hwnd) ::DestroyWindow(hwnd);
}

Control* Control::FromHandle(HWND hwnd) {
  // The procedure is compared first because another window's GWLP_USERDATA may hold anything. A
  // control subclassed again on top of ours also gives nullptr.
  if (!hwnd || ::GetWindowLongPtrW(hwnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(SubclassProc))
    return nullptr;
  return reinterpret_cast<Control*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Subclassed through its window procedure, its Control in GWLP_USERDATA (which the
// application owns, not the class): SetWindowSubclass looks up a window property twice
// for every message (on the way in and in DefSubclassProc), and under Wine each look-up
// is a round trip to the server, about six for every pointer move over the toolbar.
void Control::Attach(HWND hwnd) {
  hwnd_ = hwnd;
  if (!hwnd_) return;
  ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The pointer is already in place here, so SubclassProc finds its Control from the first message
  // on.
  original_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
}

void Control::Detach() {
  if (!hwnd_) return;
  // Restored only while SubclassProc is outermost; otherwise a later subclass would be cut out of
  // the chain.
  if (::GetWindowLongPtrW(hwnd_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(SubclassProc))
    ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
  ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  hwnd_ = nullptr;
}

LRESULT Control::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return CallOriginal(message, wParam, lParam);
}

LRESULT Control::CallOriginal(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::CallWindowProcW(original_, hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK Control::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return GuardedDispatch([&]() -> LRESULT {
    auto* control = reinterpret_cast<Control*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!control) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
      const WNDPROC original = control->original_;
      // This nulls hwnd_, which CallOriginal needs, so the final message goes on through the saved
      // procedure and the hwnd parameter.
      control->Detach();
      return ::CallWindowProcW(original, hwnd, message, wParam, lParam);
    }
    return control->HandleMessage(message, wParam, lParam);
  });
}

}  // namespace win32
