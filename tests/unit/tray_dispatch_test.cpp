// The shell's callbacks turned into events, and an owner that drops the form inside one.
#include <gtest/gtest.h>

#include "tests/support/FakeTrayOwner.h"

namespace {

using fakes::FakeTrayRig;
using Events = std::vector<std::string>;

TEST(TrayDispatch, CodesBecomeEvents) {
  struct Case {
    std::vector<std::int32_t> codes;
    Events events;
  };
  const Case cases[] = {
      {{512}, {"MouseMove"}},
      {{512, 512}, {"MouseMove", "MouseMove"}},
      {{513, 514}, {"MouseDown 1"}},
      {{513, 514, 515, 514}, {"MouseDown 1", "DoubleClick 1", "MouseDown 1"}},
      {{513, 514, 1024, 515, 514, 1024}, {"MouseDown 1", "DoubleClick 1", "MouseDown 1"}},
      {{516, 517}, {"MouseDown 2", "MouseUp 2"}},
      // A right click's WM_CONTEXTMENU (version 5 shells) opens no second menu; one from
      // the keyboard, without a right release just before, asks for the menu.
      {{516, 517, 123}, {"MouseDown 2", "MouseUp 2"}},
      {{516, 517, 512, 123}, {"MouseDown 2", "MouseUp 2", "MouseMove"}},
      {{123}, {"ContextMenu"}},
      {{516, 517, 123, 123}, {"MouseDown 2", "MouseUp 2", "ContextMenu"}},
      {{517, 514, 123}, {"MouseUp 2", "MouseDown 1", "ContextMenu"}},
      {{1025}, {"KeySelect"}},  // Enter or Space on the focused icon
      {{518}, {"DoubleClick 2"}},
      {{1026, 1027, 1028, 1029}, {"BalloonShow", "BalloonHide", "BalloonTimeOut", "BalloonClicked"}},
      {{513, 519, 520, 521, 1024, 0, -1, 1030, 65535}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.codes));
    FakeTrayRig rig;
    rig.Load(0x0A280105);
    for (std::int32_t code : c.codes) rig.windows.Callback(code);
    EXPECT_EQ(rig.owner.events, c.events);
    EXPECT_TRUE(rig.shell.calls.empty());
  }
}

// The palette unloads and releases the form on a double click; the form must survive
// until its dispatch returns (ASan reports any use after free).
TEST(TrayDispatch, OwnerReleasesTheFormInsideAnEvent) {
  for (std::int32_t code : {515, 518, 514, 512, 1029}) {
    SCOPED_TRACE(code);
    FakeTrayRig rig;
    rig.Load(0x0A280105);
    rig.owner.onEvent = [&](const std::string&) {
      rig.form->Unload();
      rig.form.reset();
    };
    rig.windows.Callback(code);
    EXPECT_EQ(rig.owner.events.size(), 1u);
    EXPECT_FALSE(rig.windows.alive);
    ASSERT_EQ(rig.shell.calls.size(), 1u);
    EXPECT_EQ(rig.shell.calls[0].message, tray::kNimDelete);
  }
}

TEST(TrayDispatch, OwnerReleasesTheFormInsideMenuClick) {
  FakeTrayRig rig;
  rig.Load(0xC0005A04);
  rig.form->AddMenuItem(u"&Show", u"show");
  rig.form->AddMenuItem(u"E&xit", u"exit");
  rig.owner.onEvent = [&](const std::string& e) {
    if (e == "MouseDown 2") rig.form->ShowMenu();
    if (e.rfind("MenuClick", 0) == 0) {
      rig.form->Unload();
      rig.form.reset();
    }
  };
  rig.windows.menuChoice = 1;
  rig.windows.Callback(516);
  EXPECT_EQ(rig.owner.events, (Events{"MouseDown 2", "MenuClick 1 exit"}));
  EXPECT_FALSE(rig.windows.alive);
  ASSERT_EQ(rig.shell.calls.size(), 1u);
  EXPECT_EQ(rig.shell.calls[0].message, tray::kNimDelete);
}

TEST(TrayDispatch, OwnerReleasesTheFormInsideTheMenuLoop) {
  FakeTrayRig rig;
  rig.Load(0x0A280105);
  rig.form->AddMenuItem(u"&Show", u"show");
  rig.owner.onEvent = [&](const std::string& /*e*/) {
    rig.form->Unload();
    rig.form.reset();
  };
  rig.windows.insideMenuLoop = [&] { rig.windows.Callback(515); };
  rig.windows.menuChoice = 0;  // chosen, but the form is gone by then
  rig.form->ShowMenu();        // not from inside a dispatch: ShowMenu keeps itself alive
  EXPECT_EQ(rig.owner.events, (Events{"DoubleClick 1"}));
  EXPECT_FALSE(rig.windows.alive);
}

// WM_CLOSE to the hidden window (taskkill sends one to every window) is the owner's to
// decide: the window stays, and so does the icon.
TEST(TrayDispatch, ACloseRequestReachesTheOwnerAndDestroysNothing) {
  FakeTrayRig rig;
  rig.Load(0x0A280105);
  rig.windows.CloseRequest();
  EXPECT_EQ(rig.owner.events, (Events{"CloseRequest"}));
  EXPECT_FALSE(rig.windows.destroyed);
  EXPECT_TRUE(rig.shell.calls.empty());
  EXPECT_TRUE(rig.form->HasIcon());
}

TEST(TrayDispatch, NothingAfterUnload) {
  FakeTrayRig rig;
  rig.Load(0x0A280105);
  auto keep = rig.form;
  rig.form->Unload();
  rig.windows.events = nullptr;
  rig.form->ShowMenu();
  EXPECT_EQ(std::count(rig.windows.log.begin(), rig.windows.log.end(), "TrackPopupMenu"), 0);
}

}  // namespace
