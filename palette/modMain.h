// Routines shared by the palette: one-time set-up, the window routines, the smiley set
// loader and key delivery.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "palette/LoadProblems.h"
#include "palette/Runtime.h"
#include "palette/Smiley.h"
#include "palette/PictureCache.h"
#include "palette/User32.h"

namespace palette {

// The key string that types the text literally: every character in braces.
// Throws platform::Error (overflow) for 32,768 characters or more.
std::u16string EscapeKeys(const std::u16string& text);

// The text that an escaped key string types: EscapeKeys undone.
std::u16string UnescapeKeys(const std::u16string& keys);

// True when the file name ends in ".gif", in any letter case.
bool IsSmileyPicture(const std::u16string& name);

class modMain {
 public:
  explicit modMain(Runtime& rt) : rt_(rt) {}

  void InitMain(platform::Handle hwnd);
  // Makes the window layered with the given alpha; any error is shown in a box.
  void SetWindowOpacity(platform::Handle hwnd, std::int16_t alpha);
  void SetAlwaysOnTop(platform::Handle hwnd, bool bTop);
  // Reads the Smileys folder and returns the set, one smiley a button; pictures learns
  // the set's files and reads those of the first screenful. Whatever is wrong with the
  // set is told in one message box, once every picture has been read; the palette gets
  // what could be built.
  SmileySet LoadSmileys(PaletteView& view, PictureCache& pictures);
  // Reads the pictures past the first screenful, in order, letting pending events run
  // between slices of the work, then tells the problems; stops early, telling nothing,
  // once stop() holds.
  void LoadRest(PictureCache& pictures, const std::function<bool()>& stop);
  // Records the foreground window unless it is one of this program's own or the shell's.
  void TrackTargetWindow(platform::Handle hwndPalette);
  // Types the keys into the recorded window, and only there: brought to the front first
  // if it is not (restored if minimized), then typed in short batches, each only while it
  // is still in front. A click that cannot be typed whole there (no target, closed,
  // hidden, hung, not answering, another window in front, the keys refused) types nothing
  // more and beeps; clicks queued behind it are dropped with it. A target of a program
  // with higher rights gets nothing either, and the first time a box says why.
  void SendSmiley(const std::u16string& keys);
  // A press on a smiley: asks the target whether it answers, for the click that may follow.
  void ExpectClick();

  // The module's globals.
  platform::FileSystem* gFileSystem = nullptr;
  GuiThreadInfo gTargetInfo{};

  // How long a click waits for the target to come to the front and answer.
  static constexpr std::uint32_t kForegroundWaitMs = 250;
  // Keys a batch: the check for another window in front comes every few ms of typing.
  static constexpr std::size_t kBatchKeys = 2;
  // One wait for the target to take a message, and how long it may take none while keys
  // are still on their way before the code is given up.
  static constexpr std::uint32_t kPingMs = 20;
  static constexpr std::uint32_t kSilentMs = 1000;
  // How old the press's question may be for its answer to stand for the click's.
  static constexpr std::uint32_t kPressAnswerMs = 250;

 private:
  bool IsOwnWindow(platform::Handle hwnd);
  bool IsShellWindow(platform::Handle hwnd);
  enum class Delivery { Typed, Failed, Refused };
  Delivery Deliver(const std::u16string& keys);
  bool BringToFront(platform::Handle target);
  // Whether the target's thread answers now; asks its rights while they are not known.
  bool Answers(platform::Handle target);
  void Judge(platform::Handle target, bool refuses);
  bool InFront(platform::Handle target);
  bool AwaitTarget(platform::Handle target, std::size_t unread);
  bool TypeBatch(platform::Handle target, const std::u16string& keys, std::size_t strokes);

  Runtime& rt_;
  // What LoadSmileys found wrong, until LoadRest has read every picture.
  std::unique_ptr<LoadProblems> problems_;
  int nextPicture_ = 1;
  // Clicks that arrive while a smiley is being typed (the typing processes events) are
  // typed after it, each once, in order.
  bool sending_ = false;
  std::deque<std::u16string> queued_;
  // Messages of our keys not yet answered for: each answered ping counts one off.
  std::size_t unread_ = 0;
  // A press asked the target (the port knows which window), and when; false once a click
  // has used the question.
  bool pressAsked_ = false;
  bool pressAskedRights_ = false;
  std::uint64_t pressAskedAt_ = 0;
  // The window last found to take our messages or not (0: none yet), and which.
  platform::Handle judged_ = 0;
  bool refuses_ = false;
  bool toldRefusal_ = false;
};

}  // namespace palette
