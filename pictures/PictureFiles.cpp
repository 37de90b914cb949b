#include "pictures/PictureFiles.h"

#include <string>

#include "pictures/Fit.h"
#include "pictures/GifDecoder.h"
#include "platform/Types.h"

namespace pictures {

namespace {

[[noreturn]] void Fail(std::u16string_view reason) {
  throw platform::Error(std::u16string(reason), platform::kProgramName);
}

// The whole file: one open and a read or two, where the system's codecs spend far more
// on each file under Wine.
std::string ReadFileBytes(platform::FileSystem& files, const std::u16string& path,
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

// The system's picture, fitted as our own decoder's are. One scaled down by the system
// is already at its fitted size.
platform::Picture LoadWithSystem(SystemDecoder& system, const std::u16string& path, int side,
                                 double scale) {
  bool scaled = false;
  const Image image = system.Decode(path, [&](int width, int height) {
    const Size fit = FitSize(width, height, side, scale);
    scaled = fit.width < width || fit.height < height;
    return fit;
  });
  return Fit(image, side, scaled ? 1.0 : scale);
}

}  // namespace

platform::Picture PictureFiles::LoadPicture(const std::u16string& path, int side, double scale) {
  const std::string bytes = ReadFileBytes(files_, path, kMaxFileBytes);
  platform::Picture picture;
  const GifProblem problem = LoadGif(bytes, side, scale, picture);
  if (problem == GifProblem::kNone) return picture;
  if (problem == GifProblem::kNotAGif) return LoadWithSystem(system_, path, side, scale);
  Fail(Describe(problem));
}

}  // namespace pictures
