// A recording palette window: it logs every call, keeps what it was last told to show,
// and runs its timers on the fake clock. It has no behaviour of its own.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "palette/PaletteView.h"
#include "tests/support/CallLog.h"
#include "tests/support/FakeServices.h"

namespace fakes {

inline const char* Name(palette::PaletteTimer t) {
  return t == palette::PaletteTimer::Form ? "tmrForm" : "tmrTranslucent";
}
inline const char* Name(palette::PaletteMenuItem i) {
  return i == palette::PaletteMenuItem::Transparency ? "mnuTransparency" : "mnuAlwaysOnTop";
}

class FakePaletteView : public palette::PaletteView {
 public:
  FakePaletteView(palette::PaletteEvents& events, FakeEventLoop& loop, CallLog& log)
      : events_(events), loop_(loop), log_(log) {
    log_.Add("CreateWindow");
  }
  Handle hWnd() const override { return kHwnd; }
  Handle IconHandle() const override { return trayIcon; }
  int PictureSide() const override { return side; }
  double PictureScale() const override { return scale; }
  void SetButtons(const std::vector<palette::SmileyButton>& shown,
                  const std::vector<platform::Picture>& shownPictures) override {
    log_.Add("SetButtons(" + std::to_string(shown.size()) + "," +
             std::to_string(shownPictures.size()) + ")");
    buttons = shown;
    // A picture is known by the number its fake loader filled it with.
    pictures.clear();
    pictureSides.clear();
    for (const auto& p : shownPictures) {
      pictures.push_back(p.pixels.at(0));
      pictureSides.push_back(p.side);
    }
  }
  int VisibleRows() const override { return visibleRows; }
  void SetScrollBar(int top, int maxTop, int visible) override {
    log_.Add("SetScrollBar(" + std::to_string(top) + "," + std::to_string(maxTop) + "," +
             std::to_string(visible) + ")");
    scrollTop = top;
    scrollMax = maxTop;
  }
  float ButtonWidth() const override { return width; }
  float ButtonHeight() const override { return height; }
  void SetLabel(const std::u16string& text) override {
    log_.Add("SetLabel(" + U8(text) + ")");
    label = text;
  }
  void SetChecked(palette::PaletteMenuItem item, bool on) override {
    log_.Add(std::string("SetChecked(") + Name(item) + "," + (on ? "1" : "0") + ")");
    (item == palette::PaletteMenuItem::Transparency ? transparency : alwaysOnTop) = on;
  }
  void SetTimer(palette::PaletteTimer timer, std::uint32_t ms) override {
    log_.Add(std::string("SetTimer(") + Name(timer) + "," + std::to_string(ms) + ")");
    std::function<void()> tick;
    if (timer == palette::PaletteTimer::Form)
      tick = [this] { events_.tmrForm_Tick(); };
    else
      tick = [this] { events_.tmrTranslucent_Tick(); };
    loop_.SetTimer(Name(timer), destroyed ? 0 : ms, tick);
  }
  void Show() override { log_.Add("Show"), visible = true; }
  void Hide() override { log_.Add("Hide"), visible = false; }
  void PopupMenu() override {
    log_.Add("PopupMenu");
    if (onPopup) onPopup();
  }
  void Destroy() override {
    log_.Add("Destroy");
    destroyed = true;
    visible = false;
    loop_.SetTimer(Name(palette::PaletteTimer::Form), 0, nullptr);
    loop_.SetTimer(Name(palette::PaletteTimer::Translucent), 0, nullptr);
  }

  // A close request from outside (the close box, WM_CLOSE).
  void RequestClose() { events_.Form_CloseRequest(); }
  // Moved to a screen of another resolution: pictures of another size from now on.
  void ChangeDpi(int newSide, double newScale) {
    side = newSide;
    scale = newScale;
    events_.Form_DpiChanged();
  }
  // The display's scale changed: the tray's picture made again as another icon.
  void ChangeTrayIcon(Handle icon) {
    trayIcon = icon;
    events_.Form_TrayIconChanged();
  }

  static constexpr Handle kHwnd = 0x1000;
  static constexpr Handle kIcon = 0x2000;
  Handle trayIcon = kIcon;
  int side = 2;  // small pictures keep big sets cheap
  double scale = 1.0;
  float width = 435, height = 420;
  std::vector<palette::SmileyButton> buttons;  // what the toolbar holds
  std::vector<std::uint32_t> pictures;         // and its image list
  std::vector<int> pictureSides;
  int visibleRows = 8;
  int scrollTop = 0, scrollMax = 0;  // the scroll bar; none while scrollMax is 0
  std::u16string label = u"right-click here for more options";
  bool transparency = true, alwaysOnTop = true;  // the design-time check marks
  bool visible = false, destroyed = false;
  std::function<void()> onPopup;  // the user's choice inside the modal menu

 private:
  palette::PaletteEvents& events_;
  FakeEventLoop& loop_;
  CallLog& log_;
};

// For tests of a view's user without a form behind it.
struct IgnoredEvents : palette::PaletteEvents {
  void Form_MouseMove(std::int16_t, std::int16_t, float, float) override {}
  void Form_MouseUp(std::int16_t, std::int16_t, float, float) override {}
  void Form_MouseWheel(int, std::uint32_t) override {}
  void Form_CloseRequest() override {}
  void Form_EndSession() override {}
  void Form_DpiChanged() override {}
  void Form_TrayIconChanged() override {}
  void tmrForm_Tick() override {}
  void tmrTranslucent_Tick() override {}
  void tbSmiley_ButtonClick(std::int16_t) override {}
  void tbSmiley_MouseDown(std::int16_t, std::int16_t, float, float) override {}
  void tbSmiley_MouseMove(std::int16_t, std::int16_t, float, float) override {}
  void vsbSmiley_Scroll(palette::ScrollAction, int) override {}
  void lblHoverDesc_MouseMove(std::int16_t, std::int16_t, float, float) override {}
  void lblHoverDesc_MouseUp(std::int16_t, std::int16_t, float, float) override {}
  void mnuTransparency_Click() override {}
  void mnuAlwaysOnTop_Click() override {}
  void mnuExit_Click() override {}
  std::int32_t SmileyCount() const override { return 0; }
  std::u16string SmileyName(std::int32_t) const override { return {}; }
  void SmileyPress(std::int32_t) override {}
  std::int32_t FirstShown() const override { return 1; }
};

class FakeViewFactory : public palette::PaletteViewFactory {
 public:
  FakeViewFactory(FakeEventLoop& loop, CallLog& log) : loop_(loop), log_(log) {}
  std::unique_ptr<palette::PaletteView> Create(palette::PaletteEvents& events) override {
    if (refuse) return nullptr;
    auto w = std::make_unique<FakePaletteView>(events, loop_, log_);
    last = w.get();
    return w;
  }
  FakePaletteView* last = nullptr;
  bool refuse = false;

 private:
  FakeEventLoop& loop_;
  CallLog& log_;
};

}  // namespace fakes
