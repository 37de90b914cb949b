// Routines shared by the palette: one-time set-up, the window routines, the smiley set
// loader and key delivery.
#pragma once
#include <cstdint>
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
  // Records the foreground window unless it is one of this program's own.
  void TrackTargetWindow(platform::Handle hwndPalette);
  // Brings the recorded window back (restored if minimized) and types into it; a window
  // closed since it was recorded gets nothing, and the user a beep.
  void SendSmiley(const std::u16string& keys);

  // The module's globals.
  platform::FileSystem* gFileSystem = nullptr;
  GuiThreadInfo gTargetInfo{};

  // How long a click waits for the target to become the foreground window.
  static constexpr std::uint32_t kForegroundWaitMs = 250;

 private:
  bool IsOwnWindow(platform::Handle hwnd);
  void Type(const std::u16string& keys);

  Runtime& rt_;
  // What LoadSmileys found wrong, until LoadRest has read every picture.
  std::unique_ptr<LoadProblems> problems_;
  int nextPicture_ = 1;
  // Clicks that arrive while a smiley is being sent (the send processes events) are
  // typed after it, in order.
  bool sending_ = false;
  std::vector<std::u16string> queued_;
};

}  // namespace palette
