// The palette window itself: frame, close handling, mouse, timers, menu, session end.
#include <atomic>
#include <string>
#include <thread>
#include <utility>

#include "tests/win32/palette_view_fixture.h"

namespace palette_view_test {
namespace {

TEST_F(PaletteViewTest, IsAHiddenFixedToolWindowOutOfTheTaskbar) {
  wchar_t caption[64] = {};
  GetWindowTextW(hwnd, caption, 64);
  EXPECT_EQ(std::wstring(caption), L" Grinlet (Yahoo Messenger 7)");

  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  const LONG exStyle = GetWindowLongW(hwnd, GWL_EXSTYLE);
  EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU), WS_POPUP | WS_CAPTION | WS_SYSMENU);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
  EXPECT_NE(exStyle & WS_EX_TOOLWINDOW, 0);
  // The palette logic makes it layered itself, and decides on topmost.
  EXPECT_EQ(exStyle & (WS_EX_LAYERED | WS_EX_TOPMOST), 0);
  // Wine puts an unowned tool window in its taskbar; a hidden owner keeps it out.
  HWND owner = GetWindow(hwnd, GW_OWNER);
  ASSERT_TRUE(owner);
  EXPECT_FALSE(IsWindowVisible(owner));
  EXPECT_FALSE(GetMenu(hwnd)) << "the popup menu must not show as a menu bar";

  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_NE(palette->IconHandle(), 0u);
  EXPECT_TRUE(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0));
  EXPECT_TRUE(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0));
  // No timer runs until the palette starts one.
  Pump(700);
  EXPECT_EQ(events.Count("tmr"), 0);
}

TEST_F(PaletteViewTest, ClientAreaAndControlsSitAtTheirTwipPlaces) {
  const DpiRow& row = Row();
  const SIZE client = ClientSize(hwnd);
  EXPECT_EQ(client.cx, row.client.cx);
  EXPECT_EQ(client.cy, row.client.cy);
  // The designed place where the window fits on the screen, else just inside it.
  POINT origin = {0, 0};
  ClientToScreen(hwnd, &origin);
  RECT window, work;
  GetWindowRect(hwnd, &window);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int dx = origin.x - row.origin.x, dy = origin.y - row.origin.y;
  EXPECT_TRUE(dx == 0 || window.right == work.right) << dx;
  EXPECT_TRUE(dy == 0 || window.bottom == work.bottom) << dy;
  EXPECT_LE(dx, 0);
  EXPECT_LE(dy, 0);
  EXPECT_GE(window.left, work.left);
  EXPECT_GE(window.top, work.top);
  EXPECT_LE(window.right, work.right);
  EXPECT_LE(window.bottom, work.bottom);
  if (dpiX == 96 && dpiY == 96 && work.right >= 1024 && work.bottom >= 700) {
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
  }

  RECT rc;
  GetWindowRect(label, &rc);
  MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&rc), 2);
  EXPECT_EQ(rc.left, row.label.left);
  EXPECT_EQ(rc.top, row.label.top);
  EXPECT_EQ(rc.right, row.label.right);
  EXPECT_EQ(rc.bottom, row.label.bottom);

  GetWindowRect(toolbar, &rc);
  MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&rc), 2);
  EXPECT_EQ(rc.left, 0);
  EXPECT_EQ(rc.top, 0);
  EXPECT_EQ(rc.right, client.cx);
}

TEST_F(PaletteViewTest, ShowAndHide) {
  palette->Show();
  EXPECT_TRUE(IsWindowVisible(hwnd));
  palette->Hide();
  EXPECT_FALSE(IsWindowVisible(hwnd));
}

// The palette decides what a close does: the window only reports it.
TEST_F(PaletteViewTest, CloseRequestsAreReportedAndDestroyNothing) {
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(events.Count("Form_CloseRequest"), 2);
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_FALSE(TakeQuit());
}

TEST_F(PaletteViewTest, DestroyTakesTheOwnerAndEndsTheLoop) {
  HWND owner = GetWindow(hwnd, GW_OWNER);
  palette->Destroy();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(IsWindow(owner));
  EXPECT_FALSE(IsWindow(toolbar));
  EXPECT_EQ(palette->hWnd(), 0u);
  EXPECT_TRUE(TakeQuit());
  EXPECT_EQ(events.Count("Form_CloseRequest"), 0);
  // What the palette may still ask of a destroyed window is harmless.
  palette->SetTimer(palette::PaletteTimer::Form, 50);
  palette->SetLabel(u"after");
  palette->SetChecked(palette::PaletteMenuItem::Transparency, false);
  palette->Show();
  Pump(200);
  EXPECT_EQ(events.Count("tmr"), 0);
}

TEST_F(PaletteViewTest, SessionEnd) {
  EXPECT_EQ(SendMessageW(hwnd, WM_QUERYENDSESSION, 0, 0), TRUE);
  SendMessageW(hwnd, WM_ENDSESSION, FALSE, 0);
  EXPECT_TRUE(events.calls.empty());
  SendMessageW(hwnd, WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(events.calls, std::vector<std::string>{"Form_EndSession"});
}

// The tray's picture comes at the small-icon size the shell wants at the screen's
// resolution. A change of settings or of the display that leaves that size as it was
// makes no new picture and tells the palette nothing. Wine reads the resolution once a
// session, so a size that changes while the palette runs is for the palette's unit tests.
TEST_F(PaletteViewTest, TheTrayPictureHasTheSmallIconSizeOfTheResolution) {
  static constexpr struct {
    int dpi, side;
  } kSides[] = {{96, 16}, {120, 20}, {144, 24}, {192, 32}};
  int side = 0;
  for (const auto& s : kSides)
    if (s.dpi == dpiX) side = s.side;
  ASSERT_NE(side, 0) << "no size written down for " << dpiX << " dpi";
  // Wine's common controls have LoadIconMetric, so that is the load seen here.
  EXPECT_TRUE(GetProcAddress(GetModuleHandleW(L"comctl32.dll"), "LoadIconMetric"));
  const HICON icon = reinterpret_cast<HICON>(static_cast<std::uintptr_t>(palette->IconHandle()));
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  const win32::UniqueBitmap mask(info.hbmMask), colour(info.hbmColor);
  BITMAP bitmap{};
  ASSERT_TRUE(GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap));
  EXPECT_EQ(bitmap.bmWidth, side);
  EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), side);

  SendMessageW(hwnd, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  SendMessageW(hwnd, WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
  EXPECT_EQ(palette->IconHandle(), reinterpret_cast<std::uintptr_t>(icon));
  EXPECT_EQ(events.Count("Form_TrayIconChanged"), 0);
}

struct MouseCase {
  const char* name;
  int target;  // 0 form, 1 toolbar, 2 label
  UINT message;
  WPARAM keys;
  int x, y;  // pixels
  const char* expected;  // the call, without the twips
};

class PaletteMouseTest : public PaletteViewTest,
                         public ::testing::WithParamInterface<MouseCase> {};

TEST_P(PaletteMouseTest, ReachesTheControlsHandlerInTwips) {
  const MouseCase& c = GetParam();
  // An Alt held on this desktop would add 4 to the shift state.
  if (GetKeyState(VK_MENU) < 0) GTEST_SKIP() << "Alt is down";
  HWND targets[] = {hwnd, toolbar, label};
  PostMessageW(targets[c.target], c.message, c.keys, MAKELPARAM(c.x, c.y));
  Pump(200, [&] { return !events.calls.empty(); });
  std::ostringstream expected;
  expected << c.expected << ' ' << c.x * 1440.0f / dpiX << ' ' << c.y * 1440.0f / dpiY;
  ASSERT_FALSE(events.calls.empty());
  EXPECT_EQ(events.calls.front(), expected.str());
}

INSTANTIATE_TEST_SUITE_P(
    Mouse, PaletteMouseTest,
    ::testing::Values(
        MouseCase{"LabelMoveLeftShift", 2, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 30, 8,
                  "lblHoverDesc_MouseMove 1 1"},
        MouseCase{"LabelRightUp", 2, WM_RBUTTONUP, 0, 5, 3, "lblHoverDesc_MouseUp 2 0"},
        MouseCase{"LabelLeftUpCtrl", 2, WM_LBUTTONUP, MK_CONTROL, 1, 1,
                  "lblHoverDesc_MouseUp 1 2"},
        MouseCase{"ToolbarMoveNoButton", 1, WM_MOUSEMOVE, 0, 44, 30, "tbSmiley_MouseMove 0 0"},
        MouseCase{"ToolbarMoveRightMiddle", 1, WM_MOUSEMOVE, MK_RBUTTON | MK_MBUTTON, 3, 4,
                  "tbSmiley_MouseMove 6 0"},
        MouseCase{"FormMove", 0, WM_MOUSEMOVE, 0, 100, 150, "Form_MouseMove 0 0"},
        MouseCase{"FormRightUp", 0, WM_RBUTTONUP, 0, 100, 150, "Form_MouseUp 2 0"},
        MouseCase{"FormMiddleUpShiftCtrl", 0, WM_MBUTTONUP, MK_SHIFT | MK_CONTROL, 7, 9,
                  "Form_MouseUp 4 3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaletteViewTest, TimersTickOnlyWhileSet) {
  palette->SetTimer(palette::PaletteTimer::Form, 50);
  Pump(3000, [&] { return events.Count("tmrForm_Tick") >= 2; });
  EXPECT_GE(events.Count("tmrForm_Tick"), 2);  // it repeats
  EXPECT_EQ(events.Count("tmrTranslucent_Tick"), 0);

  palette->SetTimer(palette::PaletteTimer::Form, 0);
  Pump(0);  // a tick already queued may still arrive
  events.calls.clear();
  palette->SetTimer(palette::PaletteTimer::Translucent, 60);
  Pump(3000, [&] { return events.Count("tmrTranslucent_Tick") > 0; });
  EXPECT_GE(events.Count("tmrTranslucent_Tick"), 1);
  EXPECT_EQ(events.Count("tmrForm_Tick"), 0);
}

TEST_F(PaletteViewTest, SettingARunningTimerAgainStartsItsCountdownFromZero) {
  // Every tick is timed against the last restart: a pump that a loaded machine stretches
  // past the interval may let one through, but never one sooner than 400 ms after.
  DWORD restarted = 0;
  std::vector<DWORD> early;
  events.onCall = [&](const std::string& call) {
    const DWORD since = GetTickCount() - restarted;
    if (call.rfind("tmrTranslucent_Tick", 0) == 0 && since < 399) early.push_back(since);
  };
  auto restart = [&] {
    restarted = GetTickCount();
    palette->SetTimer(palette::PaletteTimer::Translucent, 400);
  };
  restart();
  const DWORD start = GetTickCount();
  // Restarted every 100 ms for 600 ms: its first tick would come at 400 ms.
  while (GetTickCount() - start < 600) {
    Pump(100);
    restart();
  }
  const int during = events.Count("tmrTranslucent_Tick");
  Pump(3000, [&] { return events.Count("tmrTranslucent_Tick") > during; });
  events.onCall = nullptr;
  EXPECT_GT(events.Count("tmrTranslucent_Tick"), during) << "no tick after the last restart";
  EXPECT_TRUE(early.empty()) << "a tick " << early.front() << " ms after a restart";
}

struct PopupCase {
  const char* name;
  std::vector<std::pair<UINT, WPARAM>> keys;  // waiting in the queue when the menu opens
  const char* expected;
};

// The check marks of the open popup menu, read from its window: Transparency, Always On Top.
std::pair<bool, bool> OpenMenuChecks() {
  for (int i = 0; i < 200; ++i) {
    HWND menuWindow = FindWindowW(L"#32768", nullptr);
    if (menuWindow && IsWindowVisible(menuWindow)) {
      HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
      if (menu)
        return {(GetMenuState(menu, 0, MF_BYPOSITION) & MF_CHECKED) != 0,
                (GetMenuState(menu, 1, MF_BYPOSITION) & MF_CHECKED) != 0};
    }
    Sleep(10);
  }
  ADD_FAILURE() << "no open menu";
  return {false, false};
}

TEST_F(PaletteViewTest, TheMenuShowsTheCheckMarksSet) {
  palette->Show();
  ASSERT_TRUE(BringToFront(hwnd));
  struct Case {
    bool transparency, onTop;
  } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.transparency) + std::to_string(c.onTop));
    palette->SetChecked(palette::PaletteMenuItem::Transparency, c.transparency);
    palette->SetChecked(palette::PaletteMenuItem::AlwaysOnTop, c.onTop);
    std::pair<bool, bool> seen;
    std::thread reader([&] {
      seen = OpenMenuChecks();
      PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    palette->PopupMenu();
    reader.join();
    EXPECT_EQ(seen, std::make_pair(c.transparency, c.onTop));
  }
}

class PalettePopupTest : public PaletteViewTest,
                         public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PalettePopupTest, ChoiceRunsBeforePopupMenuReturns) {
  const PopupCase& c = GetParam();
  palette->Show();
  ASSERT_TRUE(BringToFront(hwnd));
  events.calls.clear();  // the pointer over the shown window made a mouse move
  // The menu loop reads the queued keys.
  for (const auto& [message, key] : c.keys) PostMessageW(hwnd, message, key, 0);
  // Should a key go astray, close the menu instead of hanging the run.
  std::atomic<bool> returned{false};
  std::thread guard([&] {
    for (int i = 0; i < 300 && !returned; ++i) Sleep(10);
    if (!returned) PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  palette->PopupMenu();
  returned = true;
  guard.join();
  const std::vector<std::string> expected =
      c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{};
  std::vector<std::string> clicks;
  for (const auto& call : events.calls) {
    if (call.rfind("mnu", 0) == 0) clicks.push_back(call);
  }
  EXPECT_EQ(clicks, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Popup, PalettePopupTest,
    ::testing::Values(
        PopupCase{"ExitByAccessKey", {{WM_CHAR, 'e'}}, "mnuExit_Click"},
        PopupCase{"Transparency", {{WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_RETURN}},
                  "mnuTransparency_Click"},
        PopupCase{"AlwaysOnTop",
                  {{WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_RETURN}},
                  "mnuAlwaysOnTop_Click"},
        PopupCase{"Escape", {{WM_KEYDOWN, VK_ESCAPE}}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The palette's own way to its menu: a right-click on the label. Choosing Exit destroys
// the palette, the label with it, while the label's message is still being handled.
TEST_F(PaletteViewTest, ExitFromTheLabelsMenuDestroysThePaletteInsideTheLabelsMessage) {
  palette->Show();
  ASSERT_TRUE(BringToFront(hwnd));
  events.calls.clear();
  events.onCall = [&](const std::string& call) {
    if (call.rfind("lblHoverDesc_MouseUp 2", 0) == 0) palette->PopupMenu();
    if (call == "mnuExit_Click") palette->Destroy();
  };
  PostMessageW(label, WM_RBUTTONUP, 0, MAKELPARAM(5, 3));
  PostMessageW(hwnd, WM_CHAR, 'e', 0);  // read by the menu loop
  std::atomic<bool> closed{false};
  std::thread guard([&] {
    for (int i = 0; i < 300 && !closed; ++i) Sleep(10);
    if (!closed) PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  bool quit = Pump(5000, [&] { return palette->hWnd() == 0; });
  closed = true;
  guard.join();
  quit = TakeQuit() || quit;
  events.onCall = nullptr;
  EXPECT_EQ(events.Count("mnuExit_Click"), 1);
  EXPECT_EQ(palette->hWnd(), 0u);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(IsWindow(label));
  EXPECT_TRUE(quit);
}

}  // namespace
}  // namespace palette_view_test
