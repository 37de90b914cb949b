#include "win32/Win32FileSystem.h"

#include <windows.h>

#include <algorithm>

#include "win32/Handles.h"
#include "win32/Win32Util.h"

namespace win32 {

namespace {

class FileByteStream : public platform::ByteStream {
 public:
  explicit FileByteStream(UniqueKernel file) : file_(std::move(file)) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD got = 0;
    if (want == 0 || !::ReadFile(file_.get(), buffer, want, &got, nullptr)) return 0;
    return got;
  }

 private:
  UniqueKernel file_;
};

}  // namespace

bool Win32FileSystem::FolderExists(const std::u16string& path) {
  DWORD attributes = ::GetFileAttributesW(Wide(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::u16string> Win32FileSystem::ListFiles(const std::u16string& folder) {
  std::u16string pattern = folder;
  if (!pattern.empty() && pattern.back() != u'\\' && pattern.back() != u'/') pattern += u'\\';
  pattern += u'*';
  std::vector<std::u16string> names;
  WIN32_FIND_DATAW found;
  const UniqueFind find(::FindFirstFileW(Wide(pattern), &found));
  if (!find) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      names.emplace_back(reinterpret_cast<const char16_t*>(found.cFileName));
    }
  } while (::FindNextFileW(find.get(), &found));
  return names;
}

std::u16string Win32FileSystem::UpperCase(const std::u16string& name) {
  if (name.empty()) return name;
  // The invariant locale, not the user's: a Turkish user's dotted I would reorder names
  // that the file system orders alike.
  const int length = static_cast<int>(name.size());
  std::u16string out(name.size(), u'\0');
  const int done = ::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, Wide(name), length,
                                  reinterpret_cast<wchar_t*>(out.data()), length);
  return done == length ? out : name;
}

std::unique_ptr<platform::ByteStream> Win32FileSystem::OpenRead(const std::u16string& path,
                                                                std::u16string& why) {
  UniqueKernel file(::CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file) return std::make_unique<FileByteStream>(std::move(file));
  const DWORD error = ::GetLastError();
  const DWORD attributes = ::GetFileAttributesW(Wide(path));
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    why = u"is a folder, not a file";
  } else if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    why = u"is missing";
  } else if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
    why = u"is in use by another program";
  } else if (error == ERROR_ACCESS_DENIED) {
    why = u"cannot be opened: access is denied";
  } else {
    why = u"cannot be opened (error " + platform::FromUtf8(std::to_string(error)) + u")";
  }
  return nullptr;
}

}  // namespace win32
