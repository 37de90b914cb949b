/*
 * Lists folders, reads files and converts text between UTF-16 and the ANSI code page. Failures are
 * reported through the result, as false, an empty list, a null stream or an empty string, so
 * callers cannot tell an error from an empty folder or text. The casts between char16_t and
 * wchar_t rely on both being 16 bits wide on Windows.
 */
#include "platform/win32/ServicesWin32.h"

#include <windows.h>

#include <algorithm>
#include <climits>

#include "platform/win32/Win32Util.h"

namespace platform::win32 {

namespace {

// Owns the handle and closes it. The handle must be valid, which OpenRead checks before making a
// stream.
class FileByteStream : public platform::ByteStream {
 public:
  explicit FileByteStream(HANDLE file) : file_(file) {}
  ~FileByteStream() override { ::CloseHandle(file_); }
  FileByteStream(const FileByteStream&) = delete;
  FileByteStream& operator=(const FileByteStream&) = delete;

  // May return less than was asked for, as one call reads at most 1 GiB to fit a DWORD. End of
  // file and a read error both give 0.
  std::size_t Read(char* buffer, std::size_t size) override {
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD got = 0;
    if (want == 0 || !::ReadFile(file_, buffer, want, &got, nullptr)) return 0;
    return got;
  }

 private:
  HANDLE file_;
};

}  // namespace

bool Win32FileSystem::FolderExists(const std::u16string& path) {
  DWORD attributes = ::GetFileAttributesW(Wide(path));
  // The failure value has all its bits set, so without the first test a missing path would pass as
  // a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Returns bare names without the folder, in the order the file system gives them. "C:\pics" is
// searched as "C:\pics\*"; an empty folder becomes "*", the current directory.
std::vector<std::u16string> Win32FileSystem::ListFiles(const std::u16string& folder) {
  std::u16string pattern = folder;
  if (!pattern.empty() && pattern.back() != u'\\' && pattern.back() != u'/') pattern += u'\\';
  pattern += u'*';
  std::vector<std::u16string> names;
  WIN32_FIND_DATAW found;
  HANDLE find = ::FindFirstFileW(Wide(pattern), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      names.emplace_back(reinterpret_cast<const char16_t*>(found.cFileName));
    }
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
  return names;
}

std::unique_ptr<platform::ByteStream> Win32FileSystem::OpenRead(const std::u16string& path) {
  // Sharing for writing lets the file open even while another program is writing to it.
  HANDLE file = ::CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<FileByteStream>(file);
}

// The first call measures and the second converts. Because the length is passed explicitly, the
// input needs no terminator, zero bytes inside it are kept, and no terminator is added to the
// result.
std::u16string Win32AnsiCodec::Decode(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int inLength = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
  int length = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), inLength, nullptr, 0);
  if (length <= 0) return {};
  std::u16string text(static_cast<std::size_t>(length), u'\0');
  length = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), inLength,
                                 reinterpret_cast<wchar_t*>(text.data()), length);
  text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return text;
}

std::string Win32AnsiCodec::Encode(std::u16string_view text) {
  if (text.empty()) return {};
  const wchar_t* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int inLength = static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
  // No best fit: a character the code page lacks becomes its default character rather
  // than a look-alike. Windows 9x and NT 4 reject the flag, so they get best fit.
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  // The measuring call also finds out whether the flag is accepted, so the converting call below
  // uses the same flags and its length matches.
  int length = ::WideCharToMultiByte(CP_ACP, flags, wide, inLength, nullptr, 0, nullptr, nullptr);
  if (length <= 0 && ::GetLastError() == ERROR_INVALID_FLAGS) {
    flags = 0;
    length = ::WideCharToMultiByte(CP_ACP, flags, wide, inLength, nullptr, 0, nullptr, nullptr);
  }
  if (length <= 0) return {};
  std::string bytes(static_cast<std::size_t>(length), '\0');
  length = ::WideCharToMultiByte(CP_ACP, flags, wide, inLength, bytes.data(), length, nullptr,
                                 nullptr);
  bytes.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return bytes;
}

}  // namespace platform::win32
