#include "win32/SystemLibrary.h"

#include <string>

namespace win32 {

namespace {

// LoadLibraryEx's search flags are known where AddDllDirectory is (their documented test).
FARPROC Kernel32Entry(const char* name) {
  return ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), name);
}

bool HasSearchFlags() {
  static const bool has = Kernel32Entry("AddDllDirectory") != nullptr;
  return has;
}

}  // namespace

void RestrictDllSearch() {
  using SetDefault = BOOL(WINAPI*)(DWORD);
  if (auto set = reinterpret_cast<SetDefault>(
          reinterpret_cast<void*>(Kernel32Entry("SetDefaultDllDirectories")))) {
    set(LOAD_LIBRARY_SEARCH_SYSTEM32);
  }
  ::SetDllDirectoryW(L"");
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
  if (HasSearchFlags()) return ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return LoadSystemLibraryByPath(name);
}

HMODULE LoadSystemLibraryByPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::wstring path = std::wstring(folder, length) + L"\\" + name;
  return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

HMODULE LoadSideBySideLibrary(const wchar_t* name) {
  if (HasSearchFlags()) return LoadSystemLibrary(name);
  // Older systems: by the bare name only where the activation context redirects it, so
  // that no folder is searched for it (a full path is not sure to be redirected); what it
  // imports is looked for as when it was imported.
  ACTCTX_SECTION_KEYED_DATA redirected{};
  redirected.cbSize = sizeof redirected;
  if (::FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, name,
                                 &redirected))
    return ::LoadLibraryW(name);
  return LoadSystemLibraryByPath(name);
}

}  // namespace win32
