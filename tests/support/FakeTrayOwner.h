// The pieces a test needs to make a tray form, and an owner that records its events.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/FakeAnsiCodec.h"
#include "tests/support/FakeAppInfo.h"
#include "tests/support/FakeShell.h"
#include "tests/support/FakeTrayWindow.h"
#include "tests/support/RecordingTrayOwner.h"
#include "platform/Services.h"
#include "tray/TrayForm.h"
#include "tray/frmSysTray.h"

namespace fakes {

// Everything a tray form needs, with the form made by the real factory.
struct FakeTrayRig {
  FakeShell shell;
  FakeTrayWindowFactory windows;
  FakeAppInfo appInfo;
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
