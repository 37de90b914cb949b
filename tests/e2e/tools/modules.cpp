// Prints the full path of every module loaded in the process that owns the top-level
// window of this title, one a line (UTF-8):    modules.exe TITLE
// or loads a DLL by name as a careless program would, and prints where it came from:
//                                              modules.exe --load NAME
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>

namespace {

void PrintPath(const wchar_t* path) {
  char utf8[4 * MAX_PATH];
  if (::WideCharToMultiByte(CP_UTF8, 0, path, -1, utf8, sizeof utf8, nullptr, nullptr)) {
    std::printf("%s\n", utf8);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wcscmp(argv[1], L"--load") == 0) {
    HMODULE module = ::LoadLibraryW(argv[2]);
    wchar_t path[MAX_PATH];
    if (!module || !::GetModuleFileNameW(module, path, MAX_PATH)) return 1;
    PrintPath(path);
    return 0;
  }
  if (argc != 2) return 2;
  HWND window = ::FindWindowW(nullptr, argv[1]);
  DWORD pid = 0;
  if (!window || !::GetWindowThreadProcessId(window, &pid)) return 1;
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, pid);
  if (snapshot == INVALID_HANDLE_VALUE) return 1;
  MODULEENTRY32W module{};
  module.dwSize = sizeof module;
  for (BOOL more = ::Module32FirstW(snapshot, &module); more;
       more = ::Module32NextW(snapshot, &module)) {
    PrintPath(module.szExePath);
  }
  ::CloseHandle(snapshot);
  return 0;
}
