#include "win32/Win32PaletteView.h"

#include <commctrl.h>

#include <cstdint>
#include <utility>

#include "platform/Geometry.h"
#include "win32/CommonControls.h"
#include "win32/Handles.h"
#include "win32/Twips.h"
#include "win32/SystemLibrary.h"
#include "win32/Win32Label.h"
#include "win32/Win32Toolbar.h"
#include "win32/Win32Util.h"
#include "win32/Window.h"

namespace win32 {

namespace {

using palette::kLabelDesignText;

// Sizes and places in twips, from the client area's top-left corner.
constexpr int kClientWidth = 4785;
constexpr int kClientHeight = 3855;
constexpr int kClientLeftOnScreen = 6045;
constexpr int kClientTopOnScreen = 4335;
constexpr int kButtonWidth = 435;
constexpr int kButtonHeight = 420;
constexpr RECT kLabelPlace = {210, 3480, 210 + 4335, 3480 + 255};

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;

constexpr int kToolbarId = 1;
constexpr int kLabelId = 2;
constexpr int kScrollBarId = 3;
constexpr UINT kMnuTransparency = 101;
constexpr UINT kMnuAlwaysOnTop = 102;
constexpr UINT kMnuExit = 103;

// The program's name after a leading space.
std::u16string Caption() {
  std::u16string caption = u" ";
  caption += platform::kProgramName;
  caption += u" (Yahoo Messenger 7)";
  return caption;
}

// Unshared, at the size asked: a shared load hands back whatever size came first.
UniqueIcon LoadProgramIcon(HINSTANCE instance, int id, int size) {
  return UniqueIcon(
      static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0)));
}

HICON DefaultIcon() { return LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)); }

// An icon at the small-icon size the shell wants now: LoadIconMetric's where the common
// controls have it (Vista on), which follows the display's scale; elsewhere the module's
// icon at the small-icon metric. A null module names one of the system's icons, loaded
// only the first way. Null when it does not load.
UniqueIcon LoadSmallIcon(HINSTANCE instance, int id) {
  using LoadMetric = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, HICON*);
  constexpr int kLimSmall = 0;
  // Asked each time: the common controls may be loaded after the first call.
  if (const auto load =
          LibraryEntry<LoadMetric>(GetModuleHandleW(L"comctl32.dll"), "LoadIconMetric")) {
    HICON icon = nullptr;
    return UniqueIcon(SUCCEEDED(load(instance, MAKEINTRESOURCEW(id), kLimSmall, &icon)) ? icon
                                                                                          : nullptr);
  }
  return instance ? LoadProgramIcon(instance, id, GetSystemMetrics(SM_CXSMICON)) : UniqueIcon();
}

// The tray's picture: the one drawn for the tray, else the program's, else the system's
// default.
UniqueIcon LoadTrayIcon(HINSTANCE instance) {
  for (int id : {2, 1})
    if (UniqueIcon icon = LoadSmallIcon(instance, id)) return icon;
  return LoadSmallIcon(nullptr, 32512);  // IDI_APPLICATION
}

// An icon's width in pixels; 0 for none.
int IconSide(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return 0;
  const UniqueBitmap mask(info.hbmMask), colour(info.hbmColor);
  BITMAP bitmap{};
  return GetObjectW(info.hbmMask, sizeof bitmap, &bitmap) ? bitmap.bmWidth : 0;
}

RECT PixelRect(const RECT& twips, const Dpi& dpi) {
  return {dpi.PixelsX(twips.left), dpi.PixelsY(twips.top), dpi.PixelsX(twips.right),
          dpi.PixelsY(twips.bottom)};
}

// The palette's parts in pixels at a resolution, as if it had started there. The toolbar
// narrows the buttons as far as a row of 11 needs.
struct Layout {
  RECT label;
  SIZE button;
  int side;
};

Layout LayoutAt(const Dpi& dpi) {
  return {PixelRect(kLabelPlace, dpi), {dpi.PixelsX(kButtonWidth), dpi.PixelsY(kButtonHeight)},
          platform::PictureSide(dpi.x)};
}

// A call of user32 newer than the system may be; null where it is missing.
template <typename F>
F User32Entry(const char* name) {
  return LibraryEntry<F>(GetModuleHandleW(L"user32.dll"), name);
}

// The window around a client area of this size, its frame as the system draws it at
// that dpi where it can tell (Windows 10 1607 on).
SIZE WindowSizeFor(SIZE client, int dpi) {
  using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjust = User32Entry<AdjustForDpi>("AdjustWindowRectExForDpi");
  RECT rc = {0, 0, client.cx, client.cy};
  if (!adjust || !adjust(&rc, kStyle, FALSE, kExStyle, static_cast<UINT>(dpi)))
    AdjustWindowRectEx(&rc, kStyle, FALSE, kExStyle);
  return {rc.right - rc.left, rc.bottom - rc.top};
}

// The dpi of the monitor the window is on, to a program aware of each monitor's (Windows
// 10 1607 on); 0 where the system cannot say.
int WindowDpi(HWND hwnd) {
  using GetDpi = UINT(WINAPI*)(HWND);
  static const auto get = User32Entry<GetDpi>("GetDpiForWindow");
  return get ? static_cast<int>(get(hwnd)) : 0;
}

// A vertical scroll bar's width at that dpi: the system's own where it can tell (Windows
// 10 1607 on), else the system dpi's in proportion.
int ScrollBarWidth(int dpi) {
  using ForDpi = int(WINAPI*)(int, UINT);
  static const auto get = User32Entry<ForDpi>("GetSystemMetricsForDpi");
  if (get) return get(SM_CXVSCROLL, static_cast<UINT>(dpi));
  return MulDiv(GetSystemMetrics(SM_CXVSCROLL), dpi, Dpi::OfScreen().x);
}

UniqueMenu CreatePopup() {
  UniqueMenu menu(CreatePopupMenu());
  AppendMenuW(menu.get(), MF_STRING | MF_CHECKED, kMnuTransparency,
              Wide(palette::kTransparencyCaption));
  AppendMenuW(menu.get(), MF_STRING | MF_CHECKED, kMnuAlwaysOnTop,
              Wide(palette::kAlwaysOnTopCaption));
  AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu.get(), MF_STRING, kMnuExit, L"&Exit");
  return menu;
}

// The designed place where the window fits; otherwise moved just enough to lie inside
// the work area of the monitor it opens on, clear of the taskbar.
RECT OnScreen(const RECT& rc) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST), &info)) return rc;
  const platform::Rect fitted = platform::FitInside(
      {rc.left, rc.top, rc.right, rc.bottom},
      {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom});
  return {fitted.left, fitted.top, fitted.right, fitted.bottom};
}

UINT_PTR TimerId(palette::PaletteTimer timer) {
  return timer == palette::PaletteTimer::Form ? 1 : 2;
}

// Swallows WM_CLOSE for a window that must live as long as the palette.
LRESULT CALLBACK IgnoreClose(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                             DWORD_PTR) {
  if (message == WM_CLOSE) return 0;
  if (message == WM_NCDESTROY) CommonControls().RemoveWindowSubclass(hwnd, IgnoreClose, id);
  return CommonControls().DefSubclassProc(hwnd, message, wParam, lParam);
}

// The palette's hidden owner: WS_EX_TOOLWINDOW keeps Windows' taskbar clear, and Wine's
// needs the palette owned. A close sent to it (taskkill sends one to every top-level
// window) is the palette's close request; destroyed, it would take the palette along.
class PaletteOwner : public Window {
 public:
  static constexpr wchar_t kClassName[] = L"GrinletOwner";
  PaletteOwner(HINSTANCE instance, palette::PaletteEvents& events) : events_(events) {
    RegisterClass(instance, kClassName, 0, nullptr, nullptr);
    Create(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, RECT{}, nullptr, nullptr, instance);
  }

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CLOSE) {
      events_.Form_CloseRequest();
      return 0;
    }
    return Window::HandleMessage(message, wParam, lParam);
  }
  palette::PaletteEvents& events_;
};

class Win32PaletteView : public palette::PaletteView, public Window {
 public:
  static void Register(HINSTANCE instance) {
    RegisterClass(instance, kPaletteClassName, 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                  LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
  }
  Win32PaletteView(HINSTANCE instance, palette::PaletteEvents& events);
  ~Win32PaletteView() override;

  bool Created() const {
    return hwnd() && toolbar_ && toolbar_->hwnd() && label_ && label_->hwnd();
  }

  platform::Handle hWnd() const override { return FromHandle(hwnd()); }
  platform::Handle IconHandle() const override {
    return FromHandle(trayIcon_ ? trayIcon_.get() : DefaultIcon());
  }
  int PictureSide() const override { return toolbar_->PictureSide(); }
  double PictureScale() const override { return dpi_.x / 96.0; }
  void SetButtons(const std::vector<palette::SmileyButton>& buttons,
                  const std::vector<platform::Picture>& pictures) override {
    toolbar_->SetButtons(buttons, pictures);
  }
  int VisibleRows() const override { return toolbar_->VisibleRows(); }
  void SetScrollBar(int top, int maxTop, int visible) override;
  float ButtonWidth() const override { return toolbar_->ButtonWidth(); }
  float ButtonHeight() const override { return toolbar_->ButtonHeight(); }
  void SetLabel(const std::u16string& text) override { label_->SetText(text); }
  void SetChecked(palette::PaletteMenuItem item, bool checked) override;
  void SetTimer(palette::PaletteTimer timer, std::uint32_t ms) override;
  void Show() override {
    if (hwnd()) ShowWindow(hwnd(), SW_SHOW);
  }
  void Hide() override {
    if (hwnd()) ShowWindow(hwnd(), SW_HIDE);
  }
  void PopupMenu() override;
  void Destroy() override;

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCommand(int id);
  void OnSchemeChange(UINT message, WPARAM wParam, LPARAM lParam);
  void OnScroll(WPARAM wParam);
  void OnDpiChanged(int dpi, const RECT& suggested);
  void RemakeTrayIcon();
  void PlaceClient(POINT at);
  void CreateControls(HINSTANCE instance);

  palette::PaletteEvents& events_;
  HINSTANCE instance_;
  Dpi dpi_ = Dpi::OfScreen();
  bool quitOnDestroy_ = true;
  std::unique_ptr<PaletteOwner> owner_;
  UniqueMenu mnuPopup_ = CreatePopup();
  UniqueIcon smallIcon_, bigIcon_, trayIcon_;
  std::unique_ptr<Win32Toolbar> toolbar_;
  std::unique_ptr<Win32Label> label_;
  HWND vsbSmiley_ = nullptr;  // the scroll bar beside the rows, a child that goes with us
  bool scrollShown_ = false;
};

Win32PaletteView::Win32PaletteView(HINSTANCE instance, palette::PaletteEvents& events)
    : events_(events), instance_(instance) {
  owner_ = std::make_unique<PaletteOwner>(instance, events_);
  const int left = dpi_.PixelsX(kClientLeftOnScreen);
  const int top = dpi_.PixelsY(kClientTopOnScreen);
  RECT rc = {left, top, left + dpi_.PixelsX(kClientWidth), top + dpi_.PixelsY(kClientHeight)};
  AdjustWindowRectEx(&rc, kStyle, FALSE, kExStyle);
  rc = OnScreen(rc);
  if (!Create(kExStyle, kPaletteClassName, Wide(Caption()), kStyle, rc, owner_->hwnd(), nullptr,
              instance))
    return;
  // Opened on a monitor of another dpi than the system's: laid out for that one.
  if (const int dpi = WindowDpi(hwnd()); dpi > 0 && dpi != dpi_.x) {
    GetWindowRect(hwnd(), &rc);
    dpi_ = {dpi, dpi};
    PlaceClient({rc.left, rc.top});
  }
  smallIcon_ = LoadProgramIcon(instance, 1, GetSystemMetrics(SM_CXSMICON));
  bigIcon_ = LoadProgramIcon(instance, 1, GetSystemMetrics(SM_CXICON));
  SendMessageW(hwnd(), WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(bigIcon_ ? bigIcon_.get() : DefaultIcon()));
  SendMessageW(hwnd(), WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(smallIcon_ ? smallIcon_.get() : DefaultIcon()));
  trayIcon_ = LoadTrayIcon(instance);
  CreateControls(instance);
  // The toolbar's tooltip window is a top-level window too: taskkill's WM_CLOSE would
  // destroy it and leave the toolbar without tips.
  if (HWND tips = toolbar_->Tooltip()) CommonControls().SetWindowSubclass(tips, IgnoreClose, 1, 0);
}

void Win32PaletteView::CreateControls(HINSTANCE instance) {
  RECT client;
  GetClientRect(hwnd(), &client);
  const Layout layout = LayoutAt(dpi_);
  toolbar_ = std::make_unique<Win32Toolbar>(hwnd(), instance, kToolbarId, client.right,
                                            layout.label.top, layout.button, layout.side, dpi_,
                                            owner_->hwnd(), events_);
  label_ = std::make_unique<Win32Label>(hwnd(), instance, kLabelId, layout.label, kLabelDesignText,
                                        dpi_, events_);
  // Hidden until the rows do not fit.
  vsbSmiley_ = CreateWindowExW(0, L"SCROLLBAR", nullptr, WS_CHILD | SBS_VERT, 0, 0, 0, 0, hwnd(),
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kScrollBarId)),
                               instance, nullptr);
}

void Win32PaletteView::SetScrollBar(int top, int maxTop, int visible) {
  if (!vsbSmiley_) return;
  RECT client;
  GetClientRect(hwnd(), &client);
  const bool shown = maxTop > 0;
  if (shown) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = maxTop + visible - 1;
    info.nPage = static_cast<UINT>(visible);
    info.nPos = top;
    SetScrollInfo(vsbSmiley_, SB_CTL, &info, TRUE);
  }
  if (shown == scrollShown_) return;
  scrollShown_ = shown;
  // Beside the rows: the toolbar gives up the bar's width, its buttons narrowed to fit.
  const int width = shown ? ScrollBarWidth(dpi_.x) : 0;
  toolbar_->SetWidth(client.right - width);
  const int height = visible * static_cast<int>(toolbar_->RealButtonSize().cy);
  SetWindowPos(vsbSmiley_, nullptr, client.right - width, 0, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

// The bar's own messages carry a 16-bit thumb position; the 32-bit one is asked for.
void Win32PaletteView::OnScroll(WPARAM wParam) {
  using palette::ScrollAction;
  const WORD code = LOWORD(wParam);
  if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(vsbSmiley_, SB_CTL, &info);
    events_.vsbSmiley_Scroll(ScrollAction::Track, info.nTrackPos);
    return;
  }
  static constexpr struct {
    WORD code;
    ScrollAction action;
  } kActions[] = {{SB_LINEUP, ScrollAction::LineUp},     {SB_LINEDOWN, ScrollAction::LineDown},
                  {SB_PAGEUP, ScrollAction::PageUp},     {SB_PAGEDOWN, ScrollAction::PageDown},
                  {SB_TOP, ScrollAction::Top},           {SB_BOTTOM, ScrollAction::Bottom}};
  for (const auto& a : kActions)
    if (a.code == code) events_.vsbSmiley_Scroll(a.action, 0);
  // SB_ENDSCROLL asks for nothing.
}

// The window at `at` with the client area of the design at its dpi. The frame is
// measured after the move, for where it is not drawn as computed (Wine draws every
// frame at the system's dpi).
void Win32PaletteView::PlaceClient(POINT at) {
  const SIZE client = {dpi_.PixelsX(kClientWidth), dpi_.PixelsY(kClientHeight)};
  const SIZE size = WindowSizeFor(client, dpi_.x);
  SetWindowPos(hwnd(), nullptr, at.x, at.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT got;
  GetClientRect(hwnd(), &got);
  if (got.right != client.cx || got.bottom != client.cy)
    SetWindowPos(hwnd(), nullptr, 0, 0, size.cx + client.cx - got.right,
                 size.cy + client.cy - got.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Moved to a monitor of another dpi: where the system suggests, laid out as if started
// there, the pictures made again by the palette.
void Win32PaletteView::OnDpiChanged(int dpi, const RECT& suggested) {
  if (dpi <= 0) return;
  dpi_ = {dpi, dpi};
  PlaceClient({suggested.left, suggested.top});
  RECT client;
  GetClientRect(hwnd(), &client);
  const Layout layout = LayoutAt(dpi_);
  toolbar_->SetScale(dpi_, client.right, layout.label.top, layout.button, layout.side);
  label_->SetScale(dpi_, layout.label);
  // The scroll bar is placed again, at the new sizes, when the palette shows its rows.
  if (vsbSmiley_) ShowWindow(vsbSmiley_, SW_HIDE);
  scrollShown_ = false;
  events_.Form_DpiChanged();
}

// The display's scale may have changed: a tray picture of another size is made anew and
// the palette told; at the same size the picture stays, and the shell hears nothing.
void Win32PaletteView::RemakeTrayIcon() {
  UniqueIcon icon = LoadTrayIcon(instance_);
  if (!icon || IconSide(icon.get()) == IconSide(trayIcon_.get())) return;
  // The old one goes only once the palette has handed the new one on.
  const UniqueIcon old = std::exchange(trayIcon_, std::move(icon));
  events_.Form_TrayIconChanged();
}

Win32PaletteView::~Win32PaletteView() {
  quitOnDestroy_ = false;  // the program is ending already, or a test is tidying up
  // The window first, with its controls, while everything it may call on is still here.
  Window::Destroy();
}

void Win32PaletteView::Destroy() {
  Window::Destroy();
  owner_.reset();
}

void Win32PaletteView::SetChecked(palette::PaletteMenuItem item, bool checked) {
  const UINT id =
      item == palette::PaletteMenuItem::Transparency ? kMnuTransparency : kMnuAlwaysOnTop;
  CheckMenuItem(mnuPopup_.get(), id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// SetTimer on a live id replaces it, so the countdown starts again from zero.
void Win32PaletteView::SetTimer(palette::PaletteTimer timer, std::uint32_t ms) {
  if (!hwnd()) return;
  if (ms > 0)
    ::SetTimer(hwnd(), TimerId(timer), ms, nullptr);
  else
    ::KillTimer(hwnd(), TimerId(timer));
}

void Win32PaletteView::PopupMenu() {
  if (!hwnd()) return;
  POINT at;
  GetCursorPos(&at);
  // The choice is carried out here, before returning, rather than posted.
  const UINT id = TrackPopupMenu(mnuPopup_.get(), TPM_RETURNCMD, at.x, at.y, 0, hwnd(), nullptr);
  if (id) OnCommand(static_cast<int>(id));
}

LRESULT Win32PaletteView::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      events_.Form_CloseRequest();
      return 0;
    case WM_DESTROY:
      if (quitOnDestroy_) PostQuitMessage(0);
      return 0;
    case WM_TIMER:
      if (wParam == TimerId(palette::PaletteTimer::Form))
        events_.tmrForm_Tick();
      else if (wParam == TimerId(palette::PaletteTimer::Translucent))
        events_.tmrTranslucent_Tick();
      return 0;
    case WM_COMMAND:
      if (lParam == 0) OnCommand(LOWORD(wParam));
      return 0;
    case WM_MOUSEMOVE: {
      const MouseArgs a = MouseMoveArgs(wParam, lParam, dpi_);
      events_.Form_MouseMove(a.button, a.shift, a.x, a.y);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // The toolbar and the label pass the wheel on to us. The setting is read each time:
      // the user may change it while the palette runs.
      UINT lines = 3;
      SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
      events_.Form_MouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), lines);
      return 0;
    }
    case WM_VSCROLL:
      if (reinterpret_cast<HWND>(lParam) == vsbSmiley_ && vsbSmiley_) OnScroll(wParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      const MouseArgs a = MouseArgsAt(ReleasedButton(message), wParam, lParam, dpi_);
      events_.Form_MouseUp(a.button, a.shift, a.x, a.y);
      return 0;
    }
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
      OnSchemeChange(message, wParam, lParam);
      if (message == WM_SETTINGCHANGE) RemakeTrayIcon();
      return Window::HandleMessage(message, wParam, lParam);
    case WM_DISPLAYCHANGE:
      RemakeTrayIcon();
      return Window::HandleMessage(message, wParam, lParam);
    case kWmDpiChanged:
      OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      RemakeTrayIcon();
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wParam) events_.Form_EndSession();
      return 0;
    default:
      return Window::HandleMessage(message, wParam, lParam);
  }
}

// Colours, high contrast or the theme changed: everything is drawn again in the new
// ones. Only top-level windows hear of colours and settings; the toolbar, a common
// control, must be told.
void Win32PaletteView::OnSchemeChange(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_THEMECHANGED) SendMessageW(toolbar_->hwnd(), message, wParam, lParam);
  RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void Win32PaletteView::OnCommand(int id) {
  switch (id) {
    case kMnuTransparency:
      events_.mnuTransparency_Click();
      break;
    case kMnuAlwaysOnTop:
      events_.mnuAlwaysOnTop_Click();
      break;
    case kMnuExit:
      events_.mnuExit_Click();
      break;
    default:
      break;
  }
}

class Win32PaletteViewFactory : public palette::PaletteViewFactory {
 public:
  explicit Win32PaletteViewFactory(HINSTANCE instance) : instance_(instance) {
    // Loads the common controls before the first window that needs them.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    CommonControls().InitCommonControlsEx(&controls);
    Win32PaletteView::Register(instance_);
    Win32Label::Register(instance_);
  }
  std::unique_ptr<palette::PaletteView> Create(palette::PaletteEvents& events) override {
    auto view = std::make_unique<Win32PaletteView>(instance_, events);
    if (!view->Created()) return nullptr;
    return view;
  }

 private:
  HINSTANCE instance_;
};

}  // namespace

std::unique_ptr<palette::PaletteViewFactory> CreatePaletteViewFactory(HINSTANCE instance) {
  return std::make_unique<Win32PaletteViewFactory>(instance);
}

}  // namespace win32
