// A recording stand-in for the hidden tray window. Its state lives in the factory, which
// the test owns, so it can be read after the form (and its window) is gone.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tray/TrayWindow.h"

namespace fakes {

class FakeTrayWindowFactory : public tray::TrayWindowFactory {
 public:
  static constexpr platform::Handle kHwnd = 0x1234;
  static constexpr platform::Handle kIcon = 0x0BAD0;

  int created = 0;
  bool alive = false;      // the window object exists
  bool destroyed = false;  // Destroy was called
  std::vector<std::string> log;  // "SetForegroundWindow", "TrackPopupMenu", "PostNull", "Destroy"
  std::vector<tray::TrayMenuItem> shownItems;
  std::int32_t shownDefault = -2;
  std::int32_t menuChoice = -1;             // what the next TrackPopupMenu returns
  std::uint32_t timerMs = 0;                // the window's timer, 0 when stopped
  std::function<void()> insideMenuLoop;     // runs inside TrackPopupMenu
  tray::TrayWindowEvents* events = nullptr;

  // The shell's callback, as the window procedure would pass it on.
  void Callback(std::int32_t code) {
    if (events != nullptr) events->TrayWindow_MouseMove(code);
  }
  void TaskbarCreated() {
    if (events != nullptr) events->TrayWindow_TaskbarCreated();
  }
  // The timer falls due (whether it runs is the test's to check).
  void Tick() {
    if (events != nullptr) events->TrayWindow_Timer();
  }
  void CloseRequest() {
    if (events != nullptr) events->TrayWindow_CloseRequest();
  }

  std::unique_ptr<tray::TrayWindow> Create(tray::TrayWindowEvents& e) override;
};

class FakeTrayWindow : public tray::TrayWindow {
 public:
  explicit FakeTrayWindow(FakeTrayWindowFactory& f) : f_(f) { f_.alive = true; }
  ~FakeTrayWindow() override {
    f_.alive = false;
    f_.events = nullptr;
  }
  platform::Handle hWnd() const override { return FakeTrayWindowFactory::kHwnd; }
  platform::Handle IconHandle() const override { return FakeTrayWindowFactory::kIcon; }
  void SetForegroundWindow() override { f_.log.push_back("SetForegroundWindow"); }
  std::int32_t TrackPopupMenu(const std::vector<tray::TrayMenuItem>& items,
                              std::int32_t defaultIndex) override {
    f_.log.push_back("TrackPopupMenu");
    f_.shownItems = items;
    f_.shownDefault = defaultIndex;
    if (f_.insideMenuLoop) {
      auto inside = std::move(f_.insideMenuLoop);
      inside();
    }
    return f_.menuChoice;
  }
  void PostNullMessage() override { f_.log.push_back("PostNull"); }
  void SetTimer(std::uint32_t ms) override { f_.timerMs = ms; }
  void Destroy() override {
    f_.log.push_back("Destroy");
    f_.destroyed = true;
    f_.events = nullptr;
    f_.timerMs = 0;
  }

 private:
  FakeTrayWindowFactory& f_;
};

inline std::unique_ptr<tray::TrayWindow> FakeTrayWindowFactory::Create(tray::TrayWindowEvents& e) {
  ++created;
  events = &e;
  return std::make_unique<FakeTrayWindow>(*this);
}

}  // namespace fakes
