#include "palette/modMain.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "keys/KeyString.h"
#include "palette/LoadProblems.h"
#include "palette/SmileyRows.h"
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

std::u16string UnescapeKeys(const std::u16string& keys) {
  std::u16string out;
  out.reserve(keys.size() / 3);
  for (std::size_t i = 1; i < keys.size(); i += 3) out += keys[i];
  return out;
}

bool IsSmileyPicture(const std::u16string& name) {
  return name.size() >= 4 &&
         platform::EqualsIgnoringAsciiCase(std::u16string_view(name).substr(name.size() - 4), u".gif");
}

void modMain::InitMain(Handle hwnd) {
  gFileSystem = &rt_.files;
  gTargetInfo.cbSize = kGuiThreadInfoSize;
  SetWindowOpacity(hwnd, 255);
}

void modMain::SetWindowOpacity(Handle hwnd, std::int16_t alpha) {
  try {
    const std::int32_t style = rt_.user32.GetWindowLongA(hwnd, kGwlExStyle);
    rt_.user32.SetWindowLongA(hwnd, kGwlExStyle, style | kWsExLayered);
    if (alpha < 0 || alpha > 255) throw platform::OverflowError();
    rt_.user32.SetLayeredWindowAttributes(hwnd, 0, static_cast<std::uint8_t>(alpha),
                                          kLwaAlpha);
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
  constexpr std::uint32_t flags = kSwpNoSize | kSwpNoMove;
  if (bTop) {
    rt_.user32.SetWindowPos(hwnd, kHwndTopmost, 0, 0, 0, 0, flags);
  } else {
    // To the bottom, which takes it out of the topmost band, then in front of the
    // ordinary windows. Neither call may activate: an activated window is put back into
    // the band it was in. (HWND_NOTOPMOST is no way out under Wine while a window of the
    // same owner, the toolbar's tooltip once shown, is topmost.)
    constexpr std::uint32_t quiet = flags | kSwpNoActivate;
    rt_.user32.SetWindowPos(hwnd, kHwndBottom, 0, 0, 0, 0, quiet);
    rt_.user32.SetWindowPos(hwnd, kHwndTop, 0, 0, 0, 0, quiet);
  }
}

namespace {

std::u16string Number(long long n) { return platform::FromUtf8(std::to_string(n)); }

// The smiley pictures in the folder, in the order their records are written for: name
// order, as NTFS lists them. Other file systems list in other orders, so sort.
std::vector<std::u16string> SmileyPictures(platform::FileSystem& files,
                                           const std::u16string& folder, LoadProblems& problems) {
  std::vector<std::pair<std::u16string, std::u16string>> sorted;  // (order key, name)
  for (auto& name : files.ListFiles(folder))
    if (IsSmileyPicture(name)) sorted.emplace_back(files.UpperCase(name), std::move(name));
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::u16string> names;
  for (auto& entry : sorted) names.push_back(std::move(entry.second));
  if (names.size() > 32767) {
    problems.Add(u"The folder holds " + Number(names.size()) +
                 u" pictures; only the first 32767 are used.");
    names.resize(32767);
  }
  return names;
}

}  // namespace

namespace {

constexpr std::size_t kCodeKeep = 32768;
constexpr std::size_t kDescriptionKeep = 1024;

// The pictures of the first screenful, in order: the palette shows them at once. The
// others are read by LoadRest. A broken one keeps its slot, blank, so that every later
// picture keeps its record. Returns how many were read.
int LoadFirstPictures(PaletteView& view, PictureCache& pictures, const std::u16string& folder,
                      const std::vector<std::u16string>& names, LoadProblems& problems) {
  pictures.Reset(folder, names, view.PictureSide(), view.PictureScale());
  const int first = std::min(pictures.Count(), view.VisibleRows() * kButtonsPerRow);
  pictures.Show(1, first);
  for (int k = 1; k <= first; ++k) pictures.Get(k, &problems);
  return first;
}

// Configuration.ini's lines, or nullptr (a problem when the folder is there).
std::unique_ptr<TextLines> OpenConfiguration(Runtime& rt, platform::FileSystem& files,
                                             const std::u16string& folder, bool haveFolder,
                                             LoadProblems& problems) {
  std::u16string why;
  const std::u16string iniPath = folder + u"Configuration.ini";
  if (auto stream = files.OpenRead(iniPath, why))
    return std::make_unique<TextLines>(std::move(stream), rt.ansi, [&files, iniPath] {
      std::u16string ignored;
      return files.OpenRead(iniPath, ignored);
    });
  if (haveFolder) problems.Add(u"Configuration.ini " + why + u".");
  return nullptr;
}

// The smiley of record k from its three lines; false when the file ends before its code
// and description.
bool ReadSmiley(TextLines& lines, std::int16_t k, const std::u16string& pictureName,
                LoadProblems& problems, Smiley& smiley) {
  std::u16string code, description, separator;
  // A code is kept only as far as decides its fate (32,768 units or more types
  // nothing), a description as far as can be shown; the rest streams past.
  const auto codeLine = lines.ReadLine(code, kCodeKeep);
  if (!codeLine || !lines.ReadLine(description, kDescriptionKeep)) return false;
  // The empty third line may be missing at the very end of the file.
  lines.ReadLine(separator, 0);
  smiley = Smiley{u"", description, k};
  try {
    smiley.keys = EscapeKeys(code);
  } catch (const platform::Error&) {
    // Better a button that types nothing than one that types a cut code.
    const auto units = codeLine.units.value_or(code.size());
    problems.Add(u"The code of " + pictureName + u" is " +
                 (codeLine.units ? Number(static_cast<long long>(units)) : u"over 32767") +
                 u" characters long; at most 32767 can be typed.");
  }
  return true;
}

// One smiley per complete record, for every picture but the last.
void ReadSmileys(TextLines* lines, const std::vector<std::u16string>& names,
                 LoadProblems& problems, SmileySet& smileys) {
  const auto records = static_cast<std::int16_t>(names.empty() ? 0 : names.size() - 1);
  for (std::int16_t k = 1; lines && k <= records; ++k) {
    Smiley smiley;
    if (!ReadSmiley(*lines, k, names[k - 1], problems, smiley)) {
      // A button without its record would type nothing sensible: make none.
      problems.RecordShortage(k - 1, records);
      return;
    }
    smileys.push_back(std::move(smiley));
  }
}

}  // namespace

SmileySet modMain::LoadSmileys(PaletteView& view, PictureCache& pictures) {
  const std::u16string folder = rt_.app.Path() + u"\\Smileys\\";
  problems_ = std::make_unique<LoadProblems>(folder);
  LoadProblems& problems = *problems_;
  const bool haveFolder = gFileSystem->FolderExists(folder);
  std::vector<std::u16string> names;
  if (haveFolder)
    names = SmileyPictures(*gFileSystem, folder, problems);
  else
    problems.Add(u"The folder is missing.");

  nextPicture_ = LoadFirstPictures(view, pictures, folder, names, problems) + 1;
  const auto n = static_cast<std::int16_t>(names.size());

  SmileySet smileys;
  std::unique_ptr<TextLines> lines =
      OpenConfiguration(rt_, *gFileSystem, folder, haveFolder, problems);
  ReadSmileys(lines.get(), names, problems, smileys);
  smileys.push_back(Smiley{CreditLine, CreditLine, n});
  lines.reset();  // closes Configuration.ini
  // A set of a screenful is read whole by now: its problems are told at once.
  if (nextPicture_ > pictures.Count()) LoadRest(pictures, [] { return false; });
  return smileys;
}

void modMain::LoadRest(PictureCache& pictures, const std::function<bool()>& stop) {
  if (!problems_) return;
  // About every kSliceMs the events waiting run: the palette answers while a big set reads.
  constexpr std::uint64_t kSliceMs = 15;
  std::uint64_t sliceStart = rt_.loop.NowMs();
  for (; nextPicture_ <= pictures.Count(); ++nextPicture_) {
    if (rt_.loop.NowMs() - sliceStart >= kSliceMs) {
      rt_.loop.DoEvents();
      if (stop()) return;
      sliceStart = rt_.loop.NowMs();
    }
    pictures.Check(nextPicture_, *problems_);
  }
  const std::unique_ptr<LoadProblems> problems = std::move(problems_);
  if (!problems->Empty()) rt_.boxes.MsgBox(problems->Text(), platform::mb::IconExclamation);
}

bool modMain::IsOwnWindow(Handle hwnd) {
  std::uint32_t process = 0;
  return rt_.user32.GetWindowThreadProcessId(hwnd, process) != 0 &&
         process == rt_.user32.GetCurrentProcessId();
}

// The taskbar, the notification area's overflow, the desktop, and Windows 11's Start,
// search, notification centre, quick settings and second taskbar: in front after a click
// on the tray icon, the taskbar or the desktop, and never where a smiley should go.
bool modMain::IsShellWindow(Handle hwnd) {
  static constexpr std::u16string_view kShellClasses[] = {
      u"Shell_TrayWnd", u"NotifyIconOverflowWindow", u"Progman", u"WorkerW",
      u"#32769",  // the desktop window itself, in front under Wine after such a click
      u"TopLevelWindowForOverflowXamlIsland",  // the overflow flyout
      u"Windows.UI.Core.CoreWindow",           // Start, search, the notification centre
      u"Shell_SecondaryTrayWnd",               // the taskbar of another monitor
      u"XamlExplorerHostIslandWindow",
      u"ControlCenterWindow",                  // quick settings
  };
  if (hwnd == 0) return false;
  const std::u16string name = rt_.user32.ClassName(hwnd);
  for (std::u16string_view shell : kShellClasses)
    if (platform::EqualsIgnoringAsciiCase(name, shell)) return true;
  return false;
}

void modMain::TrackTargetWindow(Handle hwndPalette) {
  GuiThreadInfo info{};
  info.cbSize = kGuiThreadInfoSize;
  try {
    rt_.user32.GetGUIThreadInfo(0, info);
  } catch (...) {
    // A missing or failing query leaves the zero record.
  }
  // No window in front (a moment while another is activated, or no answer), the palette,
  // any other window of ours (the tray menu's, a box's), the shell's, one not shown (the
  // shell hides its flyouts when they close): none of them is where a smiley should go,
  // and the chat window seen before stays the target.
  if (info.hwndActive == 0 || info.hwndActive == hwndPalette || IsOwnWindow(info.hwndActive) ||
      IsShellWindow(info.hwndActive) || !rt_.user32.IsWindowVisible(info.hwndActive))
    return;
  gTargetInfo = info;
}

namespace {
// Told once a run when the target runs with higher rights.
constexpr char16_t kHigherRights[] =
    u"The chat window runs with higher rights than Grinlet (as administrator, for example), "
    u"and Windows keeps Grinlet's keys from it. To type smileys into it, start Grinlet the "
    u"same way as the chat program.";
}  // namespace

void modMain::SendSmiley(const std::u16string& keys) {
  queued_.push_back(keys);
  if (sending_) return;
  sending_ = true;
  while (!queued_.empty()) {
    const std::u16string next = std::move(queued_.front());
    queued_.pop_front();
    const Delivery delivery = Deliver(next);
    if (delivery == Delivery::Typed) continue;
    // Clicked for the same window: one beep says it, for them too.
    queued_.clear();
    rt_.user32.MessageBeep(platform::mb::Ok);
    if (delivery == Delivery::Refused && !toldRefusal_) {
      toldRefusal_ = true;
      rt_.boxes.MsgBox(kHigherRights, platform::mb::IconExclamation);
    }
  }
  sending_ = false;
}

namespace {
// A key is a down, a character and an up for the target to take.
std::size_t Messages(std::size_t strokes) { return 3 * strokes; }
}  // namespace

void modMain::ExpectClick() {
  const Handle target = gTargetInfo.hwndActive;
  if (target == 0 || sending_) return;
  // Until the target has said whether it takes our messages, the press asks that: its
  // answer says it as well as the ping's would, and the click need not ask.
  pressAskedRights_ = target != judged_;
  rt_.user32.StartPing(target, pressAskedRights_);
  pressAsked_ = true;
  pressAskedAt_ = rt_.loop.NowMs();
}

modMain::Delivery modMain::Deliver(const std::u16string& keys) {
  const auto pieces = keys::SplitKeyString(keys, kBatchKeys);
  // A malformed code types nothing anywhere (the program makes none).
  if (!pieces) return Delivery::Typed;
  const Handle target = gTargetInfo.hwndActive;
  if (!BringToFront(target)) return Delivery::Failed;
  // An empty code raises the chat window as any other click does, and types nothing.
  if (pieces->empty()) return Delivery::Typed;
  // The system would drop our keys without a word.
  if (target == judged_ && refuses_) return Delivery::Refused;
  unread_ = 0;
  std::size_t last = 0;  // messages of the batch sent last
  for (const keys::KeyPiece& piece : *pieces) {
    // The next batch goes once the target has answered a ping for each message but the
    // last batch's. Under Wine each answer means one message of our keys was read, so no
    // more than two batches are on their way when another window comes to the front. On
    // Windows an answer only shows that the target's thread is pumping: keys posted to it
    // stay with it when the front changes, and a low-level keyboard hook may hold keys up
    // to a second before they are posted. So the pings only pace the typing; what keeps
    // keys from another window is the look at the front right before every batch.
    if (!AwaitTarget(target, last)) return Delivery::Failed;
    if (!TypeBatch(target, std::u16string(piece.keys), piece.strokes)) return Delivery::Failed;
    last = Messages(piece.strokes);
  }
  // Enter only once the target has answered for the whole line, still in front.
  if (keys == CreditLine && !(AwaitTarget(target, 0) && TypeBatch(target, u"{enter}", 1)))
    return Delivery::Failed;
  return Delivery::Typed;
}

bool modMain::InFront(Handle target) {
  return rt_.user32.GetForegroundWindow() == target && !rt_.user32.IsIconic(target);
}

bool modMain::BringToFront(Handle target) {
  // No window seen yet, one closed or hidden since: the keys would go to whatever is in
  // front.
  if (target == 0 || !rt_.user32.IsWindow(target) || !rt_.user32.IsWindowVisible(target) ||
      rt_.user32.IsHungAppWindow(target))
    return false;
  const std::uint64_t start = rt_.loop.NowMs();
  if (!InFront(target)) {
    // Neither call waits for the target's thread: a hung window cannot stop the palette.
    // A minimized window can be active but has no keyboard focus.
    if (rt_.user32.IsIconic(target)) rt_.user32.ShowWindowAsync(target, kSwRestore);
    rt_.user32.SetWindowPos(target, kHwndTop, 0, 0, 0, 0,
                            kSwpNoMove | kSwpNoSize | kSwpAsyncWindowPos);
    rt_.user32.SetForegroundWindow(target);
    // Activation of another program's window is asynchronous: keys sent before it is in
    // front go elsewhere or are lost.
    for (;;) {
      rt_.loop.DoEvents();
      if (!rt_.user32.IsWindow(target)) return false;
      if (InFront(target)) break;
      if (rt_.loop.NowMs() - start >= kForegroundWaitMs) return false;
      rt_.loop.Sleep(1);
    }
  }
  // In front but not answering (stopped): its keys would wait there, unseen. An answer to
  // the question asked at this click's press will do. Whether it is still in front is
  // asked again right before each batch goes.
  const bool pressAnswered = pressAsked_ && rt_.loop.NowMs() - pressAskedAt_ <= kPressAnswerMs &&
                             rt_.user32.PingAnswered(target);
  pressAsked_ = false;
  if (pressAnswered) {
    if (pressAskedRights_) Judge(target, false);
    return true;
  }
  while (!Answers(target)) {
    rt_.loop.DoEvents();
    if (rt_.loop.NowMs() - start >= kForegroundWaitMs) return false;
  }
  return true;
}

bool modMain::Answers(Handle target) {
  if (target == judged_) return rt_.user32.PingWindow(target, kPingMs);
  // Asked once a window, since its rights hold as long as it does; an answer is as good
  // as the ping's.
  const User32::Reply reply = rt_.user32.AskRights(target, kPingMs);
  if (reply == User32::Reply::Silent) return false;
  Judge(target, reply == User32::Reply::Refused);
  return true;
}

void modMain::Judge(Handle target, bool refuses) {
  judged_ = target;
  refuses_ = refuses;
}

bool modMain::AwaitTarget(Handle target, std::size_t unread) {
  std::uint64_t answered = rt_.loop.NowMs();
  while (unread_ > unread) {
    if (rt_.user32.PingWindow(target, kPingMs)) {
      --unread_;
      answered = rt_.loop.NowMs();
    } else if (rt_.loop.NowMs() - answered >= kSilentMs) {
      return false;
    }
    rt_.loop.DoEvents();
    if (!InFront(target)) return false;
  }
  return true;
}

bool modMain::TypeBatch(Handle target, const std::u16string& keys, std::size_t strokes) {
  // Asked when the events are ready, right before they go: a window coming to the front
  // in between would get them (seen under Wine, where that takes about a millisecond).
  if (!rt_.keyboard.SendKeysIf(keys, [&] { return InFront(target); })) return false;
  unread_ += Messages(strokes);
  return true;
}

}  // namespace palette
