// Registry settings, the version block fall-backs and the single-instance mutex.
#include "tests/win32/child_probe.h"
#include "win32/Win32AppInfo.h"
#include "win32/Win32SettingsStore.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include <cwchar>
#include <string>
#include <vector>

#include "win32/Handles.h"

namespace {

using win32::Win32AppInfo;
using win32::Win32SettingsStore;

// Works because wchar_t has 16 bits on Windows; the pointer is good only while the string lives.
const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// Decimal digits are ASCII, so each char widens to the same character.
std::u16string Number(unsigned long n) {
  std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

// A child started with this variable set reports what PrevInstance says, then ends
// before any test runs.
constexpr int kProbeSaysRunning = 41;
// Neither code is 0 or 1, the results of an ordinary GoogleTest run, so a child that ran the tests
// by mistake is not taken for an answer.
constexpr int kProbeSaysAlone = 42;
// The variable exists for its initialiser, which runs before main. In an ordinary run the question
// is empty and the tests follow; in a child the process ends here, with the answer as its exit
// code.
[[maybe_unused]] const bool probeRan = [] {
  const std::wstring name = testsupport::ChildQuestion(L"GRINLET_TEST_PREVINSTANCE_MUTEX");
  if (name.empty()) return false;
  Win32AppInfo info(std::u16string(name.begin(), name.end()));
  ::ExitProcess(info.PrevInstance() ? kProbeSaysRunning : kProbeSaysAlone);
}();

class ServicesSettings : public testing::Test {
 protected:
  // A test-only application name, removed again afterwards.
  const std::u16string app = u"GrinletServicesTest" + Number(::GetCurrentProcessId());
  const std::u16string section = u"Grinlet 2.0";
  // Built from app and section, so it must be declared after them: members are initialised in the
  // order of their declaration.
  const std::u16string keyPath = u"Software\\" + app + u"\\" + section;
  Win32SettingsStore store;

  // RegDeleteKeyW refuses a key that still has subkeys, so the section goes before the
  // application. Tests that never made the keys lose nothing by the failed calls.
  void TearDown() override {
    ::RegDeleteKeyW(HKEY_CURRENT_USER, W(keyPath));
    ::RegDeleteKeyW(HKEY_CURRENT_USER, W(u"Software\\" + app));
  }
};

// Three ways to have no value: no key at all, a key without this value, and a value of that name
// under another section.
TEST_F(ServicesSettings, MissingKeyOrValueGivesTheDefault) {
  EXPECT_EQ(store.GetSetting(app, section, u"AlwaysOnTop", u"True"), u"True");
  store.SaveSetting(app, section, u"Transparency", u"False");
  EXPECT_EQ(store.GetSetting(app, section, u"AlwaysOnTop", u"True"), u"True");
  EXPECT_EQ(store.GetSetting(app, u"Other", u"Transparency", u"True"), u"True");
}

TEST_F(ServicesSettings, SaveThenGetRoundTrips) {
  // The empty string is a value like the others and must come back as such, not as the default.
  // Each round also overwrites the one before.
  for (const char16_t* value : {u"False", u"True", u"", u"\u00e9t\u00e9 \u263a"}) {
    SCOPED_TRACE(platform::ToUtf8(value));
    store.SaveSetting(app, section, u"AlwaysOnTop", value);
    EXPECT_EQ(store.GetSetting(app, section, u"AlwaysOnTop", u"default"), value);
  }
}

TEST_F(ServicesSettings, FilesAStringValueUnderSoftwareAppSection) {
  store.SaveSetting(app, section, u"Transparency", u"False");
  win32::UniqueKey key;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, W(keyPath), 0, KEY_QUERY_VALUE, key.put()),
            ERROR_SUCCESS);
  DWORD type = 0;
  wchar_t data[16] = {};
  // In bytes, not characters: the room in data on the way in, the value's size on the way out.
  // "False" with its terminator is 6 characters of 2 bytes, hence the 12 below.
  DWORD size = sizeof data;
  EXPECT_EQ(::RegQueryValueExW(key.get(), L"Transparency", nullptr, &type,
                               reinterpret_cast<BYTE*>(data), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 12u) << "with its terminator";
  EXPECT_STREQ(data, L"False");
}

// A locked-down account's key: Wine keeps and checks a key's access list, as Windows does.
bool SetKeyAccess(const std::u16string& path, const wchar_t* sddl) {
  // Opened for WRITE_DAC alone, which Windows grants to a key's owner even when the access list
  // does not. That is how the test can undo its own read-only list.
  win32::UniqueKey key;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, W(path), 0, WRITE_DAC, key.put()) != ERROR_SUCCESS)
    return false;
  // The conversion allocates the descriptor with LocalAlloc and leaves it to the caller to free.
  win32::UniqueLocal sd;
  return ::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, sd.put(),
                                                                nullptr) &&
         ::RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, sd.get()) == ERROR_SUCCESS;
}

TEST_F(ServicesSettings, AWriteToAReadOnlyKeyFailsAndKeepsTheValue) {
  ASSERT_TRUE(store.SaveSetting(app, section, u"AlwaysOnTop", u"True"));
  // The list lets everyone read and nobody write; P keeps rights from being inherited from the
  // parent key.
  ASSERT_TRUE(SetKeyAccess(keyPath, L"D:P(A;;KR;;;WD)"));
  // Both kinds of write are tried, over an existing value and as a new one. The reads that follow
  // show that the first kept its old text and the second was not created.
  EXPECT_FALSE(store.SaveSetting(app, section, u"AlwaysOnTop", u"False"));
  EXPECT_FALSE(store.SaveSetting(app, section, u"Transparency", u"False"));
  EXPECT_EQ(store.GetSetting(app, section, u"AlwaysOnTop", u"-"), u"True");
  EXPECT_EQ(store.GetSetting(app, section, u"Transparency", u"-"), u"-");
  ASSERT_TRUE(SetKeyAccess(keyPath, L"D:P(A;;KA;;;WD)")) << "so that it can be deleted";
  EXPECT_EQ(store.Location(app, section), u"HKEY_CURRENT_USER\\" + keyPath);
}

TEST_F(ServicesSettings, ValuesOfOtherTypesReadAsTheDefault) {
  store.SaveSetting(app, section, u"Transparency", u"False");  // creates the key
  win32::UniqueKey key;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, W(keyPath), 0, KEY_SET_VALUE, key.put()),
            ERROR_SUCCESS);
  DWORD one = 1;
  // The sizes below are in bytes. The binary value holds the UTF-16 text "Tr", so only its type
  // tells it from a string. "True" is 4 characters, 8 bytes, without a terminator. "False", a
  // terminator, "junk" and the literal's own terminator make 11 characters, 22 bytes.
  const HKEY k = key.get();
  ::RegSetValueExW(k, L"AlwaysOnTop", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), sizeof one);
  ::RegSetValueExW(k, L"Binary", 0, REG_BINARY, reinterpret_cast<const BYTE*>("T\0r\0"), 4);
  // A string written without its terminator still reads whole.
  ::RegSetValueExW(k, L"Unterminated", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"True"), 8);
  // A string ends at its first terminator, whatever a sloppy writer left after it.
  ::RegSetValueExW(k, L"Trailing", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"False\0junk"), 22);
  key.reset();
  EXPECT_EQ(store.GetSetting(app, section, u"AlwaysOnTop", u"True"), u"True");
  EXPECT_EQ(store.GetSetting(app, section, u"Binary", u"dflt"), u"dflt");
  EXPECT_EQ(store.GetSetting(app, section, u"Unterminated", u"dflt"), u"True");
  EXPECT_EQ(store.GetSetting(app, section, u"Trailing", u"dflt"), u"False");
}

TEST(ServicesAppInfo, TestExeFallsBackAndReportsItsFolder) {
  Win32AppInfo info(u"unused");
  // The test program has no version block of its own.
  EXPECT_EQ(info.ProductName(), u"Grinlet 2.0");
  EXPECT_EQ(info.FileDescription(), u"Grinlet");
  EXPECT_EQ(info.Title(), u"Grinlet");
  wchar_t exe[MAX_PATH];
  DWORD length = ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::u16string file(reinterpret_cast<const char16_t*>(exe), length);
  std::u16string path = info.Path();
  ASSERT_FALSE(path.empty());
  // These three checks together pin the folder down: no closing backslash, the program's path
  // starts with it, and no further folder lies between. For C:\a\t.exe only C:\a passes.
  EXPECT_NE(path.back(), u'\\');
  EXPECT_EQ(file.substr(0, path.size() + 1), path + u"\\");
  EXPECT_EQ(file.find(u'\\', path.size() + 1), std::u16string::npos);
}

// The system's reader (version.dll, which a test may import) is the reference for ours.
std::u16string SystemVersionString(const std::wstring& file, const std::wstring& name) {
  DWORD ignored = 0;
  // A file without a version block has size 0, which leaves the vector empty.
  std::vector<BYTE> block(::GetFileVersionInfoSizeW(file.c_str(), &ignored));
  if (block.empty() || !::GetFileVersionInfoW(file.c_str(), 0, block.size(), block.data())) {
    return u"-";
  }
  void* data = nullptr;
  UINT length = 0;
  // The table name used when the block lists no translation: language 0409 and code page 04b0,
  // four hex digits each. With the terminator that fills all 9 characters.
  wchar_t table[9] = L"040904b0";
  if (::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &data, &length) && length >= 4) {
    const WORD* pair = static_cast<const WORD*>(data);
    // Only the first translation listed is used; its two words, language and code page, form the
    // table's name.
    swprintf(table, 9, L"%04x%04x", pair[0], pair[1]);
  }
  const std::wstring query = std::wstring(L"\\StringFileInfo\\") + table + L"\\" + name;
  if (!::VerQueryValueW(block.data(), query.c_str(), &data, &length) || length == 0) return u"-";
  // Copies up to the first terminator. data points into block, which is gone after the return.
  return std::u16string(static_cast<const char16_t*>(data));
}

TEST(ServicesAppInfo, VersionStringsReadFromTheModuleAsTheSystemReadsThem) {
  wchar_t system[MAX_PATH];
  const std::wstring folder(system, ::GetSystemDirectoryW(system, MAX_PATH));
  // System libraries are certain to have version blocks, and blocks not made by this program's own
  // build.
  for (const wchar_t* dll : {L"kernel32.dll", L"user32.dll", L"comctl32.dll", L"shell32.dll"}) {
    const std::wstring file = folder + L"\\" + dll;
    const win32::UniqueModule owned(
        ::LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    const HMODULE module = owned.get();
    ASSERT_NE(module, nullptr);
    // The lower-case name checks that case does not matter in the lookup, the last one that an
    // unknown name gives the fall-back.
    for (const wchar_t* name : {L"ProductName", L"FileDescription", L"FileVersion",
                                L"CompanyName", L"productname", L"NoSuchName"}) {
      SCOPED_TRACE(std::string(file.begin(), file.end()) + " " + std::string(name, name + wcslen(name)));
      const std::u16string ours = Win32AppInfo::VersionString(
          module, std::u16string(reinterpret_cast<const char16_t*>(name)), u"-");
      EXPECT_EQ(ours, SystemVersionString(file, name));
      // Without this, two readers that both found nothing would agree on "-" and pass.
      if (std::wcscmp(name, L"ProductName") == 0) {
        EXPECT_NE(ours, u"-") << "every one has a name";
      }
      EXPECT_TRUE(ours.empty() || ours.back() != u'\0') << "no terminator kept";
    }
  }
}

// The variable must be the one probeRan reads, or the child would run the tests instead of
// answering. The answer is one of the two kProbeSays codes.
int RunProbe(const std::u16string& mutexName) {
  return testsupport::AskChild(L"GRINLET_TEST_PREVINSTANCE_MUTEX",
                               std::wstring(mutexName.begin(), mutexName.end()));
}

TEST(ServicesAppInfo, PrevInstanceSeesAHolderInThisOrAnotherProcess) {
  const std::u16string name = u"Grinlet test instance " + Number(::GetCurrentProcessId());
  // Nobody holds the name yet, so the child must find itself alone; this also proves that the
  // probe works before its other answer is relied on.
  EXPECT_EQ(RunProbe(name), kProbeSaysAlone);
  {
    // The block bounds the lives of both holders. Windows removes a named mutex when its last
    // handle closes, so the name is free again after the brace.
    Win32AppInfo first(name);
    EXPECT_FALSE(first.PrevInstance());
    EXPECT_FALSE(first.PrevInstance()) << "asking again is no second instance";
    // A second object in the same process counts as another instance, just as the child process
    // does.
    Win32AppInfo second(name);
    EXPECT_TRUE(second.PrevInstance());
    EXPECT_EQ(RunProbe(name), kProbeSaysRunning);
  }
  // Gone with the holders.
  EXPECT_EQ(RunProbe(name), kProbeSaysAlone);
  // The name can be taken again, and the child asked just before has left nothing behind.
  Win32AppInfo later(name);
  EXPECT_FALSE(later.PrevInstance());
}

// A mutex that cannot be had is no licence to start: the name belongs to another
// object, or to an instance under other rights that this user may not open.
TEST(ServicesAppInfo, AMutexThatCannotBeHadCountsAsRunning) {
  const std::u16string taken = u"Grinlet test taken " + Number(::GetCurrentProcessId());
  // Events and mutexes share one space of names, so while this event lives no mutex can be created
  // under its name.
  win32::UniqueKernel event(::CreateEventW(nullptr, TRUE, FALSE, W(u"Local\\" + taken)));
  ASSERT_TRUE(event);
  EXPECT_TRUE(Win32AppInfo(taken).PrevInstance());
  event.reset();
  // With the event gone the same name gives the opposite answer, so it was the event that counted
  // as running.
  EXPECT_FALSE(Win32AppInfo(taken).PrevInstance());

  // A mutex nobody may open (an empty access list), as one made by an elevated instance.
  const std::u16string locked = u"Grinlet test locked " + Number(::GetCurrentProcessId());
  // The list is present but empty, which denies everyone; a null list in its place would let
  // everyone in.
  SECURITY_DESCRIPTOR sd;
  ::InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  // Just the header, with no room for entries, because none is added.
  ACL acl;
  ::InitializeAcl(&acl, sizeof acl, ACL_REVISION);
  ::SetSecurityDescriptorDacl(&sd, TRUE, &acl, FALSE);
  SECURITY_ATTRIBUTES sa = {sizeof sa, &sd, FALSE};
  // The creator gets its handle whatever the list says; the list is checked when the mutex is
  // opened again by name.
  const win32::UniqueKernel mutex(::CreateMutexW(&sa, FALSE, W(u"Local\\" + locked)));
  ASSERT_TRUE(mutex);
  // A trial of the system itself: if this second open is not refused, the situation cannot be
  // produced here and the test is skipped. The error code is read before any other call can change
  // it.
  const win32::UniqueKernel again(::CreateMutexW(nullptr, FALSE, W(u"Local\\" + locked)));
  if (again || ::GetLastError() != ERROR_ACCESS_DENIED)
    GTEST_SKIP() << "this system lets the creator open a mutex its access list denies";
  // The holder is still alive here, and being refused must count as running.
  EXPECT_TRUE(Win32AppInfo(locked).PrevInstance());
}

}  // namespace
