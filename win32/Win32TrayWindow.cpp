#include "win32/Win32TrayWindow.h"

#include <windows.h>

#include "win32/Handles.h"
#include "win32/SystemLibrary.h"
#include "win32/Win32Util.h"
#include "win32/Window.h"

namespace win32 {

namespace {

HICON WindowIcon(HINSTANCE instance) {
  HICON icon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
  return icon ? icon : ::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
}

class Win32TrayWindow : public tray::TrayWindow, public Window {
 public:
  Win32TrayWindow(HINSTANCE instance, const MessageFilterCalls& filter,
                  tray::TrayWindowEvents& events);

  platform::Handle hWnd() const override { return FromHandle(hwnd()); }
  platform::Handle IconHandle() const override { return FromHandle(icon_); }
  void SetForegroundWindow() override { ::SetForegroundWindow(hwnd()); }
  std::int32_t TrackPopupMenu(const std::vector<tray::TrayMenuItem>& items,
                              std::int32_t defaultIndex) override;
  void PostNullMessage() override {
    if (hwnd()) ::PostMessageW(hwnd(), WM_NULL, 0, 0);
  }
  void SetTimer(std::uint32_t ms) override {
    if (!hwnd()) return;
    if (ms > 0)
      ::SetTimer(hwnd(), kTimerId, ms, nullptr);
    else
      ::KillTimer(hwnd(), kTimerId);
  }
  void Destroy() override { Window::Destroy(); }

 private:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  static constexpr UINT_PTR kTimerId = 1;
  HICON icon_;
  UINT taskbarCreated_;
  tray::TrayWindowEvents& events_;
};

Win32TrayWindow::Win32TrayWindow(HINSTANCE instance, const MessageFilterCalls& filter,
                                 tray::TrayWindowEvents& events)
    : icon_(WindowIcon(instance)),
      taskbarCreated_(::RegisterWindowMessageW(L"TaskbarCreated")),
      events_(events) {
  RegisterClass(instance, Win32TrayWindowFactory::kClassName, 0, nullptr, nullptr);
  // Top-level, so that the shell's broadcast of "TaskbarCreated" reaches it; never shown.
  const RECT place = {CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
  Create(0, Win32TrayWindowFactory::kClassName, Win32TrayWindowFactory::kCaption,
         WS_OVERLAPPEDWINDOW, place, nullptr, nullptr, instance);
  // Run elevated, the program would not hear a restarted shell, which runs with fewer
  // rights, and its icon would stay lost.
  if (hwnd() && taskbarCreated_ != 0) AllowMessageFromAnyone(hwnd(), taskbarCreated_, filter);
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
  if (msg == WM_TIMER && wParam == kTimerId) {
    events_.TrayWindow_Timer();
    return 0;
  }
  // Never destroyed from outside (taskkill sends WM_CLOSE to every top-level window):
  // the icon would stay behind, and the form would lose its window.
  if (msg == WM_CLOSE) {
    events_.TrayWindow_CloseRequest();
    return 0;
  }
  return Window::HandleMessage(msg, wParam, lParam);
}

std::int32_t Win32TrayWindow::TrackPopupMenu(const std::vector<tray::TrayMenuItem>& items,
                                             std::int32_t defaultIndex) {
  const UniqueMenu owned(::CreatePopupMenu());
  HMENU menu = owned.get();
  // Command ids are positions + 1, since 0 means "dismissed".
  for (std::size_t i = 0; i < items.size(); ++i) {
    const tray::TrayMenuItem& item = items[i];
    if (!item.visible) continue;
    if (item.caption == u"-") {
      ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const std::wstring caption(item.caption.begin(), item.caption.end());
    ::AppendMenuW(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED), i + 1,
                  caption.c_str());
  }
  if (defaultIndex >= 0 && static_cast<std::size_t>(defaultIndex) < items.size() &&
      items[defaultIndex].visible && items[defaultIndex].caption != u"-")
    ::SetMenuDefaultItem(menu, defaultIndex + 1, FALSE);
  POINT at{};
  ::GetCursorPos(&at);
  // Left aligned at the mouse, left button; the choice comes back as the result.
  const UINT chosen =
      ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x,
                       at.y, 0, hwnd(), nullptr);
  return chosen == 0 ? -1 : static_cast<std::int32_t>(chosen) - 1;
}

}  // namespace

MessageFilterCalls SystemMessageFilterCalls() {
  const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  return {LibraryEntry<decltype(MessageFilterCalls::perWindow)>(user32,
                                                                "ChangeWindowMessageFilterEx"),
          LibraryEntry<decltype(MessageFilterCalls::perProcess)>(user32,
                                                                 "ChangeWindowMessageFilter")};
}

MessageFilterUsed AllowMessageFromAnyone(HWND hwnd, unsigned message,
                                         const MessageFilterCalls& calls) {
  constexpr unsigned long kAllow = 1;  // MSGFLT_ALLOW
  constexpr unsigned long kAdd = 1;    // MSGFLT_ADD
  if (calls.perWindow && calls.perWindow(hwnd, message, kAllow, nullptr))
    return MessageFilterUsed::PerWindow;
  if (calls.perProcess && calls.perProcess(message, kAdd)) return MessageFilterUsed::PerProcess;
  return MessageFilterUsed::None;
}

Win32TrayWindowFactory::Win32TrayWindowFactory(HINSTANCE__* instance, MessageFilterCalls filter)
    : instance_(instance), filter_(filter) {}

std::unique_ptr<tray::TrayWindow> Win32TrayWindowFactory::Create(tray::TrayWindowEvents& events) {
  return std::make_unique<Win32TrayWindow>(instance_, filter_, events);
}

}  // namespace win32
