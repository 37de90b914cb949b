// Fading and waking, driven by the fake clock, and the two option toggles.
#include <gtest/gtest.h>

#include "tests/support/PaletteFixture.h"
#include "palette/frmMain.h"

using fakes::PaletteFixture;

class Fade : public ::testing::Test, protected PaletteFixture {
 protected:
  void Start(bool transparency = true) {
    if (!transparency) settings.values["Quorvane\\Grinlet 2.0\\Transparency"] = "False";
    SmileySet({"a.gif", "b.gif"}, "1\r\none\r\n\r\n");
    ASSERT_TRUE(form.Form_Initialize());
    form.ShowStartupWindow();
    log.calls.clear();
  }
  int Alpha() { return user32.alpha[fakes::FakePaletteView::kHwnd]; }
  fakes::FakePaletteView& W() { return *windows.last; }
  palette::Timer& T() { return form.tmrTranslucent; }
  size_t LayeredCalls() { return log.Matching("SetLayeredWindowAttributes").size(); }
  palette::frmMain form{rt};
};

TEST_F(Fade, FadesFiveSecondsAfterStartAndShowsTheCreditLine) {
  Start();
  loop.Advance(4999);
  EXPECT_EQ(Alpha(), 255);
  loop.Advance(1);
  EXPECT_EQ(Alpha(), 100);
  EXPECT_FALSE(T().Enabled());
  EXPECT_EQ(T().Interval(), 5000u);
  EXPECT_EQ(form.LabelCaption(), palette::CreditLine.substr(0, 50));
}

TEST_F(Fade, MovementRestartsTheCountdownAndWakesOnlyWhenStopped) {
  Start();
  loop.Advance(4000);
  form.tbSmiley_MouseMove(0, 0, 9000, 9000);  // over the toolbar, off its buttons
  EXPECT_EQ(LayeredCalls(), 0u);              // waking from Counting touches no alpha
  loop.Advance(4999);
  EXPECT_EQ(Alpha(), 255);
  loop.Advance(1);
  EXPECT_EQ(Alpha(), 100);
  for (auto move : {&palette::frmMain::Form_MouseMove, &palette::frmMain::lblHoverDesc_MouseMove}) {
    (form.*move)(0, 0, 10, 10);
    EXPECT_EQ(Alpha(), 255);
    EXPECT_TRUE(T().Enabled());
    loop.Advance(5000);
    EXPECT_EQ(Alpha(), 100);
  }
}

TEST_F(Fade, AfterAClickTheFadeComesHalfASecondAfterTheLastMove) {
  Start();
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(T().Interval(), 500u);
  loop.Advance(300);
  form.Form_MouseMove(0, 0, 1, 1);
  loop.Advance(499);
  EXPECT_EQ(Alpha(), 255);
  loop.Advance(1);
  EXPECT_EQ(Alpha(), 100);
  EXPECT_EQ(T().Interval(), 5000u);  // the fade puts the idle interval back
}

TEST_F(Fade, WithTheOptionOffTheTickOnlyStopsTheTimer) {
  Start(false);
  loop.Advance(5000);
  EXPECT_FALSE(T().Enabled());
  EXPECT_EQ(LayeredCalls(), 0u);
  // Each movement after the stop makes it opaque again and restarts; the next tick stops.
  form.Form_MouseMove(0, 0, 1, 1);
  EXPECT_EQ(LayeredCalls(), 1u);
  EXPECT_TRUE(T().Enabled());
  loop.Advance(5000);
  EXPECT_FALSE(T().Enabled());
  // A click's short interval stays until a fade with the option on.
  form.tbSmiley_ButtonClick(1);
  loop.Advance(500);
  EXPECT_EQ(T().Interval(), 500u);
}

TEST_F(Fade, TransparencyToggle) {
  Start();
  form.mnuTransparency_Click();  // off while counting: stops, alpha kept
  EXPECT_FALSE(form.m_bTransparency);
  EXPECT_FALSE(W().transparency);
  EXPECT_FALSE(T().Enabled());
  EXPECT_EQ(Alpha(), 255);
  EXPECT_EQ(settings.values["Quorvane\\Grinlet 2.0\\Transparency"], "False");

  form.mnuTransparency_Click();  // on while resting: nothing happens
  EXPECT_TRUE(W().transparency);
  EXPECT_EQ(Alpha(), 255);
  EXPECT_EQ(settings.values["Quorvane\\Grinlet 2.0\\Transparency"], "True");

  form.Form_MouseMove(0, 0, 1, 1);  // counting again
  form.mnuTransparency_Click();     // off
  form.Form_MouseMove(0, 0, 1, 1);
  form.mnuTransparency_Click();  // on while counting: fades at once
  EXPECT_EQ(Alpha(), 100);
  EXPECT_EQ(log.Matching("SaveSetting").size(), 4u);
}

TEST_F(Fade, AlwaysOnTopToggleWritesAndRestacks) {
  Start();
  form.mnuAlwaysOnTop_Click();
  form.mnuAlwaysOnTop_Click();
  EXPECT_EQ(log.Matching("S"), (std::vector<std::string>{
                                   "SetChecked(mnuAlwaysOnTop,0)",
                                   "SaveSetting(Quorvane,Grinlet 2.0,AlwaysOnTop,False)",
                                   "SetWindowPos(4096,1,19)",
                                   "SetWindowPos(4096,0,19)",
                                   "SetChecked(mnuAlwaysOnTop,1)",
                                   "SaveSetting(Quorvane,Grinlet 2.0,AlwaysOnTop,True)",
                                   "SetWindowPos(4096,-1,3)",
                               }));
  EXPECT_TRUE(W().alwaysOnTop);
}

// A locked-down account: the choice holds for the run, and the user hears once that it
// is not kept, with the option and the place named.
TEST_F(Fade, AnOptionThatCannotBeStoredIsToldOnceAndHoldsForTheRun) {
  Start();
  settings.readOnly = true;
  form.mnuAlwaysOnTop_Click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  const std::string text = platform::ToUtf8(boxes.shown[0].prompt);
  for (const char* told : {"Always On Top", "Store\\Quorvane\\Grinlet 2.0", "only until Grinlet ends"}) {
    EXPECT_NE(text.find(told), std::string::npos) << told << " not in: " << text;
  }
  EXPECT_EQ(boxes.shown[0].style, platform::mb::Ok | platform::mb::IconExclamation);
  EXPECT_FALSE(W().alwaysOnTop);
  EXPECT_EQ(log.Matching("SetWindowPos").size(), 2u) << "restacked all the same";

  form.mnuTransparency_Click();
  form.mnuAlwaysOnTop_Click();
  EXPECT_EQ(boxes.shown.size(), 1u) << "once a run";
  EXPECT_FALSE(W().transparency);
  EXPECT_TRUE(W().alwaysOnTop);
  EXPECT_TRUE(settings.values.empty()) << "nothing stored";
}

TEST_F(Fade, NoLayeredWindowsShowsTheBoxAtEveryFadeAndWake) {
  Start();
  user32.hasLayered = false;
  loop.Advance(5000);
  form.Form_MouseMove(0, 0, 1, 1);
  EXPECT_EQ(boxes.shown.size(), 2u);
  EXPECT_TRUE(T().Enabled());
}

// Moves come by the hundred a second: while the countdown runs they restart it without a
// call to the system, and the fade still comes 5 s after the last one.
TEST_F(Fade, MovesWhileCountingCostNoTimerCall) {
  Start();
  for (int i = 0; i < 100; ++i) {
    loop.Advance(30);
    form.tbSmiley_MouseMove(0, 0, 9000, 9000);
  }
  EXPECT_TRUE(log.Matching("SetTimer").empty());
  EXPECT_EQ(Alpha(), 255);
  loop.Advance(4999);
  EXPECT_EQ(Alpha(), 255);
  loop.Advance(1);
  EXPECT_EQ(Alpha(), 100);
  // The early tick at 5 s set the window's timer for the 3 s left, the tick at 8 s back
  // to the interval (and the fade's interval again); the fade then stops it.
  EXPECT_EQ(log.Matching("SetTimer(tmrTranslucent,"),
            (std::vector<std::string>{"SetTimer(tmrTranslucent,3000)", "SetTimer(tmrTranslucent,5000)",
                                      "SetTimer(tmrTranslucent,5000)", "SetTimer(tmrTranslucent,0)"}));
}
