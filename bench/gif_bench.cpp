// Decoding and fitting one picture of the shipped set (22 x 22), from its bytes in memory:
// what the loader pays per picture besides reading the file; and an animated face, whose
// frames are composed to find the picture, beside its first frame alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pictures/Fit.h"
#include "pictures/GifDecoder.h"
#include "platform/Geometry.h"
#include "tests/unit/GifFiles.h"

namespace {

std::string Smiley() {
  std::ifstream in(std::filesystem::path(GRINLET_SOURCE_DIR) / "resources/Smileys/01_smile.gif",
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_DecodeGif(benchmark::State& state) {
  const std::string file = Smiley();
  for (auto _ : state) {
    pictures::Image image;
    if (pictures::DecodeGif(file, image) != pictures::GifProblem::kNone)
      state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(image.pixels.data());
  }
}
BENCHMARK(BM_DecodeGif)->Unit(benchmark::kMicrosecond);

// Decoded and fitted in one pass, as the loader does, at a screen's resolution.
void BM_LoadGif(benchmark::State& state) {
  const std::string file = Smiley();
  const int dpi = static_cast<int>(state.range(0));
  for (auto _ : state) {
    platform::Picture picture;
    if (pictures::LoadGif(file, platform::PictureSide(dpi), dpi / 96.0, picture) !=
        pictures::GifProblem::kNone)
      state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}
BENCHMARK(BM_LoadGif)->Arg(96)->Arg(120)->Arg(144)->Arg(192)->Unit(benchmark::kMicrosecond);

// A face of 22 x 22 (a disc, eyes, a mouth) animated on a screen of side x side with the
// face at (1, 1): frame 0 its top 10 rows, frame 1 the rest, then 14 frames of a mouth put
// back after each and a sparkle in the corner cleared after each, as bench/make_sets.py
// draws its animated sets. On 24 x 24 the face covers less than half the screen, so all
// 16 frames are read and the first two again; on 22 x 22 frame 1 settles it.
std::string Animation(int side, bool firstOnly) {
  std::vector<std::uint8_t> face(22 * 22, 0);
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 22; ++x) {
      const double d = (x - 10.5) * (x - 10.5) + (y - 10.5) * (y - 10.5);
      face[y * 22 + x] = d <= 8.5 * 8.5 ? 1 : d <= 9.5 * 9.5 ? 2 : 0;
    }
  for (int x : {7, 8, 14, 15}) face[7 * 22 + x] = 3;
  for (int x = 7; x < 15; ++x) face[15 * 22 + x] = 3;
  auto part = [&](int top, int height, int disposal) {
    gifs::Frame f;
    f.left = 1;
    f.top = 1 + top;
    f.width = 22;
    f.height = height;
    f.indices.assign(face.begin() + top * 22, face.begin() + (top + height) * 22);
    return gifs::Control(0, disposal) + gifs::Image(f);
  };
  std::string out = gifs::Header(side, side, {0xECECEC, 0xF0C020, 0x905010, 0x141414, 0xFAFAFA,
                                              0xE02020});
  out += part(0, 10, 1);
  if (!firstOnly) {
    out += part(10, 12, 1);
    for (int k = 2; k < 16; ++k) {
      gifs::Frame f;
      if (k % 2) {
        f.left = side - 3;
        f.width = f.height = 3;
        f.indices = {0, 4, 0, 4, 5, 4, 0, 4, 0};
      } else {
        f.left = 7;
        f.top = 14;
        f.width = 10;
        f.height = 4;
        for (int y = 0; y < 4; ++y)
          for (int x = 0; x < 10; ++x)
            f.indices.push_back(y == k / 2 % 3 + 1 && x > 0 && x < 9 ? 3 : 1);
      }
      out += gifs::Control(0, k % 2 ? 2 : 3) + gifs::Image(f);
    }
  }
  return out + gifs::kTrailer;
}

// Arg 0: frame 0 alone; 1: the whole animation, read to its end; 2: the same on a 22 x 22
// screen, where frame 1 already shows the face.
void BM_LoadAnimation(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const std::string file = Animation(kind == 2 ? 22 : 24, kind == 0);
  for (auto _ : state) {
    platform::Picture picture;
    if (pictures::LoadGif(file, 22, 1.0, picture) != pictures::GifProblem::kNone)
      state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}
BENCHMARK(BM_LoadAnimation)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
