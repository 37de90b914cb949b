// Decoding and fitting one picture of the shipped set (22 x 22), from its bytes in memory:
// what the loader pays per picture besides reading the file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pictures/Fit.h"
#include "pictures/GifDecoder.h"
#include "platform/Geometry.h"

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

}  // namespace

BENCHMARK_MAIN();
