#include "platform/win32/TrayWindowWin32.h"

#include <windows.h>

#include "platform/win32/Win32Util.h"

namespace platform::win32 {

namespace {

HICON WindowIcon(HINSTANCE instance) {
  HICON icon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
  return icon ? icon : ::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
}

class Win32TrayWindow : public platform::TrayWindow {
 public:
  Win32TrayWindow(HINSTANCE instance, platform::TrayWindowEvents& events);
  ~Win32TrayWindow() override { Destroy(); }
  Win32TrayWindow(const Win32TrayWindow&) = delete;
  Win32TrayWindow& operator=(const Win32TrayWindow&) = delete;

  Handle hWnd() const override { return FromHandle(hwnd_); }
  Handle IconHandle() const override { return FromHandle(icon_); }
  void SetForegroundWindow() override { ::SetForegroundWindow(hwnd_); }
  std::int32_t TrackPopupMenu(const std::vector<TrayMenuItem>& items,
                              std::int32_t defaultIndex) override;
  void PostNullMessage() override {
    if (hwnd_) ::PostMessageW(hwnd_, WM_NULL, 0, 0);
  }
  void Destroy() override {
    if (hwnd_) ::DestroyWindow(hwnd_);  // WM_NCDESTROY clears hwnd_
  }

 private:
  template <class T>
  friend LRESULT CALLBACK ::platform::win32::AttachedWindowProc(HWND, UINT, WPARAM, LPARAM);
  void OnAttach(HWND hwnd) { hwnd_ = hwnd; }
  void OnNcDestroy() { hwnd_ = nullptr; }
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  HICON icon_;
  UINT taskbarCreated_;
  platform::TrayWindowEvents& events_;
};

Win32TrayWindow::Win32TrayWindow(HINSTANCE instance, platform::TrayWindowEvents& events)
    : icon_(WindowIcon(instance)),
      taskbarCreated_(::RegisterWindowMessageW(L"TaskbarCreated")),
      events_(events) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = AttachedWindowProc<Win32TrayWindow>;
  wc.hInstance = instance;
  wc.hIcon = icon_;
  wc.lpszClassName = Win32TrayWindowFactory::kClassName;
  ::RegisterClassExW(&wc);  // fails harmlessly when already registered
  // Top-level, so that the shell's broadcast of "TaskbarCreated" reaches it; never shown.
  ::CreateWindowExW(0, Win32TrayWindowFactory::kClassName, Win32TrayWindowFactory::kCaption,
                    WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, nullptr, nullptr, instance, this);
}

// The form may release this window inside an event: after raising, touch nothing.
LRESULT Win32TrayWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MOUSEMOVE) {
    // Never shown, so every mouse move is the shell's callback: the code is in LOWORD.
    events_.TrayWindow_MouseMove(LOWORD(lParam));
    return 0;
  }
  if (msg == taskbarCreated_ && taskbarCreated_ != 0) {
    events_.TrayWindow_TaskbarCreated();
    return 0;
  }
  return ::DefWindowProcW(hwnd_, msg, wParam, lParam);
}

std::int32_t Win32TrayWindow::TrackPopupMenu(const std::vector<TrayMenuItem>& items,
                                             std::int32_t defaultIndex) {
  HMENU menu = ::CreatePopupMenu();
  // Command ids are positions + 1, since 0 means "dismissed".
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TrayMenuItem& item = items[i];
    if (!item.visible) continue;
    if (item.caption == u"-") {
      ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const std::wstring caption(item.caption.begin(), item.caption.end());
    ::AppendMenuW(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED), i + 1, caption.c_str());
  }
  if (defaultIndex >= 0 && static_cast<std::size_t>(defaultIndex) < items.size() &&
      items[defaultIndex].visible && items[defaultIndex].caption != u"-")
    ::SetMenuDefaultItem(menu, defaultIndex + 1, FALSE);
  POINT at{};
  ::GetCursorPos(&at);
  // Left aligned at the mouse, left button; the choice comes back as the result.
  const UINT chosen = ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                       at.x, at.y, 0, hwnd_, nullptr);
  ::DestroyMenu(menu);
  return chosen == 0 ? -1 : static_cast<std::int32_t>(chosen) - 1;
}

}  // namespace

Win32TrayWindowFactory::Win32TrayWindowFactory(HINSTANCE__* instance) : instance_(instance) {}

std::unique_ptr<platform::TrayWindow> Win32TrayWindowFactory::Create(
    platform::TrayWindowEvents& events) {
  return std::make_unique<Win32TrayWindow>(instance_, events);
}

}  // namespace platform::win32
