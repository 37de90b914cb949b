// The close model: hiding in the tray, coming back, the tray menu and ending.
#include <gtest/gtest.h>

#include "tests/support/PaletteFixture.h"
#include "palette/frmMain.h"

using fakes::FakeTrayForm;
using fakes::PaletteFixture;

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
  EXPECT_EQ(log.calls,
            (std::vector<std::string>{
                "Hide", "tray1.Create", "tray1.AddMenuItem(&Show Icon List,show,true)",
                "tray1.AddMenuItem(&About,about,false)", "tray1.AddMenuItem(-,,false)",
                "tray1.AddMenuItem(&Exit,exit,false)", "tray1.ToolTip=Grinlet",
                "tray1.IconHandle=8192",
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
  } roads[] = {
      {"left double click", [](auto& f, auto&) { f.SysTrayDoubleClick(1); }, true, false},
      {"right double click", [](auto& f, auto&) { f.SysTrayDoubleClick(2); }, true, false},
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
    fx.SmileySet({}, "");
    palette::frmMain form(fx.rt);
    ASSERT_TRUE(form.Form_Initialize());
    form.ShowStartupWindow();
    fx.windows.last->RequestClose();
    auto tray = fx.trays.last.lock();
    // A faded palette comes back opaque.
    fx.loop.Advance(5000);
    ASSERT_EQ(fx.user32.alpha[fakes::FakePaletteView::kHwnd], 100);
    fx.log.calls.clear();
    road.act(form, *tray);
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
            (std::vector<std::string>{"SetWindowPos(4096,-2,19)", "SetWindowPos(4096,0,19)"}));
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
  raw->onMenu = [&](FakeTrayForm& self) {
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
    fx.SmileySet({}, "");
    palette::frmMain form(fx.rt);
    ASSERT_TRUE(form.Form_Initialize());
    form.ShowStartupWindow();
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
