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
  EXPECT_LT(loop.now - start, 10u);

  // A target that never comes to the front still gets the keys, after the bound.
  user32.foreground = kPalette;
  const auto again = loop.now;
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(keyboard.sent.size(), 2u);
  EXPECT_GE(loop.now - again, palette::modMain::kForegroundWaitMs);
  EXPECT_LT(loop.now - again, palette::modMain::kForegroundWaitMs + 20);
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
}

TEST_F(Keys, AClickHandledWhileASmileyIsSentIsTypedAfterIt) {
  Start();
  user32.activeWindow = kChat;
  loop.Advance(500);
  user32.activatesOnRaise = false;  // the target is slow to come to the front
  user32.foreground = kPalette;
  loop.onDoEvents = [&] { form.tbSmiley_ButtonClick(3); };  // a second click, queued
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(keyboard.sent,
            (std::vector<std::u16string>{u"{:}{)}", palette::CreditLine, u"{enter}"}));
  // Nothing is left queued for the next click.
  form.tbSmiley_ButtonClick(2);
  EXPECT_EQ(keyboard.sent.back(), u"");
  EXPECT_EQ(keyboard.sent.size(), 4u);
}
