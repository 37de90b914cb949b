// The user32 seam and message boxes against windows of this test.
#include "win32/Win32MessageBoxes.h"
#include "win32/Win32User32.h"

// The seam's constants, taken before <windows.h> turns their names into macros.
namespace seam {
constexpr std::int32_t kExStyle = palette::kGwlExStyle;
constexpr std::int32_t kLayered = palette::kWsExLayered;
constexpr std::uint32_t kAlpha = palette::kLwaAlpha;
constexpr platform::Handle kTopmost = palette::kHwndTopmost;
constexpr platform::Handle kNoTopmost = palette::kHwndNoTopmost;
constexpr platform::Handle kTop = palette::kHwndTop;
constexpr std::uint32_t kNoSize = palette::kSwpNoSize;
constexpr std::uint32_t kNoMove = palette::kSwpNoMove;
constexpr std::uint32_t kNoActivate = palette::kSwpNoActivate;
constexpr platform::Handle kBottom = palette::kHwndBottom;
constexpr std::int32_t kRestore = palette::kSwRestore;
constexpr std::uint32_t kAsync = palette::kSwpAsyncWindowPos;
constexpr std::uint32_t kExclamation = platform::mb::IconExclamation;
}  // namespace seam

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "tests/win32/message_box_watch.h"
#include "tests/win32/pump.h"

namespace {

using platform::Handle;
using win32_test::BringToFront;
using win32::Win32MessageBoxes;
using win32::Win32User32;

Handle H(HWND hwnd) { return static_cast<Handle>(reinterpret_cast<UINT_PTR>(hwnd)); }

class ServicesUser32 : public testing::Test {
 protected:
  HWND window = nullptr;
  Win32User32 user32;

  void SetUp() override {
    window = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"Grinlet user32 test",
                               WS_POPUP | WS_VISIBLE, 100, 100, 120, 80, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ::SetForegroundWindow(window);
    ::SetActiveWindow(window);
  }
  void TearDown() override { ::DestroyWindow(window); }
};

TEST_F(ServicesUser32, WindowLongAndLayeredAlpha) {
  const std::int32_t style = user32.GetWindowLongA(H(window), seam::kExStyle);
  EXPECT_EQ(style, static_cast<std::int32_t>(::GetWindowLongW(window, GWL_EXSTYLE)));
  user32.SetWindowLongA(H(window), seam::kExStyle, style | seam::kLayered);
  EXPECT_TRUE(::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED);
  user32.SetLayeredWindowAttributes(H(window), 0, 100, seam::kAlpha);
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(::GetLayeredWindowAttributes(window, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 100);
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
}

TEST_F(ServicesUser32, InsertAfterHandlesReachTheSystem) {
  // HWND_TOPMOST is all bits set across the seam; it must arrive as (HWND)-1.
  user32.SetWindowPos(H(window), seam::kTopmost, 0, 0, 0, 0,
                      seam::kNoMove | seam::kNoSize);
  EXPECT_TRUE(::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  user32.SetWindowPos(H(window), seam::kNoTopmost, 0, 0, 0, 0, seam::kNoMove | seam::kNoSize);
  EXPECT_FALSE(::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  user32.SetWindowPos(H(window), seam::kTop, 30, 40, 0, 0, seam::kNoSize);
  RECT rect{};
  ::GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 30);
  EXPECT_EQ(rect.top, 40);
}

TEST_F(ServicesUser32, GuiThreadInfoFillsOnSuccessOnly) {
  palette::GuiThreadInfo info{};
  info.cbSize = 48;
  user32.GetGUIThreadInfo(::GetCurrentThreadId(), info);
  EXPECT_EQ(info.hwndActive, H(window));

  palette::GuiThreadInfo kept{};
  kept.cbSize = 48;
  kept.hwndActive = 0x1234;
  kept.rcCaret[2] = 7;
  palette::GuiThreadInfo failed = kept;
  user32.GetGUIThreadInfo(0xFFFFFFF0u, failed);  // no such thread
  EXPECT_EQ(std::memcmp(&failed, &kept, sizeof kept), 0);
}

TEST_F(ServicesUser32, WhoseWindowItIsAndWhetherItIsStillThere) {
  std::uint32_t process = 0;
  EXPECT_EQ(user32.GetWindowThreadProcessId(H(window), process), ::GetCurrentThreadId());
  EXPECT_EQ(process, ::GetCurrentProcessId());
  EXPECT_EQ(user32.GetCurrentProcessId(), ::GetCurrentProcessId());
  EXPECT_TRUE(user32.IsWindow(H(window)));

  HWND chat = ::CreateWindowExW(0, L"STATIC", L"Grinlet chat stand-in", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                200, 200, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(chat, nullptr);
  ::ShowWindow(chat, SW_MINIMIZE);
  EXPECT_TRUE(user32.IsIconic(H(chat)));
  EXPECT_TRUE(user32.IsWindowVisible(H(chat))) << "a minimized window is shown";
  user32.ShowWindowAsync(H(chat), seam::kRestore);
  EXPECT_FALSE(user32.IsIconic(H(chat)));
  EXPECT_TRUE(::IsWindowVisible(chat));
  ::ShowWindow(chat, SW_HIDE);
  EXPECT_FALSE(user32.IsWindowVisible(H(chat)));
  ::DestroyWindow(chat);
  EXPECT_FALSE(user32.IsWindow(H(chat)));
  process = 7;
  EXPECT_EQ(user32.GetWindowThreadProcessId(H(chat), process), 0u);
  EXPECT_EQ(process, 0u);
  EXPECT_FALSE(user32.IsWindow(0));
  user32.MessageBeep(0);
}

// What "Always On Top" off does to the palette: owned by a hidden window, which also owns
// the toolbar's tooltip, topmost once shown. To the bottom and back to the top, without
// activation: out of the band, in front of ordinary windows, the active window still
// active. (Under Wine an owned window sent to the bottom stops right above its owner,
// and stays topmost when the owner sits just under the band; the seam moves a hidden
// owner to the bottom first.)
TEST_F(ServicesUser32, LeavingTheTopmostBandWithoutActivation) {
  HWND owner = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                 nullptr, nullptr, nullptr);
  HWND palette = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"Grinlet owned", WS_POPUP, 300,
                                   100, 120, 80, owner, nullptr, nullptr, nullptr);
  HWND tip = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"Grinlet tip", WS_POPUP, 310, 110, 40,
                               20, owner, nullptr, nullptr, nullptr);
  ASSERT_TRUE(owner && palette && tip);
  const UINT show = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW;
  ::SetWindowPos(palette, HWND_TOPMOST, 0, 0, 0, 0, show);
  ::SetWindowPos(tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ASSERT_TRUE(::GetWindowLongW(palette, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // The test's window, made before the owner, is the ordinary window in front.
  HWND plain = window;
  ASSERT_TRUE(BringToFront(plain));
  const std::uint32_t quiet = seam::kNoMove | seam::kNoSize | seam::kNoActivate;
  user32.SetWindowPos(H(palette), seam::kBottom, 0, 0, 0, 0, quiet);
  user32.SetWindowPos(H(palette), seam::kTop, 0, 0, 0, 0, quiet);
  EXPECT_FALSE(::GetWindowLongW(palette, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(::GetForegroundWindow(), plain);
  // In front of the ordinary window: met first going down the stacking order.
  HWND first = ::GetTopWindow(nullptr);
  while (first && first != palette && first != plain) first = ::GetWindow(first, GW_HWNDNEXT);
  EXPECT_EQ(first, palette);
  ::DestroyWindow(owner);
}

// A chat window on a thread of its own, which stops taking messages when told to (as a
// stopped or busy program does) and goes on when told to.
class ChatThread {
 public:
  ChatThread() {
    thread_ = std::thread([this] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = ::DefWindowProcW;
      wc.lpszClassName = L"GrinletChatStandIn";
      ::RegisterClassW(&wc);  // fails for the second chat: the class is there
      hwnd_ = ::CreateWindowExW(0, wc.lpszClassName, L"Grinlet chat thread", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                200, 200, 200, 100, nullptr, nullptr, nullptr, nullptr);
      ready_ = true;
      MSG msg;
      while (!quit_) {
        if (stopped_) {
          parked_ = true;
          while (stopped_ && !quit_) ::Sleep(1);
          parked_ = false;
          continue;
        }
        if (::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT) == WAIT_OBJECT_0)
          while (!stopped_ && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
      }
      ::DestroyWindow(hwnd_);
    });
    while (!ready_) ::Sleep(1);
  }
  ~ChatThread() {
    quit_ = true;
    thread_.join();
  }
  HWND hwnd() const { return hwnd_; }
  // Returns once the thread takes no more messages.
  void Stop() {
    stopped_ = true;
    while (!parked_) ::Sleep(1);
  }
  void Go() { stopped_ = false; }
  bool Stopped() const { return stopped_; }

 private:
  std::thread thread_;
  std::atomic<HWND> hwnd_{nullptr};
  std::atomic<bool> ready_{false}, quit_{false}, stopped_{false}, parked_{false};
};

// Lets a stopped chat go on by itself if the test is still inside its scope after 10 s:
// a call that waits for the stopped thread then returns, and the test sees the chat was let
// go, instead of hanging.
class Release {
 public:
  explicit Release(ChatThread& chat)
      : done_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), thread_([this, &chat] {
          if (::WaitForSingleObject(done_, 10000) == WAIT_TIMEOUT) chat.Go();
        }) {}
  ~Release() {
    ::SetEvent(done_);
    thread_.join();
    ::CloseHandle(done_);
  }

 private:
  HANDLE done_;
  std::thread thread_;
};

// The raise of another thread's window and the questions whether it answers return at once
// or after their timeout, whether that thread takes messages or not. (Wine tells a stopped
// program that was waiting for messages from a hung one: IsHungAppWindow stays false.)
// The question of rights is answered like the ping; not answering is no refusal. Wine has
// no integrity levels, so the refusal (ERROR_ACCESS_DENIED, as Windows gives a program of
// lower rights) cannot be shown here: the palette's unit tests decide what it does.
TEST_F(ServicesUser32, AnotherThreadsWindowIsRaisedAndAskedWithoutWaitingForIt) {
  using Reply = palette::User32::Reply;
  ChatThread chat;
  const Handle h = H(chat.hwnd());
  EXPECT_EQ(user32.ClassName(h), u"GrinletChatStandIn");
  EXPECT_EQ(user32.ClassName(0), u"");
  EXPECT_TRUE(user32.PingWindow(h, 5000));
  EXPECT_EQ(user32.AskRights(h, 5000), Reply::Answered);
  EXPECT_FALSE(user32.IsHungAppWindow(h));

  chat.Stop();
  {
    Release release(chat);
    EXPECT_FALSE(user32.PingWindow(h, 50));
    EXPECT_EQ(user32.AskRights(h, 50), Reply::Silent);
    user32.ShowWindowAsync(h, seam::kRestore);
    user32.SetWindowPos(h, seam::kTop, 0, 0, 0, 0, seam::kNoMove | seam::kNoSize | seam::kAsync);
    user32.SetForegroundWindow(h);
    EXPECT_TRUE(chat.Stopped()) << "a call waited for the stopped thread";
  }

  chat.Go();
  win32_test::Pump(5000, [&] { return user32.GetForegroundWindow() == h; });
  EXPECT_EQ(user32.GetForegroundWindow(), h);
  EXPECT_TRUE(user32.PingWindow(h, 5000));
  HWND gone = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                nullptr);
  ::DestroyWindow(gone);
  EXPECT_EQ(user32.AskRights(H(gone), 50), Reply::Silent) << "no window is no refusal";
}

void CALLBACK SetFlag(HWND, UINT, ULONG_PTR flag, LRESULT) { *reinterpret_cast<bool*>(flag) = true; }

// The question asked without waiting (the ping or the question of rights) is answered
// while this thread takes its messages, not by a stopped thread, and an answer counts only
// for the last question asked: one to an older question, coming late, counts for nothing.
TEST_F(ServicesUser32, AQuestionWithoutWaitingIsAnsweredWhileMessagesAreTaken) {
  ChatThread chat, other;
  const Handle h = H(chat.hwnd()), o = H(other.hwnd());
  const auto answered = [&](Handle w) {
    win32_test::Pump(5000, [&] { return user32.PingAnswered(w); });
    return user32.PingAnswered(w);
  };
  for (bool rights : {false, true}) {
    SCOPED_TRACE(rights ? "rights" : "ping");
    user32.StartPing(h, rights);
    EXPECT_TRUE(answered(h));
  }
  EXPECT_FALSE(user32.PingAnswered(H(window))) << "another window was not asked";

  chat.Stop();
  user32.StartPing(h, false);
  EXPECT_FALSE(user32.PingAnswered(h)) << "the old answer counted";
  other.Stop();
  user32.StartPing(o, false);
  // The chat answers its question once it goes on; a question of the test's own, sent
  // after it, is answered after it, so its answer marks the chat's as taken too.
  chat.Go();
  bool marker = false;
  ASSERT_TRUE(::SendMessageCallbackW(chat.hwnd(), WM_NULL, 0, 0, SetFlag,
                                     reinterpret_cast<ULONG_PTR>(&marker)));
  win32_test::Pump(5000, [&] { return marker; });
  ASSERT_TRUE(marker);
  EXPECT_FALSE(user32.PingAnswered(o)) << "a stopped thread answered";
  EXPECT_FALSE(user32.PingAnswered(h)) << "the answer to an older question counted";
  other.Go();
  EXPECT_TRUE(answered(o));
}

TEST_F(ServicesUser32, ForegroundWindowRoundTrips) {
  ASSERT_TRUE(BringToFront(window));
  EXPECT_EQ(user32.GetForegroundWindow(), H(window));
}

TEST_F(ServicesUser32, MessageBoxCarriesTheTitleAndDisablesTheThreadsWindows) {
  Win32MessageBoxes boxes;
  BoxSeen seen;
  std::thread watcher = WatchForBox(seen, window);
  int pressed = boxes.MsgBox(u"An Instance of Grinlet 2.0 is already running.",
                             seam::kExclamation);
  watcher.join();
  ASSERT_NE(seen.box.load(), nullptr) << "no box seen";
  EXPECT_EQ(seen.text, L"An Instance of Grinlet 2.0 is already running.");
  EXPECT_EQ(seen.caption, L"Grinlet");
  // No owner, so it outlives whatever window was active; task-modal in its place.
  EXPECT_EQ(seen.owner, nullptr);
  EXPECT_FALSE(seen.watchedEnabled);
  EXPECT_TRUE(::IsWindowEnabled(window));
  EXPECT_EQ(pressed, IDOK);
}

}  // namespace
