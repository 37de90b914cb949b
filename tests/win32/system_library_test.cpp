// The system-folder loader: a DLL that lies only beside the program is never loaded.
#include "win32/SystemLibrary.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/win32/child_probe.h"
#include "win32/Handles.h"

namespace {

// A child with this variable restricts its DLL search as the program does first thing,
// then loads the named DLL by its bare name: exit code 1 when that found one.
const wchar_t kRestrictedLoad[] = L"GRINLET_TEST_RESTRICTED_LOAD";
[[maybe_unused]] const bool childRan = [] {
  const std::wstring name = testsupport::ChildQuestion(kRestrictedLoad);
  if (name.empty()) return false;
  win32::RestrictDllSearch();
  ::ExitProcess(::LoadLibraryW(name.c_str()) ? 1 : 0);
}();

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

// Both ways: the search flags (Wine has them) and the full path of older systems.
using Loader = HMODULE (*)(const wchar_t*);
const Loader kLoaders[] = {win32::LoadSystemLibrary, win32::LoadSystemLibraryByPath};

TEST(SystemLibrary, LoadsFromTheSystemFolder) {
  for (Loader load : kLoaders) {
    for (const wchar_t* name : {L"shell32.dll", L"ole32.dll", L"version.dll"}) {
      SCOPED_TRACE(std::string(name, name + wcslen(name)));
      const win32::UniqueModule module(load(name));
      ASSERT_TRUE(module);
      EXPECT_TRUE(SameFolder(Folder(module.get()), SystemFolder()));
    }
    EXPECT_EQ(load(L"no such library.dll"), nullptr);
  }
}

// A real DLL under a name that only the program's folder has.
class Planted : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(::CopyFileW((SystemFolder() + L"\\version.dll").c_str(), path.c_str(), FALSE));
  }
  void TearDown() override { ::DeleteFileW(path.c_str()); }
  const std::wstring name = L"grinlet_planted_test.dll";
  const std::wstring path = Folder(nullptr) + L"\\" + name;
};

TEST_F(Planted, TheLoaderNeverTakesIt) {
  EXPECT_TRUE(win32::UniqueModule(::LoadLibraryW(name.c_str())))
      << "the usual search finds it beside the program";
  for (Loader load : kLoaders) EXPECT_FALSE(win32::UniqueModule(load(name.c_str())));
}

// Wine, like Windows 8 and updated Vista and 7, has SetDefaultDllDirectories: after it,
// even a bare-name LoadLibrary of another part of the program searches no further.
TEST_F(Planted, NoBareNameLoadFindsItAfterTheSearchIsRestricted) {
  EXPECT_EQ(testsupport::AskChild(kRestrictedLoad, name), 0);
  EXPECT_EQ(testsupport::AskChild(kRestrictedLoad, L"shell32.dll"), 1) << "system DLLs still load";
}

}  // namespace
