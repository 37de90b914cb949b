#include "platform/win32/Win32PictureLoader.h"

#include <windows.h>

#include <string>

#include "pictures/GifDecoder.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Util.h"

namespace platform::win32 {

namespace {

[[noreturn]] void Fail(std::u16string_view reason) {
  throw Error(std::u16string(reason), u"Grinlet");
}

// The whole file: one open and a read or two, where the imaging component spends far
// more on each file under Wine.
std::string ReadFileBytes(const std::u16string& path, unsigned long limit) {
  HANDLE opened = ::CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    Fail(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? u"the file is missing"
                                                                        : u"the file cannot be opened");
  }
  const UniqueKernel file(opened);
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) Fail(u"the file cannot be read");
  if (size.QuadPart > static_cast<LONGLONG>(limit)) Fail(u"it is too large");
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    DWORD read = 0;
    if (!::ReadFile(file.get(), bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &read,
                    nullptr))
      Fail(u"the file cannot be read");
    if (read == 0) break;
    got += read;
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace

platform::Picture Win32PictureLoader::LoadPicture(const std::u16string& path, int side,
                                                   double scale) {
  const std::string bytes = ReadFileBytes(path, kMaxFileBytes);
  platform::Picture picture;
  const pictures::GifProblem problem = pictures::LoadGif(bytes, side, scale, picture);
  if (problem == pictures::GifProblem::kNone) return picture;
  // Another format under a .gif name: the system's codecs may know it.
  if (problem == pictures::GifProblem::kNotAGif) return wic_.LoadPicture(path, side, scale);
  Fail(pictures::Describe(problem));
}

}  // namespace platform::win32
