// The whole smiley set loader against the recording fakes: any folder listing, any
// Configuration.ini. It must never crash, must keep every button's picture and record
// aligned (button k shows picture k and types only its own code), end with the credit
// button, say what is wrong in at most one box, and show the set's first buttons when
// the palette starts.
//
// Input: a listing and a file, split at the first 0x00 byte. The listing is names
// separated by '/', each a ".gif" when it ends so in any case; a name starting with '!'
// is a picture that cannot be read. Byte 0 of the file part, bit 0: no Configuration.ini.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "palette/PictureCache.h"
#include "palette/frmMain.h"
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

// The fixture's loader, each picture filled with a number of its file instead: what the
// toolbar holds tells which file each button shows.
class TaggedLoader : public platform::PictureLoader {
 public:
  explicit TaggedLoader(platform::PictureLoader& inner) : inner_(inner) {}
  platform::Picture LoadPicture(const std::u16string& path, int side, double scale) override {
    platform::Picture picture = inner_.LoadPicture(path, side, scale);
    const auto tag = tags.emplace(path, static_cast<std::uint32_t>(tags.size() + 1)).first->second;
    std::fill(picture.pixels.begin(), picture.pixels.end(), tag);
    return picture;
  }
  std::map<std::u16string, std::uint32_t> tags;

 private:
  platform::PictureLoader& inner_;
};

// Palettes with room for one row: a dozen pictures already go past the first screen.
class OneRowViews : public palette::PaletteViewFactory {
 public:
  OneRowViews(fakes::FakeEventLoop& loop, fakes::CallLog& log) : loop_(loop), log_(log) {}
  std::unique_ptr<palette::PaletteView> Create(palette::PaletteEvents& events) override {
    auto view = std::make_unique<fakes::FakePaletteView>(events, loop_, log_);
    view->visibleRows = 1;
    last = view.get();
    return view;
  }
  fakes::FakePaletteView* last = nullptr;

 private:
  fakes::FakeEventLoop& loop_;
  fakes::CallLog& log_;
};

// The folder the input describes, in a fixture.
void Fill(fakes::PaletteFixture& fx, const std::string& listing, const std::string& ini,
          bool noIni) {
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string listing = input.substr(0, split);
  std::string ini = split == std::string::npos ? std::string() : input.substr(split + 1);
  const bool noIni = !ini.empty() && (ini[0] & 1);

  fakes::PaletteFixture fx;
  Fill(fx, listing, ini, noIni);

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
  // Only complete records make buttons: never more than the pictures before the last.
  FUZZ_CHECK(set.size() <= std::max<std::size_t>(cache.Count(), 1));
  FUZZ_CHECK(fx.boxes.shown.size() <= 1);
  FUZZ_CHECK(fx.files.opened == fx.files.closed);

  // The palette starting on the same folder shows the set's first buttons, as the set
  // says: each its own tip and the picture of its own file, or none when it has none or
  // its file is broken.
  fakes::PaletteFixture started;
  Fill(started, listing, ini, noIni);
  TaggedLoader tagged(started.pictures);
  OneRowViews views(started.loop, started.log);
  palette::Runtime rt{started.user32, started.settings, started.app,      started.boxes,
                      started.files,  started.ansi,     tagged,           started.loop,
                      started.keyboard, views,          started.trays};
  palette::frmMain form(rt);
  FUZZ_CHECK(form.Form_Initialize());
  const fakes::FakePaletteView& shown = *views.last;
  FUZZ_CHECK(form.smileys().size() == set.size());
  const std::size_t room = static_cast<std::size_t>(shown.visibleRows * palette::kButtonsPerRow);
  FUZZ_CHECK(shown.buttons.size() == std::min(set.size(), room));
  std::size_t images = 0;
  for (std::size_t k = 0; k < shown.buttons.size(); ++k) {
    FUZZ_CHECK(shown.buttons[k].tip == set[k].tip);
    // Picture 0: an empty folder's credit button, which has none.
    const std::u16string path =
        set[k].picture < 1 ? std::u16string()
                           : platform::FromUtf8(fakes::PaletteFixture::kFolder) +
                                 cache.Name(set[k].picture);
    if (path.empty() || started.pictures.broken.count(fakes::U8(path))) {
      FUZZ_CHECK(shown.buttons[k].image == 0);
      continue;
    }
    FUZZ_CHECK(shown.buttons[k].image == static_cast<std::int16_t>(++images));
    FUZZ_CHECK(shown.pictures.at(images - 1) == tagged.tags.at(path));
  }
  FUZZ_CHECK(shown.pictures.size() == images);
  return 0;
}
