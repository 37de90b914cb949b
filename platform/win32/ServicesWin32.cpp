/*
 * Keeps settings in the registry, reads facts about the running program from its file, detects an
 * earlier instance and shows message boxes. Reads that fail yield the caller's default or
 * fallback, or an empty string for a path. Version texts and the program's folder both start from
 * ModuleFileName. PrevInstance depends on a named mutex that the object holds until it is
 * destroyed.
 */
#include "platform/win32/ServicesWin32.h"

#include <windows.h>

#include <vector>

#include "platform/win32/Win32Util.h"

namespace platform::win32 {

namespace {

// App "A" and section "B" give "Software\A\B", relative to HKEY_CURRENT_USER.
std::u16string SettingsKey(const std::u16string& app, const std::u16string& section) {
  return u"Software\\" + app + u"\\" + section;
}

std::u16string ModuleFileName() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    // With the initial 260 characters, a name of up to 258 is accepted; a longer one doubles the
    // buffer to 520 and tries again.
    DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A full buffer may mean a cut name (XP does not report that as an error).
    if (length < buffer.size() - 1) {
      return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), length);
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

// Asks for the size first, then reads. A missing key or value, a type other than REG_SZ, or a
// value that grew between the two calls gives the default.
std::u16string RegistrySettingsStore::GetSetting(const std::u16string& app,
                                                 const std::u16string& section,
                                                 const std::u16string& key,
                                                 const std::u16string& defaultValue) {
  HKEY hkey = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, Wide(SettingsKey(app, section)), 0, KEY_QUERY_VALUE,
                      &hkey) != ERROR_SUCCESS) {
    return defaultValue;
  }
  std::u16string result = defaultValue;
  DWORD type = 0;
  DWORD size = 0;
  if (::RegQueryValueExW(hkey, Wide(key), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_SZ) {
    // Room for a terminator the writer may have left out.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = size;
    if (::RegQueryValueExW(hkey, Wide(key), nullptr, &type,
                           reinterpret_cast<BYTE*>(buffer.data()), &got) == ERROR_SUCCESS &&
        type == REG_SZ) {
      // Sizes are in bytes. "on" with its terminator is 6 bytes, so the buffer has 4 characters
      // and length starts at 3; the loop trims it to 2.
      std::size_t length = got / sizeof(wchar_t);
      while (length > 0 && buffer[length - 1] == L'\0') --length;
      result.assign(reinterpret_cast<const char16_t*>(buffer.data()), length);
    }
  }
  ::RegCloseKey(hkey);
  return result;
}

void RegistrySettingsStore::SaveSetting(const std::u16string& app, const std::u16string& section,
                                        const std::u16string& key, const std::u16string& value) {
  HKEY hkey = nullptr;
  // Opens the key if it exists, otherwise creates it along with any missing parents.
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, Wide(SettingsKey(app, section)), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &hkey,
                        nullptr) != ERROR_SUCCESS) {
    return;
  }
  ::RegSetValueExW(hkey, Wide(key), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
  ::RegCloseKey(hkey);
}

Win32AppInfo::Win32AppInfo(std::u16string instanceMutex)
    : instanceMutex_(std::move(instanceMutex)) {}

Win32AppInfo::~Win32AppInfo() {
  if (mutex_) ::CloseHandle(mutex_);
}

std::u16string Win32AppInfo::VersionString(const std::u16string& file, const std::u16string& name,
                                           const std::u16string& fallback) {
  DWORD ignored = 0;
  DWORD size = ::GetFileVersionInfoSizeW(Wide(file), &ignored);
  if (size == 0) return fallback;
  std::vector<BYTE> block(size);
  if (!::GetFileVersionInfoW(Wide(file), 0, size, block.data())) return fallback;

  // The first translation names the string table; US English Unicode when there is none.
  wchar_t table[9] = L"040904b0";
  void* data = nullptr;
  UINT length = 0;
  if (::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &data, &length) &&
      length >= 2 * sizeof(WORD)) {
    const WORD* pair = static_cast<const WORD*>(data);
    // The pair is language, then code page. 0x0409 and 0x04B0 combine to 0x040904B0, and the loop
    // writes its hex digits from the highest down, giving "040904b0".
    const unsigned value = (static_cast<unsigned>(pair[0]) << 16) | pair[1];
    for (int i = 0; i < 8; ++i) table[i] = L"0123456789abcdef"[(value >> (28 - 4 * i)) & 0xF];
  }
  std::wstring query = std::wstring(L"\\StringFileInfo\\") + table + L"\\" + Wide(name);
  // The pointer returned leads into block, so the text has to be copied before this function
  // returns.
  if (!::VerQueryValueW(block.data(), query.c_str(), &data, &length) || length == 0) {
    return fallback;
  }
  // The length counts the terminator (in characters; stop at the first one anyway).
  const char16_t* text = static_cast<const char16_t*>(data);
  std::size_t n = 0;
  while (n < length && text[n] != u'\0') ++n;
  return std::u16string(text, n);
}

std::u16string Win32AppInfo::ProductName() {
  return VersionString(ModuleFileName(), u"ProductName", u"Grinlet 2.0");
}

std::u16string Win32AppInfo::FileDescription() {
  return VersionString(ModuleFileName(), u"FileDescription", u"Grinlet");
}

// The folder comes without a trailing slash: "C:\Apps\a.exe" gives "C:\Apps", and "C:\a.exe" gives
// "C:".
std::u16string Win32AppInfo::Path() {
  std::u16string file = ModuleFileName();
  std::size_t slash = file.find_last_of(u"\\/");
  return slash == std::u16string::npos ? std::u16string() : file.substr(0, slash);
}

// The answer is remembered because a second attempt would find this object's own mutex and report
// an earlier instance. The mutex is never acquired; its existence alone is the signal.
bool Win32AppInfo::PrevInstance() {
  if (checked_) return prevInstance_;
  checked_ = true;
  // One instance per user session; Windows 9x and NT 4 know no "Local\" prefix.
  std::u16string local = u"Local\\" + instanceMutex_;
  mutex_ = ::CreateMutexW(nullptr, FALSE, Wide(local));
  if (!mutex_) mutex_ = ::CreateMutexW(nullptr, FALSE, Wide(instanceMutex_));
  // CreateMutexW also succeeds when the name exists, and only the last error tells the cases
  // apart, so it must be read before another call changes it.
  prevInstance_ = mutex_ && ::GetLastError() == ERROR_ALREADY_EXISTS;
  return prevInstance_;
}

int Win32MessageBoxes::MsgBox(const std::u16string& prompt, std::uint32_t style) {
  return ShowMessageBox(prompt, title_, style);
}

}  // namespace platform::win32
