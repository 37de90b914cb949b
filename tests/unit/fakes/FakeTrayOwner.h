// An owner of a tray form that records its events as text, and the pieces a test
// needs to make a tray form.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakes/FakeAnsiCodec.h"
#include "fakes/FakeShell.h"
#include "fakes/FakeTrayWindow.h"
#include "platform/Services.h"
#include "tray/TrayForm.h"
#include "tray/frmSysTray.h"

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

 private:
  void Raise(const std::string& e) {
    events.push_back(e);
    if (onEvent) onEvent(e);
  }
};

class FakeTrayAppInfo : public platform::AppInfo {
 public:
  std::u16string description = u"Grinlet";
  std::u16string ProductName() override { return u"Grinlet 2.0"; }
  std::u16string FileDescription() override { return description; }
  std::u16string Title() override { return u"Grinlet"; }
  std::u16string Path() override { return u"C:\\Grinlet"; }
  bool PrevInstance() override { return false; }
};

// Everything a tray form needs, with the form made by the real factory.
struct FakeTrayRig {
  FakeShell shell;
  FakeTrayWindowFactory windows;
  FakeTrayAppInfo appInfo;
  FakeAnsiCodec codec;
  FakeTrayOwner owner;
  tray::SysTrayFactory factory{shell, windows, appInfo, codec};
  std::shared_ptr<tray::TrayForm> form;

  // Makes the form and loads it (the owner's first use), then forgets the load's calls.
  tray::TrayForm& Load(std::uint32_t version) {
    shell.version = version;
    form = factory.Create(owner);
    form->SetDefaultMenuIndex(0);
    shell.calls.clear();
    return *form;
  }
};

}  // namespace fakes
