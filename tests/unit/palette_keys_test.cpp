// Target tracking and key delivery.
#include <gtest/gtest.h>

#include <algorithm>

#include "keys/KeyString.h"
#include "tests/support/PaletteFixture.h"
#include "palette/frmMain.h"

using fakes::PaletteFixture;
using platform::Handle;

namespace {

constexpr Handle kPalette = fakes::FakePaletteView::kHwnd;
constexpr Handle kChat = 0x5000;
const std::string kRaise = "SetWindowPos(20480,0,16387)";  // HWND_TOP, no move or size, async

// A palette with two smileys (":)" and an empty code) and the credit button, the chat
// window recorded as the target and in front.
struct Palette : PaletteFixture {
  Palette() {
    SmileySet({"a.gif", "b.gif", "c.gif"}, ":)\r\nhappy\r\n\r\n\r\nnothing\r\n\r\n");
    EXPECT_TRUE(form.Form_Initialize());
    form.ShowStartupWindow();
    user32.activeWindow = kChat;
    user32.foreground = kChat;
    loop.Advance(500);  // tmrForm's first tick
    log.calls.clear();
  }
  palette::modMain& M() { return form.module(); }
  std::u16string Typed() const { return keyboard.Typed(); }
  size_t Beeps() const { return log.Matching("MessageBeep").size(); }
  palette::frmMain form{rt};
};

std::u16string LongCode(size_t n) {
  std::u16string code;
  for (size_t i = 0; i < n; ++i) code += static_cast<char16_t>(u'a' + i % 26);
  return palette::EscapeKeys(code);
}

}  // namespace

class Keys : public ::testing::Test, protected Palette {};

TEST_F(Keys, TrackingKeepsTheLastWindowThatIsNotThePalette) {
  EXPECT_EQ(M().gTargetInfo.hwndActive, kChat);
  EXPECT_EQ(M().gTargetInfo.hwndFocus, kChat + 1);  // the whole record is kept
  user32.activeWindow = kPalette;
  loop.Advance(1000);
  EXPECT_EQ(M().gTargetInfo.hwndActive, kChat);
  EXPECT_EQ(log.Matching("GetGUIThreadInfo"),
            (std::vector<std::string>{"GetGUIThreadInfo(0,48)", "GetGUIThreadInfo(0,48)"}));
}

// No window in front, as for a moment while another is being activated, or no answer at
// all: nothing to type into, so the chat window seen before stays the target.
TEST_F(Keys, NoWindowInFrontOrAFailedQueryKeepsTheTarget) {
  struct Case {
    const char* name;
    bool noWindow, fails, missing;
  } cases[] = {
      {"no window in front", true, false, false},
      {"the query fails", false, true, false},
      {"the function is missing", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    user32.activeWindow = c.noWindow ? 0 : 0x7000;  // not told when the query fails
    user32.guiInfoFails = c.fails;
    user32.hasGuiThreadInfo = !c.missing;
    M().TrackTargetWindow(kPalette);
    EXPECT_EQ(M().gTargetInfo.hwndActive, kChat);
    EXPECT_EQ(M().gTargetInfo.hwndFocus, kChat + 1);
    user32.guiInfoFails = false;
    user32.hasGuiThreadInfo = true;
  }
}

// The palette was used (its scroll bar activates it), so a click brings the chat window
// back to the front; a tick that falls in between, with no window active, must not make
// the next click lose its target.
TEST_F(Keys, ATickWhileTheTargetIsRaisedKeepsItForTheNextClick) {
  user32.foreground = kPalette;
  user32.activeWindow = kPalette;
  loop.onDoEvents = [&] {
    user32.activeWindow = 0;
    M().TrackTargetWindow(kPalette);  // what tmrForm's tick does
    user32.activeWindow = kChat;
  };
  form.tbSmiley_ButtonClick(1);
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(keyboard.sent, (std::vector<std::u16string>{u"{:}{)}", u"{:}{)}"}));
  EXPECT_EQ(Beeps(), 0u);
}

// Our own windows (the tray menu's, a box) and the shell's (after a click on the tray
// icon, the taskbar or the desktop) are never recorded: the chat window stays the target.
TEST_F(Keys, TrackingSkipsOurOwnWindowsAndTheShells) {
  constexpr Handle kTrayMenu = 0x6000, kAboutBox = 0x6100;
  user32.ownWindows.insert({kTrayMenu, kAboutBox});
  Handle shell = 0x6200;
  std::vector<Handle> skipped = {kTrayMenu, kAboutBox, kPalette};
  for (const char16_t* name : {u"Shell_TrayWnd", u"NotifyIconOverflowWindow", u"Progman",
                               u"WorkerW", u"#32769", u"shell_traywnd"}) {
    user32.classes[shell] = name;
    skipped.push_back(shell++);
  }
  for (Handle own : skipped) {
    user32.activeWindow = own;
    loop.Advance(500);
    EXPECT_EQ(M().gTargetInfo.hwndActive, kChat) << own;
  }
  // Another program's window replaces the target, whatever its class looks like.
  user32.classes[0x7000] = u"Shell_TrayWndX";
  user32.activeWindow = 0x7000;
  loop.Advance(500);
  EXPECT_EQ(M().gTargetInfo.hwndActive, 0x7000u);
}

// The click left the chat window in front: no raise, no wait, the keys at once.
TEST_F(Keys, ATargetInFrontIsTypedIntoAtOnce) {
  const auto start = loop.now;
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"PingWindow(20480)", "SendKeys({:}{)})",
                                                 "SetTimer(tmrTranslucent,500)"}));
  EXPECT_EQ(loop.now, start);
}

// The left press asks the chat window whether it answers; the answer saves its click the
// wait, once, and only while it is fresh.
TEST_F(Keys, AnAnsweredPressSavesItsClickTheWait) {
  struct Case {
    const char* name;
    std::int16_t button;
    bool answered;
    std::uint64_t pressHeldMs;
    size_t pings;  // waited for by the click
  } cases[] = {
      {"answered", 1, true, 0, 0},
      {"not answered", 1, false, 0, 1},
      {"answered to a press held too long", 1, true, 300, 1},
      {"a right press asks nothing", 2, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.calls.clear();
    keyboard.sent.clear();
    form.tbSmiley_MouseDown(c.button, 0, 0, 0);
    EXPECT_EQ(log.Matching("StartPing").size(), c.button == 1 ? 1u : 0u);
    user32.pingAnswered = c.answered;
    loop.now += c.pressHeldMs;
    form.tbSmiley_ButtonClick(1);
    EXPECT_EQ(log.Matching("PingWindow").size(), c.pings);
    EXPECT_EQ(keyboard.sent, (std::vector<std::u16string>{u"{:}{)}"}));
  }
  // A click with no press of its own (from assistive technology, say) asks again.
  log.calls.clear();
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(log.Matching("PingWindow").size(), 1u);
}

TEST_F(Keys, ATargetBehindIsRaisedWithoutWaitingForItsThread) {
  user32.foreground = kPalette;
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{kRaise, "SetForegroundWindow(20480)", "DoEvents",
                                                 "PingWindow(20480)", "SendKeys({:}{)})",
                                                 "SetTimer(tmrTranslucent,500)"}));
}

TEST_F(Keys, AMinimizedTargetIsRestoredBeforeTheWait) {
  user32.iconic.insert(kChat);  // active, even in front, but without the keyboard
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"ShowWindowAsync(20480,9)", kRaise,
                                                 "SetForegroundWindow(20480)", "DoEvents",
                                                 "PingWindow(20480)", "SendKeys({:}{)})",
                                                 "SetTimer(tmrTranslucent,500)"}));
  EXPECT_TRUE(user32.iconic.empty());
}

TEST_F(Keys, WaitsBrieflyForTheTargetToComeToTheFrontAndTypesNothingElsewhere) {
  user32.activatesOnRaise = false;
  user32.foreground = kPalette;
  // The target comes to the front after a few pumps.
  int pumps = 0;
  std::function<void()> later = [&] {
    if (++pumps == 3) user32.foreground = kChat;
    else loop.onDoEvents = later;
  };
  loop.onDoEvents = later;
  auto start = loop.now;
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(keyboard.sent, (std::vector<std::u16string>{u"{:}{)}"}));
  EXPECT_EQ(keyboard.fronts, InFront(kChat, 1));
  EXPECT_LT(loop.now - start, 10u);

  // One that never comes gets nothing, nor does the window in front: a beep after the
  // bound, and the fade is armed as after any click.
  user32.foreground = kPalette;
  form.tmrTranslucent.SetEnabled(false);
  start = loop.now;
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(keyboard.sent.size(), 1u);
  EXPECT_EQ(Beeps(), 1u);
  EXPECT_GE(loop.now - start, palette::modMain::kForegroundWaitMs);
  EXPECT_LT(loop.now - start, palette::modMain::kForegroundWaitMs + 20);
  EXPECT_TRUE(form.tmrTranslucent.Enabled());
}

// Nothing to type into, or a target that would not take the keys now: nothing is typed
// anywhere, the user hears it, and the palette does not wait on the target's thread.
TEST(KeysTarget, NoTargetOrOneThatDoesNotAnswerGetsNothing) {
  struct Case {
    const char* name;
    bool noTarget, hung, silent;
    bool raises;
  } cases[] = {
      {"no window seen yet", true, false, false, false},
      {"hung, as the system says", false, true, false, false},
      {"in front but stopped", false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Palette p;
    if (c.noTarget) p.M().gTargetInfo.hwndActive = 0;
    if (c.hung) p.user32.hung.insert(kChat);
    if (c.silent) p.user32.silent.insert(kChat);
    const auto start = p.loop.now;
    p.form.tbSmiley_ButtonClick(1);
    EXPECT_TRUE(p.keyboard.sent.empty());
    EXPECT_EQ(p.Beeps(), 1u);
    EXPECT_EQ(p.log.Matching("SetWindowPos").size(), c.raises ? 1u : 0u);
    EXPECT_LE(p.loop.now - start,
              palette::modMain::kForegroundWaitMs + palette::modMain::kPingMs);
  }
}

TEST_F(Keys, EnterFollowsOnlyTheExactCreditLineTypedWhole) {
  struct Case {
    std::u16string keys;
    std::u16string typed;
  } cases[] = {
      {palette::CreditLine, fakes::CreditBatches() + u"{enter}"},
      {palette::CreditLine + u" ", fakes::CreditBatches() + u" "},
      {palette::EscapeKeys(palette::CreditLine), palette::EscapeKeys(palette::CreditLine)},
      {u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.keys));
    keyboard.sent.clear();
    M().SendSmiley(c.keys);
    EXPECT_EQ(Typed(), c.typed);
    EXPECT_EQ(Beeps(), 0u);
  }
  // The credit button is the last one; an empty code types nothing, raises nothing and
  // still arms the fade.
  keyboard.sent.clear();
  form.tbSmiley_ButtonClick(3);
  EXPECT_EQ(keyboard.sent.back(), u"{enter}");
  form.tmrTranslucent.SetInterval(5000);
  form.tmrTranslucent.SetEnabled(false);
  keyboard.sent.clear();
  log.calls.clear();
  user32.foreground = kPalette;
  form.tbSmiley_ButtonClick(2);
  EXPECT_TRUE(keyboard.sent.empty());
  EXPECT_EQ(log.calls, (std::vector<std::string>{"SetTimer(tmrTranslucent,500)"}));
  EXPECT_TRUE(form.tmrTranslucent.Enabled());
}

// A long code goes in short batches, each a whole key string, and the next only once the
// target took all but the last: never more than two batches are on their way. The
// target takes one message per answered ping (a key is three: down, character, up).
TEST_F(Keys, ALongCodeGoesInBatchesThatTheTargetTakesInTurn) {
  const std::u16string code = LongCode(50);
  M().SendSmiley(code);
  ASSERT_EQ(Typed(), code);
  EXPECT_GT(keyboard.sent.size(), 10u);
  EXPECT_EQ(keyboard.fronts, InFront(kChat, keyboard.sent.size()));
  for (const auto& batch : keyboard.sent) {
    EXPECT_TRUE(keys::ParseKeyString(batch));
    EXPECT_LE(batch.size(), 3 * palette::modMain::kBatchKeys);  // "{c}" a key
  }
  size_t taken = 0, sent = 0, lastBatch = 0;
  bool first = true;
  for (const std::string& call : log.calls) {
    if (call.rfind("PingWindow", 0) == 0) {
      if (!first) ++taken;
      first = false;  // the one before typing, to see that the target answers
    } else if (call.rfind("SendKeys(", 0) == 0) {
      EXPECT_LE(sent - lastBatch, taken) << call;
      lastBatch = 3 * static_cast<size_t>(std::count(call.begin(), call.end(), '{'));
      sent += lastBatch;
    }
  }
}

TEST_F(Keys, AnotherWindowInFrontMidCodeStopsItWithoutEnter) {
  for (Handle taker : {Handle{0x7000}, kPalette}) {
    SCOPED_TRACE(taker);
    keyboard.sent.clear();
    keyboard.fronts.clear();
    log.calls.clear();
    user32.foreground = kChat;
    int pings = 0;
    user32.onPing = [&] {
      if (++pings == 20) user32.foreground = taker;
    };
    M().SendSmiley(palette::CreditLine);
    const std::u16string typed = Typed();
    EXPECT_FALSE(typed.empty());
    EXPECT_LT(typed.size(), fakes::CreditBatches().size());
    EXPECT_EQ(fakes::CreditBatches().rfind(typed, 0), 0u) << "a prefix of the line";
    EXPECT_EQ(Beeps(), 1u);
    EXPECT_EQ(keyboard.fronts, InFront(kChat, keyboard.sent.size()));
    // Not raised again: the window the user went to keeps the front.
    EXPECT_TRUE(log.Matching("SetWindowPos").empty());
    user32.onPing = nullptr;
  }
}

TEST_F(Keys, ATargetThatStopsAnsweringMidCodeIsGivenUp) {
  int pings = 0;
  user32.onPing = [&] {
    if (++pings == 10) user32.silent.insert(kChat);
  };
  const auto start = loop.now;
  M().SendSmiley(LongCode(40));
  EXPECT_LT(Typed().size(), LongCode(40).size());
  EXPECT_EQ(Beeps(), 1u);
  EXPECT_GE(loop.now - start, palette::modMain::kSilentMs);
  EXPECT_LT(loop.now - start, palette::modMain::kSilentMs + 2 * palette::modMain::kPingMs);
  // The palette went on handling its events meanwhile.
  EXPECT_GT(log.Matching("DoEvents").size(), 10u);
}

// Clicks while a code is typed (the typing lets events run) are each typed once, in
// click order, after it: a double click on one button types its code twice.
TEST_F(Keys, ClicksDuringACodeAreTypedAfterItOnceEachInOrder) {
  int pumps = 0;
  std::function<void()> clicks = [&] {
    ++pumps;
    if (pumps == 2) form.tbSmiley_ButtonClick(1);
    if (pumps == 3) form.tbSmiley_ButtonClick(3);
    if (pumps == 5) {
      form.tbSmiley_ButtonClick(1);
      form.tbSmiley_ButtonClick(1);
    }
    loop.onDoEvents = clicks;
  };
  loop.onDoEvents = clicks;
  const std::u16string code = LongCode(12);
  M().SendSmiley(code);
  loop.onDoEvents = nullptr;
  EXPECT_EQ(Typed(), code + u"{:}{)}" + fakes::CreditBatches() + u"{enter}" + u"{:}{)}{:}{)}");
  EXPECT_EQ(Beeps(), 0u);
  // Nothing is left queued for the next click.
  keyboard.sent.clear();
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(Typed(), u"{:}{)}");
}

// The recorded window closed since the last tick: nothing is typed anywhere, not even
// clicks queued meanwhile, and one beep tells why.
TEST(KeysTarget, ATargetClosedBeforeOrDuringTheWaitGetsNothing) {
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
    Palette p;
    p.user32.activatesOnRaise = false;
    p.user32.foreground = kPalette;
    if (c.goneBefore) p.user32.gone.insert(kChat);
    int pumps = 0;
    std::function<void()> pump = [&] {
      ++pumps;
      if (pumps == 1 && c.secondClick) p.form.tbSmiley_ButtonClick(3);
      if (pumps == c.goneAtPump) p.user32.gone.insert(kChat);
      p.loop.onDoEvents = pump;
    };
    p.loop.onDoEvents = pump;
    p.form.tbSmiley_ButtonClick(1);
    EXPECT_TRUE(p.keyboard.sent.empty());
    EXPECT_EQ(p.Beeps(), 1u);
    EXPECT_EQ(p.log.Matching("SetWindowPos").size(), c.goneBefore ? 0u : 1u);
    EXPECT_TRUE(p.form.tmrTranslucent.Enabled());

    // The next click after another window was in front types there, and only its own.
    p.loop.onDoEvents = nullptr;
    p.user32.activeWindow = 0x5100;
    p.loop.Advance(500);
    p.user32.activatesOnRaise = true;
    p.form.tbSmiley_ButtonClick(1);
    EXPECT_EQ(p.keyboard.sent, (std::vector<std::u16string>{u"{:}{)}"}));
  }
}
