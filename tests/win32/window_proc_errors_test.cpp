// An exception from a handler must not unwind through user32: each window procedure
// shows it in one box and ends the program.
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "win32/Win32TrayWindow.h"
#include "tests/win32/message_box_watch.h"
#include "tests/win32/palette_view_fixture.h"

namespace palette_view_test {
namespace {

enum class Target { Form, Label, Toolbar, Tray };
enum class Thrown { Error, StdException, Other };

struct ErrorCase {
  const char* name;
  Target target;
  Thrown thrown;
  const wchar_t* shown;  // the error's text in the box
};

// The text that c.shown expects for platform::Error is its first argument; "tbSmiley" is not
// expected in the box.
[[noreturn]] void Throw(Thrown thrown) {
  switch (thrown) {
    case Thrown::Error: throw platform::Error(u"Subscript out of range", u"tbSmiley");
    case Thrown::StdException: throw std::runtime_error("bad allocation");
    // An int is no std::exception, so only a catch-all handler can take it, and the box shows
    // "Unexpected error" instead of a quoted text.
    case Thrown::Other: throw 42;
  }
  // Reached only for a value outside the enum; returning from a [[noreturn]] function would be
  // undefined behaviour.
  throw 0;
}

// Only the mouse-move handler throws, because the tray case below posts WM_MOUSEMOVE.
class ThrowingTrayEvents : public tray::TrayWindowEvents {
 public:
  explicit ThrowingTrayEvents(Thrown thrown) : thrown_(thrown) {}
  void TrayWindow_MouseMove(std::int32_t) override { Throw(thrown_); }
  void TrayWindow_TaskbarCreated() override {}
  void TrayWindow_Timer() override {}
  void TrayWindow_CloseRequest() override {}

 private:
  Thrown thrown_;
};

// Dispatches until WM_QUIT and returns its code; -1 when none came.
int PumpUntilQuit(DWORD ms) {
  // The elapsed time is an unsigned difference, so it stays right when the tick count wraps: from
  // 0xFFFFFFF0 to 0x10 it gives 32 ms.
  const DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(5);
  } while (GetTickCount() - start < ms);
  return -1;
}

class WindowProcErrorTest : public PaletteViewTest,
                            public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(WindowProcErrorTest, ShowsOneBoxAndPostsQuit) {
  const ErrorCase& c = GetParam();
  ThrowingTrayEvents trayEvents(c.thrown);
  win32::Win32TrayWindowFactory trays(GetModuleHandleW(nullptr));
  // Declared after trayEvents and trays, so the window is destroyed before the two objects it was
  // made from.
  std::unique_ptr<tray::TrayWindow> tray;
  events.onCall = [&](const std::string&) { Throw(c.thrown); };
  switch (c.target) {
    // The messages are posted, not sent, so the handler throws inside PumpUntilQuit, after the
    // watcher thread has been started.
    case Target::Form: PostMessageW(hwnd, WM_RBUTTONUP, 0, MAKELPARAM(5, 5)); break;
    case Target::Label: PostMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(5, 5)); break;
    case Target::Toolbar: PostMessageW(toolbar, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); break;
    case Target::Tray:
      events.onCall = nullptr;
      tray = trays.Create(trayEvents);
      PostMessageW(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(tray->hWnd())),
                   WM_MOUSEMOVE, 1, WM_LBUTTONDOWN);
      break;
  }
  BoxSeen seen;
  // The modal box keeps this thread inside DispatchMessageW while it is open, so another thread
  // has to look at it.
  std::thread watcher = WatchForBox(seen, hwnd);
  const int quit = PumpUntilQuit(10000);
  // Joined before the assertions: ASSERT_NE may return early, and destroying a joinable
  // std::thread ends the process.
  watcher.join();
  ASSERT_NE(seen.box.load(), nullptr) << "no box seen";
  EXPECT_EQ(seen.caption, L"Grinlet");
  EXPECT_EQ(seen.text, std::wstring(L"Grinlet has to close after an error.\r\n\r\n") + c.shown);
  // Wine 8 leaves MB_TOPMOST out of the box's style, so that goes unchecked here.
  EXPECT_FALSE(seen.watchedEnabled) << "the box is task-modal";
  EXPECT_EQ(quit, 1);
  // The windows are left for their owners to destroy.
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_TRUE(IsWindowEnabled(hwnd));
  // The lambda refers to the local c and would throw again if a window raised an event after this
  // point.
  events.onCall = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, WindowProcErrorTest,
    ::testing::Values(
        ErrorCase{"FormError", Target::Form, Thrown::Error, L"Subscript out of range"},
        ErrorCase{"LabelStdException", Target::Label, Thrown::StdException, L"bad allocation"},
        ErrorCase{"ToolbarOther", Target::Toolbar, Thrown::Other, L"Unexpected error"},
        ErrorCase{"TrayError", Target::Tray, Thrown::Error, L"Subscript out of range"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace palette_view_test
