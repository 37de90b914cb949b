// The close model: hiding in the tray, coming back, the tray menu and ending.
#include <gtest/gtest.h>

#include "tests/support/FakeTrayOwner.h"
#include "tests/support/PaletteFixture.h"
#include "palette/frmMain.h"

using fakes::FakeTrayForm;
using fakes::PaletteFixture;

// A palette of its own, started with an empty set and shown, for a table's case.
void StartEmpty(PaletteFixture& fx, palette::frmMain& form) {
  fx.SmileySet({}, "");
  ASSERT_TRUE(form.Form_Initialize());
  form.ShowStartupWindow();
}

class Close : public ::testing::Test, protected PaletteFixture {
 protected:
  void Start(bool onTop = true) {
    if (!onTop) settings.values["Quorvane\\Grinlet 2.0\\AlwaysOnTop"] = "False";
    SmileySet({"a.gif", "b.gif"}, "1\r\none\r\n\r\n");
    ASSERT_TRUE(form.Form_Initialize());
    form.ShowStartupWindow();
    log.calls.clear();
  }
  fakes::FakePaletteView& W() { return *windows.last; }
  std::shared_ptr<FakeTrayForm> Tray() { return trays.last.lock(); }
  void CloseBox() { W().RequestClose(); }
  palette::frmMain form{rt};
};

TEST_F(Close, ClosingHidesInANewTrayIcon) {
  Start();
  CloseBox();
  // The icon first: the palette hides only once there is a way back.
  EXPECT_EQ(log.calls,
            (std::vector<std::string>{
                "tray1.Create", "tray1.AddMenuItem(&Show Icon List,show,true)",
                "tray1.AddMenuItem(&About,about,false)", "tray1.AddMenuItem(-,,false)",
                "tray1.AddMenuItem(&Exit,exit,false)", "tray1.ToolTip=Grinlet",
                "tray1.IconHandle=8192", "Hide",
                "tray1.ShowBalloonTip(Grinlet is still running. Use the tray icon to open the "
                "smiley window.,Grinlet Minimized,1,30000)"}));
  EXPECT_FALSE(W().destroyed);
  EXPECT_FALSE(W().visible);
  EXPECT_EQ(form.trayIcon, Tray());
  // Timers go on while hidden.
  EXPECT_TRUE(form.tmrForm.Enabled());
}

// Every road out of the tray, as the user takes it.
TEST_F(Close, RoadsOutOfTheTray) {
  struct Road {
    const char* name;
    std::function<void(palette::frmMain&, FakeTrayForm&)> act;
    bool shown, ended;
    const char* knownFault = nullptr;  // why the road fails today; it must still fail
  } roads[] = {
      {"left double click", [](auto&, auto& t) { t.DoubleClick(1); }, true, false},
      {"right double click", [](auto&, auto& t) { t.DoubleClick(2); }, true, false,
       "the first press opens the menu, whose loop takes the second: no double click comes"},
      {"menu show",
       [](auto& f, auto& t) {
         t.onMenu = [&f](FakeTrayForm&) { f.MenuClick(0, u"show"); };
         f.SysTrayMouseDown(2);
       },
       true, false},
      {"menu exit",
       [](auto& f, auto& t) {
         t.onMenu = [&f](FakeTrayForm&) { f.MenuClick(3, u"exit"); };
         f.SysTrayMouseDown(2);
       },
       false, true},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    PaletteFixture fx;
    palette::frmMain form(fx.rt);
    ASSERT_NO_FATAL_FAILURE(StartEmpty(fx, form));
    fx.windows.last->RequestClose();
    auto tray = fx.trays.last.lock();
    // A faded palette comes back opaque.
    fx.loop.Advance(5000);
    ASSERT_EQ(fx.user32.alpha[fakes::FakePaletteView::kHwnd], 100);
    fx.log.calls.clear();
    road.act(form, *tray);
    if (road.knownFault) {
      EXPECT_FALSE(fx.windows.last->visible) << "known fault no longer seen: " << road.knownFault;
      EXPECT_NE(form.trayIcon, nullptr) << "known fault no longer seen: " << road.knownFault;
      continue;
    }
    EXPECT_EQ(form.trayIcon, nullptr);
    EXPECT_TRUE(tray->unloaded);
    EXPECT_EQ(fx.windows.last->visible, road.shown);
    EXPECT_EQ(fx.windows.last->destroyed, road.ended);
    EXPECT_EQ(form.m_bExiting, road.ended);
    // Faded becomes Resting: opaque first, then shown, and the fade timer left alone.
    EXPECT_FALSE(form.tmrTranslucent.Enabled());
    if (road.shown) {
      EXPECT_EQ(fx.user32.alpha[fakes::FakePaletteView::kHwnd], 255);
      auto& c = fx.log.calls;
      auto opaque = std::find(c.begin(), c.end(), "SetLayeredWindowAttributes(4096,0,255,2)");
      EXPECT_LT(opaque, std::find(c.begin(), c.end(), "Show"));
    }
    // The stacking is applied again after the icon is gone.
    auto calls = fx.log.calls;
    auto unload = std::find(calls.begin(), calls.end(), "tray1.Unload");
    ASSERT_NE(unload, calls.end());
    EXPECT_NE(std::find(unload, calls.end(), "SetWindowPos(4096,-1,3)"), calls.end());
    tray.reset();
    EXPECT_EQ(FakeTrayForm::alive, 0);
  }
}

TEST_F(Close, RestoreWithAlwaysOnTopOffLeavesTheTopmostBand) {
  Start(false);
  CloseBox();
  log.calls.clear();
  form.SysTrayDoubleClick(1);
  EXPECT_EQ(log.Matching("SetWindowPos"),
            (std::vector<std::string>{"SetWindowPos(4096,1,19)", "SetWindowPos(4096,0,19)"}));
}

TEST_F(Close, AboutAndUnknownKeysShowABoxAndStayInTheTray) {
  Start();
  CloseBox();
  form.MenuClick(1, u"about");
  form.MenuClick(7, u"Show");  // keys are case-sensitive
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0].prompt, palette::CreditLine);
  EXPECT_EQ(boxes.shown[0].style, platform::mb::IconInformation);
  EXPECT_EQ(boxes.shown[1].prompt, u"Error");
  EXPECT_EQ(boxes.shown[1].style, platform::mb::IconError);
  EXPECT_NE(form.trayIcon, nullptr);
  EXPECT_FALSE(W().visible);
}

TEST_F(Close, OnlyTheRightButtonOpensTheMenu) {
  Start();
  CloseBox();
  log.calls.clear();
  form.SysTrayMouseDown(1);
  EXPECT_TRUE(log.Matching("tray1.ShowMenu").empty());
  form.SysTrayMouseDown(2);
  EXPECT_EQ(log.Matching("tray1.ShowMenu").size(), 1u);
}

TEST_F(Close, TheTrayFormOutlivesItsOwnMenuChoice) {
  Start();
  CloseBox();
  FakeTrayForm* raw = Tray().get();
  bool aliveAfterChoice = false;
  raw->onMenu = [&](FakeTrayForm& /*self*/) {
    form.MenuClick(0, u"show");  // drops the palette's reference
    aliveAfterChoice = FakeTrayForm::alive == 1;
  };
  form.SysTrayMouseDown(2);
  EXPECT_TRUE(aliveAfterChoice);
  EXPECT_EQ(FakeTrayForm::alive, 0);  // released once ShowMenu returned
}

TEST_F(Close, CloseRestoreCloseMakesANewIconEachTime) {
  Start();
  CloseBox();
  auto first = Tray();
  form.SysTrayDoubleClick(1);
  CloseBox();
  EXPECT_EQ(trays.made, 2);
  EXPECT_TRUE(first->unloaded);
  EXPECT_FALSE(Tray()->unloaded);
}

TEST_F(Close, ACloseWhileInTheTrayKeepsTheOneIcon) {
  Start();
  CloseBox();
  CloseBox();  // e.g. a close sent from outside to the hidden window
  EXPECT_EQ(trays.made, 1);
  EXPECT_FALSE(W().destroyed);
}

TEST_F(Close, SessionEndEndsTheProgramAndRemovesTheIcon) {
  for (bool inTray : {false, true}) {
    SCOPED_TRACE(inTray);
    PaletteFixture fx;
    palette::frmMain form(fx.rt);
    ASSERT_NO_FATAL_FAILURE(StartEmpty(fx, form));
    if (inTray) fx.windows.last->RequestClose();
    auto tray = fx.trays.last.lock();
    form.Form_EndSession();
    EXPECT_TRUE(fx.windows.last->destroyed);
    if (inTray) {
      EXPECT_TRUE(tray->unloaded);
      EXPECT_EQ(form.trayIcon, nullptr);
    }
  }
}

// A big set shows its first screenful at once and reads the rest behind the palette, with
// events processed in between: the timers tick, a close takes the palette to the tray at
// once while the rest reads on, and an Exit stops the reading.
TEST(CloseDuringLoad, TheShownPaletteAnswersWhileTheRestReads) {
  struct Case {
    const char* name;
    bool exit;  // else a close
  } cases[] = {{"close", false}, {"exit", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PaletteFixture fx;
    std::vector<std::string> names;
    std::string ini;
    for (int i = 0; i < 1000; ++i) {
      names.push_back("p" + std::to_string(1000 + i) + ".gif");
      ini += "c" + std::to_string(i) + "\r\ntip\r\n\r\n";
    }
    fx.SmileySet(names, ini);
    palette::frmMain form(fx.rt);
    fx.pictures.onLoad = [&] {
      fx.loop.now += 2;  // 2 s of decoding in all
      if (fx.pictures.loaded == 500)
        fx.loop.onDoEvents = [&] {
          if (c.exit)
            form.mnuExit_Click();
          else
            fx.windows.last->RequestClose();
        };
    };
    ASSERT_TRUE(form.Form_Initialize());
    EXPECT_EQ(fx.pictures.loaded, 88u);  // the first screenful
    EXPECT_EQ(fx.windows.last->buttons.size(), 88u);
    form.ShowStartupWindow();
    EXPECT_EQ(form.smileys().size(), 1000u);
    if (c.exit) {
      EXPECT_TRUE(fx.windows.last->destroyed);
      EXPECT_LT(fx.pictures.loaded, 520u) << "the reading stops";
      continue;
    }
    EXPECT_EQ(fx.pictures.loaded, 1000u);
    EXPECT_GE(fx.log.Matching("GetGUIThreadInfo").size(), 3u);  // tmrForm ticked meanwhile
    EXPECT_FALSE(fx.windows.last->visible);
    EXPECT_FALSE(fx.windows.last->destroyed);
    EXPECT_EQ(fx.trays.made, 1);
    // And from the tray it comes back whole.
    form.SysTrayDoubleClick(1);
    EXPECT_TRUE(fx.windows.last->visible);
    EXPECT_EQ(fx.windows.last->buttons.size(), 88u);
    EXPECT_EQ(form.trayIcon, nullptr);
  }
}

// The keyboard's ways on shells of version 5: Enter or Space on the icon restores, the
// menu key opens the menu; a close sent to the tray form's window is a close request.
TEST_F(Close, KeyboardAndCloseRequestsFromTheTrayForm) {
  Start();
  CloseBox();
  form.SysTrayContextMenu();
  EXPECT_EQ(log.Matching("tray1.ShowMenu").size(), 1u);
  form.SysTrayCloseRequest();
  EXPECT_FALSE(W().visible);
  EXPECT_EQ(trays.made, 1);
  form.SysTrayKeySelect();
  EXPECT_TRUE(W().visible);
  EXPECT_EQ(form.trayIcon, nullptr);
  EXPECT_TRUE(Tray() == nullptr);
}

// No icon yet (the shell refused it): a close leaves the palette shown, and each such
// close beeps and says why in the label, never in a box; the next close once the icon is
// there goes to the tray, the label back to what it said before.
TEST_F(Close, WithoutAnIconACloseLeavesThePaletteShownAndSaysSo) {
  Start();
  trays.hasIcon = false;
  form.SetLabelCaption(u"happy");  // a description pointed at
  log.calls.clear();
  CloseBox();
  EXPECT_TRUE(W().visible);
  EXPECT_TRUE(log.Matching("Hide").empty());
  EXPECT_TRUE(log.Matching("tray1.ShowBalloonTip").empty());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(log.Matching("MessageBeep"), (std::vector<std::string>{"MessageBeep(48)"}));
  EXPECT_EQ(W().label, u"Cannot hide: the notification area is not ready");
  CloseBox();
  EXPECT_EQ(trays.made, 1) << "the one form goes on trying";
  EXPECT_EQ(log.Matching("MessageBeep").size(), 2u) << "every close that stays beeps";
  EXPECT_EQ(log.Matching("SetLabel").size(), 1u);
  Tray()->hasIcon = true;
  CloseBox();
  EXPECT_FALSE(W().visible);
  EXPECT_EQ(log.Matching("tray1.ShowBalloonTip").size(), 1u);
  EXPECT_EQ(log.Matching("MessageBeep").size(), 2u);
  form.SysTrayDoubleClick(1);
  EXPECT_TRUE(W().visible);
  EXPECT_EQ(W().label, u"happy");
  EXPECT_TRUE(boxes.shown.empty());
}

// A close while the set loads goes to the tray once it is in; when the tray is not to be
// had then, the palette shows as at any start, instead of staying hidden with no icon.
TEST(CloseDuringLoad, WithoutAnIconThePaletteShowsAfterAll) {
  PaletteFixture fx;
  fx.SmileySet({"a.gif", "b.gif"}, "1\r\none\r\n\r\n");
  fx.trays.hasIcon = false;
  palette::frmMain form(fx.rt);
  fx.pictures.onLoad = [&] { fx.windows.last->RequestClose(); };
  ASSERT_TRUE(form.Form_Initialize());
  EXPECT_FALSE(fx.windows.last->visible);
  form.ShowStartupWindow();
  EXPECT_TRUE(fx.windows.last->visible);
  EXPECT_FALSE(fx.windows.last->destroyed);
  EXPECT_EQ(fx.log.Matching("MessageBeep").size(), 1u);
}

// The display's scale changed and the view made the tray's picture again: a tray form
// that is there (in the tray, or still trying to get there) shows the new one at once,
// and the next close takes it.
TEST(TrayPicture, ANewPictureReachesTheTrayFormThatIsThere) {
  constexpr platform::Handle kNew = 0x3000;
  struct Case {
    const char* name;
    std::function<void(palette::frmMain&, fakes::PaletteFixture&)> before;
    std::vector<std::string> atChange;
  } cases[] = {
      {"shown, never closed", [](auto&, auto&) {}, {}},
      {"in the tray", [](auto&, auto& fx) { fx.windows.last->RequestClose(); },
       {"tray1.IconHandle=12288"}},
      {"the shell refused the icon",
       [](auto&, auto& fx) {
         fx.trays.hasIcon = false;
         fx.windows.last->RequestClose();
       },
       {"tray1.IconHandle=12288"}},
      {"back from the tray",
       [](auto& f, auto& fx) {
         fx.windows.last->RequestClose();
         f.SysTrayDoubleClick(1);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaletteFixture fx;
    palette::frmMain form(fx.rt);
    ASSERT_NO_FATAL_FAILURE(StartEmpty(fx, form));
    c.before(form, fx);
    fx.log.calls.clear();
    fx.windows.last->ChangeTrayIcon(kNew);
    EXPECT_EQ(fx.log.Matching("tray"), c.atChange);
    // The next close, whatever came before, puts up the new picture.
    fx.trays.hasIcon = true;
    if (auto tray = fx.trays.last.lock()) tray->hasIcon = true;
    fx.windows.last->RequestClose();
    auto tray = fx.trays.last.lock();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->icon, kNew);
    EXPECT_FALSE(fx.windows.last->visible);
  }
}

// The palette over the real tray form and a recording shell.
class RealTray : public ::testing::Test, protected PaletteFixture {
 protected:
  void Start() {
    SmileySet({"a.gif", "b.gif"}, "1\r\none\r\n\r\n");
    ASSERT_TRUE(form.Form_Initialize());
    form.ShowStartupWindow();
  }
  fakes::FakePaletteView& W() { return *windows.last; }
  fakes::FakeShell shell;
  fakes::FakeTrayWindowFactory trayWindows;
  fakes::FakeAppInfo trayApp;
  tray::SysTrayFactory realTrays{shell, trayWindows, trayApp, ansi};
  palette::Runtime realRt{user32, settings, app,     boxes,   files,    ansi,
                          pictures, loop,   keyboard, windows, realTrays};
  palette::frmMain form{realRt};
};

TEST_F(RealTray, AShellThatRefusesTheFirstAddsStrandsNothing) {
  using tray::kNimAdd, tray::kNimDelete, tray::kNimModify, tray::kNimSetVersion;
  // The first two tries refused: each an add and the modify that looks for a timed-out
  // one, and the first try's tip and icon after it.
  shell.answers = {false, false, false, false, false, false};
  Start();
  W().RequestClose();
  EXPECT_TRUE(W().visible);
  EXPECT_EQ(shell.Messages(), (std::vector<std::uint32_t>{kNimAdd, kNimModify, kNimModify, kNimModify}));
  trayWindows.Tick();  // refused again
  W().RequestClose();
  EXPECT_TRUE(W().visible);
  EXPECT_EQ(shell.Messages().size(), 6u);
  trayWindows.Tick();  // taken: the icon is there, the palette still shown
  EXPECT_TRUE(W().visible);
  W().RequestClose();
  EXPECT_FALSE(W().visible);
  EXPECT_EQ(trayWindows.created, 1);
  EXPECT_EQ(shell.Messages(),
            (std::vector<std::uint32_t>{kNimAdd, kNimModify, kNimModify, kNimModify, kNimAdd, kNimModify,
                                        kNimAdd, kNimSetVersion, kNimModify}));
  // The balloon went to the icon the shell took.
  const fakes::ShellCall& last = shell.calls.back();
  EXPECT_EQ(last.w.uFlags, tray::kNifInfo);
  EXPECT_EQ(last.w.uID, shell.calls[6].w.uID);
  trayWindows.Callback(515);
  EXPECT_TRUE(W().visible);
  EXPECT_EQ(shell.calls.back().message, kNimDelete);
  EXPECT_EQ(shell.calls.back().w.uID, shell.calls[6].w.uID);
}

// A right click on a shell of version 5 comes as press, release and WM_CONTEXTMENU; the
// press opens the menu, and only once. The keyboard's WM_CONTEXTMENU opens it too.
TEST_F(RealTray, ARightClickOpensTheMenuOnce) {
  Start();
  W().RequestClose();
  auto menus = [&] {
    return std::count(trayWindows.log.begin(), trayWindows.log.end(), "TrackPopupMenu");
  };
  for (std::int32_t code : {516, 517, 123}) trayWindows.Callback(code);
  EXPECT_EQ(menus(), 1);
  // The rest arriving inside the menu loop, as under Wine, changes nothing.
  trayWindows.insideMenuLoop = [&] {
    trayWindows.Callback(517);
    trayWindows.Callback(123);
  };
  trayWindows.Callback(516);
  EXPECT_EQ(menus(), 2);
  trayWindows.Callback(123);
  EXPECT_EQ(menus(), 3);
  trayWindows.Callback(1025);
  EXPECT_TRUE(W().visible);
}

// WM_CLOSE to the tray form's window takes the palette's road: nothing is destroyed, and
// the icon stays while the palette is hidden.
TEST_F(RealTray, ACloseToTheTrayWindowKeepsPaletteAndIcon) {
  Start();
  W().RequestClose();
  trayWindows.CloseRequest();
  trayWindows.CloseRequest();
  EXPECT_FALSE(W().visible);
  EXPECT_FALSE(W().destroyed);
  EXPECT_FALSE(trayWindows.destroyed);
  for (const fakes::ShellCall& c : shell.calls) EXPECT_NE(c.message, tray::kNimDelete);
  EXPECT_EQ(trayWindows.created, 1);
}

// In the tray, the new picture reaches the shell as a modify of the icon alone.
TEST_F(RealTray, ANewPictureModifiesTheIconInTheTray) {
  Start();
  W().RequestClose();
  shell.calls.clear();
  W().ChangeTrayIcon(0x3000);
  ASSERT_EQ(shell.calls.size(), 1u);
  EXPECT_EQ(shell.calls[0].message, tray::kNimModify);
  EXPECT_EQ(shell.calls[0].w.uFlags, tray::kNifIcon);
  EXPECT_EQ(shell.calls[0].w.hIcon, 0x3000u);
  EXPECT_EQ(shell.calls[0].w.uID, 1u);
  W().ChangeTrayIcon(0x3000);  // the same picture: nothing to tell the shell
  EXPECT_EQ(shell.calls.size(), 1u);
}
