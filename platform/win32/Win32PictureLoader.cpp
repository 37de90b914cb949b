#include "platform/win32/Win32PictureLoader.h"

#include <string>

#include "pictures/GifDecoder.h"

namespace platform::win32 {

namespace {

[[noreturn]] void Fail(std::u16string_view reason) {
  throw Error(std::u16string(reason), u"Grinlet");
}

// The whole file: one open and a read or two, where the imaging component spends far
// more on each file under Wine.
std::string ReadFileBytes(Win32FileSystem& files, const std::u16string& path,
                          std::size_t limit) {
  std::u16string why;
  const auto stream = files.OpenRead(path, why);
  if (!stream) Fail(u"the file " + why);
  std::string bytes;
  char chunk[64 * 1024];
  while (const std::size_t got = stream->Read(chunk, sizeof chunk)) {
    if (bytes.size() + got > limit) Fail(u"it is too large");
    bytes.append(chunk, got);
  }
  return bytes;
}

}  // namespace

platform::Picture Win32PictureLoader::LoadPicture(const std::u16string& path, int side,
                                                   double scale) {
  const std::string bytes = ReadFileBytes(files_, path, kMaxFileBytes);
  platform::Picture picture;
  const pictures::GifProblem problem = pictures::LoadGif(bytes, side, scale, picture);
  if (problem == pictures::GifProblem::kNone) return picture;
  // Another format under a .gif name: the system's codecs may know it.
  if (problem == pictures::GifProblem::kNotAGif) return wic_.LoadPicture(path, side, scale);
  Fail(pictures::Describe(problem));
}

}  // namespace platform::win32
