// The scroll bar beside the rows, the wheel, and the hover after a scroll.
#include <string>

#include "tests/win32/palette_view_fixture.h"

namespace palette_view_test {
namespace {

HWND ScrollBar(HWND palette) { return FindWindowExW(palette, nullptr, L"SCROLLBAR", nullptr); }

// Shown, as far as it goes: the palette itself stays hidden here.
bool Shown(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

LRESULT CALLBACK MarkerProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_APP) SetWindowLongPtrW(w, GWLP_USERDATA, 1);
  return DefWindowProcW(w, msg, wp, lp);
}

// Dispatches messages until one posted now has come: a thread's posted messages come in
// the order they were posted, so every one posted before it has been handled by then.
void PumpPostedSoFar() {
  static const wchar_t kClass[] = L"GrinletTestMarker";
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = MarkerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    return RegisterClassW(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
  const win32::UniqueWindow marker(CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                                   nullptr, GetModuleHandleW(nullptr), nullptr));
  ASSERT_TRUE(marker);
  ASSERT_TRUE(PostMessageW(marker.get(), WM_APP, 0, 0));
  Pump(5000, [&] { return GetWindowLongPtrW(marker.get(), GWLP_USERDATA) == 1; });
  ASSERT_EQ(GetWindowLongPtrW(marker.get(), GWLP_USERDATA), 1) << "the marker never came";
}

RECT ChildRect(HWND parent, HWND child) {
  RECT rc;
  GetWindowRect(child, &rc);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

// At every resolution: eight rows fit above the label; the bar, when there is one, stands
// beside them and the buttons narrow to keep 11 a row; without it all is as before.
TEST_F(PaletteViewTest, TheScrollBarStandsBesideTheRowsOnlyWhileTheyDoNotFit) {
  EXPECT_EQ(palette->VisibleRows(), 8);
  SetButtons(88);
  const SIZE client = ClientSize(hwnd);
  const RECT wide = ButtonRect(1);
  palette->SetScrollBar(0, 0, 8);
  HWND bar = ScrollBar(hwnd);
  ASSERT_TRUE(bar);
  EXPECT_FALSE(Shown(bar));
  struct Case {
    int top, maxTop;
  } cases[] = {{0, 6}, {3, 6}, {2971, 2971}};
  for (const Case& c : cases) {
    SCOPED_TRACE("top " + std::to_string(c.top) + " of " + std::to_string(c.maxTop));
    palette->SetScrollBar(c.top, c.maxTop, 8);
    EXPECT_TRUE(Shown(bar));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, c.maxTop + 7);
    EXPECT_EQ(info.nPage, 8u);
    EXPECT_EQ(info.nPos, c.top);
    const RECT rc = ChildRect(hwnd, bar);
    const int w = ButtonRect(1).right - ButtonRect(1).left;
    const int h = ButtonRect(1).bottom - ButtonRect(1).top;
    EXPECT_EQ(rc.right, client.cx);
    EXPECT_EQ(rc.left, ClientSize(toolbar).cx);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.bottom, 8 * h);
    EXPECT_EQ(w, Row().beside_bar);
    EXPECT_LE(ButtonRect(11).right, rc.left);
    EXPECT_EQ(ButtonRect(12).left, ButtonRect(1).left) << "the 12th starts the second row";
    // The hover lookup works from the narrowed size.
    EXPECT_FLOAT_EQ(palette->ButtonWidth(), w * 1440.0f / dpiX);
  }
  palette->SetScrollBar(0, 0, 8);
  EXPECT_FALSE(Shown(bar));
  EXPECT_EQ(ClientSize(toolbar).cx, client.cx);
  const RECT back = ButtonRect(1);
  EXPECT_TRUE(EqualRect(&wide, &back));
}

TEST_F(PaletteViewTest, TheWheelAndTheBarReportWhatTheUserAsksFor) {
  SetButtons(88);
  palette->SetScrollBar(0, 6, 8);
  UINT lines = 0;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // Over the buttons or the label, the wheel reaches the palette (screen coordinates).
  for (HWND over : {toolbar, label}) {
    events.calls.clear();
    SendMessageW(over, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), MAKELPARAM(450, 300));
    SendMessageW(over, WM_MOUSEWHEEL, MAKEWPARAM(0, 40), MAKELPARAM(450, 300));
    EXPECT_EQ(events.calls, (std::vector<std::string>{"Form_MouseWheel -120 " + std::to_string(lines),
                                                      "Form_MouseWheel 40 " + std::to_string(lines)}));
  }
  HWND bar = ScrollBar(hwnd);
  struct Case {
    WORD code;
    palette::ScrollAction action;
  } cases[] = {{SB_LINEUP, palette::ScrollAction::LineUp},
               {SB_LINEDOWN, palette::ScrollAction::LineDown},
               {SB_PAGEUP, palette::ScrollAction::PageUp},
               {SB_PAGEDOWN, palette::ScrollAction::PageDown},
               {SB_TOP, palette::ScrollAction::Top},
               {SB_BOTTOM, palette::ScrollAction::Bottom}};
  for (const Case& c : cases) {
    events.calls.clear();
    SendMessageW(hwnd, WM_VSCROLL, MAKEWPARAM(c.code, 0), reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(events.calls, std::vector<std::string>{
                                "vsbSmiley_Scroll " + std::to_string(static_cast<int>(c.action)) + " 0"});
  }
  events.calls.clear();
  SendMessageW(hwnd, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(bar));
  SendMessageW(hwnd, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);  // not our bar
  EXPECT_TRUE(events.calls.empty());
}

// The pointer resting on a button while the rows move under it: the button now stands for
// another smiley, and the palette hears of it as of a move.
TEST_F(PaletteViewTest, APointerRestingOnAButtonIsLookedUpAgainAfterTheButtonsChange) {
  SetButtons(3);
  palette->Show();
  Pump(100);
  const RECT rc = ButtonRect(2);
  POINT at = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  ClientToScreen(toolbar, &at);
  SetCursorPos(at.x, at.y);
  Pump(300, [&] { return events.Count("tbSmiley_MouseMove") > 0; });
  ASSERT_GT(events.Count("tbSmiley_MouseMove"), 0) << "the pointer never reached the toolbar";
  Pump(100);
  events.calls.clear();
  SetButtons(3);
  Pump(300, [&] { return events.Count("tbSmiley_MouseMove") > 0; });
  ASSERT_EQ(events.Count("tbSmiley_MouseMove"), 1);
  POINT client = at;
  ScreenToClient(toolbar, &client);
  std::ostringstream expected;
  expected << "tbSmiley_MouseMove 0 0 " << client.x * 1440.0f / dpiX << ' '
           << client.y * 1440.0f / dpiY;
  EXPECT_EQ(events.calls[0], expected.str());
  // Off the toolbar nothing is made up (once the moves of leaving it have come).
  SetCursorPos(0, 0);
  Pump(2000, [] {
    POINT now;
    return GetCursorPos(&now) && now.x == 0 && now.y == 0;
  });
  Pump(300);
  events.calls.clear();
  SetButtons(3);
  // The look-up again is a message the toolbar posts itself: once it is done, a move
  // made up would have been told.
  PumpPostedSoFar();
  EXPECT_EQ(events.Count("tbSmiley_MouseMove"), 0);
}

}  // namespace
}  // namespace palette_view_test
