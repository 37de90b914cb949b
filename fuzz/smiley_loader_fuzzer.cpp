// The whole smiley set loader against the recording fakes: any folder listing, any
// Configuration.ini. It must never crash, must keep every button's picture and record
// aligned (button k shows picture k and types only its own code), end with the credit
// button, and say what is wrong in at most one box.
//
// Input: a listing and a file, split at the first 0x00 byte. The listing is names
// separated by '/', each a ".gif" when it ends so in any case; a name starting with '!'
// is a picture that cannot be read. Byte 0 of the file part, bit 0: no Configuration.ini.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "palette/PictureCache.h"
#include "palette/modMain.h"
#include "tests/support/PaletteFixture.h"

namespace {

// Every code is typed as a row of braced characters, or not at all.
bool Escaped(const std::u16string& keys) {
  if (keys.size() % 3 != 0) return false;
  for (std::size_t i = 0; i < keys.size(); i += 3)
    if (keys[i] != u'{' || keys[i + 2] != u'}') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string listing = input.substr(0, split);
  std::string ini = split == std::string::npos ? std::string() : input.substr(split + 1);
  const bool noIni = !ini.empty() && (ini[0] & 1);

  fakes::PaletteFixture fx;
  std::vector<std::string> names;
  for (std::size_t start = 0; start <= listing.size();) {
    std::size_t end = listing.find('/', start);
    if (end == std::string::npos) end = listing.size();
    std::string name = listing.substr(start, end - start);
    if (!name.empty() && name[0] == '!') {
      name.erase(0, 1);
      fx.pictures.broken.insert(std::string(fakes::PaletteFixture::kFolder) + name);
    }
    if (!name.empty()) names.push_back(name);
    start = end + 1;
  }
  fx.SmileySet(names, ini);
  if (noIni) fx.files.files.erase(fakes::PaletteFixture::kIni);

  palette::modMain mod(fx.rt);
  mod.InitMain(1);
  fakes::IgnoredEvents events;
  fakes::FakePaletteView view(events, fx.loop, fx.log);
  palette::PictureCache cache(fx.pictures);
  const palette::SmileySet set = mod.LoadSmileys(view, cache);
  mod.LoadRest(cache, [] { return false; });

  FUZZ_CHECK(!set.empty());
  FUZZ_CHECK(set.back().keys == palette::CreditLine);
  FUZZ_CHECK(set.back().picture == static_cast<std::int16_t>(cache.Count()));
  for (std::size_t k = 0; k + 1 < set.size(); ++k) {
    FUZZ_CHECK(set[k].picture == static_cast<std::int16_t>(k + 1));
    FUZZ_CHECK(Escaped(set[k].keys));
  }
  // The buttons shown are the set's first ones, as the set says.
  FUZZ_CHECK(view.buttons.size() <= set.size());
  for (std::size_t k = 0; k < view.buttons.size(); ++k) {
    FUZZ_CHECK(view.buttons[k].image == set[k].picture);
    FUZZ_CHECK(view.buttons[k].tip == set[k].tip);
  }
  // Only complete records make buttons: never more than the pictures before the last.
  FUZZ_CHECK(set.size() <= std::max<std::size_t>(cache.Count(), 1));
  FUZZ_CHECK(fx.boxes.shown.size() <= 1);
  FUZZ_CHECK(fx.files.opened == fx.files.closed);
  return 0;
}
