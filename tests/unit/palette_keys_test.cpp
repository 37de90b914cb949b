// Target tracking and key delivery.
#include <gtest/gtest.h>

#include "tests/support/PaletteFixture.h"
#include "palette/frmMain.h"

using fakes::PaletteFixture;
using platform::Handle;

class Keys : public ::testing::Test, protected PaletteFixture {
 protected:
  void Start() {
    SmileySet({"a.gif", "b.gif", "c.gif"}, ":)\r\nhappy\r\n\r\n\r\nnothing\r\n\r\n");
    ASSERT_TRUE(form.Form_Initialize());
    form.ShowStartupWindow();
    log.calls.clear();
  }
  palette::modMain& M() { return form.module(); }
  palette::frmMain form{rt};
  static constexpr Handle kPalette = fakes::FakePaletteView::kHwnd;
  static constexpr Handle kChat = 0x5000;
};

TEST_F(Keys, TrackingKeepsTheLastWindowThatIsNotThePalette) {
  Start();
  EXPECT_EQ(M().gTargetInfo.hwndActive, 0u);
  user32.activeWindow = kChat;
  loop.Advance(500);  // tmrForm's first tick
  EXPECT_EQ(M().gTargetInfo.hwndActive, kChat);
  EXPECT_EQ(M().gTargetInfo.hwndFocus, kChat + 1);  // the whole record is kept
  EXPECT_EQ(log.Matching("GetGUIThreadInfo"), (std::vector<std::string>{"GetGUIThreadInfo(0,48)"}));
  user32.activeWindow = kPalette;
  loop.Advance(1000);
  EXPECT_EQ(M().gTargetInfo.hwndActive, kChat);
}

TEST_F(Keys, AFailedQueryReplacesTheTargetWithAZeroRecord) {
  Start();
  for (bool missing : {false, true}) {
    SCOPED_TRACE(missing);
    user32.activeWindow = kChat;
    M().TrackTargetWindow(kPalette);
    user32.guiInfoFails = !missing;
    user32.hasGuiThreadInfo = !missing;
    M().TrackTargetWindow(kPalette);
    EXPECT_EQ(M().gTargetInfo.hwndActive, 0u);
    EXPECT_EQ(M().gTargetInfo.hwndFocus, 0u);
    EXPECT_EQ(M().gTargetInfo.cbSize, 48u);
    user32.guiInfoFails = false;
    user32.hasGuiThreadInfo = true;
  }
}

TEST_F(Keys, AClickRaisesTheTargetThenTypesAndArmsTheQuickFade) {
  Start();
  user32.activeWindow = kChat;
  loop.Advance(500);
  log.calls.clear();
  form.tbSmiley_ButtonClick(1);
  std::vector<std::string> expected = {"SetWindowPos(20480,0,3)", "DoEvents", "SendKeys({:}{)})",
                                       "SetTimer(tmrTranslucent,500)"};
  EXPECT_EQ(log.calls, expected);
  EXPECT_EQ(keyboard.fronts, InFront(kChat, 1));
}

TEST_F(Keys, WaitsBrieflyForTheTargetToComeToTheFront) {
  Start();
  user32.activeWindow = kChat;
  loop.Advance(500);
  user32.activatesOnRaise = false;
  user32.foreground = kPalette;
  // The target comes to the front after a few pumps.
  int pumps = 0;
  std::function<void()> later = [&] {
    if (++pumps == 3) user32.foreground = kChat;
    else loop.onDoEvents = later;
  };
  loop.onDoEvents = later;
  const auto start = loop.now;
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(keyboard.sent.size(), 1u);
  EXPECT_EQ(keyboard.fronts, InFront(kChat, 1));
  EXPECT_LT(loop.now - start, 10u);

  // A target that never comes to the front: the wait ends at its bound.
  user32.foreground = kPalette;
  const auto again = loop.now;
  form.tbSmiley_ButtonClick(1);
  EXPECT_GE(loop.now - again, palette::modMain::kForegroundWaitMs);
  EXPECT_LT(loop.now - again, palette::modMain::kForegroundWaitMs + 20);
  // Known fault: the keys go out all the same, into the palette in front.
  EXPECT_NE(keyboard.fronts.back(), kChat)
      << "known fault no longer seen: keys typed while the target is not in front";
}

TEST_F(Keys, BeforeTheFirstTickNothingIsRaisedOrAwaited) {
  Start();
  user32.activatesOnRaise = false;
  const auto start = loop.now;
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(log.calls[0], "SetWindowPos(0,0,3)");
  EXPECT_EQ(loop.now, start);
}

TEST_F(Keys, EnterFollowsOnlyTheExactCreditLine) {
  Start();
  user32.activeWindow = kChat;
  loop.Advance(500);
  struct Case {
    std::u16string keys;
    std::vector<std::u16string> sent;
  } cases[] = {
      {palette::CreditLine, {palette::CreditLine, u"{enter}"}},
      {palette::CreditLine + u" ", {palette::CreditLine + u" "}},
      {palette::EscapeKeys(palette::CreditLine), {palette::EscapeKeys(palette::CreditLine)}},
      {u"", {u""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.keys));
    keyboard.sent.clear();
    M().SendSmiley(c.keys);
    EXPECT_EQ(keyboard.sent, c.sent);
  }
  // The credit button is the last one; an empty code still arms the fade.
  keyboard.sent.clear();
  form.tbSmiley_ButtonClick(3);
  EXPECT_EQ(keyboard.sent.back(), u"{enter}");
  form.tmrTranslucent.SetInterval(5000);
  form.tmrTranslucent.SetEnabled(false);
  form.tbSmiley_ButtonClick(2);
  EXPECT_EQ(keyboard.sent.back(), u"");
  EXPECT_EQ(form.tmrTranslucent.Interval(), 500u);
  EXPECT_TRUE(form.tmrTranslucent.Enabled());
  EXPECT_EQ(keyboard.fronts, InFront(kChat, keyboard.fronts.size()));  // every send of them all
}

TEST_F(Keys, AClickHandledWhileASmileyIsSentIsTypedAfterIt) {
  Start();
  user32.activeWindow = kChat;
  loop.Advance(500);
  user32.activatesOnRaise = false;  // the target is slow to come to the front
  user32.foreground = kPalette;
  loop.onDoEvents = [&] {
    form.tbSmiley_ButtonClick(3);  // a second click, queued
    user32.foreground = kChat;
  };
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(keyboard.sent,
            (std::vector<std::u16string>{u"{:}{)}", palette::CreditLine, u"{enter}"}));
  EXPECT_EQ(keyboard.fronts, InFront(kChat, 3));
  // Nothing is left queued for the next click.
  form.tbSmiley_ButtonClick(2);
  EXPECT_EQ(keyboard.sent.back(), u"");
  EXPECT_EQ(keyboard.sent.size(), 4u);
}

TEST_F(Keys, TrackingSkipsEveryWindowOfThisProcess) {
  Start();
  constexpr Handle kTrayMenu = 0x6000, kAboutBox = 0x6100;
  user32.ownWindows.insert({kTrayMenu, kAboutBox});
  user32.activeWindow = kChat;
  loop.Advance(500);
  for (Handle own : {kTrayMenu, kAboutBox, kPalette}) {
    user32.activeWindow = own;
    loop.Advance(500);
    EXPECT_EQ(M().gTargetInfo.hwndActive, kChat) << own;
  }
  // Another program's window replaces the target; no foreground window at all still
  // leaves the zero record.
  user32.activeWindow = 0x7000;
  loop.Advance(500);
  EXPECT_EQ(M().gTargetInfo.hwndActive, 0x7000u);
  user32.activeWindow = 0;
  loop.Advance(500);
  EXPECT_EQ(M().gTargetInfo.hwndActive, 0u);
}

TEST_F(Keys, AMinimizedTargetIsRestoredBeforeTheWait) {
  Start();
  user32.activeWindow = kChat;
  loop.Advance(500);
  user32.iconic.insert(kChat);
  log.calls.clear();
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"ShowWindow(20480,9)", "SetWindowPos(20480,0,3)",
                                                  "DoEvents", "SendKeys({:}{)})",
                                                  "SetTimer(tmrTranslucent,500)"}));
  EXPECT_TRUE(user32.iconic.empty());
  EXPECT_EQ(keyboard.fronts, InFront(kChat, 1));
}

// The recorded window closed since the last tick: nothing is typed anywhere, not even
// clicks queued meanwhile, and the user hears why.
TEST_F(Keys, ATargetClosedBeforeOrDuringTheWaitGetsNothing) {
  struct Case {
    const char* name;
    bool goneBefore;
    int goneAtPump;  // 0: not during the wait
    bool secondClick;
  } cases[] = {
      {"closed before the click", true, 0, false},
      {"closed during the wait", false, 3, false},
      {"closed right after the raise", false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaletteFixture fx;
    fx.SmileySet({"a.gif", "b.gif", "c.gif"}, ":)\r\nhappy\r\n\r\n\r\nnothing\r\n\r\n");
    palette::frmMain form(fx.rt);
    ASSERT_TRUE(form.Form_Initialize());
    form.ShowStartupWindow();
    fx.user32.activeWindow = kChat;
    fx.loop.Advance(500);
    fx.user32.activatesOnRaise = false;
    fx.user32.foreground = kPalette;
    if (c.goneBefore) fx.user32.gone.insert(kChat);
    int pumps = 0;
    std::function<void()> pump = [&] {
      ++pumps;
      if (pumps == 1 && c.secondClick) form.tbSmiley_ButtonClick(3);
      if (pumps == c.goneAtPump) fx.user32.gone.insert(kChat);
      fx.loop.onDoEvents = pump;
    };
    fx.loop.onDoEvents = pump;
    fx.log.calls.clear();
    form.tbSmiley_ButtonClick(1);
    EXPECT_TRUE(fx.keyboard.sent.empty());
    EXPECT_EQ(fx.log.Matching("MessageBeep"), (std::vector<std::string>{"MessageBeep(0)"}));
    EXPECT_EQ(fx.log.Matching("SetWindowPos").size(), c.goneBefore ? 0u : 1u);
    EXPECT_TRUE(form.tmrTranslucent.Enabled());

    // The next click after another window was in front types there, and only its own.
    fx.loop.onDoEvents = nullptr;
    fx.user32.activeWindow = 0x5100;
    fx.loop.Advance(500);
    fx.user32.activatesOnRaise = true;
    form.tbSmiley_ButtonClick(2);
    EXPECT_EQ(fx.keyboard.sent, (std::vector<std::u16string>{u""}));
    EXPECT_EQ(fx.keyboard.fronts, InFront(0x5100, 1));
  }
}
