// Recording fakes of the services the palette uses. They record and answer what a test
// sets up; time is a fake clock that DoEvents, Sleep and Advance move on.
#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "keys/Keyboard.h"
#include "platform/Picture.h"
#include "platform/Services.h"
#include "palette/Runtime.h"
#include "palette/User32.h"
#include "tests/support/CallLog.h"
#include "tests/support/FakeAppInfo.h"

namespace fakes {

using platform::Handle;

class FakeUser32 : public palette::User32 {
 public:
  explicit FakeUser32(CallLog& log) : log_(log) {}
  std::int32_t GetWindowLongA(Handle hwnd, std::int32_t index) override {
    log_.Add("GetWindowLongA(" + std::to_string(hwnd) + "," + std::to_string(index) + ")");
    return exStyle[hwnd];
  }
  std::int32_t SetWindowLongA(Handle hwnd, std::int32_t index, std::int32_t value) override {
    log_.Add("SetWindowLongA(" + std::to_string(hwnd) + "," + std::to_string(index) + "," +
             std::to_string(value) + ")");
    std::int32_t old = exStyle[hwnd];
    exStyle[hwnd] = value;
    return old;
  }
  void SetLayeredWindowAttributes(Handle hwnd, std::uint32_t key, std::uint8_t alpha,
                                  std::uint32_t flags) override {
    if (!hasLayered)
      throw platform::Error(u"Can't find DLL entry point SetLayeredWindowAttributes in user32",
                            u"Grinlet");
    log_.Add("SetLayeredWindowAttributes(" + std::to_string(hwnd) + "," + std::to_string(key) +
             "," + std::to_string(alpha) + "," + std::to_string(flags) + ")");
    this->alpha[hwnd] = alpha;
  }
  void SetWindowPos(Handle hwnd, Handle after, std::int32_t /*x*/, std::int32_t /*y*/,
                    std::int32_t /*cx*/, std::int32_t /*cy*/, std::uint32_t flags) override {
    log_.Add("SetWindowPos(" + std::to_string(hwnd) + "," + std::to_string(static_cast<std::int32_t>(after)) +
             "," + std::to_string(flags) + ")");
    // Only a move that may activate brings a live window to the front.
    if (activatesOnRaise && IsWindow(hwnd) && !(flags & palette::kSwpNoActivate)) foreground = hwnd;
  }
  void GetGUIThreadInfo(std::uint32_t thread, palette::GuiThreadInfo& info) override {
    log_.Add("GetGUIThreadInfo(" + std::to_string(thread) + "," + std::to_string(info.cbSize) + ")");
    if (!hasGuiThreadInfo) throw platform::Error(u"Can't find DLL entry point", u"Grinlet");
    if (guiInfoFails) return;
    info.hwndActive = activeWindow;
    info.hwndFocus = activeWindow + 1;
  }
  Handle GetForegroundWindow() override { return foreground; }
  std::uint32_t GetWindowThreadProcessId(Handle hwnd, std::uint32_t& process) override {
    process = 0;
    if (!IsWindow(hwnd)) return 0;
    process = ownWindows.count(hwnd) ? kOwnProcess : kOtherProcess;
    return 1;
  }
  std::uint32_t GetCurrentProcessId() override { return kOwnProcess; }
  bool IsWindow(Handle hwnd) override { return hwnd != 0 && gone.count(hwnd) == 0; }
  bool IsIconic(Handle hwnd) override { return iconic.count(hwnd) > 0; }
  void ShowWindowAsync(Handle hwnd, std::int32_t command) override {
    log_.Add("ShowWindowAsync(" + std::to_string(hwnd) + "," + std::to_string(command) + ")");
    if (command == palette::kSwRestore) iconic.erase(hwnd);
  }
  bool SetForegroundWindow(Handle hwnd) override {
    log_.Add("SetForegroundWindow(" + std::to_string(hwnd) + ")");
    if (activatesOnRaise) foreground = hwnd;
    return true;
  }
  std::u16string ClassName(Handle hwnd) override {
    auto it = classes.find(hwnd);
    return it == classes.end() ? u"ChatWindow" : it->second;
  }
  bool IsHungAppWindow(Handle hwnd) override { return hung.count(hwnd) > 0; }
  // A silent window lets the whole timeout pass on the clock.
  bool PingWindow(Handle hwnd, std::uint32_t timeoutMs) override {
    log_.Add("PingWindow(" + std::to_string(hwnd) + ")");
    if (onPing) onPing();
    if (!silent.count(hwnd)) return true;
    if (wait) wait(timeoutMs);
    return false;
  }
  bool IsWindowVisible(Handle hwnd) override { return IsWindow(hwnd) && !hidden.count(hwnd); }
  // A window of higher rights refuses the message at once; a silent one lets the timeout
  // pass.
  Reply AskRights(Handle hwnd, std::uint32_t timeoutMs) override {
    log_.Add("AskRights(" + std::to_string(hwnd) + ")");
    if (onPing) onPing();
    if (elevated.count(hwnd)) return Reply::Refused;
    if (!silent.count(hwnd)) return Reply::Answered;
    if (wait) wait(timeoutMs);
    return Reply::Silent;
  }
  // The question without waiting: a test answers it by setting pingAnswered, which a
  // window of higher rights never does for the rights question.
  void StartPing(Handle hwnd, bool rights) override {
    log_.Add("StartPing(" + std::to_string(hwnd) + (rights ? ",rights)" : ")"));
    pinged = hwnd;
    pingedRights = rights;
    pingAnswered = false;
  }
  bool PingAnswered(Handle hwnd) override {
    return pingAnswered && pinged == hwnd && !(pingedRights && elevated.count(hwnd));
  }
  void MessageBeep(std::uint32_t type) override { log_.Add("MessageBeep(" + std::to_string(type) + ")"); }

  static constexpr std::uint32_t kOwnProcess = 0x77;
  static constexpr std::uint32_t kOtherProcess = 0x99;
  Handle pinged = 0;
  bool pingedRights = false;
  bool pingAnswered = false;
  std::map<Handle, std::int32_t> exStyle;
  std::map<Handle, int> alpha;
  bool hasLayered = true;
  bool hasGuiThreadInfo = true;
  bool guiInfoFails = false;
  bool activatesOnRaise = true;  // a raise that may activate makes the window foreground
  Handle activeWindow = 0;
  Handle foreground = 0;
  std::set<Handle> ownWindows;  // windows of this process; all others belong to another
  std::set<Handle> gone;        // windows destroyed since
  std::set<Handle> iconic;      // minimized windows
  std::set<Handle> hung;        // what IsHungAppWindow says is hung
  std::set<Handle> silent;      // windows whose thread takes no message (stopped)
  std::set<Handle> hidden;      // windows not shown
  std::set<Handle> elevated;    // windows of a program with higher rights than ours
  std::map<Handle, std::u16string> classes;  // class names; "ChatWindow" for the rest
  std::function<void()> onPing;              // runs inside each ping
  std::function<void(std::uint32_t)> wait;   // moves the clock on by a timeout

 private:
  CallLog& log_;
};

class FakeSettings : public platform::SettingsStore {
 public:
  explicit FakeSettings(CallLog& log) : log_(log) {}
  std::u16string GetSetting(const std::u16string& app, const std::u16string& section,
                            const std::u16string& key, const std::u16string& def) override {
    log_.Add("GetSetting(" + U8(app) + "," + U8(section) + "," + U8(key) + ")");
    auto it = values.find(U8(app) + "\\" + U8(section) + "\\" + U8(key));
    return it == values.end() ? def : platform::FromUtf8(it->second);
  }
  bool SaveSetting(const std::u16string& app, const std::u16string& section,
                   const std::u16string& key, const std::u16string& value) override {
    log_.Add("SaveSetting(" + U8(app) + "," + U8(section) + "," + U8(key) + "," + U8(value) + ")");
    if (readOnly) return false;
    values[U8(app) + "\\" + U8(section) + "\\" + U8(key)] = U8(value);
    return true;
  }
  std::u16string Location(const std::u16string& app, const std::u16string& section) override {
    return u"Store\\" + app + u"\\" + section;
  }
  bool readOnly = false;  // every write fails
  // "Quorvane\Grinlet 2.0\<key>" -> value
  std::map<std::string, std::string> values;

 private:
  CallLog& log_;
};

class FakeBoxes : public platform::MessageBoxes {
 public:
  explicit FakeBoxes(CallLog& log) : log_(log) {}
  int MsgBox(const std::u16string& prompt, std::uint32_t style) override {
    log_.Add("MsgBox(" + std::to_string(style) + "," + U8(prompt) + ")");
    shown.push_back({prompt, style});
    if (onShow) onShow();
    return 1;
  }
  struct Box {
    std::u16string prompt;
    std::uint32_t style;
  };
  std::vector<Box> shown;
  std::function<void()> onShow;  // runs inside the modal box

 private:
  CallLog& log_;
};

class FakeFileSystem : public platform::FileSystem {
 public:
  bool FolderExists(const std::u16string& path) override { return folders.count(U8(path)) > 0; }
  std::vector<std::u16string> ListFiles(const std::u16string& folder) override {
    std::vector<std::u16string> out;
    for (const auto& n : folders.at(U8(folder))) out.push_back(platform::FromUtf8(n));
    return out;
  }
  // A simple rule is enough for tests: ASCII and Latin-1 letters.
  std::u16string UpperCase(const std::u16string& name) override {
    std::u16string out = name;
    for (char16_t& c : out)
      if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c -= 32;
    return out;
  }
  std::unique_ptr<platform::ByteStream> OpenRead(const std::u16string& path,
                                                 std::u16string& why) override {
    auto it = files.find(U8(path));
    if (it == files.end()) {
      auto reason = unopenable.find(U8(path));
      why = reason == unopenable.end() ? u"is missing" : platform::FromUtf8(reason->second);
      return nullptr;
    }
    ++opened;
    return std::make_unique<Stream>(it->second, *this);
  }
  // Folder path (UTF-8, with trailing "\") -> names in listing order.
  std::map<std::string, std::vector<std::string>> folders;
  // File path -> content bytes.
  std::map<std::string, std::string> files;
  // File path -> why it cannot be opened, for a file that is there but cannot be read.
  std::map<std::string, std::string> unopenable;
  size_t opened = 0, closed = 0, bytesRead = 0;
  size_t chunk = 7;  // small reads, so that lines cross chunk borders

 private:
  struct Stream : platform::ByteStream {
    Stream(std::string data, FakeFileSystem& fs) : data(std::move(data)), fs(fs) {}
    ~Stream() override { ++fs.closed; }
    size_t Read(char* buf, size_t size) override {
      size_t n = std::min({size, fs.chunk, data.size() - pos});
      data.copy(buf, n, pos);
      pos += n;
      fs.bytesRead += n;
      return n;
    }
    std::string data;
    size_t pos = 0;
    FakeFileSystem& fs;
  };
};

class FakePictureLoader : public platform::PictureLoader {
 public:
  explicit FakePictureLoader(CallLog& log) : log_(log) {}
  // Each picture is filled with its number in the order of loading, from 1.
  platform::Picture LoadPicture(const std::u16string& path, int side, double scale) override {
    log_.Add("LoadPicture(" + U8(path) + ")");
    ++loaded;
    lastScale = scale;
    if (onLoad) onLoad();
    if (broken.count(U8(path))) throw platform::Error(u"it is damaged (0x80004005)", u"Grinlet");
    return platform::Picture{side, std::vector<std::uint32_t>(side * side, loaded)};
  }
  std::set<std::string> broken;
  std::uint32_t loaded = 0;
  double lastScale = 0;
  std::function<void()> onLoad;  // e.g. the time a decode takes

 private:
  CallLog& log_;
};

// The fake clock and event pump. Timers are periodic, like window timers: each fires
// every interval from when it was set, in time order as the clock moves on.
class FakeEventLoop : public platform::EventLoop {
 public:
  explicit FakeEventLoop(CallLog& log) : log_(log) {}
  void DoEvents() override {
    log_.Add("DoEvents");
    if (onDoEvents) {
      auto run = std::move(onDoEvents);
      onDoEvents = nullptr;
      run();
    }
    Advance(0);
  }
  std::uint64_t NowMs() override { return now; }
  void Sleep(std::uint32_t ms) override { now += ms; }

  // Starts (or restarts from zero) the timer of that name; 0 stops it.
  void SetTimer(const std::string& name, std::uint32_t ms, std::function<void()> tick) {
    if (ms == 0) {
      timers_.erase(name);
      return;
    }
    timers_[name] = Timer{now + ms, ms, std::move(tick)};
  }
  bool Running(const std::string& name) const { return timers_.count(name) > 0; }

  // Moves the clock on, firing every timer that falls due on the way, in time order.
  void Advance(std::uint64_t ms) {
    const std::uint64_t end = now + ms;
    for (;;) {
      auto next = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->second.due <= end && (next == timers_.end() || it->second.due < next->second.due))
          next = it;
      if (next == timers_.end()) break;
      if (next->second.due > now) now = next->second.due;
      next->second.due = now + next->second.interval;
      auto tick = next->second.tick;  // the tick may stop or restart its own timer
      tick();
    }
    now = std::max(now, end);
  }

  std::uint64_t now = 0;
  std::function<void()> onDoEvents;  // a pending event to run inside DoEvents

 private:
  struct Timer {
    std::uint64_t due;
    std::uint32_t interval;
    std::function<void()> tick;
  };
  CallLog& log_;
  std::map<std::string, Timer> timers_;
};

// The credit line as its batches carry it: its parentheses group nothing held, so the
// pieces leave them out.
inline std::u16string CreditBatches() {
  return u"Grinlet 2.0 designed by Quorvane grinlet@quorvane.example";
}

// Records each string typed and which window was in front as it was typed: the keys go
// to that window, whichever the palette meant.
class FakeKeyboard : public keys::Keyboard {
 public:
  explicit FakeKeyboard(CallLog& log) : log_(log) {}
  bool SendKeys(const std::u16string& keys) override {
    if (sent.size() >= takes) {
      log_.Add("SendKeys refused(" + U8(keys) + ")");
      return false;
    }
    log_.Add("SendKeys(" + U8(keys) + ")");
    sent.push_back(keys);
    fronts.push_back(inFront ? inFront() : 0);
    return true;
  }
  bool SendKeysIf(const std::u16string& keys, const std::function<bool()>& go) override {
    return go() && SendKeys(keys);
  }
  // Everything sent, the batches joined.
  std::u16string Typed() const {
    std::u16string all;
    for (const auto& keys : sent) all += keys;
    return all;
  }
  std::vector<std::u16string> sent;
  std::vector<Handle> fronts;     // the foreground window at each send
  // How many strings the system takes before it refuses the rest, as SendInput does on a
  // locked workstation.
  std::size_t takes = static_cast<std::size_t>(-1);
  std::function<Handle()> inFront;  // the system's foreground window

 private:
  CallLog& log_;
};

}  // namespace fakes
