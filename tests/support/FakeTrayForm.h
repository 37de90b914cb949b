// A recording tray form for the palette's tests: it logs what the palette asks of it
// and runs the user's menu choice that a test sets up.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "tests/support/CallLog.h"
#include "tray/TrayForm.h"

namespace fakes {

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
    ++menus;
    if (onMenu) {
      auto choose = onMenu;
      choose(*this);
    }
  }
  void Unload() override {
    Log("Unload");
    unloaded = true;
  }
  bool HasIcon() const override { return hasIcon && !unloaded; }
  // A double click on the icon as the shell reports it: press, release, double click,
  // release. A menu opened by the first press is modal: its loop takes the second press
  // (the menu closes, nothing chosen), so the owner hears of no double click.
  void DoubleClick(std::int32_t button) {
    const int before = menus;
    owner.SysTrayMouseDown(button);
    owner.SysTrayMouseUp(button);
    if (menus != before) return;
    owner.SysTrayDoubleClick(button);
    owner.SysTrayMouseUp(button);
  }
  void Log(const std::string& s) { log_.Add("tray" + std::to_string(id) + "." + s); }

  tray::TrayEvents& owner;
  std::u16string tip;
  std::uint32_t icon = 0;
  std::int32_t items = 0;
  int menus = 0;  // how often the menu was shown
  bool unloaded = false;
  bool hasIcon = true;  // the shell took the icon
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
    form->hasIcon = hasIcon;
    log_.Add("tray" + std::to_string(made) + ".Create");
    last = form;
    return form;
  }
  int made = 0;
  bool hasIcon = true;  // what the forms it makes start with
  std::weak_ptr<FakeTrayForm> last;

 private:
  CallLog& log_;
};

}  // namespace fakes
