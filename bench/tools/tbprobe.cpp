// tbprobe.exe <title>: what the start-up benchmark needs to know of a window's toolbar,
// cheaply even with 32,767 buttons, as one JSON line:
//   {"found": true, "visible": true, "count": N, "toolbar": [l, t, r, b],
//    "shown": [l, t, r, b], "last_row": [[l, t, r, b], ...]}
// shown is the part of the toolbar inside its parent's client area; last_row holds the
// screen rectangles of the buttons of the lowest row that lies wholly in it. A window
// without a toolbar gives count 0 and its client area as "shown". Exit code 1: no window.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Rect(const RECT& r) {
  char b[80];
  snprintf(b, sizeof b, "[%ld, %ld, %ld, %ld]", r.left, r.top, r.right, r.bottom);
  return b;
}

HWND g_toolbar;

BOOL CALLBACK FindToolbar(HWND h, LPARAM) {
  wchar_t cls[64];
  if (GetClassNameW(h, cls, 64) && lstrcmpW(cls, TOOLBARCLASSNAMEW) == 0) {
    g_toolbar = h;
    return FALSE;
  }
  return TRUE;
}

// TB_GETITEMRECT writes through a pointer: it must point into the toolbar's process.
class RemoteRect {
 public:
  explicit RemoteRect(HWND h) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_) mem_ = VirtualAllocEx(process_, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
  }
  ~RemoteRect() {
    if (mem_) VirtualFreeEx(process_, mem_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  bool Get(HWND tb, int index, RECT& out) {
    DWORD_PTR ok = 0;
    if (!mem_ || !SendMessageTimeoutW(tb, TB_GETITEMRECT, index, LPARAM(mem_), SMTO_ABORTIFHUNG,
                                      5000, &ok) || !ok)
      return false;
    if (!ReadProcessMemory(process_, mem_, &out, sizeof out, nullptr)) return false;
    MapWindowPoints(tb, nullptr, reinterpret_cast<POINT*>(&out), 2);
    return true;
  }

 private:
  HANDLE process_ = nullptr;
  void* mem_ = nullptr;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: tbprobe.exe <window title>\n");
    return 2;
  }
  HWND top = FindWindowW(nullptr, argv[1]);
  if (!top) {
    printf("{\"found\": false}\n");
    return 1;
  }
  RECT client{};
  GetClientRect(top, &client);
  MapWindowPoints(top, nullptr, reinterpret_cast<POINT*>(&client), 2);
  EnumChildWindows(top, FindToolbar, 0);
  std::string out = "{\"found\": true, \"visible\": ";
  out += IsWindowVisible(top) ? "true" : "false";
  if (!g_toolbar) {
    printf("%s, \"count\": 0, \"shown\": %s, \"last_row\": []}\n", out.c_str(), Rect(client).c_str());
    return 0;
  }
  DWORD_PTR count = 0;
  SendMessageTimeoutW(g_toolbar, TB_BUTTONCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &count);
  RECT tb{}, shown{};
  GetWindowRect(g_toolbar, &tb);
  IntersectRect(&shown, &tb, &client);
  // Rows only go down with the index: find the last button wholly shown by bisection.
  RemoteRect remote(g_toolbar);
  auto inside = [&](int i, RECT& r) {
    return remote.Get(g_toolbar, i, r) && r.bottom <= shown.bottom && r.top >= shown.top;
  };
  int lo = -1, hi = int(count);  // inside(lo) holds, inside(hi) does not
  RECT r{};
  while (hi - lo > 1) {
    int mid = lo + (hi - lo) / 2;
    (inside(mid, r) ? lo : hi) = mid;
  }
  std::vector<std::string> row;
  if (lo >= 0 && remote.Get(g_toolbar, lo, r)) {
    const LONG rowTop = r.top;
    int first = lo;
    RECT p{};
    while (first > 0 && remote.Get(g_toolbar, first - 1, p) && p.top == rowTop) --first;
    for (int i = first; i <= lo; ++i)
      if (remote.Get(g_toolbar, i, p)) row.push_back(Rect(p));
  }
  std::string rows = "[";
  for (size_t i = 0; i < row.size(); ++i) rows += (i ? ", " : "") + row[i];
  rows += "]";
  printf("%s, \"count\": %lu, \"toolbar\": %s, \"shown\": %s, \"last_row\": %s}\n", out.c_str(),
         static_cast<unsigned long>(count), Rect(tb).c_str(), Rect(shown).c_str(), rows.c_str());
  return 0;
}
