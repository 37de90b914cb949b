// The smiley toolbar, its image list and the hover label of the palette window.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Geometry.h"
#include "tests/win32/palette_view_fixture.h"

namespace palette_view_test {
namespace {

struct RowsCase {
  int buttons;
  int rows;  // rows of the toolbar's height; 0: as many as fit above the label
};

class PaletteToolbarRowsTest : public PaletteViewTest,
                               public ::testing::WithParamInterface<RowsCase> {};

TEST_P(PaletteToolbarRowsTest, ElevenButtonsARowAndTheToolbarGrowsByRows) {
  const RowsCase& c = GetParam();
  // A set replaces the one before, more buttons or fewer.
  palette->SetButtons(Buttons(c.buttons + 13), {});
  palette->SetButtons(Buttons(c.buttons), {});
  ASSERT_EQ(ButtonCount(), c.buttons);
  const LRESULT size0 = SendMessageW(toolbar, TB_GETBUTTONSIZE, 0, 0);
  const RECT first = c.buttons ? ButtonRect(1) : RECT{0, 0, LOWORD(size0), HIWORD(size0)};
  const int w = first.right - first.left;
  const int h = first.bottom - first.top;
  // The hover lookup works from these two, so they must be the real button size.
  EXPECT_FLOAT_EQ(palette->ButtonWidth(), w * 1440.0f / dpiX);
  EXPECT_FLOAT_EQ(palette->ButtonHeight(), h * 1440.0f / dpiY);
  for (int i = 1; i <= c.buttons; ++i) {
    SCOPED_TRACE("button " + std::to_string(i));
    const RECT rc = ButtonRect(i);
    EXPECT_EQ(rc.left, first.left + (i - 1) % 11 * w);
    EXPECT_EQ(rc.top, first.top + (i - 1) / 11 * h);
  }
  RECT label;
  GetWindowRect(this->label, &label);
  MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&label), 2);
  const SIZE size = ClientSize(toolbar);
  if (c.rows) {
    EXPECT_EQ(size.cy, c.rows * h);
  } else {
    EXPECT_EQ(size.cy, label.top) << "the toolbar stops at the label";
  }
  EXPECT_EQ(size.cx, ClientSize(hwnd).cx);
}

// A theme may make the buttons wider or narrower than the row has room for: the rows still
// hold 11 each, as the hover lookup counts.
TEST_F(PaletteViewTest, RowsHoldElevenWhateverTheButtonWidth) {
  const LRESULT size = SendMessageW(toolbar, TB_GETBUTTONSIZE, 0, 0);
  for (int extra : {1, 3, -4}) {
    SCOPED_TRACE("extra " + std::to_string(extra));
    SendMessageW(toolbar, TB_SETBUTTONSIZE, 0, MAKELPARAM(LOWORD(size) + extra, HIWORD(size)));
    if (ButtonCount() == 0) SetButtons(30);
    SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
    const int w = ButtonRect(1).right - ButtonRect(1).left;
    for (int i = 1; i <= 30; ++i) {
      SCOPED_TRACE("button " + std::to_string(i));
      EXPECT_EQ(ButtonRect(i).left, ButtonRect(1).left + (i - 1) % 11 * w);
      EXPECT_EQ(ButtonRect(i).top, ButtonRect(1).top + (i - 1) / 11 * (ButtonRect(1).bottom - ButtonRect(1).top));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, PaletteToolbarRowsTest,
                         ::testing::Values(RowsCase{0, 1}, RowsCase{1, 1}, RowsCase{11, 1},
                                           RowsCase{12, 2}, RowsCase{16, 2}, RowsCase{33, 3},
                                           RowsCase{120, 0}),
                         [](const auto& info) { return std::to_string(info.param.buttons); });

// At every resolution: buttons of 435 x 420 twips (never so wide that a row loses its
// 11th), pictures of 22 pixels at 96 dpi in proportion.
TEST_F(PaletteViewTest, ButtonsAndPicturesFollowTheScreen) {
  SetButtons(12);
  const RECT first = ButtonRect(1);
  EXPECT_EQ(first.right - first.left, Row().button.cx);
  EXPECT_EQ(first.bottom - first.top, Row().button.cy);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(ImageList(), &cx, &cy);
  EXPECT_EQ(cx, platform::PictureSide(dpiX));
  EXPECT_EQ(cy, platform::PictureSide(dpiX));
  EXPECT_EQ(palette->PictureSide(), platform::PictureSide(dpiX));
  EXPECT_DOUBLE_EQ(palette->PictureScale(), dpiX / 96.0);
  // The 12th button starts the second row.
  EXPECT_EQ(ButtonRect(12).left, first.left);
  EXPECT_EQ(ButtonRect(12).top, first.bottom);
}

TEST_F(PaletteViewTest, ButtonSizeIs29By28AtNormalDpi) {
  if (dpiX != 96 || dpiY != 96) GTEST_SKIP() << "screen at " << dpiX << " dpi";
  SetButtons(1);
  EXPECT_FLOAT_EQ(palette->ButtonWidth(), 435.0f);
  EXPECT_FLOAT_EQ(palette->ButtonHeight(), 420.0f);
  // Visual styles size a button as picture plus padding: 22 + 7 by 22 + 6. Wine clamps
  // the padding to the edge metrics and sizes the button by TB_SETBUTTONSIZE alone.
  const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
  if (!wine) {
    EXPECT_EQ(SendMessageW(toolbar, TB_GETPADDING, 0, 0), MAKELONG(7, 6));
  }
  // Pictures must not change it.
  palette->SetButtons({{u"a", 1}}, {SolidPicture(0xFFFF0000, palette->PictureSide())});
  EXPECT_FLOAT_EQ(palette->ButtonWidth(), 435.0f);
  EXPECT_FLOAT_EQ(palette->ButtonHeight(), 420.0f);
}

TEST_F(PaletteViewTest, TheToolbarsCommandReachesButtonClickWithItsIndex) {
  SetButtons(3);
  // As the toolbar tells its parent; another child's command is no click.
  SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(CommandId(2), BN_CLICKED),
               reinterpret_cast<LPARAM>(toolbar));
  SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(CommandId(3), BN_CLICKED),
               reinterpret_cast<LPARAM>(label));
  EXPECT_EQ(events.calls, std::vector<std::string>{"tbSmiley_ButtonClick 2"});
}

TEST_F(PaletteViewTest, ClickOnAButtonRaisesButtonClickWithItsIndex) {
  SetButtons(16);
  for (int index : {1, 11, 12, 16}) {
    SCOPED_TRACE("button " + std::to_string(index));
    events.calls.clear();
    const RECT rc = ButtonRect(index);
    const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    // Press and release as the toolbar sees a real click; it then sends WM_COMMAND.
    SendMessageW(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(toolbar, WM_LBUTTONUP, 0, at);
    Pump(100);
    EXPECT_EQ(events.Count("tbSmiley_ButtonClick " + std::to_string(index) + ""), 1);
    EXPECT_EQ(events.Count("tbSmiley_ButtonClick"), 1);
  }
}

struct TipSearch {
  HWND owner, found;
};

BOOL CALLBACK FindTipProc(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<TipSearch*>(p);
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  if (std::wstring(cls) == TOOLTIPS_CLASSW && GetWindow(w, GW_OWNER) == s->owner) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

// The toolbar's one tooltip: owned by the palette's hidden owner, never the palette.
HWND FindTip(HWND palette) {
  TipSearch search{GetWindow(palette, GW_OWNER), nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindTipProc, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::u16string TipText(HWND tip) {
  wchar_t text[512] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.lpszText = text;
  // The first (and only) tool's text as last shown.
  if (!SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool))) return u"?";
  tool.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
  return std::u16string(reinterpret_cast<const char16_t*>(text));
}

TEST_F(PaletteViewTest, TheTipFollowsTheButtonUnderTheMouseAndShowsItsTextAsItIs) {
  const std::u16string longTip(120, u'x');  // longer than the tip's own 80-character buffer
  palette->SetButtons({{u"one", 0}, {u"Tom & Jerry", 0}, {longTip, 0}}, {});
  palette->Show();
  HWND tip = FindTip(hwnd);
  ASSERT_TRUE(tip);
  EXPECT_NE(GetWindowLongW(tip, GWL_STYLE) & TTS_NOPREFIX, 0);
  EXPECT_NE(GetWindowLongW(tip, GWL_STYLE) & TTS_ALWAYSTIP, 0);
  for (int index : {2, 3, 1}) {
    SCOPED_TRACE("button " + std::to_string(index));
    const RECT rc = ButtonRect(index);
    SendMessageW(toolbar, WM_MOUSEMOVE, 0, MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
    Pump(3000, [&] { return IsWindowVisible(tip) != FALSE; });
    EXPECT_TRUE(IsWindowVisible(tip));
    const std::u16string expected = index == 1 ? u"one" : index == 2 ? u"Tom & Jerry" : longTip;
    EXPECT_EQ(TipText(tip), expected);
  }
  // A press hides it; so does leaving the buttons.
  SendMessageW(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(toolbar, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_FALSE(IsWindowVisible(tip));
  SendMessageW(toolbar, WM_MOUSEMOVE, 0, MAKELPARAM(ButtonRect(2).left + 2, 2));
  Pump(3000, [&] { return IsWindowVisible(tip) != FALSE; });
  SendMessageW(toolbar, WM_MOUSEMOVE, 0, MAKELPARAM(ClientSize(toolbar).cx - 2, 2));  // no button
  EXPECT_FALSE(IsWindowVisible(tip));
}

// The toolbar as it paints itself, over white.
struct ToolbarShot : ClientShot {
  explicit ToolbarShot(HWND toolbar) : ClientShot(toolbar) {}
  // The smallest rectangle inside rc that holds every pixel of the colour; empty if none.
  RECT Find(const RECT& rc, std::uint32_t rgb) const {
    RECT box = {rc.right, rc.bottom, rc.left, rc.top};
    for (int y = std::max<LONG>(rc.top, 0); y < std::min<LONG>(rc.bottom, height); ++y)
      for (int x = std::max<LONG>(rc.left, 0); x < std::min<LONG>(rc.right, width); ++x)
        if (pixels[y * width + x] == rgb) {
          box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                 std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
        }
    return box;
  }
};

// Each button shows its own picture (counted from 1; 0 and an empty picture show none),
// whole and centred within a pixel either way, at every resolution.
TEST_F(PaletteViewTest, ButtonsShowTheirPicturesCentred) {
  const int side = palette->PictureSide();
  const auto square = [side](std::uint32_t argb) {
    return platform::Picture{side, std::vector<std::uint32_t>(side * side, argb)};
  };
  // The image list holds what was given last, and only that.
  palette->SetButtons({{u"x", 1}}, std::vector<platform::Picture>(5, square(0xFF00FF00)));
  palette->SetButtons({{u"a", 3}, {u"b", 0}, {u"c", 1}, {u"d", 2}},
                      {square(0xFFFF0000), platform::Picture{}, square(0xFF0000FF)});
  EXPECT_EQ(ImageList_GetImageCount(ImageList()), 3);
  const ToolbarShot shot(toolbar);
  constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;
  struct Case {
    int index;
    std::uint32_t shows;  // 0: no picture
  } cases[] = {{1, kBlue}, {2, 0}, {3, kRed}, {4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("button " + std::to_string(c.index));
    const RECT rc = ButtonRect(c.index);
    for (std::uint32_t other : {kRed, kBlue}) {
      if (other == c.shows) continue;
      const RECT none = shot.Find(rc, other);
      EXPECT_TRUE(none.left >= none.right) << "shows " << std::hex << other;
    }
    if (!c.shows) continue;
    const RECT box = shot.Find(rc, c.shows);
    EXPECT_EQ(box.right - box.left, side);
    EXPECT_EQ(box.bottom - box.top, side);
    EXPECT_LE(std::abs((box.left - rc.left) - (rc.right - box.right)), 1)
        << "left " << box.left - rc.left << ", right " << rc.right - box.right;
    EXPECT_LE(std::abs((box.top - rc.top) - (rc.bottom - box.bottom)), 1)
        << "above " << box.top - rc.top << ", below " << rc.bottom - box.bottom;
  }
}

// A half-transparent pixel is blended once over what is behind it: its colour is
// premultiplied, and premultiplying it again would darken every soft edge.
TEST_F(PaletteViewTest, AHalfTransparentPictureBlendsOnceOverTheButton) {
  const int side = palette->PictureSide();
  // White at alpha 128, premultiplied.
  palette->SetButtons({{u"a", 1}}, {platform::Picture{side, std::vector<std::uint32_t>(
                                                                side * side, 0x80808080)}});
  const ToolbarShot shot(toolbar);
  const RECT rc = ButtonRect(1);
  const std::uint32_t behind = shot.pixels[(rc.top + 1) * shot.width + rc.left + 1];
  const std::uint32_t centre =
      shot.pixels[((rc.top + rc.bottom) / 2) * shot.width + (rc.left + rc.right) / 2];
  for (int shift : {0, 8, 16}) {
    const int expected = 128 + static_cast<int>((behind >> shift) & 0xFF) * 127 / 255;
    EXPECT_NEAR(static_cast<int>((centre >> shift) & 0xFF), expected, 2)
        << std::hex << "behind " << behind << ", centre " << centre;
  }
}

// The colour at (x, y) after drawing image i of the list over white.
COLORREF DrawnOverWhite(HIMAGELIST list, int i, int x, int y, int side) {
  const win32::WindowDC screen;
  const win32::UniqueMemoryDC dc(CreateCompatibleDC(screen.get()));
  const win32::UniqueBitmap target(CreateCompatibleBitmap(screen.get(), side, side));
  const win32::Selected selected(dc.get(), target.get());
  RECT rc = {0, 0, side, side};
  FillRect(dc.get(), &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ImageList_Draw(list, i, dc.get(), 0, 0, ILD_NORMAL);
  return GetPixel(dc.get(), x, y);
}

TEST_F(PaletteViewTest, PicturesDrawWithTheirTransparency) {
  const int side = palette->PictureSide();
  palette->SetButtons({}, {SolidPicture(0xFFFF0000, side), platform::Picture{},
                        SolidPicture(0, side)});  // the last with no opaque pixel at all
  HIMAGELIST handle = ImageList();
  constexpr COLORREF kWhite = RGB(255, 255, 255);
  struct Case {
    int i;
    COLORREF centre;
    COLORREF corner;
  } cases[] = {{0, RGB(255, 0, 0), kWhite}, {1, kWhite, kWhite}, {2, kWhite, kWhite}};
  for (const Case& c : cases) {
    SCOPED_TRACE("image " + std::to_string(c.i));
    EXPECT_EQ(DrawnOverWhite(handle, c.i, side / 2, side / 2, side), c.centre);
    EXPECT_EQ(DrawnOverWhite(handle, c.i, 0, 0, side), c.corner);
  }
}

TEST_F(PaletteViewTest, TheLabelShowsItsTextAsItIs) {
  wchar_t text[128] = {};
  GetWindowTextW(label, text, 128);
  EXPECT_EQ(std::wstring(text), L"right-click here for more options");
  palette->SetLabel(u"Big grin & wink");
  GetWindowTextW(label, text, 128);
  EXPECT_EQ(std::wstring(text), L"Big grin & wink");
}

// Not a check: shows a filled palette for a screenshot of the desktop, for
// GRINLET_SHOW_MS milliseconds (4000 by default). Run with --gtest_also_run_disabled_tests.
TEST_F(PaletteViewTest, DISABLED_ShowForScreenshot) {
  const std::uint32_t colours[] = {0xFFE0C020, 0xFFD03030, 0xFF3070D0, 0xFF30A040,
                                   0xFFA040C0, 0xFFF08020, 0x80808080};
  std::vector<platform::Picture> pictures;
  std::vector<palette::SmileyButton> buttons;
  for (int i = 0; i < 16; ++i) {
    pictures.push_back(i == 9 ? platform::Picture{}
                              : SolidPicture(colours[i % 7], palette->PictureSide()));
    buttons.push_back({u"Smiley number " + std::u16string(1, u'A' + i),
                       static_cast<std::int16_t>(i + 1)});
  }
  palette->SetButtons(buttons, pictures);
  palette->SetLabel(u"Tom & Jerry, and a caption far too long for one line, wrapped");
  palette->Show();
  const char* ms = getenv("GRINLET_SHOW_MS");
  Pump(ms ? static_cast<DWORD>(atoi(ms)) : 4000);
}

}  // namespace
}  // namespace palette_view_test
