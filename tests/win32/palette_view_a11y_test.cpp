// The palette for everyone: colours that follow the scheme.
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

}  // namespace
}  // namespace palette_view_test
