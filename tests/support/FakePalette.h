// Recording fakes of everything the palette talks to, sharing one call log so that a
// test can assert the order of calls across services. Timers run on a fake clock.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/FakeAnsiCodec.h"
#include "palette/Runtime.h"

namespace fakes {

using platform::Handle;

struct CallLog {
  std::vector<std::string> calls;
  void Add(std::string call) { calls.push_back(std::move(call)); }
  // The calls that start with the prefix, in order.
  std::vector<std::string> Matching(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
};

inline std::string U8(const std::u16string& s) { return platform::ToUtf8(s); }

class FakeUser32 : public platform::User32 {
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
  void SetWindowPos(Handle hwnd, Handle after, std::int32_t x, std::int32_t y, std::int32_t cx,
                    std::int32_t cy, std::uint32_t flags) override {
    log_.Add("SetWindowPos(" + std::to_string(hwnd) + "," + std::to_string(static_cast<std::int32_t>(after)) +
             "," + std::to_string(flags) + ")");
    if (activatesOnRaise) foreground = hwnd;
  }
  void GetGUIThreadInfo(std::uint32_t thread, platform::GuiThreadInfo& info) override {
    log_.Add("GetGUIThreadInfo(" + std::to_string(thread) + "," + std::to_string(info.cbSize) + ")");
    if (!hasGuiThreadInfo) throw platform::Error(u"Can't find DLL entry point", u"Grinlet");
    if (guiInfoFails) return;
    info.hwndActive = activeWindow;
    info.hwndFocus = activeWindow + 1;
  }
  Handle GetForegroundWindow() override { return foreground; }

  std::map<Handle, std::int32_t> exStyle;
  std::map<Handle, int> alpha;
  bool hasLayered = true;
  bool hasGuiThreadInfo = true;
  bool guiInfoFails = false;
  bool activatesOnRaise = true;
  Handle activeWindow = 0;
  Handle foreground = 0;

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
  void SaveSetting(const std::u16string& app, const std::u16string& section,
                   const std::u16string& key, const std::u16string& value) override {
    log_.Add("SaveSetting(" + U8(app) + "," + U8(section) + "," + U8(key) + "," + U8(value) + ")");
    values[U8(app) + "\\" + U8(section) + "\\" + U8(key)] = U8(value);
  }
  // "Quorvane\Grinlet 2.0\<key>" -> value
  std::map<std::string, std::string> values;

 private:
  CallLog& log_;
};

class FakeAppInfo : public platform::AppInfo {
 public:
  std::u16string ProductName() override { return u"Grinlet 2.0"; }
  std::u16string FileDescription() override { return u"Grinlet"; }
  std::u16string Title() override { return u"Grinlet"; }
  std::u16string Path() override { return u"C:\\Apps\\Grinlet"; }
  bool PrevInstance() override { return prevInstance; }
  bool prevInstance = false;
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
  std::unique_ptr<platform::ByteStream> OpenRead(const std::u16string& path) override {
    auto it = files.find(U8(path));
    if (it == files.end()) return nullptr;
    ++opened;
    return std::make_unique<Stream>(it->second, *this);
  }
  // Folder path (UTF-8, with trailing "\") -> names in listing order.
  std::map<std::string, std::vector<std::string>> folders;
  // File path -> content bytes.
  std::map<std::string, std::string> files;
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

class FakePicture : public platform::PictureData {
 public:
  explicit FakePicture(std::string path) : path(std::move(path)) {}
  std::string path;
};

class FakePictureLoader : public platform::PictureLoader {
 public:
  explicit FakePictureLoader(CallLog& log) : log_(log) {}
  platform::Picture LoadPicture(const std::u16string& path) override {
    log_.Add("LoadPicture(" + U8(path) + ")");
    if (broken.count(U8(path)))
      throw platform::Error(u"The picture " + path + u" could not be read.", u"Grinlet");
    return std::make_shared<FakePicture>(U8(path));
  }
  std::set<std::string> broken;

 private:
  CallLog& log_;
};

class FakeTimer;

// The fake clock and event pump: DoEvents and Sleep run the timers that fall due.
class FakeEventLoop : public platform::EventLoop {
 public:
  explicit FakeEventLoop(CallLog& log) : log_(log) {}
  void DoEvents() override;
  std::uint64_t NowMs() override { return now; }
  void Sleep(std::uint32_t ms) override { now += ms; }
  // Moves the clock on, firing every timer that falls due on the way, in time order.
  void Advance(std::uint64_t ms);
  std::uint64_t now = 0;
  std::vector<FakeTimer*> timers;
  std::function<void()> onDoEvents;  // a pending event to run inside DoEvents

 private:
  CallLog& log_;
};

class FakeTimer : public platform::Timer {
 public:
  FakeTimer(FakeEventLoop& loop, CallLog& log, std::string name, std::uint32_t interval,
            std::function<void()> tick)
      : loop_(loop), log_(log), name_(std::move(name)), interval_(interval), tick_(std::move(tick)) {
    loop_.timers.push_back(this);
  }
  ~FakeTimer() override { std::erase(loop_.timers, this); }
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool on) override {
    log_.Add(name_ + ".Enabled=" + (on ? "1" : "0"));
    if (on && !enabled_) due_ = loop_.now + interval_;
    enabled_ = on;
  }
  std::uint32_t Interval() const override { return interval_; }
  void SetInterval(std::uint32_t ms) override {
    log_.Add(name_ + ".Interval=" + std::to_string(ms));
    interval_ = ms;
    if (enabled_) due_ = loop_.now + interval_;
  }
  std::uint64_t Due() const { return due_; }
  void Fire() {
    due_ = loop_.now + interval_;
    tick_();
  }

 private:
  FakeEventLoop& loop_;
  CallLog& log_;
  std::string name_;
  std::uint32_t interval_;
  bool enabled_ = false;
  std::uint64_t due_ = 0;
  std::function<void()> tick_;
};

inline void FakeEventLoop::DoEvents() {
  log_.Add("DoEvents");
  if (onDoEvents) {
    auto run = std::move(onDoEvents);
    onDoEvents = nullptr;
    run();
  }
  Advance(0);
}

inline void FakeEventLoop::Advance(std::uint64_t ms) {
  const std::uint64_t end = now + ms;
  for (;;) {
    FakeTimer* next = nullptr;
    for (FakeTimer* t : timers)
      if (t->Enabled() && t->Due() <= end && (!next || t->Due() < next->Due())) next = t;
    if (!next) break;
    if (next->Due() > now) now = next->Due();
    next->Fire();
  }
  now = end > now ? end : now;
}

class FakeKeyboard : public platform::Keyboard {
 public:
  explicit FakeKeyboard(CallLog& log) : log_(log) {}
  bool SendKeys(const std::u16string& keys) override {
    log_.Add("SendKeys(" + U8(keys) + ")");
    sent.push_back(keys);
    return true;
  }
  std::vector<std::u16string> sent;

 private:
  CallLog& log_;
};

class FakeImageList : public platform::ImageList {
 public:
  void Clear() override { keys.clear(), pictures.clear(); }
  void Add(const std::u16string& key, const platform::Picture& picture) override {
    keys.push_back(U8(key));
    pictures.push_back(picture);
  }
  std::int16_t Count() const override { return static_cast<std::int16_t>(keys.size()); }
  std::vector<std::string> keys;
  std::vector<platform::Picture> pictures;
};

class FakeToolbar : public platform::Toolbar {
 public:
  struct Button {
    std::u16string description, tip;
    std::int16_t image = 0;
  };
  void SetImageList(platform::ImageList& list) override { imageList = &list; }
  void ClearButtons() override { buttons.clear(); }
  std::int16_t AddButton() override {
    buttons.emplace_back();
    return static_cast<std::int16_t>(buttons.size());
  }
  std::int16_t ButtonCount() const override { return static_cast<std::int16_t>(buttons.size()); }
  std::u16string Description(std::int16_t i) const override { return buttons.at(i - 1).description; }
  void SetDescription(std::int16_t i, const std::u16string& t) override { buttons.at(i - 1).description = t; }
  std::u16string ToolTipText(std::int16_t i) const override { return buttons.at(i - 1).tip; }
  void SetToolTipText(std::int16_t i, const std::u16string& t) override { buttons.at(i - 1).tip = t; }
  std::int16_t Image(std::int16_t i) const override { return buttons.at(i - 1).image; }
  void SetImage(std::int16_t i, std::int16_t image) override { buttons.at(i - 1).image = image; }
  float ButtonWidth() const override { return width; }
  float ButtonHeight() const override { return height; }
  std::vector<Button> buttons;
  platform::ImageList* imageList = nullptr;
  float width = 435, height = 420;
};

class FakeLabel : public platform::Label {
 public:
  FakeLabel(CallLog& log, std::function<void()> change) : log_(log), change_(std::move(change)) {}
  std::u16string Caption() const override { return caption; }
  void SetCaption(const std::u16string& text) override {
    if (text == caption) return;
    caption = text;
    ++changes;
    change_();
  }
  std::u16string caption = u"right-click here for more options";
  int changes = 0;

 private:
  CallLog& log_;
  std::function<void()> change_;
};

class FakeMenuItem : public platform::MenuItem {
 public:
  bool Checked() const override { return checked; }
  void SetChecked(bool c) override { checked = c; }
  bool checked = true;  // the design-time check mark
};

class FakePaletteWindow : public platform::PaletteWindow {
 public:
  FakePaletteWindow(platform::PaletteEvents& events, FakeEventLoop& loop, CallLog& log)
      : events_(events),
        log_(log),
        tmrForm_(loop, log, "tmrForm", 500, [&events] { events.tmrForm_Timer(); }),
        tmrTranslucent_(loop, log, "tmrTranslucent", 5000, [&events] { events.tmrTranslucent_Timer(); }),
        label_(log, [&events] { events.lblHoverDesc_Change(); }) {
    tmrForm_.SetEnabled(true);
    tmrTranslucent_.SetEnabled(true);
    log_.Add("CreateWindow");
  }
  Handle hWnd() const override { return kHwnd; }
  platform::Timer& tmrForm() override { return tmrForm_; }
  platform::Timer& tmrTranslucent() override { return tmrTranslucent_; }
  platform::ImageList& imgListSmiley() override { return images; }
  platform::Toolbar& tbSmiley() override { return toolbar; }
  platform::Label& lblHoverDesc() override { return label_; }
  platform::MenuItem& mnuTransparency() override { return transparency; }
  platform::MenuItem& mnuAlwaysOnTop() override { return alwaysOnTop; }
  Handle imgIconHandle() const override { return kIcon; }
  void Show() override { log_.Add("Show"), visible = true; }
  void Hide() override { log_.Add("Hide"), visible = false; }
  bool Visible() const override { return visible; }
  void Unload() override {
    log_.Add("Unload");
    bool cancel = false;
    events_.Form_Unload(cancel);
    if (!cancel) {
      log_.Add("Destroyed");
      destroyed = true;
      visible = false;
    }
  }
  void PopupMenu() override {
    log_.Add("PopupMenu");
    if (onPopup) onPopup();
  }

  static constexpr Handle kHwnd = 0x1000;
  static constexpr Handle kIcon = 0x2000;
  FakeImageList images;
  FakeToolbar toolbar;
  FakeMenuItem transparency, alwaysOnTop;
  bool visible = false, destroyed = false;
  std::function<void()> onPopup;  // the user's choice inside the modal menu
  FakeTimer& translucentTimer() { return tmrTranslucent_; }
  FakeLabel& label() { return label_; }

 private:
  platform::PaletteEvents& events_;
  CallLog& log_;
  FakeTimer tmrForm_, tmrTranslucent_;
  FakeLabel label_;
};

class FakeWindowFactory : public platform::PaletteWindowFactory {
 public:
  FakeWindowFactory(FakeEventLoop& loop, CallLog& log) : loop_(loop), log_(log) {}
  std::unique_ptr<platform::PaletteWindow> Create(platform::PaletteEvents& events) override {
    auto w = std::make_unique<FakePaletteWindow>(events, loop_, log_);
    last = w.get();
    return w;
  }
  FakePaletteWindow* last = nullptr;

 private:
  FakeEventLoop& loop_;
  CallLog& log_;
};

class FakeTrayForm : public tray::TrayForm {
 public:
  FakeTrayForm(tray::TrayEvents& owner, CallLog& log, int id) : owner(owner), log_(log), id(id) {
    ++alive;
  }
  ~FakeTrayForm() override { --alive; }
  void ShowBalloonTip(const std::u16string& m, const std::u16string& t, std::int32_t icon,
                      double timeout) override {
    Log("ShowBalloonTip(" + U8(m) + "," + U8(t) + "," + std::to_string(icon) + "," +
        std::to_string(static_cast<long>(timeout)) + ")");
  }
  std::u16string ToolTip() const override { return tip; }
  void SetToolTip(const std::u16string& t) override { Log("ToolTip=" + U8(t)), tip = t; }
  std::uint32_t IconHandle() const override { return icon; }
  void SetIconHandle(std::uint32_t h) override { Log("IconHandle=" + std::to_string(h)), icon = h; }
  std::int32_t AddMenuItem(const std::u16string& c, const std::u16string& k, bool d) override {
    Log("AddMenuItem(" + U8(c) + "," + U8(k) + "," + (d ? "true" : "false") + ")");
    return items++;
  }
  void EnableMenuItem(std::int32_t, bool) override {}
  std::int32_t RemoveMenuItem(std::int32_t) override { return 0; }
  std::int32_t DefaultMenuIndex() const override { return 0; }
  void SetDefaultMenuIndex(std::int32_t) override {}
  void ShowMenu() override {
    Log("ShowMenu");
    if (onMenu) {
      auto choose = onMenu;
      choose(*this);
    }
  }
  void Unload() override {
    Log("Unload");
    unloaded = true;
  }
  void Log(const std::string& s) { log_.Add("tray" + std::to_string(id) + "." + s); }

  tray::TrayEvents& owner;
  std::u16string tip;
  std::uint32_t icon = 0;
  std::int32_t items = 0;
  bool unloaded = false;
  std::function<void(FakeTrayForm&)> onMenu;  // the user's choice inside the menu
  static inline int alive = 0;

 private:
  CallLog& log_;
  int id;
};

class FakeTrayFactory : public tray::TrayFormFactory {
 public:
  explicit FakeTrayFactory(CallLog& log) : log_(log) {}
  std::shared_ptr<tray::TrayForm> Create(tray::TrayEvents& owner) override {
    auto form = std::make_shared<FakeTrayForm>(owner, log_, ++made);
    log_.Add("tray" + std::to_string(made) + ".Create");
    last = form;
    return form;
  }
  int made = 0;
  std::weak_ptr<FakeTrayForm> last;

 private:
  CallLog& log_;
};

// The whole set, wired into a Runtime.
struct PaletteFixture {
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
  FakeWindowFactory windows{loop, log};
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
