// clicks.exe <gap ms> <x> <y> [<x> <y> ...]: left clicks at those screen points, one
// after another with the gap between them, through SendInput as a mouse driver delivers
// them (the system's input queue, not X). Exit code 0 when every event was taken.
#include <windows.h>

#include <cstdlib>
#include <vector>

int wmain(int argc, wchar_t** argv) {
  if (argc < 4 || argc % 2 != 0) return 2;
  const DWORD gap = static_cast<DWORD>(_wtoi(argv[1]));
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  int failed = 0;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (i > 2) Sleep(gap);
    // Each event carries the place, as a driver reports its buttons: under Wine a bare
    // button event takes the cursor where the X pointer last was, which X may report late.
    INPUT in[2] = {};
    const DWORD buttons[2] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    for (int k = 0; k < 2; ++k) {
      in[k].type = INPUT_MOUSE;
      // Absolute coordinates run from 0 to 65535 across the screen.
      in[k].mi.dx = (_wtoi(argv[i]) * 65536 + width / 2) / width;
      in[k].mi.dy = (_wtoi(argv[i + 1]) * 65536 + height / 2) / height;
      in[k].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons[k];
    }
    if (SendInput(2, in, sizeof(INPUT)) != 2) ++failed;
  }
  return failed ? 1 : 0;
}
