#include "palette/modMain.h"

#include <algorithm>
#include <memory>

#include "palette/TextLines.h"

namespace palette {

using platform::Handle;

std::u16string EscapeKeys(const std::u16string& text) {
  if (text.size() > 32767) throw platform::OverflowError();
  std::u16string out;
  out.reserve(text.size() * 3);
  for (char16_t c : text) {
    out += u'{';
    out += c;
    out += u'}';
  }
  return out;
}

bool IsSmileyPicture(const std::u16string& name) {
  return name.size() >= 4 &&
         platform::EqualsIgnoringAsciiCase(std::u16string_view(name).substr(name.size() - 4), u".gif");
}

// The letters of the Latin, Greek and Cyrillic blocks that smiley names plausibly use;
// the rest keep their code unit.
static char16_t UpperUnit(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c < 0x80) return c;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 32);
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
      c != 0x17F) {
    // Latin Extended-A pairs upper and lower case as even/odd, shifted at 0x139..0x148
    // and 0x179..0x17E.
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddUpper ? (c % 2 == 0) : (c % 2 == 1)) return static_cast<char16_t>(c - 1);
    return c;
  }
  if (c == 0xB5) return 0x39C;  // micro sign
  if (c == 0x3C2) return 0x3A3;  // final sigma
  if (c >= 0x3B1 && c <= 0x3CB) return static_cast<char16_t>(c - 32);
  if (c == 0x3AC) return 0x386;
  if (c >= 0x3AD && c <= 0x3AF) return static_cast<char16_t>(c - 37);
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return static_cast<char16_t>(c - 63);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
  return c;
}

std::u16string UpperForOrdering(const std::u16string& text) {
  std::u16string out = text;
  for (char16_t& c : out) c = UpperUnit(c);
  return out;
}

void modMain::InitMain(Handle hwnd) {
  gFileSystem = &rt_.files;
  gTargetInfo.cbSize = 48;
  SetWindowOpacity(hwnd, 255);
}

void modMain::SetWindowOpacity(Handle hwnd, std::int16_t alpha) {
  try {
    const std::int32_t style = rt_.user32.GetWindowLongA(hwnd, platform::kGwlExStyle);
    rt_.user32.SetWindowLongA(hwnd, platform::kGwlExStyle, style | platform::kWsExLayered);
    if (alpha < 0 || alpha > 255) throw platform::OverflowError();
    rt_.user32.SetLayeredWindowAttributes(hwnd, 0, static_cast<std::uint8_t>(alpha),
                                          platform::kLwaAlpha);
  } catch (const platform::Error& e) {
    rt_.boxes.MsgBox(e.Description() + u" Source : " + e.Source(), platform::mb::Ok);
  } catch (const std::exception& e) {
    rt_.boxes.MsgBox(platform::FromUtf8(e.what()) + u" Source : " + rt_.app.Title(),
                     platform::mb::Ok);
  } catch (...) {
    rt_.boxes.MsgBox(u"Error Source : " + rt_.app.Title(), platform::mb::Ok);
  }
}

void modMain::SetAlwaysOnTop(Handle hwnd, bool bTop) {
  constexpr std::uint32_t flags = platform::kSwpNoSize | platform::kSwpNoMove;
  if (bTop) {
    rt_.user32.SetWindowPos(hwnd, platform::kHwndTopmost, 0, 0, 0, 0, flags);
  } else {
    // To the bottom, which takes it out of the topmost band, then in front of the
    // ordinary windows. Neither call may activate: an activated window is put back into
    // the band it was in. (HWND_NOTOPMOST is no way out under Wine while a window of the
    // same owner, the toolbar's tooltip once shown, is topmost.)
    constexpr std::uint32_t quiet = flags | platform::kSwpNoActivate;
    rt_.user32.SetWindowPos(hwnd, platform::kHwndBottom, 0, 0, 0, 0, quiet);
    rt_.user32.SetWindowPos(hwnd, platform::kHwndTop, 0, 0, 0, 0, quiet);
  }
}

namespace {

std::u16string Number(long long n) { return platform::FromUtf8(std::to_string(n)); }

// Collects what is wrong with the smiley set, for one message at the end.
class Problems {
 public:
  void Add(std::u16string text) {
    if (lines_.size() < kMaxLines) lines_.push_back(std::move(text));
    ++count_;
  }
  bool Empty() const { return count_ == 0; }
  std::u16string Text() const {
    std::u16string out = u"The smiley set could not be loaded completely:\n";
    for (const auto& line : lines_) out += u"\n" + line;
    if (count_ > lines_.size()) out += u"\n... and " + Number(count_ - lines_.size()) + u" more.";
    return out;
  }

 private:
  static constexpr size_t kMaxLines = 10;
  std::vector<std::u16string> lines_;
  size_t count_ = 0;
};

}  // namespace

namespace {

// The smiley pictures in the folder, in the order their records are written for: name
// order, as NTFS lists them. Other file systems list in other orders, so sort.
std::vector<std::u16string> SmileyPictures(platform::FileSystem& files,
                                           const std::u16string& folder, Problems& problems) {
  std::vector<std::pair<std::u16string, std::u16string>> sorted;  // (order key, name)
  for (auto& name : files.ListFiles(folder))
    if (IsSmileyPicture(name)) sorted.emplace_back(UpperForOrdering(name), std::move(name));
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::u16string> names;
  for (auto& entry : sorted) names.push_back(std::move(entry.second));
  if (names.size() > 32767) {
    problems.Add(u"The folder " + folder + u" holds " + Number(names.size()) +
                 u" pictures; only the first 32767 are used.");
    names.resize(32767);
  }
  return names;
}

// One smiley per complete record, for every picture but the last, each button made as
// its record is read.
void MakeSmileyButtons(platform::PaletteView& view, TextLines& lines,
                       const std::vector<std::u16string>& names, platform::EventLoop& loop,
                       SmileySet& smileys, Problems& problems) {
  const auto records = static_cast<std::int16_t>(names.empty() ? 0 : names.size() - 1);
  for (std::int16_t k = 1; k <= records; ++k) {
    std::u16string code, description, separator;
    if (!lines.ReadLine(code) || !lines.ReadLine(description)) {
      // A button without its record would type nothing sensible: make none.
      problems.Add(u"Configuration.ini has records for only " + Number(k - 1) + u" of " +
                   Number(records) + u" pictures.");
      return;
    }
    // The empty third line may be missing at the very end of the file.
    lines.ReadLine(separator);
    Smiley smiley{u"", description, k};
    try {
      smiley.keys = EscapeKeys(code);
    } catch (const platform::Error&) {
      // Better a button that types nothing than one that types a cut code.
      problems.Add(u"The code of picture " + names[k - 1] + u" in Configuration.ini is " +
                   Number(code.size()) + u" characters long; at most 32767 can be typed.");
    }
    view.AddButtons({{smiley.tip, smiley.picture}});
    smileys.push_back(std::move(smiley));
    loop.DoEvents();
  }
}

}  // namespace

SmileySet modMain::LoadSmileys(platform::PaletteView& view) {
  Problems problems;
  const std::u16string folder = rt_.app.Path() + u"\\Smileys\\";
  const bool haveFolder = gFileSystem->FolderExists(folder);
  std::vector<std::u16string> names;
  if (haveFolder)
    names = SmileyPictures(*gFileSystem, folder, problems);
  else
    problems.Add(u"The folder " + folder + u" is missing.");

  const int side = view.PictureSide();
  std::vector<platform::Picture> pictures;
  pictures.reserve(names.size());
  for (const auto& name : names) {
    platform::Picture picture;
    try {
      picture = rt_.pictures.LoadPicture(folder + name, side);
    } catch (const platform::Error& e) {
      // The slot stays, blank, so that every later picture keeps its record.
      problems.Add(e.Description());
    }
    pictures.push_back(std::move(picture));
  }
  view.AddPictures(pictures);
  pictures.clear();
  const auto n = static_cast<std::int16_t>(names.size());

  SmileySet smileys;
  const std::u16string iniPath = folder + u"Configuration.ini";
  std::unique_ptr<TextLines> lines;
  if (auto stream = gFileSystem->OpenRead(iniPath))
    lines = std::make_unique<TextLines>(std::move(stream), rt_.ansi);
  else if (haveFolder)
    problems.Add(u"The file " + iniPath + u" is missing.");
  if (lines) MakeSmileyButtons(view, *lines, names, rt_.loop, smileys, problems);

  smileys.push_back(Smiley{CreditLine, CreditLine, n});
  view.AddButtons({{CreditLine, n}});
  lines.reset();  // closes Configuration.ini

  if (!problems.Empty()) rt_.boxes.MsgBox(problems.Text(), platform::mb::IconExclamation);
  return smileys;
}

bool modMain::IsOwnWindow(Handle hwnd) {
  std::uint32_t process = 0;
  return rt_.user32.GetWindowThreadProcessId(hwnd, process) != 0 &&
         process == rt_.user32.GetCurrentProcessId();
}

void modMain::TrackTargetWindow(Handle hwndPalette) {
  platform::GuiThreadInfo info{};
  info.cbSize = 48;
  try {
    rt_.user32.GetGUIThreadInfo(0, info);
  } catch (...) {
    // A missing or failing query leaves the zero record, which replaces the target.
  }
  // Not the palette, nor any other window of ours (the tray menu's, a box's): none of
  // them is where a smiley should go, and none is there any more when the user clicks.
  if (info.hwndActive == hwndPalette || IsOwnWindow(info.hwndActive)) return;
  gTargetInfo = info;
}

void modMain::SendSmiley(const std::u16string& keys) {
  if (sending_) {
    queued_.push_back(keys);
    return;
  }
  sending_ = true;
  const Handle target = gTargetInfo.hwndActive;
  // A window closed since the last tick: the keys would go to whatever is in front now.
  bool gone = target != 0 && !rt_.user32.IsWindow(target);
  if (!gone) {
    // A minimized window can be active but has no keyboard focus: the keys would vanish.
    if (target != 0 && rt_.user32.IsIconic(target))
      rt_.user32.ShowWindow(target, platform::kSwRestore);
    rt_.user32.SetWindowPos(target, platform::kHwndTop, 0, 0, 0, 0,
                            platform::kSwpNoMove | platform::kSwpNoSize);
    rt_.loop.DoEvents();
    // Activation of another program's window is asynchronous: keys sent before it is the
    // foreground window are lost. Wait for it, briefly, then type anyway.
    if (target != 0) {
      const std::uint64_t start = rt_.loop.NowMs();
      for (;;) {
        gone = !rt_.user32.IsWindow(target);
        if (gone || rt_.user32.GetForegroundWindow() == target ||
            rt_.loop.NowMs() - start >= kForegroundWaitMs)
          break;
        rt_.loop.Sleep(1);
        rt_.loop.DoEvents();
      }
    }
  }
  if (gone) {
    rt_.user32.MessageBeep(platform::mb::Ok);
  } else {
    Type(keys);
    for (size_t i = 0; i < queued_.size(); ++i) Type(queued_[i]);
  }
  queued_.clear();
  sending_ = false;
}

void modMain::Type(const std::u16string& keys) {
  rt_.keyboard.SendKeys(keys);
  if (keys == CreditLine) rt_.keyboard.SendKeys(u"{enter}");
}

}  // namespace palette
