#include "win32/Win32AppInfo.h"

#include <vector>

#include "win32/Win32Util.h"

namespace win32 {

namespace {

std::u16string ModuleFileName() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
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

Win32AppInfo::Win32AppInfo(std::u16string instanceMutex)
    : instanceMutex_(std::move(instanceMutex)) {}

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
    const unsigned value = (static_cast<unsigned>(pair[0]) << 16) | pair[1];
    for (int i = 0; i < 8; ++i) table[i] = L"0123456789abcdef"[(value >> (28 - 4 * i)) & 0xF];
  }
  std::wstring query = std::wstring(L"\\StringFileInfo\\") + table + L"\\" + Wide(name);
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
  return VersionString(ModuleFileName(), u"FileDescription", platform::kProgramName);
}

std::u16string Win32AppInfo::Path() {
  std::u16string file = ModuleFileName();
  std::size_t slash = file.find_last_of(u"\\/");
  return slash == std::u16string::npos ? std::u16string() : file.substr(0, slash);
}

bool Win32AppInfo::PrevInstance() {
  if (checked_) return prevInstance_;
  checked_ = true;
  // One instance per user session; Windows 9x and NT 4 know no "Local\" prefix.
  const std::u16string local = u"Local\\" + instanceMutex_;
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, Wide(local));
  DWORD error = ::GetLastError();
  if (!mutex && error != ERROR_ACCESS_DENIED) {
    mutex = ::CreateMutexW(nullptr, FALSE, Wide(instanceMutex_));
    error = ::GetLastError();
  }
  mutex_.reset(mutex);
  // A name that cannot be had is taken: by an instance under other rights (access
  // denied), or by something else of that name. Starting then would make two palettes.
  prevInstance_ = !mutex || error == ERROR_ALREADY_EXISTS;
  return prevInstance_;
}

}  // namespace win32
