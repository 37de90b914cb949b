// The palette for everyone: colours that follow the scheme, and what a screen reader reads.
#include <oleacc.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Contrast.h"
#include "tests/win32/palette_view_fixture.h"

namespace palette_view_test {
namespace {

struct Ink {
  COLORREF text, background;
};

// The label as it paints itself, into a bitmap of ours: its commonest colour is the
// background, the one of most contrast to that its text.
Ink LabelInk(HWND label) {
  RECT rc;
  GetClientRect(label, &rc);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, rc.right, -rc.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageW(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  GdiFlush();
  std::map<COLORREF, int> counts;
  const auto* px = static_cast<const std::uint32_t*>(bits);
  for (int i = 0; i < rc.right * rc.bottom; ++i)  // 0x00RRGGBB to 0x00BBGGRR
    ++counts[RGB((px[i] >> 16) & 0xFF, (px[i] >> 8) & 0xFF, px[i] & 0xFF)];
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  Ink ink{0, 0};
  int most = 0;
  for (const auto& [color, n] : counts)
    if (n > most) most = n, ink.background = color;
  ink.text = ink.background;
  for (const auto& [color, n] : counts)
    if (platform::ContrastRatio(color, ink.background) >
        platform::ContrastRatio(ink.text, ink.background))
      ink.text = color;
  return ink;
}

// Colours changed for the test's run, put back afterwards.
class PaletteSchemeTest : public PaletteViewTest {
 protected:
  void TearDown() override {
    if (!saved.empty()) Set(saved);
    PaletteViewTest::TearDown();
  }
  void Set(const std::map<int, COLORREF>& colors) {
    std::vector<INT> which;
    std::vector<COLORREF> values;
    for (const auto& [i, c] : colors) {
      if (!saved.count(i)) saved[i] = GetSysColor(i);
      which.push_back(i);
      values.push_back(c);
    }
    ASSERT_TRUE(SetSysColors(static_cast<int>(which.size()), which.data(), values.data()));
  }
  std::map<int, COLORREF> saved;
};

TEST_F(PaletteSchemeTest, LabelFollowsTheColoursWhileRunning) {
  palette->SetLabel(u"Big grin WWW");
  palette->Show();
  Pump(100);
  Set({{COLOR_WINDOW, RGB(255, 255, 255)}, {COLOR_WINDOWTEXT, RGB(0, 0, 0)}});
  Pump(100);
  Ink ink = LabelInk(label);
  EXPECT_EQ(ink.background, RGB(255, 255, 255));
  EXPECT_EQ(ink.text, RGB(64, 64, 64)) << "the label's dark grey on the usual white";
  // Black high contrast, while the palette runs: SetSysColors tells every window.
  Set({{COLOR_WINDOW, RGB(0, 0, 0)}, {COLOR_WINDOWTEXT, RGB(255, 255, 255)},
       {COLOR_BTNFACE, RGB(0, 0, 0)}, {COLOR_BTNTEXT, RGB(255, 255, 255)}});
  Pump(100);
  ink = LabelInk(label);
  EXPECT_EQ(ink.background, RGB(0, 0, 0));
  EXPECT_GE(platform::ContrastRatio(ink.text, ink.background), platform::kReadableContrast)
      << std::hex << ink.text;
  // The palette's bare window is the scheme's button face.
  HDC dc = GetDC(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  RECT labelRect;
  GetWindowRect(label, &labelRect);
  MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&labelRect), 2);
  EXPECT_EQ(GetPixel(dc, 2, labelRect.top - 2), RGB(0, 0, 0));
  ReleaseDC(hwnd, dc);
}

// The toolbar's accessible object, as a screen reader gets it.
class PaletteAccessibleTest : public PaletteViewTest {
 protected:
  void SetUp() override {
    PaletteViewTest::SetUp();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    events.names = {u"Big grin", u"Wink & nod", u"Grinlet 2.0 designed by someone"};
    SetButtons(3);
    palette->Show();
    Pump(50);
    ASSERT_EQ(AccessibleObjectFromWindow(toolbar, OBJID_CLIENT, IID_IAccessible,
                                         reinterpret_cast<void**>(&acc)),
              S_OK);
  }
  void TearDown() override {
    if (acc) acc->Release();
    PaletteViewTest::TearDown();
    CoUninitialize();
  }
  static VARIANT Id(long child) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = child;
    return v;
  }
  std::wstring Name(long child) {
    BSTR s = nullptr;
    if (acc->get_accName(Id(child), &s) != S_OK) return L"(none)";
    std::wstring out(s, SysStringLen(s));
    SysFreeString(s);
    return out;
  }
  long Role(long child) {
    VARIANT v;
    VariantInit(&v);
    return acc->get_accRole(Id(child), &v) == S_OK && v.vt == VT_I4 ? v.lVal : -1;
  }
  IAccessible* acc = nullptr;
};

TEST_F(PaletteAccessibleTest, SmileysArePushButtonsNamedByTheirDescriptions) {
  long count = 0;
  ASSERT_EQ(acc->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Role(CHILDID_SELF), ROLE_SYSTEM_TOOLBAR);
  IDispatch* parent = nullptr;
  EXPECT_EQ(acc->get_accParent(&parent), S_OK) << "the standard object knows the window";
  if (parent) parent->Release();
  const wchar_t* names[] = {L"Big grin", L"Wink & nod", L"Grinlet 2.0 designed by someone"};
  for (long k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Name(k), names[k - 1]);
    EXPECT_EQ(Role(k), ROLE_SYSTEM_PUSHBUTTON);
    BSTR action = nullptr;
    ASSERT_EQ(acc->get_accDefaultAction(Id(k), &action), S_OK);
    EXPECT_EQ(std::wstring(action), L"Press");
    SysFreeString(action);
    RECT expected = ButtonRect(static_cast<int>(k));
    MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&expected), 2);
    long l = 0, t = 0, w = 0, h = 0;
    ASSERT_EQ(acc->accLocation(&l, &t, &w, &h, Id(k)), S_OK);
    EXPECT_EQ(l, expected.left);
    EXPECT_EQ(t, expected.top);
    EXPECT_EQ(l + w, expected.right);
    EXPECT_EQ(t + h, expected.bottom);
    // The middle of its rectangle is the button, for a reader that follows the mouse.
    VARIANT hit;
    VariantInit(&hit);
    ASSERT_EQ(acc->accHitTest(l + w / 2, t + h / 2, &hit), S_OK);
    EXPECT_EQ(hit.vt, VT_I4);
    EXPECT_EQ(hit.lVal, k);
  }
  // Past the last smiley there is no child.
  BSTR none = nullptr;
  EXPECT_EQ(acc->get_accName(Id(4), &none), E_INVALIDARG);
  EXPECT_EQ(acc->get_accName(Id(-1), &none), E_INVALIDARG);
  EXPECT_FALSE(none);
}

TEST_F(PaletteAccessibleTest, NamesAreReadFromThePalettesDataAsItIsNow) {
  events.names[0] = u"Grin, renamed";
  EXPECT_EQ(Name(1), L"Grin, renamed");
  // A set larger than the toolbar shows: every smiley a child, those without a place
  // on the screen off it.
  events.names.resize(32767, u"more");
  long count = 0;
  acc->get_accChildCount(&count);
  EXPECT_EQ(count, 32767);
  EXPECT_EQ(Name(32767), L"more");
  long l, t, w, h;
  EXPECT_EQ(acc->accLocation(&l, &t, &w, &h, Id(32767)), S_FALSE);
  VARIANT state;
  VariantInit(&state);
  ASSERT_EQ(acc->get_accState(Id(32767), &state), S_OK);
  EXPECT_EQ(state.lVal & STATE_SYSTEM_OFFSCREEN, STATE_SYSTEM_OFFSCREEN);
  ASSERT_EQ(acc->get_accState(Id(1), &state), S_OK);
  EXPECT_EQ(state.lVal & STATE_SYSTEM_OFFSCREEN, 0);
}

TEST_F(PaletteAccessibleTest, PressClicksTheSmileyOnceTheCallHasReturned) {
  ASSERT_EQ(acc->accDoDefaultAction(Id(2)), S_OK);
  EXPECT_EQ(events.Count("tbSmiley_ButtonClick"), 0) << "the reader's call does not wait";
  Pump(500, [&] { return events.Count("tbSmiley_ButtonClick") > 0; });
  ASSERT_EQ(events.Count("tbSmiley_ButtonClick"), 1);
  EXPECT_EQ(events.calls.back(), "tbSmiley_ButtonClick 2");
  EXPECT_EQ(acc->accDoDefaultAction(Id(9)), E_INVALIDARG);
}

// Scrolled: the toolbar's buttons show smileys 12 to 14 of a longer set. Those have their
// places and hit-test to their own numbers; a press reaches the button that shows it;
// the smileys scrolled away are off the screen.
TEST_F(PaletteAccessibleTest, InAScrolledPositionTheSmileysShownHaveTheButtons) {
  events.names.resize(20, u"more");
  events.firstShown = 12;
  for (long k = 12; k <= 14; ++k) {
    SCOPED_TRACE(k);
    RECT expected = ButtonRect(static_cast<int>(k - 11));
    MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&expected), 2);
    long l = 0, t = 0, w = 0, h = 0;
    ASSERT_EQ(acc->accLocation(&l, &t, &w, &h, Id(k)), S_OK);
    EXPECT_EQ(l, expected.left);
    EXPECT_EQ(t, expected.top);
    VARIANT hit;
    VariantInit(&hit);
    ASSERT_EQ(acc->accHitTest(l + w / 2, t + h / 2, &hit), S_OK);
    EXPECT_EQ(hit.lVal, k);
  }
  long l, t, w, h;
  EXPECT_EQ(acc->accLocation(&l, &t, &w, &h, Id(1)), S_FALSE);
  EXPECT_EQ(acc->accLocation(&l, &t, &w, &h, Id(15)), S_FALSE);
  ASSERT_EQ(acc->accDoDefaultAction(Id(13)), S_OK);
  Pump(500, [&] { return events.Count("tbSmiley_ButtonClick") > 0; });
  EXPECT_EQ(events.calls.back(), "tbSmiley_ButtonClick 2");
  events.calls.clear();
  ASSERT_EQ(acc->accDoDefaultAction(Id(3)), S_OK);  // scrolled away
  Pump(200);
  EXPECT_EQ(events.Count("tbSmiley_ButtonClick"), 0);
}

TEST_F(PaletteAccessibleTest, MovesAlongTheSmileys) {
  struct Case {
    long direction, from;
    HRESULT hr;
    long to;
  } cases[] = {
      {NAVDIR_FIRSTCHILD, CHILDID_SELF, S_OK, 1}, {NAVDIR_LASTCHILD, CHILDID_SELF, S_OK, 3},
      {NAVDIR_NEXT, 1, S_OK, 2},                  {NAVDIR_NEXT, 3, S_FALSE, 0},
      {NAVDIR_PREVIOUS, 2, S_OK, 1},              {NAVDIR_PREVIOUS, 1, S_FALSE, 0},
      {NAVDIR_FIRSTCHILD, 2, E_INVALIDARG, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.direction) + " from " + std::to_string(c.from));
    VARIANT end;
    VariantInit(&end);
    EXPECT_EQ(acc->accNavigate(c.direction, Id(c.from), &end), c.hr);
    EXPECT_EQ(end.vt, c.hr == S_OK ? VT_I4 : VT_EMPTY);
    if (c.hr == S_OK) {
      EXPECT_EQ(end.lVal, c.to);
    }
  }
}

TEST_F(PaletteAccessibleTest, OutlivesThePaletteWithoutReachingIt) {
  palette.reset();
  long count = 0;
  EXPECT_EQ(acc->get_accChildCount(&count), RPC_E_DISCONNECTED);
  BSTR name = nullptr;
  EXPECT_EQ(acc->get_accName(Id(1), &name), RPC_E_DISCONNECTED);
  EXPECT_EQ(acc->accDoDefaultAction(Id(1)), RPC_E_DISCONNECTED);
  Pump(50);
  EXPECT_EQ(events.Count("tbSmiley_ButtonClick"), 0);
}

}  // namespace
}  // namespace palette_view_test
