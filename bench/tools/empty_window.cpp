// empty_window.exe [title [toolbar]]: the baseline of the start-up benchmark. One plain
// window with the palette's style, size and place and nothing in it, then a message
// loop: what any Wine program pays to show a window, without the smileys. With
// "toolbar", a flat common-controls toolbar of 34 buttons without pictures fills its top,
// as the palette's does: what a window with a toolbar child costs, beside the palette.
//
// Built with GRINLET_MINIMAL_WINDOW it is minimal_window.exe, the second baseline, the
// least a Wine window costs: the same window with user32 and gdi32 only (no toolbar, and
// no manifest that would load the common controls). Neither loads shell32, which the
// palette does not load at start either: the C runtime splits the command line.
#include <windows.h>

#include <cstdlib>
#ifndef GRINLET_MINIMAL_WINDOW
#include <commctrl.h>

#include <vector>
#endif

namespace {

// The palette's client area in twips: size and place on the screen.
constexpr int kClientWidth = 4785, kClientHeight = 3855;
constexpr int kClientLeft = 6045, kClientTop = 4335;
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;

LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
#ifdef GRINLET_MINIMAL_WINDOW
  const wchar_t* title = L"Grinlet Bench Minimal";
#else
  const int argc = __argc;
  wchar_t** const argv = __wargv;
  const wchar_t* title = argc > 1 ? argv[1] : L"Grinlet Bench Empty";
#endif
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"GrinletBenchEmpty";
  RegisterClassExW(&wc);
  HDC dc = GetDC(nullptr);
  const int dx = GetDeviceCaps(dc, LOGPIXELSX), dy = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  RECT rc = {MulDiv(kClientLeft, dx, 1440), MulDiv(kClientTop, dy, 1440), 0, 0};
  rc.right = rc.left + MulDiv(kClientWidth, dx, 1440);
  rc.bottom = rc.top + MulDiv(kClientHeight, dy, 1440);
  AdjustWindowRectEx(&rc, kStyle, FALSE, kExStyle);
  HWND h = CreateWindowExW(kExStyle, wc.lpszClassName, title, kStyle, rc.left, rc.top,
                           rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr, instance,
                           nullptr);
  if (!h) return 1;
#ifndef GRINLET_MINIMAL_WINDOW
  if (argc > 2 && lstrcmpW(argv[2], L"toolbar") == 0) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    RECT client;
    GetClientRect(h, &client);
    HWND bar = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                               WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | CCS_NODIVIDER | CCS_NORESIZE,
                               0, 0, client.right, MulDiv(420, dy, 1440) * 4, h, nullptr,
                               instance, nullptr);
    SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(bar, TB_SETBUTTONSIZE, 0,
                 MAKELPARAM(MulDiv(435, dx, 1440), MulDiv(420, dy, 1440)));
    std::vector<TBBUTTON> buttons(34);
    for (int i = 0; i < 34; ++i) {
      buttons[i].iBitmap = I_IMAGENONE;
      buttons[i].idCommand = 1000 + i;
      buttons[i].fsState = TBSTATE_ENABLED | ((i + 1) % 11 == 0 ? TBSTATE_WRAP : 0);
      buttons[i].fsStyle = BTNS_BUTTON;
      buttons[i].iString = -1;
    }
    SendMessageW(bar, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
  }
#endif
  ShowWindow(h, SW_SHOW);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
