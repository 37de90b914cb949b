// How the smiley set loader scales with the number of pictures (fakes, no disk).
#include <benchmark/benchmark.h>

#include "tests/support/PaletteFixture.h"
#include "palette/modMain.h"

static void BM_LoadSmileys(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  fakes::PaletteFixture fx;
  std::vector<std::string> names;
  std::string ini;
  for (int i = 0; i < n; ++i) {
    // For n = 32 this runs from s100032.gif down to s100001.gif; the fixed width makes name order
    // and number order agree.
    names.push_back("s" + std::to_string(100000 + n - i) + ".gif");  // listed in reverse
    ini += ":-" + std::to_string(i) + "\r\nsmiley number " + std::to_string(i) + "\r\n\r\n";
  }
  fx.SmileySet(names, ini);
  fx.files.chunk = 4096;
  palette::modMain mod(fx.rt);
  mod.InitMain(1);
  fakes::IgnoredEvents events;
  for (auto _ : state) {
    // View and cache are new in each pass, so no pass finds pictures cached by the one before.
    fakes::FakePaletteView view(events, fx.loop, fx.log);
    palette::PictureCache pictures(fx.pictures);
    auto set = mod.LoadSmileys(view, pictures);
    mod.LoadRest(pictures, [] { return false; });
    benchmark::DoNotOptimize(set.data());
    // The log belongs to the fixture and would otherwise grow with every iteration.
    fx.log.calls.clear();
  }
  state.SetComplexityN(n);
}
// Runs at 32, 64, 512, 4096 and 32767.
BENCHMARK(BM_LoadSmileys)->RangeMultiplier(8)->Range(32, 32767)->Complexity();

BENCHMARK_MAIN();
