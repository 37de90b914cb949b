// An owner of a tray form that records its events as text; shared by the native tests
// and the tray tests under Wine.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "tray/TrayForm.h"

namespace fakes {

class FakeTrayOwner : public tray::TrayEvents {
 public:
  std::vector<std::string> events;
  std::function<void(const std::string&)> onEvent;  // runs after recording

  void SysTrayMouseDown(std::int32_t b) override { Raise("MouseDown " + std::to_string(b)); }
  void SysTrayMouseUp(std::int32_t b) override { Raise("MouseUp " + std::to_string(b)); }
  void SysTrayMouseMove() override { Raise("MouseMove"); }
  void SysTrayDoubleClick(std::int32_t b) override { Raise("DoubleClick " + std::to_string(b)); }
  void MenuClick(std::int32_t i, const std::u16string& k) override {
    Raise("MenuClick " + std::to_string(i) + " " + platform::ToUtf8(k));
  }
  void BalloonShow() override { Raise("BalloonShow"); }
  void BalloonHide() override { Raise("BalloonHide"); }
  void BalloonTimeOut() override { Raise("BalloonTimeOut"); }
  void BalloonClicked() override { Raise("BalloonClicked"); }
  void SysTrayKeySelect() override { Raise("KeySelect"); }
  void SysTrayContextMenu() override { Raise("ContextMenu"); }
  void SysTrayCloseRequest() override { Raise("CloseRequest"); }

 private:
  void Raise(const std::string& e) {
    events.push_back(e);
    if (onEvent) onEvent(e);
  }
};

}  // namespace fakes
