// The smiley toolbar, its image list and the hover label of the palette window.
#include <cstdlib>
#include <string>

#include "tests/win32/palette_window_fixture.h"

namespace palette_window_test {
namespace {

struct RowsCase {
  int buttons;
  int rows;  // rows of the toolbar's height; 0: as many as fit above the label
};

class PaletteToolbarRowsTest : public PaletteWindowTest,
                               public ::testing::WithParamInterface<RowsCase> {};

TEST_P(PaletteToolbarRowsTest, ElevenButtonsARowAndTheToolbarGrowsByRows) {
  const RowsCase& c = GetParam();
  AddButtons(c.buttons);
  ASSERT_EQ(palette->tbSmiley().ButtonCount(), c.buttons);
  const LRESULT size0 = SendMessageW(toolbar, TB_GETBUTTONSIZE, 0, 0);
  const RECT first = c.buttons ? ButtonRect(1) : RECT{0, 0, LOWORD(size0), HIWORD(size0)};
  const int w = first.right - first.left;
  const int h = first.bottom - first.top;
  // The hover lookup works from these two, so they must be the real button size.
  EXPECT_FLOAT_EQ(palette->tbSmiley().ButtonWidth(), w * 1440.0f / dpiX);
  EXPECT_FLOAT_EQ(palette->tbSmiley().ButtonHeight(), h * 1440.0f / dpiY);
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

INSTANTIATE_TEST_SUITE_P(Rows, PaletteToolbarRowsTest,
                         ::testing::Values(RowsCase{0, 1}, RowsCase{1, 1}, RowsCase{11, 1},
                                           RowsCase{12, 2}, RowsCase{16, 2}, RowsCase{33, 3},
                                           RowsCase{120, 0}),
                         [](const auto& info) { return std::to_string(info.param.buttons); });

TEST_F(PaletteWindowTest, ButtonSizeIs29By28AtNormalDpi) {
  if (dpiX != 96 || dpiY != 96) GTEST_SKIP() << "screen at " << dpiX << " dpi";
  AddButtons(1);
  EXPECT_FLOAT_EQ(palette->tbSmiley().ButtonWidth(), 435.0f);
  EXPECT_FLOAT_EQ(palette->tbSmiley().ButtonHeight(), 420.0f);
  // Visual styles size a button as picture plus padding: 22 + 7 by 22 + 6. Wine clamps
  // the padding to the edge metrics and sizes the button by TB_SETBUTTONSIZE alone.
  const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
  if (!wine) {
    EXPECT_EQ(SendMessageW(toolbar, TB_GETPADDING, 0, 0), MAKELONG(7, 6));
  }
  // Attaching the image list must not change it.
  palette->tbSmiley().SetImageList(palette->imgListSmiley());
  EXPECT_FLOAT_EQ(palette->tbSmiley().ButtonWidth(), 435.0f);
  EXPECT_FLOAT_EQ(palette->tbSmiley().ButtonHeight(), 420.0f);
}

TEST_F(PaletteWindowTest, ClearButtonsEmptiesAndShrinksTheToolbar) {
  AddButtons(30);
  palette->tbSmiley().ClearButtons();
  EXPECT_EQ(palette->tbSmiley().ButtonCount(), 0);
  EXPECT_EQ(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0), 0);
  EXPECT_EQ(ClientSize(toolbar).cy, Py(420));
  // Numbering starts again at 1.
  EXPECT_EQ(palette->tbSmiley().AddButton(), 1);
  SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(CommandId(1), BN_CLICKED),
               reinterpret_cast<LPARAM>(toolbar));
  EXPECT_EQ(events.calls, std::vector<std::string>{"tbSmiley_ButtonClick 1"});
}

TEST_F(PaletteWindowTest, ClickOnAButtonRaisesButtonClickWithItsIndex) {
  AddButtons(16);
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

TEST_F(PaletteWindowTest, ButtonsKeepTheirTextsAndTipsComeFromToolTipText) {
  auto& tb = palette->tbSmiley();
  AddButtons(3);
  const std::u16string longTip(120, u'x');  // longer than the tip's own 80-character buffer
  tb.SetDescription(2, u"{:}{)}");
  tb.SetToolTipText(2, u"Happy & glad");
  tb.SetToolTipText(3, longTip);
  EXPECT_EQ(tb.Description(2), u"{:}{)}");
  EXPECT_EQ(tb.Description(1), u"");
  EXPECT_EQ(tb.ToolTipText(2), u"Happy & glad");
  EXPECT_THROW(tb.Description(4), platform::Error);
  EXPECT_THROW(tb.SetToolTipText(0, u"x"), platform::Error);

  HWND tips = reinterpret_cast<HWND>(SendMessageW(toolbar, TB_GETTOOLTIPS, 0, 0));
  ASSERT_TRUE(tips);
  EXPECT_NE(GetWindowLongW(tips, GWL_STYLE) & TTS_ALWAYSTIP, 0);
  struct Case {
    int index;
    std::u16string text;
  } cases[] = {{1, u""}, {2, u"Happy & glad"}, {3, longTip}};
  for (const Case& c : cases) {
    SCOPED_TRACE("button " + std::to_string(c.index));
    // As the tooltip asks for a tool's text.
    NMTTDISPINFOW info{};
    info.hdr.hwndFrom = tips;
    info.hdr.idFrom = CommandId(c.index);
    info.hdr.code = TTN_GETDISPINFOW;
    SendMessageW(hwnd, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
    ASSERT_TRUE(info.lpszText);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(info.lpszText)), c.text);
  }
  // Some other tooltip asking with the same id gets no answer of ours.
  NMTTDISPINFOW other{};
  other.hdr.hwndFrom = hwnd;
  other.hdr.idFrom = CommandId(2);
  other.hdr.code = TTN_GETDISPINFOW;
  SendMessageW(hwnd, WM_NOTIFY, other.hdr.idFrom, reinterpret_cast<LPARAM>(&other));
  EXPECT_EQ(other.lpszText, nullptr);
}

TEST_F(PaletteWindowTest, ImagesIndexTheAttachedListFromOne) {
  auto& list = palette->imgListSmiley();
  auto& tb = palette->tbSmiley();
  tb.SetImageList(list);
  list.Add(u"red", SolidPicture(0xFFFF0000));
  list.Add(u"missing", nullptr);  // keeps its slot
  list.Add(u"blue", SolidPicture(0xFF0000FF));
  EXPECT_EQ(list.Count(), 3);
  AddButtons(3);
  tb.SetImage(1, 3);
  tb.SetImage(2, 0);
  tb.SetImage(3, 1);
  struct Case {
    int index;
    int image;
    int iBitmap;
  } cases[] = {{1, 3, 2}, {2, 0, I_IMAGENONE}, {3, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("button " + std::to_string(c.index));
    EXPECT_EQ(tb.Image(c.index), c.image);
    TBBUTTON button{};
    SendMessageW(toolbar, TB_GETBUTTON, c.index - 1, reinterpret_cast<LPARAM>(&button));
    EXPECT_EQ(button.iBitmap, c.iBitmap);
  }
  EXPECT_EQ(SendMessageW(toolbar, TB_GETIMAGELIST, 0, 0),
            reinterpret_cast<LRESULT>(
                static_cast<platform::win32::ImageListWin32&>(list).Handle()));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  list.Add(u"again", SolidPicture(0xFF00FF00));
  EXPECT_EQ(list.Count(), 1);
}

// The colour at (x, y) after drawing image i of the list over white.
COLORREF DrawnOverWhite(HIMAGELIST list, int i, int x, int y) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP target = CreateCompatibleBitmap(screen, 22, 22);
  HGDIOBJ old = SelectObject(dc, target);
  RECT rc = {0, 0, 22, 22};
  FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ImageList_Draw(list, i, dc, 0, 0, ILD_NORMAL);
  const COLORREF colour = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return colour;
}

TEST_F(PaletteWindowTest, PicturesDrawWithTheirTransparency) {
  auto& list = palette->imgListSmiley();
  list.Add(u"red", SolidPicture(0xFFFF0000));
  list.Add(u"missing", nullptr);
  list.Add(u"clear", SolidPicture(0));  // a picture with no opaque pixel at all
  HIMAGELIST handle = static_cast<platform::win32::ImageListWin32&>(list).Handle();
  constexpr COLORREF kWhite = RGB(255, 255, 255);
  struct Case {
    int i;
    COLORREF centre;
    COLORREF corner;
  } cases[] = {{0, RGB(255, 0, 0), kWhite}, {1, kWhite, kWhite}, {2, kWhite, kWhite}};
  for (const Case& c : cases) {
    SCOPED_TRACE("image " + std::to_string(c.i));
    EXPECT_EQ(DrawnOverWhite(handle, c.i, 11, 11), c.centre);
    EXPECT_EQ(DrawnOverWhite(handle, c.i, 0, 0), c.corner);
  }
}

TEST_F(PaletteWindowTest, LabelRaisesChangeOncePerNewCaption) {
  auto& lbl = palette->lblHoverDesc();
  EXPECT_EQ(lbl.Caption(), u"right-click here for more options");
  lbl.SetCaption(u"right-click here for more options");
  EXPECT_EQ(events.Count("lblHoverDesc_Change"), 0);
  lbl.SetCaption(u"Big grin & wink");
  lbl.SetCaption(u"Big grin & wink");
  EXPECT_EQ(events.Count("lblHoverDesc_Change"), 1);
  wchar_t text[128] = {};
  GetWindowTextW(label, text, 128);
  EXPECT_EQ(std::wstring(text), L"Big grin & wink");
}

TEST_F(PaletteWindowTest, LabelChangeHandlerMayCutTheCaption) {
  auto& lbl = palette->lblHoverDesc();
  events.onLabelChange = [&] { lbl.SetCaption(lbl.Caption().substr(0, 50)); };
  const std::u16string longText(70, u'a');
  lbl.SetCaption(longText);
  // One Change for the long text, one for the cut, none for the cut set to itself.
  EXPECT_EQ(events.Count("lblHoverDesc_Change"), 2);
  EXPECT_EQ(lbl.Caption(), longText.substr(0, 50));
  wchar_t text[128] = {};
  EXPECT_EQ(GetWindowTextW(label, text, 128), 50);
}

// Not a check: shows a filled palette for a screenshot of the desktop, for
// GRINLET_SHOW_MS milliseconds (4000 by default). Run with --gtest_also_run_disabled_tests.
TEST_F(PaletteWindowTest, DISABLED_ShowForScreenshot) {
  const std::uint32_t colours[] = {0xFFE0C020, 0xFFD03030, 0xFF3070D0, 0xFF30A040,
                                   0xFFA040C0, 0xFFF08020, 0x80808080};
  auto& list = palette->imgListSmiley();
  auto& tb = palette->tbSmiley();
  tb.SetImageList(list);
  for (int i = 0; i < 16; ++i) {
    list.Add(u"k", i == 9 ? nullptr : SolidPicture(colours[i % 7]));
    const std::int16_t index = tb.AddButton();
    tb.SetImage(index, list.Count());
    tb.SetToolTipText(index, u"Smiley number " + std::u16string(1, u'A' + i));
  }
  palette->lblHoverDesc().SetCaption(u"Tom & Jerry, and a caption far too long for one line, wrapped");
  palette->Show();
  const char* ms = getenv("GRINLET_SHOW_MS");
  Pump(ms ? static_cast<DWORD>(atoi(ms)) : 4000);
}

}  // namespace
}  // namespace palette_window_test
