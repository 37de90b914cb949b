// The event loop of the program on the thread's message queue.
#include <windows.h>

#include <gtest/gtest.h>

#include "win32/Win32EventLoop.h"

namespace {

using win32::RunEventLoop;
using win32::Win32EventLoop;

UINT g_seen = 0;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) ++g_seen;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(Win32EventLoopTest, DoEventsDispatchesAndLeavesAQuitForTheMainLoop) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"EventLoopTestWindow";
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              wc.hInstance, nullptr);
  ASSERT_TRUE(hwnd);
  g_seen = 0;
  Win32EventLoop loop;
  PostMessageW(hwnd, WM_APP, 0, 0);
  loop.DoEvents();
  EXPECT_EQ(g_seen, 1u);

  PostQuitMessage(7);
  loop.DoEvents();  // must return, not spin on the quit it puts back
  PostMessageW(hwnd, WM_APP, 0, 0);
  // The main loop still sees the quit, with its code.
  EXPECT_EQ(RunEventLoop(), 7);
  DestroyWindow(hwnd);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

TEST(Win32EventLoopTest, NowMsFollowsTheTickCount) {
  Win32EventLoop loop;
  const std::uint64_t before = GetTickCount();
  const std::uint64_t now = loop.NowMs();
  EXPECT_GE(now, before);
  EXPECT_GE(loop.NowMs(), now);
}

}  // namespace
