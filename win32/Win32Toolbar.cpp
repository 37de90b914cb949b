#include "win32/Win32Toolbar.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/Types.h"
#include "win32/CommonControls.h"
#include "win32/Win32Util.h"

namespace win32 {

namespace {

using palette::kButtonsPerRow;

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

using AlphaBlendProc = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int,
                                     BLENDFUNCTION);

// Windows 2000 and later; without it the image list draws.
AlphaBlendProc FindAlphaBlend() {
  static const AlphaBlendProc proc = reinterpret_cast<AlphaBlendProc>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"gdi32.dll"), "GdiAlphaBlend")));
  return proc;
}

// Pictures of side x side, with their masks; the list grows 16 at a time.
UniqueImageList CreateImageList(int side) {
  return UniqueImageList(
      CommonControls().ImageList_Create(side, side, ILC_COLOR32 | ILC_MASK, 0, 16));
}

// As designed, narrower where a row of buttons would not fit in the width.
LONG ButtonWidthIn(int width, LONG designWidth) {
  return std::min<LONG>(designWidth, width / kButtonsPerRow);
}

// A button's picture, 0-based as the toolbar counts its own, kept in the button's data
// for whoever looks at the toolbar from outside.
DWORD_PTR PictureData(int image) {
  return static_cast<DWORD_PTR>(image > 0 ? image - 1 : I_IMAGENONE);
}

}  // namespace

constexpr UINT_PTR kShowTipTimer = 0x4701;
constexpr UINT_PTR kHideTipTimer = 0x4702;
// A press asked for by assistive technology, posted: wParam is the smiley's index.
constexpr UINT kPressMessage = WM_APP + 0x47;
constexpr UINT kRehover = WM_APP + 0x48;

Win32Toolbar::Win32Toolbar(HWND parent, HINSTANCE instance, int id, int width, int maxHeight,
                           SIZE buttonSize, int side, Dpi dpi, HWND tipOwner,
                           palette::PaletteEvents& events)
    : maxHeight_(maxHeight),
      designWidth_(buttonSize.cx),
      buttonSize_{ButtonWidthIn(width, buttonSize.cx), buttonSize.cy},
      side_(side),
      dpi_(dpi),
      events_(events),
      images_(CreateImageList(side)) {
  // CCS_NORESIZE: the palette places the toolbar itself, in its fixed width. Not
  // TBSTYLE_WRAPABLE: the rows break after every 11th button, as the hover lookup counts,
  // whatever a theme does to the button width. Not TBSTYLE_TOOLTIPS: a tool per button
  // makes every layout search them all, which grows with the square of the set.
  HWND hwnd = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_FLAT |
                                  CCS_NODIVIDER | CCS_NORESIZE | CCS_TOP,
                              0, 0, width, buttonSize.cy, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  Attach(hwnd);
  if (!hwnd) return;
  accessible_ = std::make_unique<ToolbarAccessible>(hwnd, static_cast<AccessibleButtons&>(*this));
  height_ = buttonSize.cy;
  SendMessageW(hwnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(hwnd, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_.get()));
  ApplyButtonSize();
  // One tracking tip that the toolbar shows itself: it shows while another window is
  // active, as it mostly is, and descriptions show as they are, "&" included. Wine stacks
  // a window just below the popups it owns; owned by the palette's hidden owner, the tip
  // keeps the palette in the topmost band.
  tip_.reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, tipOwner ? tipOwner : parent, nullptr,
                             instance, nullptr));
  if (tip_) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = hwnd;
    tool.uId = 1;
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

Win32Toolbar::~Win32Toolbar() {
  accessible_.reset();  // its clients may hold on to it: it lets go of us first
  if (hwnd()) {
    KillTimer(hwnd(), kShowTipTimer);
    KillTimer(hwnd(), kHideTipTimer);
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

void Win32Toolbar::SetPictures(const std::vector<platform::Picture>& pictures) {
  if (!images_) return;
  CommonControls().ImageList_Remove(images_.get(), -1);
  DropStrip();
  if (pictures.empty()) return;
  // One strip for them all: the list grows once, not once per picture.
  const int count = static_cast<int>(pictures.size());
  std::uint32_t* bits = nullptr;
  UniqueBitmap strip = CreateStrip(side_ * count, side_, bits);
  if (!strip)
    throw platform::Error(u"Out of memory for the smiley pictures", platform::kProgramName);
  const int width = side_ * count;
  for (int i = 0; i < count; ++i) {
    const platform::Picture& p = pictures[i];
    if (p.side != side_ || p.pixels.size() != static_cast<std::size_t>(side_) * side_) continue;
    for (int y = 0; y < side_; ++y)
      std::memcpy(bits + static_cast<std::size_t>(y) * width + i * side_,
                  p.pixels.data() + y * side_, side_ * sizeof(std::uint32_t));
  }
  GdiFlush();
  UniqueBitmap mask = CreateMask(bits, width, side_);
  CommonControls().ImageList_Add(images_.get(), strip.get(), mask.get());
  if (!FindAlphaBlend()) return;
  UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
  if (!dc || !SelectObject(dc.get(), strip.get())) return;
  strip_ = std::move(strip);
  stripDC_ = std::move(dc);
}

void Win32Toolbar::DropStrip() {
  stripDC_.reset();
  strip_.reset();
}

void Win32Toolbar::SetScale(Dpi dpi, int width, int maxHeight, SIZE buttonSize, int side) {
  dpi_ = dpi;
  maxHeight_ = maxHeight;
  designWidth_ = buttonSize.cx;
  buttonSize_ = {ButtonWidthIn(width, buttonSize.cx), buttonSize.cy};
  if (!hwnd()) return;
  if (side != side_) {
    // Pictures of another size need a list of that size; the palette fills it again.
    UniqueImageList images = CreateImageList(side);
    if (!images) return;
    side_ = side;
    SendMessageW(hwnd(), TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images.get()));
    images_ = std::move(images);
    DropStrip();
  }
  ApplyButtonSize();
  height_ = buttonSize.cy;
  SetWindowPos(hwnd(), nullptr, 0, 0, width, height_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  FitHeight();
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void Win32Toolbar::SetButtons(const std::vector<palette::SmileyButton>& buttons,
                              const std::vector<platform::Picture>& pictures) {
  if (buttons.size() > 32767) throw platform::OverflowError();
  SetPictures(pictures);
  // What the pointer is over is another smiley now, or none.
  SetHot(0);
  const int had = ButtonCount();
  const int count = static_cast<int>(buttons.size());
  for (int index = had; index > count; --index)
    SendMessageW(hwnd(), TB_DELETEBUTTON, index - 1, 0);
  for (int index = 1; index <= std::min(had, count); ++index) {
    if (buttons[index - 1].image == buttons_[index - 1].image) continue;
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_LPARAM;
    info.lParam = PictureData(buttons[index - 1].image);
    SendMessageW(hwnd(), TB_SETBUTTONINFOW, index - 1, reinterpret_cast<LPARAM>(&info));
  }
  const std::vector<palette::SmileyButton> was = std::exchange(buttons_, buttons);
  if (count > had) {
    std::vector<TBBUTTON> added(count - had);
    for (int index = had + 1; index <= count; ++index) {
      TBBUTTON& b = added[index - had - 1];
      // The toolbar puts its pictures a fixed padding below the top, wherever the button
      // ends: the pictures are drawn by us, centred (OnCustomDraw).
      b.iBitmap = I_IMAGENONE;
      b.dwData = PictureData(buttons[index - 1].image);
      b.idCommand = kFirstCommand + index;
      b.fsState = TBSTATE_ENABLED | (index % kButtonsPerRow == 0 ? TBSTATE_WRAP : 0);
      b.fsStyle = BTNS_BUTTON;
      b.iString = -1;
    }
    // One add for the lot: the toolbar lays itself out once.
    SendMessageW(hwnd(), TB_ADDBUTTONSW, added.size(), reinterpret_cast<LPARAM>(added.data()));
  }
  FitHeight();
  InvalidateRect(hwnd(), nullptr, TRUE);
  // The pointer may rest on a button that shows another smiley now: once this message is
  // done, it is looked up again as if it had moved.
  PostMessageW(hwnd(), kRehover, 0, 0);
  AnnounceShown(shownFirst_, was);
}

void Win32Toolbar::SetWidth(int width) {
  const LONG cx = ButtonWidthIn(width, designWidth_);
  RECT rc;
  GetWindowRect(hwnd(), &rc);
  if (cx == buttonSize_.cx && rc.right - rc.left == width) return;
  buttonSize_.cx = cx;
  SetWindowPos(hwnd(), nullptr, 0, 0, width, rc.bottom - rc.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ApplyButtonSize();
  InvalidateRect(hwnd(), nullptr, TRUE);
}

int Win32Toolbar::VisibleRows() const {
  return std::max(1, maxHeight_ / std::max<int>(1, RealButtonSize().cy));
}

// The pointer's place, as a move there would report it, if it is over the toolbar.
void Win32Toolbar::Rehover() {
  POINT at;
  if (!GetCursorPos(&at) || WindowFromPoint(at) != hwnd()) return;
  ScreenToClient(hwnd(), &at);
  WPARAM keys = 0;
  if (GetKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) keys |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  OnMouseMove(keys, MAKELPARAM(at.x, at.y));
}

SIZE Win32Toolbar::RealButtonSize() const {
  if (!hwnd()) return buttonSize_;
  const LRESULT size = SendMessageW(hwnd(), TB_GETBUTTONSIZE, 0, 0);
  return {LOWORD(size), HIWORD(size)};
}

float Win32Toolbar::ButtonWidth() const { return dpi_.TwipsX(RealButtonSize().cx); }

float Win32Toolbar::ButtonHeight() const { return dpi_.TwipsY(RealButtonSize().cy); }

// Grows to whole rows.
void Win32Toolbar::FitHeight() {
  if (!hwnd()) return;
  const int rows = std::max(1, (ButtonCount() + kButtonsPerRow - 1) / kButtonsPerRow);
  const int height = std::min(rows * static_cast<int>(RealButtonSize().cy), maxHeight_);
  if (height == height_) return;
  height_ = height;
  RECT rc;
  GetWindowRect(hwnd(), &rc);
  SetWindowPos(hwnd(), nullptr, 0, 0, rc.right - rc.left, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Win32Toolbar::OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code != NM_CUSTOMDRAW) return false;
    result = OnCustomDraw(*reinterpret_cast<const NMTBCUSTOMDRAW*>(lParam));
    return true;
  }
  if (message != WM_COMMAND) return false;
  const int index = LOWORD(wParam) - kFirstCommand;
  result = 0;
  if (index >= 1 && index <= ButtonCount())
    events_.tbSmiley_ButtonClick(static_cast<std::int16_t>(index));
  return true;
}

LRESULT Win32Toolbar::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
      EndLostPress(wParam);
      OnMouseMove(wParam, lParam);
      break;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      pressing_ = false;
      break;
    case WM_MOUSELEAVE:
      tracking_ = false;
      SetHot(0);
      break;
    case WM_MOUSEACTIVATE:
      if (IsButtonClick(lParam)) return MA_NOACTIVATE;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:  // the second press of a double click
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      HideTip();
      if (showPending_) KillTimer(hwnd(), kShowTipTimer);
      showPending_ = false;
      // A press on a button, whose release may go to another window (EndLostPress).
      if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int index =
            static_cast<int>(SendMessageW(hwnd(), TB_HITTEST, 0, reinterpret_cast<LPARAM>(&at)));
        pressing_ = index >= 0 && index < ButtonCount();
      }
      // Without Alt, as for moves: asking for it would delay the click for nothing.
      const MouseArgs a = MouseArgsAt(PressedButton(message), wParam, lParam, dpi_, false);
      events_.tbSmiley_MouseDown(a.button, a.shift, a.x, a.y);
      break;
    }
    case WM_TIMER:
      if (wParam == kShowTipTimer) {
        KillTimer(hwnd(), kShowTipTimer);
        showPending_ = false;
        ShowTip();
        return 0;
      }
      if (wParam == kHideTipTimer) {
        HideTip();
        return 0;
      }
      break;
    case kRehover:
      Rehover();
      return 0;
    case WM_NOTIFY:
      if (OnTipText(reinterpret_cast<NMHDR*>(lParam))) return 0;
      break;
    case WM_GETOBJECT:
      if (const LRESULT object = accessible_ ? accessible_->OnGetObject(wParam, lParam) : 0)
        return object;
      break;
    case kPressMessage:
      if (static_cast<long>(wParam) >= 1 && static_cast<long>(wParam) <= AccessibleCount())
        events_.SmileyPress(static_cast<std::int32_t>(wParam));
      return 0;
    default:
      break;
  }
  return CallOriginal(message, wParam, lParam);
}

// A left click on a smiley leaves the chat window in front, with the keyboard, as an
// on-screen keyboard does: the keys need no raise, and fast clicks no wait. The rest of
// the palette activates as any window does.
bool Win32Toolbar::IsButtonClick(LPARAM mouseActivate) const {
  const UINT button = HIWORD(mouseActivate);
  if (button != WM_LBUTTONDOWN && button != WM_LBUTTONDBLCLK) return false;
  POINT at;
  if (!GetCursorPos(&at) || !ScreenToClient(hwnd(), &at)) return false;
  const int index =
      static_cast<int>(SendMessageW(hwnd(), TB_HITTEST, 0, reinterpret_cast<LPARAM>(&at)));
  return index >= 0 && index < ButtonCount();
}

// Only the window in front can capture the mouse: a press on a smiley released outside
// the palette, which a smiley click never activates, never reaches the toolbar, and its
// button would stay drawn pressed. The pointer back without the button held ends the
// press as a release away from every button would, with no click.
void Win32Toolbar::EndLostPress(WPARAM keys) {
  if (!pressing_ || (keys & MK_LBUTTON)) return;
  pressing_ = false;
  CallOriginal(WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
}

void Win32Toolbar::OnMouseMove(WPARAM keys, LPARAM lParam) {
  if (!tracking_) {
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hwnd(), 0};
    tracking_ = TrackMouseEvent(&track) != FALSE;
  }
  POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const int index =
      static_cast<int>(SendMessageW(hwnd(), TB_HITTEST, 0, reinterpret_cast<LPARAM>(&at)));
  SetHot(index >= 0 && index < ButtonCount() ? index + 1 : 0);
  // The handler may close the palette: nothing of ours is touched after it.
  const MouseArgs a = MouseMoveArgs(keys, lParam, dpi_);
  events_.tbSmiley_MouseMove(a.button, a.shift, a.x, a.y);
}

// Tips come up after the system's hover delay, and at once as the mouse moves on from a
// button whose tip was showing, as standard tooltips do.
void Win32Toolbar::SetHot(int button) {
  if (button == hot_) return;
  const bool wasShown = tipShown_;
  HideTip();
  hot_ = button;
  // Timers are calls to the system, and a pointer crosses buttons by the dozen a second:
  // the show timer is set again in place, killed only when no button is hot.
  if (!hot_ || !tip_) {
    if (showPending_) KillTimer(hwnd(), kShowTipTimer);
    showPending_ = false;
    return;
  }
  const UINT initial = GetDoubleClickTime();
  const bool moving = wasShown || GetTickCount() - tipHiddenAt_ < initial;
  SetTimer(hwnd(), kShowTipTimer, moving ? initial / 5 : initial, nullptr);
  showPending_ = true;
}

void Win32Toolbar::ShowTip() {
  if (!hot_ || !tip_ || hot_ > ButtonCount() || buttons_[hot_ - 1].tip.empty()) return;
  POINT at;
  GetCursorPos(&at);
  // Below the pointer, where a tooltip shows.
  const int below = GetSystemMetrics(SM_CYCURSOR) * 3 / 4;
  SendMessageW(tip_.get(), TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y + below));
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = hwnd();
  tool.uId = 1;
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(tip_.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(tip_.get(), TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  tipShown_ = true;
  SetTimer(hwnd(), kHideTipTimer, GetDoubleClickTime() * 10, nullptr);
}

void Win32Toolbar::HideTip() {
  // The hide timer runs only while the tip shows.
  if (!tipShown_ || !tip_) return;
  if (hwnd()) KillTimer(hwnd(), kHideTipTimer);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = hwnd();
  tool.uId = 1;
  SendMessageW(tip_.get(), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  tipShown_ = false;
  tipHiddenAt_ = GetTickCount();
}

// The tip asks for the text of the button under the mouse.
bool Win32Toolbar::OnTipText(NMHDR* header) {
  if (header->code != TTN_GETDISPINFOW || !tip_ || header->hwndFrom != tip_.get()) return false;
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
  info->szText[0] = L'\0';
  info->hinst = nullptr;
  // The tip copies the text at once; ours outlives that.
  info->lpszText = hot_ >= 1 && hot_ <= ButtonCount()
                       ? const_cast<wchar_t*>(Wide(buttons_[hot_ - 1].tip))
                       : info->szText;
  return true;
}

// Child k is smiley k, shown by button k.

long Win32Toolbar::AccessibleCount() const { return events_.SmileyCount(); }

std::u16string Win32Toolbar::AccessibleName(long child) const {
  return events_.SmileyName(static_cast<std::int32_t>(child));
}

// The toolbar's button that shows smiley `child` in the scrolled rows, from 1; 0 for none.
int Win32Toolbar::ShownButton(long child) const {
  const long shown = child - events_.FirstShown() + 1;
  return shown >= 1 && shown <= ButtonCount() ? static_cast<int>(shown) : 0;
}

// Only where it can be seen: smileys scrolled away, and rows past the toolbar's height,
// have no place on the screen.
bool Win32Toolbar::AccessibleRect(long child, RECT& screen) const {
  RECT client;
  const int shown = ShownButton(child);
  if (!hwnd() || !shown ||
      !SendMessageW(hwnd(), TB_GETITEMRECT, shown - 1, reinterpret_cast<LPARAM>(&screen)) ||
      !GetClientRect(hwnd(), &client) || screen.bottom > client.bottom)
    return false;
  MapWindowPoints(hwnd(), nullptr, reinterpret_cast<POINT*>(&screen), 2);
  return true;
}

long Win32Toolbar::AccessibleAt(POINT screen) const {
  RECT client;
  if (!hwnd() || !ScreenToClient(hwnd(), &screen) || !GetClientRect(hwnd(), &client) ||
      !PtInRect(&client, screen))
    return 0;
  const long index = static_cast<long>(
      SendMessageW(hwnd(), TB_HITTEST, 0, reinterpret_cast<LPARAM>(&screen)));
  return index >= 0 && index < ButtonCount() ? events_.FirstShown() + index : 0;
}

void Win32Toolbar::AccessiblePress(long child) {
  PostMessageW(hwnd(), kPressMessage, static_cast<WPARAM>(child), 0);
}

// Screen readers keep what they read until an event says it changed. The toolbar's own
// events name its buttons by position, which are other smileys once scrolled; these name
// the smileys. Raised once per change of the shown rows, never for the pointer.
void Win32Toolbar::AnnounceShown(long wasFirst, const std::vector<palette::SmileyButton>& was) {
  const long first = events_.FirstShown();
  const long count = ButtonCount();
  const long wasCount = static_cast<long>(was.size());
  const long total = AccessibleCount();
  shownFirst_ = first;
  const long wasTotal = std::exchange(setCount_, total);
  auto tip = [](const std::vector<palette::SmileyButton>& shown, long from, long k) {
    return k >= from && k < from + static_cast<long>(shown.size()) ? &shown[k - from].tip : nullptr;
  };
  bool changed = first != wasFirst || count != wasCount || total != wasTotal;
  // While hidden nobody reads the places; the children are read again when it shows.
  const bool visible = IsWindowVisible(hwnd()) != FALSE;
  const long low = std::min(first, wasCount ? wasFirst : first);
  const long high = std::max(first + count, wasCount ? wasFirst + wasCount : first + count);
  for (long k = std::max(1L, low); k < high && k <= total; ++k) {
    const std::u16string* before = tip(was, wasFirst, k);
    const std::u16string* now = tip(buttons_, first, k);
    if (!before && !now) continue;
    const bool renamed = before && now && *before != *now;
    changed = changed || renamed;
    if (!visible) continue;
    // Into or out of sight: its offscreen state and its place; still in sight: its place.
    if (!before != !now) NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd(), OBJID_CLIENT, k);
    if (first != wasFirst || !before != !now)
      NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, hwnd(), OBJID_CLIENT, k);
    if (renamed) NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd(), OBJID_CLIENT, k);
  }
  if (changed) NotifyWinEvent(EVENT_OBJECT_REORDER, hwnd(), OBJID_CLIENT, CHILDID_SELF);
}

// The toolbar draws each button's face and edges; the picture goes on top of them.
LRESULT Win32Toolbar::OnCustomDraw(const NMTBCUSTOMDRAW& draw) const {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT:
      DrawPicture(draw.nmcd);
      return CDRF_DODEFAULT;
    default:
      return CDRF_DODEFAULT;
  }
}

// Centred in the button, a rounding pixel at most to the right or below; one pixel down
// and right while pressed, as the toolbar moves its own pictures.
void Win32Toolbar::DrawPicture(const NMCUSTOMDRAW& item) const {
  const int index = static_cast<int>(item.dwItemSpec) - kFirstCommand;
  if (index < 1 || index > ButtonCount()) return;
  const int image = buttons_[index - 1].image;
  if (image < 1 || image > CommonControls().ImageList_GetImageCount(images_.get())) return;
  const RECT& rc = item.rc;
  const int pressed = item.uItemState & (CDIS_SELECTED | CDIS_CHECKED) ? 1 : 0;
  const int x = rc.left + (rc.right - rc.left - side_) / 2 + pressed;
  const int y = rc.top + (rc.bottom - rc.top - side_) / 2 + pressed;
  if (strip_) {
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    FindAlphaBlend()(item.hdc, x, y, side_, side_, stripDC_.get(), (image - 1) * side_, 0, side_,
                     side_, blend);
    return;
  }
  CommonControls().ImageList_Draw(images_.get(), image - 1, item.hdc, x, y, ILD_TRANSPARENT);
}

}  // namespace win32
