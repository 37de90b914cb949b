// The system-folder loader: a DLL that lies only beside the program is never loaded.
#include "win32/SystemLibrary.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

std::wstring Folder(HMODULE module) {
  wchar_t path[MAX_PATH];
  std::wstring file(path, ::GetModuleFileNameW(module, path, MAX_PATH));
  return file.substr(0, file.find_last_of(L"\\/"));
}

std::wstring SystemFolder() {
  wchar_t path[MAX_PATH];
  return std::wstring(path, ::GetSystemDirectoryW(path, MAX_PATH));
}

bool SameFolder(const std::wstring& a, const std::wstring& b) {
  return ::lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

TEST(SystemLibrary, LoadsFromTheSystemFolder) {
  for (const wchar_t* name : {L"shell32.dll", L"ole32.dll", L"version.dll"}) {
    SCOPED_TRACE(std::string(name, name + wcslen(name)));
    HMODULE module = win32::LoadSystemLibrary(name);
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(SameFolder(Folder(module), SystemFolder()));
    ::FreeLibrary(module);
  }
  EXPECT_EQ(win32::LoadSystemLibrary(L"no such library.dll"), nullptr);
}

TEST(SystemLibrary, NeverTakesADllFromBesideTheProgram) {
  // A real DLL under a name that only the program's folder has.
  const std::wstring planted = Folder(nullptr) + L"\\grinlet_planted_test.dll";
  ASSERT_TRUE(::CopyFileW((SystemFolder() + L"\\version.dll").c_str(), planted.c_str(), FALSE));
  HMODULE careless = ::LoadLibraryW(L"grinlet_planted_test.dll");
  EXPECT_NE(careless, nullptr) << "the usual search finds it beside the program";
  if (careless) ::FreeLibrary(careless);
  HMODULE module = win32::LoadSystemLibrary(L"grinlet_planted_test.dll");
  EXPECT_EQ(module, nullptr);
  if (module) ::FreeLibrary(module);
  ::DeleteFileW(planted.c_str());
}

}  // namespace
