// target.exe <logfile> [title [x y width height]]: a window that logs every character
// typed into it.
//
// Each UTF-16 unit that reaches the edit control as WM_CHAR goes to <logfile> as UTF-8
// (a surrogate pair as one code point, a lone surrogate as its 3-byte form), Enter as
// "\n". <logfile>.times gets one line per unit: "<QueryPerformanceCounter in us> <hex unit>".
// <logfile>.keys gets one line per key message of the edit control: "down|up <hex vk>
// <modifiers>", the modifiers being those of Shift, Ctrl, Alt and Win ("SCAW") that the
// thread's key state holds down as the message is handled ("-" for none).
// <logfile>.active gets "1" each time the window is activated and "0" each time it is
// deactivated.
// All files are flushed after each line, so a test can read them at any time.
//
// xdotool cannot change Wine's foreground window, so the window brings itself to the
// front when it receives the registered message "GrinletTarget.Activate" (probe.exe
// activate does that, or SetForegroundWindow from inside the desktop works too).
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

HWND g_edit;
WNDPROC g_editProc;
FILE* g_log;
FILE* g_times;
FILE* g_keys;
FILE* g_active;
wchar_t g_highSurrogate;
UINT g_activateMessage;
LARGE_INTEGER g_frequency;

void PutUtf8(unsigned cp) {
  char b[4];
  int n;
  if (cp < 0x80) {
    b[0] = char(cp);
    n = 1;
  } else if (cp < 0x800) {
    b[0] = char(0xC0 | (cp >> 6));
    b[1] = char(0x80 | (cp & 0x3F));
    n = 2;
  } else if (cp < 0x10000) {
    b[0] = char(0xE0 | (cp >> 12));
    b[1] = char(0x80 | ((cp >> 6) & 0x3F));
    b[2] = char(0x80 | (cp & 0x3F));
    n = 3;
  } else {
    b[0] = char(0xF0 | (cp >> 18));
    b[1] = char(0x80 | ((cp >> 12) & 0x3F));
    b[2] = char(0x80 | ((cp >> 6) & 0x3F));
    b[3] = char(0x80 | (cp & 0x3F));
    n = 4;
  }
  fwrite(b, 1, n, g_log);
}

void LogUnit(wchar_t u) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  long long us = now.QuadPart * 1000000 / g_frequency.QuadPart;
  fprintf(g_times, "%lld %04x\n", us, unsigned(u));
  fflush(g_times);

  if (g_highSurrogate) {
    wchar_t high = g_highSurrogate;
    g_highSurrogate = 0;
    if (u >= 0xDC00 && u <= 0xDFFF) {
      PutUtf8(0x10000 + ((unsigned(high) - 0xD800) << 10) + (unsigned(u) - 0xDC00));
      fflush(g_log);
      return;
    }
    PutUtf8(high);  // lone high surrogate, kept as it came
  }
  if (u >= 0xD800 && u <= 0xDBFF) {
    g_highSurrogate = u;
    return;
  }
  PutUtf8(u == L'\r' ? L'\n' : u);
  fflush(g_log);
}

void Activate(HWND hwnd) {
  SetForegroundWindow(hwnd);
  SetFocus(g_edit);
}

void LogKey(bool down, WPARAM vk) {
  std::string mods;
  if (GetKeyState(VK_SHIFT) & 0x8000) mods += 'S';
  if (GetKeyState(VK_CONTROL) & 0x8000) mods += 'C';
  if (GetKeyState(VK_MENU) & 0x8000) mods += 'A';
  if ((GetKeyState(VK_LWIN) | GetKeyState(VK_RWIN)) & 0x8000) mods += 'W';
  fprintf(g_keys, "%s %02x %s\n", down ? "down" : "up", unsigned(vk), mods.empty() ? "-" : mods.c_str());
  fflush(g_keys);
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CHAR) LogUnit(wchar_t(wp));
  if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) LogKey(true, wp);
  if (msg == WM_KEYUP || msg == WM_SYSKEYUP) LogKey(false, wp);
  return CallWindowProcW(g_editProc, hwnd, msg, wp, lp);
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == g_activateMessage && msg != 0) {
    Activate(hwnd);
    return 1;
  }
  switch (msg) {
    case WM_CREATE:
      g_edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                               WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN |
                                   ES_AUTOVSCROLL,
                               0, 0, 0, 0, hwnd, HMENU(1), nullptr, nullptr);
      g_editProc = WNDPROC(SetWindowLongPtrW(g_edit, GWLP_WNDPROC, LONG_PTR(EditProc)));
      return 0;
    case WM_ACTIVATE:
      fprintf(g_active, "%d\n", LOWORD(wp) != WA_INACTIVE);
      fflush(g_active);
      break;
    case WM_SIZE:
      MoveWindow(g_edit, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_SETFOCUS:
      SetFocus(g_edit);
      return 0;
    case WM_DESTROY:
      if (g_highSurrogate) {
        PutUtf8(g_highSurrogate);
        fflush(g_log);
      }
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 2) {
    MessageBoxW(nullptr, L"usage: target.exe <logfile> [title]", L"target", MB_OK);
    return 2;
  }
  std::wstring title = argc > 2 ? argv[2] : L"Grinlet Target";
  // Left of and above where the palette first opens, so that neither covers the other.
  int place[4] = {20, 20, 360, 240};
  for (int i = 0; i < 4 && argc > 6; ++i) place[i] = _wtoi(argv[3 + i]);
  g_log = _wfopen(argv[1], L"wb");
  g_times = _wfopen((std::wstring(argv[1]) + L".times").c_str(), L"wb");
  g_keys = _wfopen((std::wstring(argv[1]) + L".keys").c_str(), L"wb");
  g_active = _wfopen((std::wstring(argv[1]) + L".active").c_str(), L"wb");
  if (!g_log || !g_times || !g_keys || !g_active) return 3;
  QueryPerformanceFrequency(&g_frequency);
  g_activateMessage = RegisterWindowMessageW(L"GrinletTarget.Activate");

  WNDCLASSW wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  // A class name after the place: the window stands in for one of another program's (the
  // shell's, say).
  const std::wstring className = argc > 7 ? argv[7] : L"GrinletTarget";
  wc.lpszClassName = className.c_str();
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, place[0],
                              place[1], place[2], place[3], nullptr, nullptr, instance, nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  Activate(hwnd);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  fclose(g_log);
  fclose(g_times);
  fclose(g_keys);
  fclose(g_active);
  return 0;
}
