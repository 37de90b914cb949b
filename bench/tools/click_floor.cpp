// click_floor.exe <x> <y> <text>...: the floor of a click that types. A small topmost
// window at (x, y) that never activates, one square a text side by side; the left
// release on a square types its text into the foreground window as one SendInput batch
// of the events the palette's sender makes ("\n" as Enter). The square under the pointer
// is painted in the highlight colour, so that a script sees the window has taken the
// move before it clicks, as it sees the palette's hot button.
#include <windows.h>

#include <cstdlib>
#include <vector>

#include "key_events.h"

namespace {

constexpr int kSquare = 32;
std::vector<std::vector<INPUT>> g_texts;
int g_hot = -1;
bool g_tracking = false;

int SquareAt(LPARAM l) {
  const int x = static_cast<short>(LOWORD(l)), y = static_cast<short>(HIWORD(l));
  const int i = x / kSquare;
  return x >= 0 && y >= 0 && y < kSquare && i < static_cast<int>(g_texts.size()) ? i : -1;
}

void SetHot(HWND h, int square) {
  if (square == g_hot) return;
  g_hot = square;
  InvalidateRect(h, nullptr, FALSE);
}

LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
      if (!g_tracking) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, h, 0};
        g_tracking = TrackMouseEvent(&track) != FALSE;
      }
      SetHot(h, SquareAt(l));
      return 0;
    case WM_MOUSELEAVE:
      g_tracking = false;
      SetHot(h, -1);
      return 0;
    case WM_LBUTTONUP: {
      const int i = SquareAt(l);
      if (i >= 0) SendInput(static_cast<UINT>(g_texts[i].size()), g_texts[i].data(), sizeof(INPUT));
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      for (int i = 0; i < static_cast<int>(g_texts.size()); ++i) {
        RECT r = {i * kSquare, 0, (i + 1) * kSquare - 1, kSquare};
        FillRect(dc, &r, GetSysColorBrush(i == g_hot ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
      }
      EndPaint(h, &ps);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(h, m, w, l);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // The C runtime's own split of the command line: no shell32 for it.
  if (__argc < 4) return 2;
  for (int i = 3; i < __argc; ++i) g_texts.push_back(KeyEvents(__wargv[i]));
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = L"GrinletBenchFloor";
  RegisterClassExW(&wc);
  const DWORD style = WS_POPUP | WS_BORDER;
  const DWORD exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  RECT rc = {_wtoi(__wargv[1]), _wtoi(__wargv[2]), 0, 0};
  rc.right = rc.left + kSquare * static_cast<int>(g_texts.size());
  rc.bottom = rc.top + kSquare;
  AdjustWindowRectEx(&rc, style, FALSE, exStyle);
  HWND h = CreateWindowExW(exStyle, wc.lpszClassName, L"Grinlet Bench Floor", style, rc.left,
                           rc.top, rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr,
                           instance, nullptr);
  if (!h) return 1;
  ShowWindow(h, SW_SHOWNOACTIVATE);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
