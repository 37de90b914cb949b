// Shared set-up of the palette window tests: a recording PaletteEvents and a pump.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "palette/PaletteView.h"
#include "tests/win32/pump.h"
#include "win32/Handles.h"
#include "win32/Win32Label.h"
#include "win32/Win32PaletteView.h"

namespace palette_view_test {

class RecordingEvents : public palette::PaletteEvents {
 public:
  std::vector<std::string> calls;
  // Runs after every call is recorded, with its name.
  std::function<void(const std::string&)> onCall;

  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& call : calls) n += call.rfind(name, 0) == 0;
    return n;
  }

  void Form_MouseMove(std::int16_t b, std::int16_t s, float x, float y) override {
    Mouse("Form_MouseMove", b, s, x, y);
  }
  void Form_MouseUp(std::int16_t b, std::int16_t s, float x, float y) override {
    Mouse("Form_MouseUp", b, s, x, y);
  }
  void Form_MouseWheel(int delta, std::uint32_t lines) override {
    Record("Form_MouseWheel " + std::to_string(delta) + " " + std::to_string(lines));
  }
  void Form_CloseRequest() override { Record("Form_CloseRequest"); }
  void Form_EndSession() override { Record("Form_EndSession"); }
  void Form_DpiChanged() override { Record("Form_DpiChanged"); }
  void Form_TrayIconChanged() override { Record("Form_TrayIconChanged"); }
  void tmrForm_Tick() override { Record("tmrForm_Tick"); }
  void tmrTranslucent_Tick() override { Record("tmrTranslucent_Tick"); }
  void tbSmiley_ButtonClick(std::int16_t index) override {
    Record("tbSmiley_ButtonClick " + std::to_string(index));
  }
  void tbSmiley_MouseDown(std::int16_t b, std::int16_t s, float x, float y) override {
    Mouse("tbSmiley_MouseDown", b, s, x, y);
  }
  void tbSmiley_MouseMove(std::int16_t b, std::int16_t s, float x, float y) override {
    Mouse("tbSmiley_MouseMove", b, s, x, y);
  }
  void vsbSmiley_Scroll(palette::ScrollAction action, int position) override {
    Record("vsbSmiley_Scroll " + std::to_string(static_cast<int>(action)) + " " +
           std::to_string(position));
  }
  void lblHoverDesc_MouseMove(std::int16_t b, std::int16_t s, float x, float y) override {
    Mouse("lblHoverDesc_MouseMove", b, s, x, y);
  }
  void lblHoverDesc_MouseUp(std::int16_t b, std::int16_t s, float x, float y) override {
    Mouse("lblHoverDesc_MouseUp", b, s, x, y);
  }
  void mnuTransparency_Click() override { Record("mnuTransparency_Click"); }
  void mnuAlwaysOnTop_Click() override { Record("mnuAlwaysOnTop_Click"); }
  void mnuExit_Click() override { Record("mnuExit_Click"); }
  // The palette's data as the accessible objects read it.
  std::vector<std::u16string> names;
  std::int32_t SmileyCount() const override { return static_cast<std::int32_t>(names.size()); }
  std::u16string SmileyName(std::int32_t index) const override {
    return index >= 1 && index <= SmileyCount() ? names[index - 1] : std::u16string();
  }
  std::int32_t FirstShown() const override { return firstShown; }
  void SmileyPress(std::int32_t index) override { Record("SmileyPress " + std::to_string(index)); }
  int firstShown = 1;  // the smiley the toolbar's first button stands for

 private:
  void Record(const std::string& call) {
    calls.push_back(call);
    Raised(call);
  }
  // A copy: the hook may replace itself.
  void Raised(const std::string& call) {
    if (auto hook = onCall) hook(call);
  }
  void Mouse(const char* name, std::int16_t b, std::int16_t s, float x, float y) {
    std::ostringstream out;
    out << name << ' ' << b << ' ' << s << ' ' << x << ' ' << y;
    Record(out.str());
  }
};

using win32_test::BringToFront;
using win32_test::Pump;

inline bool TakeQuit() {
  MSG msg;
  bool quit = false;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) quit = true;
  return quit;
}

// A round face of one premultiplied colour (0xAARRGGBB): transparent corners show that
// the alpha works.
inline platform::Picture SolidPicture(std::uint32_t argb, int side = 22) {
  platform::Picture p{side, std::vector<std::uint32_t>(side * side, 0)};
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int dx = 2 * x - (side - 1), dy = 2 * y - (side - 1);
      if (dx * dx + dy * dy <= (side - 1) * (side - 1)) p.pixels[y * side + x] = argb;
    }
  }
  return p;
}

// What a control paints of itself (WM_PRINTCLIENT) over white, as 0x00RRGGBB pixels, rows
// top-down, its client size wide and high.
struct ClientShot {
  explicit ClientShot(HWND control) {
    RECT client;
    GetClientRect(control, &client);
    width = client.right;
    height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const win32::UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    const win32::UniqueBitmap bitmap(
        CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    {
      const win32::Selected selected(dc.get(), bitmap.get());
      FillRect(dc.get(), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
      GdiFlush();
    }
    const auto* p = static_cast<const std::uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) pixels.push_back(p[i] & 0xFFFFFF);
  }
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

// n buttons with tips "tip 1", "tip 2", ... and no pictures.
inline std::vector<palette::SmileyButton> Buttons(int n) {
  std::vector<palette::SmileyButton> out;
  for (int i = 1; i <= n; ++i) {
    const std::string tip = "tip " + std::to_string(i);
    out.push_back({std::u16string(tip.begin(), tip.end()), 0});
  }
  return out;
}

// The palette's sizes in pixels at each resolution the tests run at, as the product
// shows them (checked by hand on screenshots): the client area, the label's place in
// it, a button, the client origin where the screen has room for the designed place, and
// a button's width while the scroll bar stands beside the rows, and the side of the
// pictures made for the buttons.
struct DpiRow {
  int dpi;
  SIZE client;
  RECT label;
  SIZE button;
  POINT origin;
  int beside_bar;
  int picture;
};
inline const DpiRow* DpiRowFor(int dpi) {
  static const DpiRow rows[] = {
      {96, {319, 257}, {14, 232, 303, 249}, {29, 28}, {403, 289}, 27, 22},
      {120, {399, 321}, {18, 290, 379, 311}, {36, 35}, {504, 361}, 34, 28},
      // A button of 44 would push the 11th off the row.
      {144, {479, 386}, {21, 348, 455, 374}, {43, 42}, {605, 434}, 41, 33},
      {192, {638, 514}, {28, 464, 606, 498}, {58, 56}, {806, 578}, 54, 44},
  };
  for (const DpiRow& row : rows)
    if (row.dpi == dpi) return &row;
  return nullptr;
}

class PaletteViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The real pointer away from where the palette opens: its moves would compete with
    // the ones the tests send.
    SetCursorPos(0, 0);
    factory = win32::CreatePaletteViewFactory(GetModuleHandleW(nullptr));
    palette = factory->Create(events);
    ASSERT_TRUE(palette);
    hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(palette->hWnd()));
    ASSERT_TRUE(IsWindow(hwnd));
    toolbar = FindWindowExW(hwnd, nullptr, TOOLBARCLASSNAMEW, nullptr);
    label = FindWindowExW(hwnd, nullptr, win32::Win32Label::kClassName, nullptr);
    ASSERT_TRUE(toolbar);
    ASSERT_TRUE(label);
    const win32::WindowDC screen;
    dpiX = GetDeviceCaps(screen.get(), LOGPIXELSX);
    dpiY = GetDeviceCaps(screen.get(), LOGPIXELSY);
  }
  void TearDown() override {
    palette.reset();
    TakeQuit();
  }

  void SetButtons(int n) { palette->SetButtons(Buttons(n), {}); }
  int ButtonCount() const { return static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0)); }
  RECT ButtonRect(int index) const {
    RECT rc{};
    SendMessageW(toolbar, TB_GETITEMRECT, index - 1, reinterpret_cast<LPARAM>(&rc));
    return rc;
  }
  int CommandId(int index) const {
    TBBUTTON button{};
    SendMessageW(toolbar, TB_GETBUTTON, index - 1, reinterpret_cast<LPARAM>(&button));
    return button.idCommand;
  }
  SIZE ClientSize(HWND window) const {
    RECT rc;
    GetClientRect(window, &rc);
    return {rc.right, rc.bottom};
  }
  HIMAGELIST ImageList() const {
    return reinterpret_cast<HIMAGELIST>(SendMessageW(toolbar, TB_GETIMAGELIST, 0, 0));
  }
  // The sizes at this run's resolution; the test fails at one without a row.
  const DpiRow& Row() const {
    const DpiRow* row = DpiRowFor(dpiX);
    EXPECT_TRUE(row && dpiX == dpiY) << "no sizes written down for " << dpiX << "x" << dpiY << " dpi";
    static const DpiRow none{};
    return row ? *row : none;
  }

  RecordingEvents events;
  std::unique_ptr<palette::PaletteViewFactory> factory;
  std::unique_ptr<palette::PaletteView> palette;
  HWND hwnd = nullptr;
  HWND toolbar = nullptr;
  HWND label = nullptr;
  int dpiX = 96;
  int dpiY = 96;
};

}  // namespace palette_view_test
