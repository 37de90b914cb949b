// msgbox.exe <caption> <text> <flags>: shows MessageBoxW(nullptr, text, caption, flags)
// and exits with its result, so the harness can check what the probe reads of a box.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 4) return -1;
  return MessageBoxW(nullptr, argv[2], argv[1], UINT(wcstoul(argv[3], nullptr, 0)));
}
