/*
 * Builds the palette as a captioned popup window with a toolbar, a label, two timers and a menu,
 * and turns its window messages into calls on PaletteEvents. The factory registers the window
 * classes first, since no window can be created without them. Messages reach HandleMessage, which
 * passes each kind to its own handler, while a menu choice goes straight from PopupMenu to
 * OnCommand. The handlers share hwnd_, which is null before the window is attached and after it is
 * gone, so methods test it before use. Closing starts with Form_Unload, which can cancel it.
 */
#include "platform/win32/PaletteWindowWin32.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>

#include "platform/win32/LabelWin32.h"
#include "platform/win32/PaletteWindowControls.h"
#include "platform/win32/PaletteWindowMetrics.h"
#include "platform/win32/ToolbarImageListWin32.h"
#include "platform/win32/ToolbarWin32.h"
#include "platform/win32/Win32Util.h"

namespace platform::win32 {

namespace {

// Sizes and places in twips, from the client area's top-left corner.
constexpr int kClientWidth = 4785;
constexpr int kClientHeight = 3855;
constexpr int kClientLeftOnScreen = 6045;
constexpr int kClientTopOnScreen = 4335;
constexpr int kButtonWidth = 435;
constexpr int kButtonHeight = 420;
// At 96 dpi a pixel is 15 twips, so the client area is 319 pixels wide and eleven buttons of 29
// pixels fill it exactly, with nothing to spare.
constexpr int kButtonsPerRow = 11;
// A RECT holds edges, not sizes, hence the sums: at 96 dpi the label runs from 14 to 303 across
// and from 232 to 249 down.
constexpr RECT kLabelPlace = {210, 3480, 210 + 4335, 3480 + 255};

// Without WS_VISIBLE the window starts hidden and waits for Show.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;
constexpr wchar_t kCaption[] = L" Grinlet (Yahoo Messenger 7)";

constexpr int kToolbarId = 1;
constexpr int kLabelId = 2;
constexpr UINT_PTR kTmrFormId = 1;
constexpr UINT_PTR kTmrTranslucentId = 2;
constexpr UINT kMnuTransparency = 101;
constexpr UINT kMnuAlwaysOnTop = 102;
constexpr UINT kMnuExit = 103;

const char16_t kLabelCaption[] = u"right-click here for more options";

// Not shared: a shared load hands back whatever size of the icon was loaded first.
// The caller destroys it.
HICON LoadProgramIcon(HINSTANCE instance, int id, int size) {
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
}

// A shared system icon, which must not be passed to DestroyIcon.
HICON DefaultIcon() { return LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)); }

void RegisterPaletteClass(HINSTANCE instance, WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  // No class icons: each window sets its own, with WM_SETICON.
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // A class brush may be a system colour index plus one; the extra one keeps index 0 apart from a
  // null brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kPaletteClassName;
  RegisterClassExW(&wc);  // fails harmlessly when already registered
}

// Each edge is converted by itself, so a width in pixels is the difference of two converted edges.
RECT PixelRect(const RECT& twips, const Dpi& dpi) {
  return {dpi.PixelsX(twips.left), dpi.PixelsY(twips.top), dpi.PixelsX(twips.right),
          dpi.PixelsY(twips.bottom)};
}

// Both options start checked. Windows does not flip the marks on a click;
// PaletteMenuItem::SetChecked does. The menu is never attached to a window, so it has to be
// destroyed explicitly.
HMENU CreatePopup() {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING | MF_CHECKED, kMnuTransparency, L"Transparency");
  AppendMenuW(menu, MF_STRING | MF_CHECKED, kMnuAlwaysOnTop, L"Always On Top");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kMnuExit, L"&Exit");
  return menu;
}

class PaletteWindowWin32 : public platform::PaletteWindow {
 public:
  PaletteWindowWin32(HINSTANCE instance, platform::PaletteEvents& events);
  ~PaletteWindowWin32() override;
  PaletteWindowWin32(const PaletteWindowWin32&) = delete;
  PaletteWindowWin32& operator=(const PaletteWindowWin32&) = delete;

  platform::Handle hWnd() const override { return FromHandle(hwnd_); }
  platform::Timer& tmrForm() override { return tmrForm_; }
  platform::Timer& tmrTranslucent() override { return tmrTranslucent_; }
  platform::ImageList& imgListSmiley() override { return imgListSmiley_; }
  // The toolbar and the label exist only after CreateControls has run, so these two accessors must
  // not be used before that.
  platform::Toolbar& tbSmiley() override { return *tbSmiley_; }
  platform::Label& lblHoverDesc() override { return *lblHoverDesc_; }
  platform::MenuItem& mnuTransparency() override { return mnuTransparency_; }
  platform::MenuItem& mnuAlwaysOnTop() override { return mnuAlwaysOnTop_; }
  platform::Handle imgIconHandle() const override {
    return FromHandle(imgIcon_ ? imgIcon_ : DefaultIcon());
  }
  void Show() override {
    if (hwnd_) ShowWindow(hwnd_, SW_SHOW);
  }
  void Hide() override {
    if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
  }
  bool Visible() const override { return hwnd_ && IsWindowVisible(hwnd_); }
  void Unload() override;
  void PopupMenu() override;

 private:
  template <class T>
  friend LRESULT CALLBACK ::platform::win32::AttachedWindowProc(HWND, UINT, WPARAM, LPARAM);
  // The constructor relies on this to set hwnd_ and ignores the result of CreateWindowExW.
  void OnAttach(HWND hwnd) { hwnd_ = hwnd; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnClose();
  void OnDestroy();
  void OnNcDestroy();
  void OnTimer(UINT_PTR id);
  void OnCommand(int id, HWND from);
  LRESULT OnNotify(WPARAM wParam, NMHDR* header);
  void OnMouseMove(WPARAM keys, LPARAM lParam);
  void OnMouseUp(UINT message, WPARAM keys, LPARAM lParam);
  void OnEndSession(bool ending);
  void CreateControls(HINSTANCE instance);

  platform::PaletteEvents& events_;
  Dpi dpi_ = Dpi::OfScreen();
  HWND owner_ = nullptr;
  HWND hwnd_ = nullptr;
  // True while Form_Unload runs, so that a nested close request can be recognised.
  bool closing_ = false;
  bool quitOnDestroy_ = true;
  // Must stay above the two menu items: members are initialised in declaration order, and both
  // items copy this handle.
  HMENU mnuPopup_ = CreatePopup();
  PaletteMenuItem mnuTransparency_{mnuPopup_, kMnuTransparency};
  PaletteMenuItem mnuAlwaysOnTop_{mnuPopup_, kMnuAlwaysOnTop};
  PaletteTimer tmrForm_{kTmrFormId, 500};
  PaletteTimer tmrTranslucent_{kTmrTranslucentId, 5000};
  ImageListWin32 imgListSmiley_;
  std::unique_ptr<ToolbarWin32> tbSmiley_;
  std::unique_ptr<LabelWin32> lblHoverDesc_;
  // Ours, destroyed with this object (the tray shows imgIcon until then).
  HICON smallIcon_ = nullptr;
  HICON imgIcon_ = nullptr;
};

PaletteWindowWin32::PaletteWindowWin32(HINSTANCE instance, platform::PaletteEvents& events)
    : events_(events) {
  // WS_EX_TOOLWINDOW keeps Windows' taskbar clear; Wine also needs the window owned.
  owner_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                           nullptr, instance, nullptr);
  // The constants place the client area, and AdjustWindowRectEx then grows the rectangle by the
  // caption and borders. At 96 dpi the client rectangle is 403, 289, 722, 546. The styles given
  // here must match those of the window, or the client area comes out the wrong size.
  const int left = dpi_.PixelsX(kClientLeftOnScreen);
  const int top = dpi_.PixelsY(kClientTopOnScreen);
  RECT rc = {left, top, left + dpi_.PixelsX(kClientWidth), top + dpi_.PixelsY(kClientHeight)};
  AdjustWindowRectEx(&rc, kStyle, FALSE, kExStyle);
  CreateWindowExW(kExStyle, kPaletteClassName, kCaption, kStyle, rc.left, rc.top,
                  rc.right - rc.left, rc.bottom - rc.top, owner_, nullptr, instance, this);
  smallIcon_ = LoadProgramIcon(instance, 1, GetSystemMetrics(SM_CXSMICON));
  HICON big = LoadIconW(instance, MAKEINTRESOURCEW(1));  // shared, of the standard size
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big ? big : DefaultIcon()));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(smallIcon_ ? smallIcon_ : big ? big : DefaultIcon()));
  CreateControls(instance);
  // Attached last, because both timers are enabled from the start and Attach begins the countdown
  // at once; by now the controls that a timer event may use exist.
  tmrForm_.Attach(hwnd_);
  tmrTranslucent_.Attach(hwnd_);
}

// Lays the toolbar over the full width down to the label's top edge. The real client size is used
// when there is a window, since it can differ from the one asked for.
void PaletteWindowWin32::CreateControls(HINSTANCE instance) {
  RECT client = {0, 0, dpi_.PixelsX(kClientWidth), dpi_.PixelsY(kClientHeight)};
  if (hwnd_) GetClientRect(hwnd_, &client);
  const RECT label = PixelRect(kLabelPlace, dpi_);
  // Rounding must never cost the row its eleventh button.
  const SIZE button = {std::min<LONG>(dpi_.PixelsX(kButtonWidth), client.right / kButtonsPerRow),
                       dpi_.PixelsY(kButtonHeight)};
  // The handlers capture this object, which works because it cannot be copied or moved and owns
  // both controls.
  tbSmiley_ = std::make_unique<ToolbarWin32>(
      hwnd_, instance, kToolbarId, client.right, label.top, button, dpi_,
      ToolbarHandlers{
          [this](std::int16_t index) { events_.tbSmiley_ButtonClick(index); },
          [this](const MouseArgs& a) { events_.tbSmiley_MouseMove(a.button, a.shift, a.x, a.y); },
      });
  lblHoverDesc_ = std::make_unique<LabelWin32>(
      hwnd_, instance, kLabelId, label, kLabelCaption, dpi_,
      LabelHandlers{
          [this] { events_.lblHoverDesc_Change(); },
          [this](const MouseArgs& a) {
            events_.lblHoverDesc_MouseMove(a.button, a.shift, a.x, a.y);
          },
          [this](const MouseArgs& a) { events_.lblHoverDesc_MouseUp(a.button, a.shift, a.x, a.y); },
      });
  // imgIcon: the tray's icon, preferring a picture made for the tray.
  const int small = GetSystemMetrics(SM_CXSMICON);
  // Loaded separately from smallIcon_ even when both come from resource 1, so each handle is
  // destroyed once.
  imgIcon_ = LoadProgramIcon(instance, 2, small);
  if (!imgIcon_) imgIcon_ = LoadProgramIcon(instance, 1, small);
}

// DestroyWindow delivers WM_DESTROY before it returns, so the quit flag has to be cleared first or
// the message loop would be told to stop. No WM_CLOSE is sent on this path, so Form_Unload is not
// asked. It must run on the thread that created the windows.
PaletteWindowWin32::~PaletteWindowWin32() {
  quitOnDestroy_ = false;  // the program is ending already, or a test is tidying up
  if (hwnd_) DestroyWindow(hwnd_);
  if (owner_) DestroyWindow(owner_);
  DestroyMenu(mnuPopup_);
  if (smallIcon_) DestroyIcon(smallIcon_);
  if (imgIcon_) DestroyIcon(imgIcon_);
}

// Sent rather than posted: Form_Unload has run by the time this returns. The window is still there
// if that event cancelled.
void PaletteWindowWin32::Unload() {
  if (hwnd_) SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void PaletteWindowWin32::PopupMenu() {
  if (!hwnd_) return;
  POINT at;
  GetCursorPos(&at);
  // The choice is carried out here, before returning, rather than posted.
  const UINT id = TrackPopupMenu(mnuPopup_, TPM_RETURNCMD, at.x, at.y, 0, hwnd_, nullptr);
  // TrackPopupMenu returns 0 when the menu is dismissed without a choice. The null window marks
  // the id as a menu command.
  if (id) OnCommand(static_cast<int>(id), nullptr);
}

LRESULT PaletteWindowWin32::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Returning 0 here keeps DefWindowProcW from destroying the window, which would bypass a
    // cancelled Form_Unload.
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    // For a control's notification lParam is the control's window; for a menu command it is zero.
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_NOTIFY:
      return OnNotify(wParam, reinterpret_cast<NMHDR*>(lParam));
    case WM_MOUSEMOVE:
      OnMouseMove(wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      OnMouseUp(message, wParam, lParam);
      return 0;
    // Agreeing does not settle the matter, because another program may still refuse. The event
    // therefore waits for WM_ENDSESSION, whose wParam tells whether the session really ends.
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      OnEndSession(wParam != FALSE);
      return 0;
    default:
      return DefWindowProcW(hwnd_, message, wParam, lParam);
  }
}

// Every close request lands here; a request made while one runs is ignored.
void PaletteWindowWin32::OnClose() {
  // Without this guard, a Form_Unload handler that calls Unload would start the same event again.
  if (closing_) return;
  closing_ = true;
  bool cancel = false;
  events_.Form_Unload(cancel);
  closing_ = false;
  // hwnd_ is tested again because the event handler may have got rid of the window itself.
  if (cancel || !hwnd_) return;
  DestroyWindow(hwnd_);
  if (owner_) {
    // Destroying an owner also destroys the windows it owns, so the palette goes first. Clearing
    // the handle keeps the destructor from using it again.
    DestroyWindow(owner_);
    owner_ = nullptr;
  }
}

void PaletteWindowWin32::OnDestroy() {
  if (quitOnDestroy_) PostQuitMessage(0);
}

// Windows drops a window's timers along with it, so they need no KillTimer. With a null window,
// later changes to a timer are only recorded.
void PaletteWindowWin32::OnNcDestroy() {
  hwnd_ = nullptr;
  tmrForm_.Attach(nullptr);
  tmrTranslucent_.Attach(nullptr);
}

// KillTimer does not remove a WM_TIMER that is already queued, so one may arrive after its timer
// was disabled; the Enabled tests drop it.
void PaletteWindowWin32::OnTimer(UINT_PTR id) {
  if (id == kTmrFormId) {
    if (tmrForm_.Enabled()) events_.tmrForm_Timer();
  } else if (id == kTmrTranslucentId) {
    if (tmrTranslucent_.Enabled()) events_.tmrTranslucent_Timer();
  }
}

void PaletteWindowWin32::OnCommand(int id, HWND from) {
  if (from) {
    // Notifications can arrive while the toolbar is still being constructed, before tbSmiley_ is
    // set.
    if (tbSmiley_) tbSmiley_->OnCommand(from, id);
    return;
  }
  switch (id) {
    case kMnuTransparency: events_.mnuTransparency_Click(); break;
    case kMnuAlwaysOnTop: events_.mnuAlwaysOnTop_Click(); break;
    case kMnuExit: events_.mnuExit_Click(); break;
    default: break;
  }
}

LRESULT PaletteWindowWin32::OnNotify(WPARAM wParam, NMHDR* header) {
  if (tbSmiley_ && tbSmiley_->OnNotify(header)) return 0;
  return DefWindowProcW(hwnd_, WM_NOTIFY, wParam, reinterpret_cast<LPARAM>(header));
}

void PaletteWindowWin32::OnMouseMove(WPARAM keys, LPARAM lParam) {
  const MouseArgs a = MouseMoveArgs(keys, lParam, dpi_);
  events_.Form_MouseMove(a.button, a.shift, a.x, a.y);
}

void PaletteWindowWin32::OnMouseUp(UINT message, WPARAM keys, LPARAM lParam) {
  const MouseArgs a = MouseArgsAt(ReleasedButton(message), keys, lParam, dpi_);
  events_.Form_MouseUp(a.button, a.shift, a.x, a.y);
}

void PaletteWindowWin32::OnEndSession(bool ending) {
  if (ending) events_.Form_EndSession();
}

class PaletteWindowFactoryWin32 : public platform::PaletteWindowFactory {
 public:
  explicit PaletteWindowFactoryWin32(HINSTANCE instance) : instance_(instance) {
    // The toolbar class must be registered before a palette creates its toolbar.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    RegisterPaletteClass(instance_, AttachedWindowProc<PaletteWindowWin32>);
    LabelWin32::RegisterWindowClass(instance_);
  }
  // The window keeps a reference to events, so events must outlive it.
  std::unique_ptr<platform::PaletteWindow> Create(platform::PaletteEvents& events) override {
    return std::make_unique<PaletteWindowWin32>(instance_, events);
  }

 private:
  HINSTANCE instance_;
};

}  // namespace

std::unique_ptr<platform::PaletteWindowFactory> CreatePaletteWindowFactory(HINSTANCE instance) {
  return std::make_unique<PaletteWindowFactoryWin32>(instance);
}

}  // namespace platform::win32
