// The palette for everyone: colours that follow the scheme, and what a screen reader reads.
#include <oleacc.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Contrast.h"
#include "tests/win32/palette_view_fixture.h"
#include "win32/Handles.h"

namespace palette_view_test {
namespace {

struct Ink {
  COLORREF text, background;
  int height;  // rows with anything but the background in them
};

// The label as it paints itself, into a bitmap of ours: its commonest colour is the
// background, the one of most contrast to that its text.
Ink LabelInk(HWND label) {
  const ClientShot shot(label);
  std::map<COLORREF, int> counts;
  for (std::uint32_t px : shot.pixels)  // 0x00RRGGBB to 0x00BBGGRR
    ++counts[RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF)];
  Ink ink{0, 0, 0};
  int most = 0;
  for (const auto& [color, n] : counts)
    if (n > most) most = n, ink.background = color;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const std::uint32_t p = shot.pixels[y * shot.width + x];
      if (RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) != ink.background) {
        ++ink.height;
        break;
      }
    }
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
  const win32::WindowDC dc(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  RECT labelRect;
  GetWindowRect(label, &labelRect);
  MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&labelRect), 2);
  EXPECT_EQ(GetPixel(dc.get(), 2, labelRect.top - 2), RGB(0, 0, 0));
}

struct SysFreeStringFree {
  void operator()(BSTR s) const { ::SysFreeString(s); }
};
// A string the object hands out, freed even when an assertion leaves the test early.
using UniqueBstr = win32::Unique<BSTR, SysFreeStringFree>;

std::wstring Text(const UniqueBstr& s) { return std::wstring(s.get(), SysStringLen(s.get())); }

// A VARIANT the object fills, cleared whatever it came to hold.
struct Variant {
  Variant() { VariantInit(&v); }
  ~Variant() { VariantClear(&v); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  // For a call that fills it: clears what it held first.
  VARIANT* put() {
    VariantClear(&v);
    return &v;
  }
  VARIANT v;
};

// The toolbar's accessible object, as a screen reader gets it.
class PaletteAccessibleTest : public PaletteViewTest {
 protected:
  void SetUp() override {
    PaletteViewTest::SetUp();
    apartment = win32::ComApartment(::CoInitializeEx, ::CoUninitialize, COINIT_APARTMENTTHREADED);
    events.names = {u"Big grin", u"Wink & nod", u"Grinlet 2.0 designed by someone"};
    SetButtons(3);
    palette->Show();
    Pump(50);
    ASSERT_EQ(AccessibleObjectFromWindow(toolbar, OBJID_CLIENT, IID_IAccessible, acc.put_void()),
              S_OK);
  }
  void TearDown() override {
    acc.reset();
    PaletteViewTest::TearDown();
    apartment = {};
  }
  static VARIANT Id(long child) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = child;
    return v;
  }
  std::wstring Name(long child) {
    UniqueBstr s;
    if (acc->get_accName(Id(child), s.put()) != S_OK) return L"(none)";
    return Text(s);
  }
  long Role(long child) {
    Variant role;
    return acc->get_accRole(Id(child), role.put()) == S_OK && role.v.vt == VT_I4 ? role.v.lVal : -1;
  }
  win32::ComApartment apartment;
  win32::ComPtr<IAccessible> acc;
};

TEST_F(PaletteAccessibleTest, SmileysArePushButtonsNamedByTheirDescriptions) {
  long count = 0;
  ASSERT_EQ(acc->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Role(CHILDID_SELF), ROLE_SYSTEM_TOOLBAR);
  win32::ComPtr<IDispatch> parent;
  EXPECT_EQ(acc->get_accParent(parent.put()), S_OK) << "the standard object knows the window";
  const wchar_t* names[] = {L"Big grin", L"Wink & nod", L"Grinlet 2.0 designed by someone"};
  for (long k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Name(k), names[k - 1]);
    EXPECT_EQ(Role(k), ROLE_SYSTEM_PUSHBUTTON);
    UniqueBstr action;
    ASSERT_EQ(acc->get_accDefaultAction(Id(k), action.put()), S_OK);
    EXPECT_EQ(Text(action), L"Press");
    RECT expected = ButtonRect(static_cast<int>(k));
    MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&expected), 2);
    long l = 0, t = 0, w = 0, h = 0;
    ASSERT_EQ(acc->accLocation(&l, &t, &w, &h, Id(k)), S_OK);
    EXPECT_EQ(l, expected.left);
    EXPECT_EQ(t, expected.top);
    EXPECT_EQ(l + w, expected.right);
    EXPECT_EQ(t + h, expected.bottom);
    // The middle of its rectangle is the button, for a reader that follows the mouse.
    Variant hit;
    ASSERT_EQ(acc->accHitTest(l + w / 2, t + h / 2, hit.put()), S_OK);
    EXPECT_EQ(hit.v.vt, VT_I4);
    EXPECT_EQ(hit.v.lVal, k);
  }
  // Past the last smiley there is no child.
  UniqueBstr none;
  EXPECT_EQ(acc->get_accName(Id(4), none.put()), E_INVALIDARG);
  EXPECT_EQ(acc->get_accName(Id(-1), none.put()), E_INVALIDARG);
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
  Variant state;
  ASSERT_EQ(acc->get_accState(Id(32767), state.put()), S_OK);
  EXPECT_EQ(state.v.lVal & STATE_SYSTEM_OFFSCREEN, STATE_SYSTEM_OFFSCREEN);
  ASSERT_EQ(acc->get_accState(Id(1), state.put()), S_OK);
  EXPECT_EQ(state.v.lVal & STATE_SYSTEM_OFFSCREEN, 0);
}

TEST_F(PaletteAccessibleTest, PressClicksTheSmileyOnceTheCallHasReturned) {
  ASSERT_EQ(acc->accDoDefaultAction(Id(2)), S_OK);
  EXPECT_EQ(events.Count("SmileyPress"), 0) << "the reader's call does not wait";
  Pump(500, [&] { return events.Count("SmileyPress") > 0; });
  ASSERT_EQ(events.Count("SmileyPress"), 1);
  EXPECT_EQ(events.calls.back(), "SmileyPress 2");
  EXPECT_EQ(acc->accDoDefaultAction(Id(9)), E_INVALIDARG);
}

// Scrolled: the toolbar's buttons show smileys 12 to 14 of a longer set. Those have their
// places and hit-test to their own numbers; the smileys scrolled away are off the screen.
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
    Variant hit;
    ASSERT_EQ(acc->accHitTest(l + w / 2, t + h / 2, hit.put()), S_OK);
    EXPECT_EQ(hit.v.lVal, k);
  }
  long l, t, w, h;
  EXPECT_EQ(acc->accLocation(&l, &t, &w, &h, Id(1)), S_FALSE);
  EXPECT_EQ(acc->accLocation(&l, &t, &w, &h, Id(15)), S_FALSE);
  // A press names the smiley, shown or scrolled away: the palette scrolls to it.
  for (long k : {13L, 3L}) {
    events.calls.clear();
    ASSERT_EQ(acc->accDoDefaultAction(Id(k)), S_OK);
    Pump(500, [&] { return events.Count("SmileyPress") > 0; });
    EXPECT_EQ(events.calls.back(), "SmileyPress " + std::to_string(k));
  }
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
    Variant end;
    EXPECT_EQ(acc->accNavigate(c.direction, Id(c.from), end.put()), c.hr);
    EXPECT_EQ(end.v.vt, c.hr == S_OK ? VT_I4 : VT_EMPTY);
    if (c.hr == S_OK) {
      EXPECT_EQ(end.v.lVal, c.to);
    }
  }
}

TEST_F(PaletteAccessibleTest, OutlivesThePaletteWithoutReachingIt) {
  palette.reset();
  long count = 0;
  EXPECT_EQ(acc->get_accChildCount(&count), RPC_E_DISCONNECTED);
  UniqueBstr name;
  EXPECT_EQ(acc->get_accName(Id(1), name.put()), RPC_E_DISCONNECTED);
  EXPECT_EQ(acc->accDoDefaultAction(Id(1)), RPC_E_DISCONNECTED);
  Pump(50);
  EXPECT_EQ(events.Count("SmileyPress"), 0);
}

// A move to a monitor of another resolution and back.
class PaletteDpiTest : public PaletteViewTest {
 protected:
  struct Look {
    RECT window, label;  // the label in the client area
    SIZE client, toolbar, button;
    int picture, text;
    float buttonWidth;
  };
  Look Measure() {
    Look l{};
    GetWindowRect(hwnd, &l.window);
    l.client = ClientSize(hwnd);
    l.toolbar = ClientSize(toolbar);
    const RECT b = ButtonRect(1);
    l.button = {b.right - b.left, b.bottom - b.top};
    GetWindowRect(label, &l.label);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&l.label), 2);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(ImageList(), &cx, &cy);
    l.picture = cx;
    l.text = LabelInk(label).height;
    l.buttonWidth = palette->ButtonWidth();
    return l;
  }
  // Twelve buttons, the first with a picture of the palette's size now, as the palette
  // gives them.
  void Fill() {
    auto buttons = Buttons(12);
    buttons[0].image = 1;
    palette->SetButtons(buttons, {SolidPicture(0xFF3366CC, palette->PictureSide())});
  }
  void MoveTo(int dpi, POINT at) {
    RECT suggested = {at.x, at.y, at.x + 500, at.y + 400};  // the size is the palette's own
    SendMessageW(hwnd, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
  }
};

TEST_F(PaletteDpiTest, LaysItselfOutAsIfStartedThereAndBackExactlyAsBefore) {
  ASSERT_EQ(dpiX, 96) << "written for a 96 dpi system";
  Fill();
  palette->SetLabel(u"Big grin");
  palette->Show();
  Pump(50);
  const Look before = Measure();
  EXPECT_EQ(before.picture, 22);

  // As a palette started at 144 dpi.
  const DpiRow& at144 = *DpiRowFor(144);
  MoveTo(144, {100, 50});
  const Look there = Measure();
  EXPECT_EQ(there.window.left, 100);
  EXPECT_EQ(there.window.top, 50);
  EXPECT_EQ(there.client.cx, at144.client.cx);
  EXPECT_EQ(there.client.cy, at144.client.cy);
  EXPECT_EQ(there.toolbar.cx, at144.client.cx);
  EXPECT_EQ(there.button.cx, at144.button.cx);
  EXPECT_EQ(there.button.cy, at144.button.cy);
  EXPECT_TRUE(EqualRect(&there.label, &at144.label));
  EXPECT_EQ(there.picture, at144.picture);
  EXPECT_FLOAT_EQ(there.buttonWidth, 430.0f) << "43 pixels in twips at 144 dpi";
  EXPECT_DOUBLE_EQ(palette->PictureScale(), 1.5);
  EXPECT_EQ(ImageList_GetImageCount(ImageList()), 0) << "the palette makes the pictures again";
  EXPECT_EQ(events.Count("Form_DpiChanged"), 1);
  EXPECT_NEAR(there.text, before.text * 1.5, 2) << "the label's text grows with the dpi";
  // The mouse in twips of the new dpi.
  SendMessageW(toolbar, WM_MOUSEMOVE, 0, MAKELPARAM(30, 15));
  EXPECT_EQ(events.calls.back(), "tbSmiley_MouseMove 0 0 300 150");

  MoveTo(96, {before.window.left, before.window.top});
  Fill();
  const Look back = Measure();
  EXPECT_TRUE(EqualRect(&back.window, &before.window));
  EXPECT_EQ(back.client.cx, before.client.cx);
  EXPECT_EQ(back.client.cy, before.client.cy);
  EXPECT_EQ(back.toolbar.cx, before.toolbar.cx);
  EXPECT_EQ(back.toolbar.cy, before.toolbar.cy);
  EXPECT_EQ(back.button.cx, before.button.cx);
  EXPECT_EQ(back.button.cy, before.button.cy);
  EXPECT_TRUE(EqualRect(&back.label, &before.label));
  EXPECT_EQ(back.picture, before.picture);
  EXPECT_EQ(back.text, before.text);
  EXPECT_FLOAT_EQ(back.buttonWidth, before.buttonWidth);
}

}  // namespace
}  // namespace palette_view_test
