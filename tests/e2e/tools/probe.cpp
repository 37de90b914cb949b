// probe.exe <command> [args]: reads window state of other programs in the desktop and
// prints it as JSON, one object per line. Run it inside the same Wine desktop.
//
//   list                         every top-level window (short form)
//   window <title> [class]       every top-level window with that exact title (full form)
//   children <title> [class]     every descendant of the first match
//   toolbar <title> [class]      the first ToolbarWindow32 inside the first match
//   msgbox <title>               a message box (#32770) with that caption
//   foreground                   the foreground window
//   tray                         the notification-area icons of Wine's taskbar
//   menu                         the open popup menu's window (items only where readable)
//   ink <l> <t> <r> <b>          how many screen pixels there differ from the one at (l, t)
//   at <x> <y>                   the top-level window seen at that screen point
//   activate <title> [class]     make it the foreground window; waits up to 3 s
//   close <title> [class]        post WM_CLOSE to the first match
//   minimize <title> [class]     minimize the first match (ShowWindow SW_MINIMIZE)
//   keys                         which of Shift, Ctrl, Alt and Win (either side) are down
//   terminate <title> [class]    end the process that owns the first match
//   workarea                     the screen, the work area and this process's dpi
//   untray <title> [class]       take the match's tray icon away, as a restarting shell does
//   broadcast <message>          send a registered message to every top-level window
//   command <id> <title> [class] post WM_COMMAND id from its toolbar, as a button click
//   syscolors                    the system's colours, COLORREFs by index (0 to 30)
//   setsyscolors <i>=<bbggrr>... set system colours (hex COLORREFs), as the colour settings do
//   dpichange <dpi> <title> [class]  send WM_DPICHANGED as a move to a monitor of that dpi
//   accessible <title> [class]   what a screen reader reads of it and its controls
//   accpress <child> <title> [class]  the toolbar's accessible child's default action
//   winevents <ms> <title> [class]  listen, as a screen reader does (out of context), to the
//                                events of the match's toolbar: prints {"ready": true},
//                                then each event with what was read of its child at once,
//                                until ms pass, or 1.5 s with none after the first
//   ticks <id> <n> <ms> <title> [class]  wait until the match's thread took n WM_TIMER
//                                messages of that id for it (at most ms); see tickhook.cpp
//
// A <title> of "*" matches any title (then give a class).
// Exit code: 0 on success, 1 when the window was not found, 2 on bad usage.
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tickhook.h"

namespace {

// --- JSON output ---------------------------------------------------------------------

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

std::string Quote(const std::wstring& w) {
  std::string out = "\"";
  for (unsigned char c : Utf8(w)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char b[8];
      snprintf(b, sizeof b, "\\u%04x", c);
      out += b;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// Builds one JSON object; values are already JSON text.
class Obj {
 public:
  Obj& Raw(const char* key, const std::string& json) {
    body_ += (body_.empty() ? "" : ", ") + std::string("\"") + key + "\": " + json;
    return *this;
  }
  Obj& Str(const char* key, const std::wstring& v) { return Raw(key, Quote(v)); }
  Obj& Int(const char* key, long long v) { return Raw(key, std::to_string(v)); }
  Obj& Bool(const char* key, bool v) { return Raw(key, v ? "true" : "false"); }
  Obj& Rect(const char* key, const RECT& r) {
    char buf[96];
    snprintf(buf, sizeof buf, "[%ld, %ld, %ld, %ld]", r.left, r.top, r.right, r.bottom);
    return Raw(key, buf);
  }
  std::string Json() const { return "{" + body_ + "}"; }
  void Print() const { printf("%s\n", Json().c_str()); }

 private:
  std::string body_;
};

std::string Pair(long a, long b) {
  char buf[48];
  snprintf(buf, sizeof buf, "[%ld, %ld]", a, b);
  return buf;
}

std::string Array(const std::vector<std::string>& items) {
  std::string s = "[";
  for (size_t i = 0; i < items.size(); ++i) s += (i ? ", " : "") + items[i];
  return s + "]";
}

int NotFound() {
  Obj().Bool("found", false).Print();
  return 1;
}

// --- windows -------------------------------------------------------------------------

std::wstring TextOf(HWND h) {
  wchar_t buf[1024];
  DWORD_PTR n = 0;
  // A timeout keeps a hung window from hanging the probe.
  if (!SendMessageTimeoutW(h, WM_GETTEXT, 1024, LPARAM(buf), SMTO_ABORTIFHUNG, 2000, &n)) return {};
  return std::wstring(buf, n);
}

std::wstring ClassOf(HWND h) {
  wchar_t buf[256];
  int n = GetClassNameW(h, buf, 256);
  return std::wstring(buf, n > 0 ? n : 0);
}

struct Match {
  std::wstring title, cls;
  bool anyTitle;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectTop(HWND h, LPARAM lp) {
  auto* m = reinterpret_cast<Match*>(lp);
  // The class first: asking a stopped window for its title costs the whole timeout.
  if (!m->cls.empty() && ClassOf(h) != m->cls) return TRUE;
  if (!m->anyTitle && TextOf(h) != m->title) return TRUE;
  m->found.push_back(h);
  return TRUE;
}

std::vector<HWND> FindTop(const std::wstring& title, const std::wstring& cls, bool anyTitle) {
  Match m{title, cls, anyTitle, {}};
  EnumWindows(CollectTop, LPARAM(&m));
  return m.found;
}

HWND FindFirst(int argc, wchar_t** argv) {
  if (argc < 3) return nullptr;
  std::wstring title = argv[2];
  auto all = FindTop(title, argc > 3 ? argv[3] : L"", title == L"*");
  // Prefer a visible window when several share the title.
  for (HWND h : all)
    if (IsWindowVisible(h)) return h;
  return all.empty() ? nullptr : all[0];
}

Obj Short(HWND h) {
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  Obj o;
  o.Int("hwnd", (long long)(UINT_PTR)h).Str("title", TextOf(h)).Str("class", ClassOf(h));
  o.Int("pid", pid).Bool("visible", IsWindowVisible(h));
  return o;
}

Obj Full(HWND h) {
  DWORD pid = 0;
  DWORD tid = GetWindowThreadProcessId(h, &pid);
  LONG style = GetWindowLongW(h, GWL_STYLE), ex = GetWindowLongW(h, GWL_EXSTYLE);
  HWND owner = GetWindow(h, GW_OWNER);
  RECT wr{}, cr{};
  GetWindowRect(h, &wr);
  GetClientRect(h, &cr);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  Obj o;
  o.Int("hwnd", (long long)(UINT_PTR)h).Str("title", TextOf(h)).Str("class", ClassOf(h));
  o.Int("pid", pid).Int("tid", tid).Int("style", (unsigned long)style).Int("exstyle", (unsigned long)ex);
  o.Int("owner", (long long)(UINT_PTR)owner);
  o.Bool("owner_visible", owner && IsWindowVisible(owner));
  o.Bool("visible", IsWindowVisible(h)).Bool("iconic", IsIconic(h)).Bool("enabled", IsWindowEnabled(h));
  o.Bool("foreground", GetForegroundWindow() == h);
  o.Rect("rect", wr);
  o.Raw("client", Pair(cr.right, cr.bottom));
  o.Raw("client_origin", Pair(origin.x, origin.y));
  o.Bool("topmost", (ex & WS_EX_TOPMOST) != 0).Bool("layered", (ex & WS_EX_LAYERED) != 0);
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  if ((ex & WS_EX_LAYERED) && GetLayeredWindowAttributes(h, &key, &alpha, &flags)) {
    o.Int("alpha", (flags & LWA_ALPHA) ? alpha : 255).Int("lwa_flags", flags);
  } else {
    o.Raw("alpha", "null").Raw("lwa_flags", "null");
  }
  return o;
}

Obj Child(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  Obj o;
  o.Int("hwnd", (long long)(UINT_PTR)h).Int("parent", (long long)(UINT_PTR)GetParent(h));
  o.Str("class", ClassOf(h)).Str("text", TextOf(h)).Int("id", GetDlgCtrlID(h));
  o.Int("style", (unsigned long)GetWindowLongW(h, GWL_STYLE)).Bool("visible", IsWindowVisible(h));
  o.Rect("rect", r);
  return o;
}

BOOL CALLBACK CollectChild(HWND h, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
  return TRUE;
}

std::vector<HWND> Descendants(HWND h) {
  std::vector<HWND> v;
  EnumChildWindows(h, CollectChild, LPARAM(&v));
  return v;
}

// --- another process's memory, for toolbar messages that take pointers --------------

class Remote {
 public:
  Remote(HWND h, size_t size) : size_(size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_) mem_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
  }
  ~Remote() {
    if (mem_) VirtualFreeEx(process_, mem_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  bool ok() const { return mem_ != nullptr; }
  void* ptr() const { return mem_; }
  bool Read(void* out) const { return ReadProcessMemory(process_, mem_, out, size_, nullptr); }
  bool Write(const void* in) const { return WriteProcessMemory(process_, mem_, in, size_, nullptr); }

 private:
  HANDLE process_ = nullptr;
  void* mem_ = nullptr;
  size_t size_;
};

int CmdToolbar(HWND top) {
  HWND tb = nullptr;
  for (HWND c : Descendants(top))
    if (ClassOf(c) == TOOLBARCLASSNAMEW) {
      tb = c;
      break;
    }
  if (!tb) {
    Obj().Bool("found", false).Print();
    return 1;
  }
  int count = int(SendMessageW(tb, TB_BUTTONCOUNT, 0, 0));
  DWORD size = DWORD(SendMessageW(tb, TB_GETBUTTONSIZE, 0, 0));
  RECT tr{};
  GetWindowRect(tb, &tr);
  std::vector<std::string> buttons;
  Remote rect(tb, sizeof(RECT)), button(tb, sizeof(TBBUTTON));
  for (int i = 0; i < count && rect.ok() && button.ok(); ++i) {
    RECT r{};
    TBBUTTON b{};
    if (SendMessageW(tb, TB_GETITEMRECT, i, LPARAM(rect.ptr()))) rect.Read(&r);
    if (SendMessageW(tb, TB_GETBUTTON, i, LPARAM(button.ptr()))) button.Read(&b);
    // Screen coordinates, so a test can click the button directly.
    MapWindowPoints(tb, nullptr, reinterpret_cast<POINT*>(&r), 2);
    // The palette draws its pictures itself and keeps the picture's index in the data.
    const int image = b.iBitmap == I_IMAGENONE ? static_cast<int>(b.dwData) : b.iBitmap;
    buttons.push_back(Obj().Int("index", i).Int("id", b.idCommand).Int("image", image)
                          .Int("state", b.fsState).Rect("rect", r).Json());
  }
  Obj o;
  o.Bool("found", true).Int("hwnd", (long long)(UINT_PTR)tb).Int("count", count);
  o.Raw("button_size", Pair(LOWORD(size), HIWORD(size)));
  o.Rect("rect", tr).Int("style", (unsigned long)GetWindowLongW(tb, GWL_STYLE));
  o.Raw("buttons", Array(buttons));
  o.Print();
  return 0;
}

// --- message boxes -------------------------------------------------------------------

// The box's icon belongs to the other process, so compare what is on the screen with
// the system icons drawn here on the same background.
std::wstring IconKind(HWND icon) {
  // Wine keeps an empty icon static, overlapped by the text, in a box without an icon.
  if (!SendMessageW(icon, STM_GETICON, 0, 0)) return L"none";
  RECT r{};
  GetWindowRect(icon, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return L"none";
  HDC screen = GetDC(nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  auto grab = [&](HDC src, int x, int y, std::vector<DWORD>& px) {
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, src, x, y, SRCCOPY);
    GdiFlush();
    px.assign(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + w * h);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
  };
  std::vector<DWORD> shown;
  grab(screen, r.left, r.top, shown);
  COLORREF bg = GetPixel(screen, r.left, r.top);
  struct Kind {
    const wchar_t* name;
    LPCWSTR id;
  } kinds[] = {{L"exclamation", IDI_EXCLAMATION}, {L"hand", IDI_HAND},
               {L"question", IDI_QUESTION}, {L"asterisk", IDI_ASTERISK}};
  std::wstring best = L"unknown";
  long long bestScore = -1;
  for (const Kind& k : kinds) {
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(mem, bmp);
    HBRUSH brush = CreateSolidBrush(bg);
    RECT all{0, 0, w, h};
    FillRect(mem, &all, brush);
    DeleteObject(brush);
    DrawIconEx(mem, 0, 0, LoadIconW(nullptr, k.id), w, h, 0, nullptr, DI_NORMAL);
    std::vector<DWORD> drawn;
    grab(mem, 0, 0, drawn);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    long long score = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
      DWORD a = drawn[i], b = shown[i];
      for (int s = 0; s < 24; s += 8) score += abs(int((a >> s) & 255) - int((b >> s) & 255));
    }
    if (bestScore < 0 || score < bestScore) {
      bestScore = score;
      best = k.name;
    }
  }
  ReleaseDC(nullptr, screen);
  return best;
}

int CmdMsgbox(const std::wstring& caption) {
  auto boxes = FindTop(caption, L"#32770", false);
  if (boxes.empty()) {
    Obj().Bool("found", false).Print();
    return 1;
  }
  HWND box = boxes[0];
  std::wstring text;
  std::wstring icon = L"none";
  std::vector<std::string> buttons;
  for (HWND c : Descendants(box)) {
    std::wstring cls = ClassOf(c);
    LONG style = GetWindowLongW(c, GWL_STYLE);
    if (!IsWindowVisible(c)) continue;
    if (cls == L"Static") {
      if ((style & SS_TYPEMASK) == SS_ICON) {
        icon = IconKind(c);
      } else {
        std::wstring t = TextOf(c);
        if (!t.empty()) text += (text.empty() ? L"" : L"\n") + t;
      }
    } else if (cls == L"Button") {
      RECT r{};
      GetWindowRect(c, &r);
      buttons.push_back(Obj().Str("text", TextOf(c)).Int("id", GetDlgCtrlID(c)).Rect("rect", r).Json());
    }
  }
  Obj o = Full(box);
  o.Bool("found", true).Str("caption", TextOf(box)).Str("text", text).Str("icon", icon);
  o.Raw("buttons", Array(buttons));
  o.Print();
  return 0;
}

// --- popup menus ---------------------------------------------------------------------

int CmdMenu() {
  auto menus = FindTop(L"", L"#32768", true);
  HWND shown = nullptr;
  for (HWND h : menus)
    if (IsWindowVisible(h)) shown = h;  // the last visible one is the deepest submenu
  if (!shown) return NotFound();
  // Menus belong to their process under Wine: another process reads no items (count -1).
  HMENU menu = reinterpret_cast<HMENU>(SendMessageW(shown, MN_GETHMENU, 0, 0));
  int count = menu ? GetMenuItemCount(menu) : -1;
  std::vector<std::string> items;
  for (int i = 0; i < count; ++i) {
    wchar_t text[256] = L"";
    GetMenuStringW(menu, i, text, 256, MF_BYPOSITION);
    UINT state = GetMenuState(menu, i, MF_BYPOSITION);
    items.push_back(Obj().Int("index", i).Str("text", text).Bool("checked", state & MF_CHECKED)
                        .Bool("separator", state & MF_SEPARATOR).Json());
  }
  RECT wr{};
  GetWindowRect(shown, &wr);
  Obj o;
  o.Bool("found", true).Int("hwnd", (long long)(UINT_PTR)shown).Int("count", count).Rect("rect", wr);
  o.Raw("items", Array(items));
  o.Print();
  return 0;
}

// Pixels in [l, t, r) x [t, b) that differ from the colour at (l, t): something drawn there.
int CmdInk(int argc, wchar_t** argv) {
  if (argc < 6) return 2;
  int l = _wtoi(argv[2]), t = _wtoi(argv[3]), r = _wtoi(argv[4]), b = _wtoi(argv[5]);
  HDC screen = GetDC(nullptr);
  COLORREF bg = GetPixel(screen, l, t);
  int ink = 0;
  for (int y = t; y < b; ++y)
    for (int x = l; x < r; ++x) ink += GetPixel(screen, x, y) != bg;
  ReleaseDC(nullptr, screen);
  char rgb[48];
  snprintf(rgb, sizeof rgb, "[%d, %d, %d]", GetRValue(bg), GetGValue(bg), GetBValue(bg));
  Obj().Int("ink", ink).Int("pixels", (r - l) * (b - t)).Raw("background", rgb).Print();
  return 0;
}

// --- tray ----------------------------------------------------------------------------

// Wine's taskbar draws the icons itself (no child windows): count the 16 x 16 slots,
// 20 px apart from the right end, that hold anything but the taskbar's background.
int CmdTray() {
  HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
  if (!tray) return NotFound();
  RECT tr{};
  GetWindowRect(tray, &tr);
  HDC screen = GetDC(nullptr);
  COLORREF bg = GetPixel(screen, tr.right - 1, tr.top + 2);
  int cy = (tr.top + tr.bottom) / 2;
  std::vector<std::string> icons;
  for (int n = 0; n < 40; ++n) {
    int cx = tr.right - 11 - 20 * n;
    bool blank = true;
    for (int y = cy - 8; y < cy + 8 && blank; ++y)
      for (int x = cx - 8; x < cx + 8 && blank; ++x) blank = GetPixel(screen, x, y) == bg;
    if (blank) break;
    icons.push_back(Pair(cx, cy));
  }
  ReleaseDC(nullptr, screen);
  Obj o;
  o.Bool("found", true).Rect("rect", tr).Int("count", int(icons.size())).Raw("centres", Array(icons));
  o.Print();
  return 0;
}

// --- actions -------------------------------------------------------------------------

int CmdActivate(HWND h) {
  static UINT activate = RegisterWindowMessageW(L"GrinletTarget.Activate");
  SetForegroundWindow(h);
  DWORD start = GetTickCount();
  int tries = 0;
  while (GetForegroundWindow() != h && GetTickCount() - start < 3000) {
    // A target.exe window raises itself; any window gets another SetForegroundWindow.
    if (tries++ % 10 == 0) {
      PostMessageW(h, activate, 0, 0);
      SetForegroundWindow(h);
    }
    Sleep(10);
  }
  bool ok = GetForegroundWindow() == h;
  Obj().Bool("ok", ok).Int("ms", GetTickCount() - start).Print();
  return ok ? 0 : 1;
}

int CmdTerminate(HWND h) {
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
  bool ok = p && TerminateProcess(p, 1);
  if (p) {
    WaitForSingleObject(p, 3000);
    CloseHandle(p);
  }
  Obj().Bool("ok", ok).Int("pid", pid).Print();
  return ok ? 0 : 1;
}

// The screen as programs started now see it: LogPixels applies to each new process.
int CmdWorkArea() {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  HDC screen = GetDC(nullptr);
  const int dx = GetDeviceCaps(screen, LOGPIXELSX), dy = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  Obj o;
  o.Bool("found", true).Rect("work", work);
  o.Raw("screen", Pair(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
  o.Raw("dpi", Pair(dx, dy));
  o.Print();
  return 0;
}

// The shell forgets every icon when it restarts. Icons are known to it by window and id,
// and the id is the program's own choice: find it in the program's memory, in the
// notification record that names the window (cbSize, hWnd, uID, ...), then take the
// icon away as the shell's restart would.
int CmdUntray(HWND h) {
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_READ | PROCESS_QUERY_INFORMATION, FALSE, pid);
  if (!process) return NotFound();
  const DWORD sizes[] = {88, 152, 488, 504, 936, 952, 956};  // the record's sizes by version
  const DWORD window = DWORD(UINT_PTR(h));
  std::vector<DWORD> ids;
  MEMORY_BASIC_INFORMATION info;
  for (char* at = nullptr; VirtualQueryEx(process, at, &info, sizeof info) == sizeof info;
       at = static_cast<char*>(info.BaseAddress) + info.RegionSize) {
    if (info.State != MEM_COMMIT || (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) ||
        !(info.Protect & (PAGE_READWRITE | PAGE_WRITECOPY)))
      continue;
    std::vector<DWORD> words(info.RegionSize / 4);
    SIZE_T got = 0;
    if (!ReadProcessMemory(process, info.BaseAddress, words.data(), words.size() * 4, &got)) continue;
    for (size_t i = 0; i + 2 < got / 4; ++i) {
      if (words[i + 1] != window) continue;
      for (DWORD size : sizes)
        if (words[i] == size) ids.push_back(words[i + 2]);
    }
  }
  CloseHandle(process);
  bool ok = false;
  DWORD removed = 0;
  for (DWORD id : ids) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = h;
    data.uID = id;
    if (Shell_NotifyIconW(NIM_DELETE, &data)) {
      ok = true;
      removed = id;
      break;
    }
  }
  Obj().Bool("ok", ok).Int("uid", removed).Int("candidates", int(ids.size())).Print();
  return ok ? 0 : 1;
}

// What a shell does when its notification area has been made anew.
int CmdBroadcast(const wchar_t* name) {
  const UINT message = RegisterWindowMessageW(name);
  const bool ok = message && SendNotifyMessageW(HWND_BROADCAST, message, 0, 0);
  Obj().Bool("ok", ok).Int("message", message).Print();
  return ok ? 0 : 1;
}

// As a click on a button: the toolbar tells its parent by WM_COMMAND, lParam itself.
int CmdCommand(HWND top, int id) {
  HWND tb = nullptr;
  for (HWND c : Descendants(top))
    if (ClassOf(c) == TOOLBARCLASSNAMEW) {
      tb = c;
      break;
    }
  const bool ok = tb && PostMessageW(top, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(tb));
  Obj().Bool("ok", ok).Print();
  return ok ? 0 : 1;
}

// --- colours, resolution and accessibility -------------------------------------------

int CmdSysColors() {
  std::vector<std::string> colors;
  for (int i = 0; i <= COLOR_MENUBAR; ++i) colors.push_back(std::to_string(GetSysColor(i)));
  Obj().Raw("colors", Array(colors)).Print();
  return 0;
}

int CmdSetSysColors(int argc, wchar_t** argv) {
  std::vector<INT> which;
  std::vector<COLORREF> colors;
  for (int i = 2; i < argc; ++i) {
    wchar_t* rest = nullptr;
    which.push_back(int(wcstol(argv[i], &rest, 10)));
    colors.push_back(COLORREF(wcstoul(rest && *rest == L'=' ? rest + 1 : L"0", nullptr, 16)));
  }
  // The system tells every top-level window (WM_SYSCOLORCHANGE) itself.
  const bool ok = !which.empty() && SetSysColors(int(which.size()), which.data(), colors.data());
  Obj().Bool("ok", ok).Print();
  return ok ? 0 : 1;
}

// Newer than the headers' Windows XP.
constexpr UINT kWmDpiChanged = 0x02E0;

// As the system does when the window moves to a monitor of another resolution: the new
// dpi and a suggested window rectangle, the old one's size scaled about its top-left.
int CmdDpiChange(HWND h, int dpi) {
  RECT wr{}, cr{};
  GetWindowRect(h, &wr);
  GetClientRect(h, &cr);
  // The palette's client area is 4785 twips wide: its width tells the dpi it has now.
  const int old = cr.right > 0 ? MulDiv(cr.right, 1440, 4785) : 96;
  RECT suggested = {wr.left, wr.top, wr.left + MulDiv(wr.right - wr.left, dpi, old),
                    wr.top + MulDiv(wr.bottom - wr.top, dpi, old)};
  Remote rect(h, sizeof(RECT));
  DWORD_PTR result = 0;
  const bool ok = rect.ok() && rect.Write(&suggested) &&
                  SendMessageTimeoutW(h, kWmDpiChanged, MAKEWPARAM(dpi, dpi), LPARAM(rect.ptr()),
                                      SMTO_ABORTIFHUNG, 5000, &result);
  Obj().Bool("ok", ok).Rect("suggested", suggested).Print();
  return ok ? 0 : 1;
}

std::wstring Take(BSTR s) {
  std::wstring out = s ? std::wstring(s, SysStringLen(s)) : L"";
  SysFreeString(s);
  return out;
}

VARIANT ChildId(long id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

// One accessible element: the object itself (child 0) or one of its simple children.
Obj Element(IAccessible* acc, long child) {
  const VARIANT id = ChildId(child);
  Obj o;
  o.Int("child", child);
  BSTR s = nullptr;
  HRESULT hr = acc->get_accName(id, &s);
  if (hr == S_OK) o.Str("name", Take(s)); else o.Raw("name", "null");
  VARIANT v;
  VariantInit(&v);
  if (acc->get_accRole(id, &v) == S_OK && v.vt == VT_I4) o.Int("role", v.lVal); else o.Raw("role", "null");
  VariantClear(&v);
  if (acc->get_accState(id, &v) == S_OK && v.vt == VT_I4) o.Int("state", v.lVal);
  VariantClear(&v);
  long l = 0, t = 0, w = 0, hgt = 0;
  if (acc->accLocation(&l, &t, &w, &hgt, id) == S_OK) {
    RECT r = {l, t, l + w, t + hgt};
    o.Rect("location", r);
  }
  s = nullptr;
  if (acc->get_accDefaultAction(id, &s) == S_OK) o.Str("action", Take(s));
  if (child == CHILDID_SELF) {
    long count = 0;
    if (acc->get_accChildCount(&count) == S_OK) o.Int("children", count);
  }
  return o;
}

IAccessible* ClientObject(HWND h) {
  IAccessible* acc = nullptr;
  if (FAILED(AccessibleObjectFromWindow(h, OBJID_CLIENT, IID_IAccessible, (void**)&acc))) return nullptr;
  return acc;
}

// The window, then each control's client object, each child of the toolbar on its own
// line: {"of": "window"|"client"|class name, ...}.
int CmdAccessible(HWND top) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IAccessible* acc = nullptr;
  if (FAILED(AccessibleObjectFromWindow(top, OBJID_WINDOW, IID_IAccessible, (void**)&acc))) return NotFound();
  Element(acc, CHILDID_SELF).Str("of", L"window").Print();
  acc->Release();
  if ((acc = ClientObject(top))) {
    Element(acc, CHILDID_SELF).Str("of", L"client").Print();
    acc->Release();
  }
  for (HWND c : Descendants(top)) {
    if (!(acc = ClientObject(c))) continue;
    Obj self = Element(acc, CHILDID_SELF).Str("of", ClassOf(c));
    self.Print();
    long count = 0;
    acc->get_accChildCount(&count);
    if (ClassOf(c) == TOOLBARCLASSNAMEW)
      for (long k = 1; k <= count; ++k) Element(acc, k).Str("of", L"button").Print();
    acc->Release();
  }
  return 0;
}

// What the hook heard, in order. Read from the loop, not in the callback: a read waits for
// the other process, and meanwhile the next event's callback runs; reading there would
// print reads out of the order they were made in.
struct Heard {
  DWORD event;
  LONG object, child;
};
HWND g_listened = nullptr;
DWORD g_lastHeard = 0;
std::vector<Heard> g_heard;

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD,
                         DWORD) {
  if (hwnd != g_listened) return;
  g_lastHeard = GetTickCount();
  g_heard.push_back({event, object, child});
}

// The event, with what a screen reader reads of its child once told.
void ReadHeard(const Heard& e) {
  Obj o;
  IAccessible* acc = nullptr;
  VARIANT id;
  VariantInit(&id);
  if (e.object == OBJID_CLIENT &&
      SUCCEEDED(AccessibleObjectFromEvent(g_listened, e.object, e.child, &acc, &id)) && acc) {
    o = Element(acc, id.vt == VT_I4 ? id.lVal : CHILDID_SELF);
    acc->Release();
  }
  VariantClear(&id);
  o.Int("event", e.event).Int("object", e.object).Int("id", e.child).Print();
  fflush(stdout);
}

int CmdWinEvents(HWND top, int ms) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  for (HWND c : Descendants(top))
    if (ClassOf(c) == TOOLBARCLASSNAMEW) g_listened = c;
  if (!g_listened) return NotFound();
  DWORD pid = 0;
  GetWindowThreadProcessId(g_listened, &pid);
  HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, OnWinEvent, pid, 0, WINEVENT_OUTOFCONTEXT);
  Obj().Bool("ready", hook != nullptr).Print();
  fflush(stdout);
  if (!hook) return 1;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < DWORD(ms) &&
         !(g_lastHeard && GetTickCount() - g_lastHeard > 1500)) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    for (std::size_t i = 0; i < g_heard.size(); ++i) ReadHeard(Heard(g_heard[i]));
    g_heard.clear();
  }
  UnhookWinEvent(hook);
  return 0;
}

int CmdAccPress(HWND top, long child) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HRESULT hr = E_FAIL;
  for (HWND c : Descendants(top)) {
    if (ClassOf(c) != TOOLBARCLASSNAMEW) continue;
    if (IAccessible* acc = ClientObject(c)) {
      hr = acc->accDoDefaultAction(ChildId(child));
      acc->Release();
    }
    break;
  }
  Obj().Bool("ok", hr == S_OK).Int("hr", (unsigned long)hr).Print();
  return hr == S_OK ? 0 : 1;
}

// Waits until the window's thread has taken n messages of timer id off its queue, by
// a hook in that thread (tickhook.dll, beside the probe), or until timeout_ms.
int CmdTicks(HWND h, UINT_PTR id, LONG n, DWORD timeoutMs) {
  wchar_t path[MAX_PATH];
  const DWORD len = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dll(path, len);
  dll = dll.substr(0, dll.find_last_of(L'\\') + 1) + L"tickhook.dll";
  HMODULE module = LoadLibraryW(dll.c_str());
  auto proc = module ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module, "TickHook"))) : nullptr;
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(TickCounter), kTickCounterName);
  auto* counter = mapping ? static_cast<TickCounter*>(
                                MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(TickCounter)))
                          : nullptr;
  if (!proc || !counter) {
    Obj().Bool("ok", false).Str("error", L"no tickhook.dll or no mapping").Print();
    return 1;
  }
  counter->window = reinterpret_cast<ULONG_PTR>(h);
  counter->id = id;
  InterlockedExchange(&counter->count, 0);
  HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, proc, module, GetWindowThreadProcessId(h, nullptr));
  const DWORD start = GetTickCount();
  LONG seen = 0;
  while (hook && (seen = InterlockedCompareExchange(&counter->count, 0, 0)) < n &&
         GetTickCount() - start < timeoutMs)
    Sleep(10);
  if (hook) UnhookWindowsHookEx(hook);
  const bool ok = hook && seen >= n;
  Obj().Bool("ok", ok).Int("ticks", seen).Int("ms", GetTickCount() - start).Print();
  return ok ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: probe.exe list|window|children|toolbar|msgbox|foreground|tray|activate|close|terminate|workarea|untray|broadcast|command ...\n");
    return 2;
  }
  std::wstring cmd = argv[1];
  if (cmd == L"list") {
    for (HWND h : FindTop(L"", L"", true)) Short(h).Print();
    return 0;
  }
  if (cmd == L"foreground") {
    HWND h = GetForegroundWindow();
    if (!h) return NotFound();
    Full(h).Bool("found", true).Print();
    return 0;
  }
  if (cmd == L"tray") return CmdTray();
  if (cmd == L"at" && argc > 3) {
    // The top-level window that shows at a screen point: what covers what.
    POINT pt{_wtoi(argv[2]), _wtoi(argv[3])};
    HWND h = WindowFromPoint(pt);
    if (!h) return NotFound();
    Full(GetAncestor(h, GA_ROOT)).Bool("found", true).Print();
    return 0;
  }
  if (cmd == L"menu") return CmdMenu();
  if (cmd == L"workarea") return CmdWorkArea();
  if (cmd == L"broadcast" && argc > 2) return CmdBroadcast(argv[2]);
  if (cmd == L"ticks" && argc > 5) {
    // The counts first, then the window as for the other commands.
    HWND h = FindFirst(argc - 3, argv + 3);
    if (!h) return NotFound();
    return CmdTicks(h, _wtoi(argv[2]), _wtoi(argv[3]), _wtoi(argv[4]));
  }
  if (cmd == L"command" && argc > 3) {
    // The number first, then the window as for the other commands.
    HWND h = FindFirst(argc - 1, argv + 1);
    if (!h) return NotFound();
    return CmdCommand(h, _wtoi(argv[2]));
  }
  if ((cmd == L"dpichange" || cmd == L"accpress" || cmd == L"winevents") && argc > 3) {
    HWND h = FindFirst(argc - 1, argv + 1);
    if (!h) return NotFound();
    if (cmd == L"dpichange") return CmdDpiChange(h, _wtoi(argv[2]));
    if (cmd == L"winevents") return CmdWinEvents(h, _wtoi(argv[2]));
    return CmdAccPress(h, _wtol(argv[2]));
  }
  if (cmd == L"syscolors") return CmdSysColors();
  if (cmd == L"setsyscolors") return CmdSetSysColors(argc, argv);
  if (cmd == L"keys") {
    // The system's view (GetAsyncKeyState), side by side.
    const struct { const char* name; int vk; } keys[] = {
        {"shift", VK_SHIFT}, {"lshift", VK_LSHIFT}, {"rshift", VK_RSHIFT},
        {"ctrl", VK_CONTROL}, {"lctrl", VK_LCONTROL}, {"rctrl", VK_RCONTROL},
        {"alt", VK_MENU},    {"lalt", VK_LMENU},     {"ralt", VK_RMENU},
        {"lwin", VK_LWIN},   {"rwin", VK_RWIN}};
    Obj o;
    for (const auto& k : keys) o.Bool(k.name, (GetAsyncKeyState(k.vk) & 0x8000) != 0);
    o.Print();
    return 0;
  }
  if (cmd == L"ink") return CmdInk(argc, argv);
  if (argc < 3) return 2;
  if (cmd == L"window") {
    auto all = FindTop(argv[2], argc > 3 ? argv[3] : L"", false);
    for (HWND h : all) Full(h).Bool("found", true).Print();
    return all.empty() ? 1 : 0;
  }
  if (cmd == L"msgbox") return CmdMsgbox(argv[2]);
  HWND h = FindFirst(argc, argv);
  if (!h) return NotFound();
  if (cmd == L"children") {
    for (HWND c : Descendants(h)) Child(c).Print();
    return 0;
  }
  if (cmd == L"toolbar") return CmdToolbar(h);
  if (cmd == L"accessible") return CmdAccessible(h);
  if (cmd == L"untray") return CmdUntray(h);
  if (cmd == L"activate") return CmdActivate(h);
  if (cmd == L"close") {
    PostMessageW(h, WM_CLOSE, 0, 0);
    Obj().Bool("ok", true).Print();
    return 0;
  }
  if (cmd == L"terminate") return CmdTerminate(h);
  if (cmd == L"minimize") {
    ShowWindow(h, SW_MINIMIZE);
    Obj().Bool("ok", IsIconic(h) != FALSE).Print();
    return 0;
  }
  fprintf(stderr, "unknown command\n");
  return 2;
}
