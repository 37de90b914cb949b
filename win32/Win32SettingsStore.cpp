#include "win32/Win32SettingsStore.h"

#include <windows.h>

#include <vector>

#include "win32/Handles.h"
#include "win32/Win32Util.h"

namespace win32 {

namespace {

std::u16string SettingsKey(const std::u16string& app, const std::u16string& section) {
  return u"Software\\" + app + u"\\" + section;
}

}  // namespace

std::u16string Win32SettingsStore::GetSetting(const std::u16string& app,
                                              const std::u16string& section,
                                              const std::u16string& key,
                                              const std::u16string& defaultValue) {
  UniqueKey hkey;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, Wide(SettingsKey(app, section)), 0, KEY_QUERY_VALUE,
                      hkey.put()) != ERROR_SUCCESS)
    return defaultValue;
  DWORD type = 0;
  DWORD size = 0;
  if (::RegQueryValueExW(hkey.get(), Wide(key), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return defaultValue;
  // Room for a terminator the writer may have left out.
  std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
  DWORD got = size;
  if (::RegQueryValueExW(hkey.get(), Wide(key), nullptr, &type,
                         reinterpret_cast<BYTE*>(buffer.data()), &got) != ERROR_SUCCESS ||
      type != REG_SZ)
    return defaultValue;
  // The text ends at its first terminator, as every reader of the registry shows it.
  std::size_t length = 0;
  while (length < got / sizeof(wchar_t) && buffer[length] != L'\0') ++length;
  return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), length);
}

bool Win32SettingsStore::SaveSetting(const std::u16string& app, const std::u16string& section,
                                     const std::u16string& key, const std::u16string& value) {
  UniqueKey hkey;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, Wide(SettingsKey(app, section)), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, hkey.put(),
                        nullptr) != ERROR_SUCCESS)
    return false;
  return ::RegSetValueExW(hkey.get(), Wide(key), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

std::u16string Win32SettingsStore::Location(const std::u16string& app,
                                            const std::u16string& section) {
  return u"HKEY_CURRENT_USER\\" + SettingsKey(app, section);
}

}  // namespace win32
