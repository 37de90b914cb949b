#include "platform/win32/Win32Toolbar.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/Types.h"
#include "platform/win32/Win32Util.h"

namespace platform::win32 {

namespace {

// A top-down 32 bpp DIB section of width x height, zero (transparent) at first.
UniqueBitmap CreateStrip(int width, int height, std::uint32_t*& bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
  bits = bitmap ? static_cast<std::uint32_t*>(pixels) : nullptr;
  return bitmap;
}

// The image list takes a picture whose alpha is zero everywhere as opaque (black), so
// fully transparent pixels are masked as well. The mask's 1 bits are transparent.
UniqueBitmap CreateMask(const std::uint32_t* bits, int width, int height) {
  const int stride = ((width + 15) / 16) * 2;  // monochrome rows are word-aligned
  std::vector<BYTE> mask(static_cast<std::size_t>(stride) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((bits[static_cast<std::size_t>(y) * width + x] >> 24) == 0)
        mask[y * stride + x / 8] |= 0x80 >> (x % 8);
  return UniqueBitmap(CreateBitmap(width, height, 1, 1, mask.data()));
}

}  // namespace

Win32Toolbar::Win32Toolbar(HWND parent, HINSTANCE instance, int id, int width, int maxHeight,
                           SIZE buttonSize, int side, Dpi dpi, platform::PaletteEvents& events)
    : maxHeight_(maxHeight),
      buttonSize_(buttonSize),
      side_(side),
      dpi_(dpi),
      events_(events),
      images_(ImageList_Create(side, side, ILC_COLOR32 | ILC_MASK, 0, 16)) {
  // CCS_NORESIZE: the palette places the toolbar itself, in its fixed width.
  HWND hwnd = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_FLAT |
                                  TBSTYLE_WRAPABLE | TBSTYLE_TOOLTIPS | CCS_NODIVIDER |
                                  CCS_NORESIZE | CCS_TOP,
                              0, 0, width, buttonSize.cy, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  Attach(hwnd);
  if (!hwnd) return;
  height_ = buttonSize.cy;
  SendMessageW(hwnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(hwnd, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_.get()));
  ApplyButtonSize();
  // Tips must show on the palette while another window is active, as it mostly is.
  if (HWND tips = reinterpret_cast<HWND>(SendMessageW(hwnd, TB_GETTOOLTIPS, 0, 0))) {
    SetWindowLongW(tips, GWL_STYLE, GetWindowLongW(tips, GWL_STYLE) | TTS_ALWAYSTIP);
    // Wine stacks a window just below the popups it owns and takes their band; an
    // always-tip popup owned by the palette would keep the palette out of the topmost
    // band. Let the palette's hidden owner own the tips instead.
    if (HWND owner = GetWindow(parent, GW_OWNER))
      SetWindowLongPtrW(tips, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  }
}

void Win32Toolbar::ApplyButtonSize() {
  // Under visual styles a button is its picture plus the padding, whatever
  // TB_SETBUTTONSIZE asked for: make the two agree.
  SendMessageW(hwnd(), TB_SETBITMAPSIZE, 0, MAKELPARAM(side_, side_));
  SendMessageW(hwnd(), TB_SETPADDING, 0,
               MAKELPARAM(std::max<LONG>(0, buttonSize_.cx - side_),
                          std::max<LONG>(0, buttonSize_.cy - side_)));
  SendMessageW(hwnd(), TB_SETBUTTONSIZE, 0, MAKELPARAM(buttonSize_.cx, buttonSize_.cy));
}

int Win32Toolbar::PictureCount() const { return ImageList_GetImageCount(images_.get()); }

void Win32Toolbar::AddPictures(const std::vector<platform::Picture>& pictures) {
  if (pictures.empty() || !images_) return;
  // One strip for the whole batch: the list grows once, not once per picture.
  const int count = static_cast<int>(pictures.size());
  std::uint32_t* bits = nullptr;
  UniqueBitmap strip = CreateStrip(side_ * count, side_, bits);
  if (!strip) throw platform::Error(u"Out of memory for the smiley pictures", u"Grinlet");
  const int width = side_ * count;
  for (int i = 0; i < count; ++i) {
    const platform::Picture& p = pictures[i];
    if (p.side != side_ || p.pixels.size() != static_cast<std::size_t>(side_) * side_) continue;
    for (int y = 0; y < side_; ++y)
      std::memcpy(bits + static_cast<std::size_t>(y) * width + i * side_, p.pixels.data() + y * side_,
                  side_ * sizeof(std::uint32_t));
  }
  GdiFlush();
  UniqueBitmap mask = CreateMask(bits, width, side_);
  ImageList_Add(images_.get(), strip.get(), mask.get());
}

void Win32Toolbar::AddButtons(const std::vector<platform::SmileyButton>& buttons) {
  if (buttons.empty()) return;
  if (tips_.size() + buttons.size() > 32767) throw platform::OverflowError();
  std::vector<TBBUTTON> added(buttons.size());
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    TBBUTTON& b = added[i];
    b.iBitmap = buttons[i].image > 0 ? buttons[i].image - 1 : I_IMAGENONE;
    b.idCommand = kFirstCommand + static_cast<int>(tips_.size() + i) + 1;
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = BTNS_BUTTON;
    b.iString = -1;
  }
  for (const auto& b : buttons) tips_.push_back(b.tip);
  SendMessageW(hwnd(), TB_ADDBUTTONSW, added.size(), reinterpret_cast<LPARAM>(added.data()));
  FitHeight();
}

SIZE Win32Toolbar::RealButtonSize() const {
  if (!hwnd()) return buttonSize_;
  const LRESULT size = SendMessageW(hwnd(), TB_GETBUTTONSIZE, 0, 0);
  return {LOWORD(size), HIWORD(size)};
}

float Win32Toolbar::ButtonWidth() const { return dpi_.TwipsX(RealButtonSize().cx); }

float Win32Toolbar::ButtonHeight() const { return dpi_.TwipsY(RealButtonSize().cy); }

// Grows or shrinks to whole rows.
void Win32Toolbar::FitHeight() {
  if (!hwnd()) return;
  const int rows = std::max(1, static_cast<int>(SendMessageW(hwnd(), TB_GETROWS, 0, 0)));
  const int height = std::min(rows * static_cast<int>(RealButtonSize().cy), maxHeight_);
  if (height == height_) return;
  height_ = height;
  RECT rc;
  GetWindowRect(hwnd(), &rc);
  SetWindowPos(hwnd(), nullptr, 0, 0, rc.right - rc.left, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Win32Toolbar::OnReflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message != WM_COMMAND) return false;
  const int index = LOWORD(wParam) - kFirstCommand;
  result = 0;
  if (index >= 1 && index <= ButtonCount())
    events_.tbSmiley_ButtonClick(static_cast<std::int16_t>(index));
  return true;
}

LRESULT Win32Toolbar::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSEMOVE) {
    const MouseArgs a = MouseMoveArgs(wParam, lParam, dpi_);
    events_.tbSmiley_MouseMove(a.button, a.shift, a.x, a.y);
  } else if (message == WM_NOTIFY && OnTipText(reinterpret_cast<NMHDR*>(lParam))) {
    return 0;
  }
  return CallOriginal(message, wParam, lParam);
}

// The toolbar's tooltip asks it for a button's text; the answer is ours, not the parent's.
bool Win32Toolbar::OnTipText(NMHDR* header) {
  if (header->code != TTN_GETDISPINFOW) return false;
  HWND tips = reinterpret_cast<HWND>(SendMessageW(hwnd(), TB_GETTOOLTIPS, 0, 0));
  if (!tips || header->hwndFrom != tips) return false;
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
  const int index = static_cast<int>(header->idFrom) - kFirstCommand;
  info->szText[0] = L'\0';
  info->hinst = nullptr;
  // The tip copies the text at once; ours outlives that.
  info->lpszText = index >= 1 && index <= ButtonCount()
                       ? const_cast<wchar_t*>(Wide(tips_[index - 1]))
                       : info->szText;
  return true;
}

}  // namespace platform::win32
