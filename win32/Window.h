// The base of our windows and controls. A Window is a window of a class of ours: the
// object given to CreateWindowEx arrives with WM_NCCREATE and is let go at WM_NCDESTROY
// (the scratch-program pattern). A Control is a child of a system class, subclassed.
// WM_COMMAND and WM_NOTIFY that a Control sends its parent are reflected back to the
// Control by the parent's Window, so each control handles its own notifications.
#pragma once
#include <windows.h>

namespace win32 {

class Window {
 public:
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  // Destroys the window if it is still there; its messages then go to the system.
  virtual ~Window();

  HWND hwnd() const { return hwnd_; }
  void Destroy();

 protected:
  Window() = default;
  // Registers a class whose windows route to their Window (again is harmless).
  static void RegisterClass(HINSTANCE instance, const wchar_t* name, UINT style, HBRUSH background,
                            HCURSOR cursor);
  // The window is attached before CreateWindowExW returns; false when it was refused.
  bool Create(DWORD exStyle, const wchar_t* className, const wchar_t* text, DWORD style,
              const RECT& rect, HWND parent, HMENU menuOrId, HINSTANCE instance);
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // After WM_NCDESTROY; hwnd() is null by then.
  virtual void OnDestroyed() {}

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = nullptr;
};

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  // Removes the subclass and destroys the control if it is still there.
  virtual ~Control();

  HWND hwnd() const { return hwnd_; }
  // The Control that owns the child window, or nullptr.
  static Control* FromHandle(HWND hwnd);
  // A WM_COMMAND or WM_NOTIFY this control sent its parent; true when handled here.
  virtual bool OnReflected(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                           LRESULT& /*result*/) {
    return false;
  }

 protected:
  Control() = default;
  // Takes the control over: its messages come to HandleMessage from now on.
  void Attach(HWND hwnd);
  // The default passes the message on to the control's own class.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT CallOriginal(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Detach();
  HWND hwnd_ = nullptr;
  WNDPROC original_ = nullptr;
};

}  // namespace win32
