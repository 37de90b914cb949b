// The palette's fakes, wired into a Runtime, with a smiley folder to fill.
#pragma once
#include <string>
#include <vector>

#include "palette/Runtime.h"
#include "tests/support/FakeAnsiCodec.h"
#include "tests/support/FakePaletteView.h"
#include "tests/support/FakeServices.h"
#include "tests/support/FakeTrayForm.h"

namespace fakes {

struct PaletteFixture {
  PaletteFixture() {
    user32.ownWindows.insert(FakePaletteView::kHwnd);
    keyboard.inFront = [this] { return user32.foreground; };
    user32.wait = [this](std::uint32_t ms) { loop.Sleep(ms); };
  }
  PaletteFixture(const PaletteFixture&) = delete;
  PaletteFixture& operator=(const PaletteFixture&) = delete;
  // `count` sends, each made while `window` was in front.
  static std::vector<platform::Handle> InFront(platform::Handle window, std::size_t count) {
    return std::vector<platform::Handle>(count, window);
  }

  CallLog log;
  FakeUser32 user32{log};
  FakeSettings settings{log};
  FakeAppInfo app;
  FakeBoxes boxes{log};
  FakeFileSystem files;
  FakeAnsiCodec ansi;
  FakePictureLoader pictures{log};
  FakeEventLoop loop{log};
  FakeKeyboard keyboard{log};
  FakeViewFactory windows{loop, log};
  FakeTrayFactory trays{log};
  palette::Runtime rt{user32, settings, app,      boxes,   files, ansi,
                      pictures, loop,   keyboard, windows, trays};

  static constexpr const char* kFolder = "C:\\Apps\\Grinlet\\Smileys\\";
  static constexpr const char* kIni = "C:\\Apps\\Grinlet\\Smileys\\Configuration.ini";
  // A smiley folder with the given files and Configuration.ini content.
  void SmileySet(std::vector<std::string> names, std::string ini) {
    names.push_back("Configuration.ini");
    files.folders[kFolder] = names;
    files.files[kIni] = std::move(ini);
  }
};

}  // namespace fakes
