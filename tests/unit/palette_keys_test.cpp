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

// Our own windows (the tray menu's, a box), the shell's (after a click on the tray icon,
// the taskbar or the desktop, or Windows 11's flyouts) and windows not shown are never
// recorded: the chat window stays the target. Any other program's window replaces it,
// minimized or not.
TEST_F(Keys, TrackingSkipsOurOwnWindowsTheShellsAndHiddenOnes) {
  constexpr Handle kTrayMenu = 0x6000, kAboutBox = 0x6100, kHidden = 0x6200, kOther = 0x7000;
  user32.ownWindows.insert({kTrayMenu, kAboutBox});
  user32.hidden.insert(kHidden);
  struct Case {
    const char* name;
    Handle window;
    std::u16string cls;  // empty: an ordinary window's
    bool recorded;
  } cases[] = {
      {"the tray menu", kTrayMenu, u"", false},
      {"the about box", kAboutBox, u"", false},
      {"the palette", kPalette, u"", false},
      {"not shown (a flyout closed)", kHidden, u"", false},
      {"taskbar", kOther, u"Shell_TrayWnd", false},
      {"taskbar, in another case", kOther, u"shell_traywnd", false},
      {"overflow", kOther, u"NotifyIconOverflowWindow", false},
      {"desktop", kOther, u"Progman", false},
      {"desktop behind the icons", kOther, u"WorkerW", false},
      {"desktop window", kOther, u"#32769", false},
      {"Windows 11 overflow flyout", kOther, u"TopLevelWindowForOverflowXamlIsland", false},
      {"Start, search, notifications", kOther, u"Windows.UI.Core.CoreWindow", false},
      {"second taskbar", kOther, u"Shell_SecondaryTrayWnd", false},
      {"XAML host", kOther, u"XamlExplorerHostIslandWindow", false},
      {"quick settings", kOther, u"ControlCenterWindow", false},
      {"a name like the taskbar's", kOther, u"Shell_TrayWndX", true},
      {"another program's window", kOther, u"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    M().gTargetInfo.hwndActive = kChat;
    user32.classes.erase(c.window);
    if (!c.cls.empty()) user32.classes[c.window] = c.cls;
    user32.activeWindow = c.window;
    loop.Advance(500);
    EXPECT_EQ(M().gTargetInfo.hwndActive, c.recorded ? c.window : kChat);
  }
  // A minimized window is still shown, and the click restores it.
  M().gTargetInfo.hwndActive = kChat;
  user32.iconic.insert(kOther);
  loop.Advance(500);
  EXPECT_EQ(M().gTargetInfo.hwndActive, kOther);
}

// The click left the chat window in front: no raise, no wait, the keys at once. Whether
// the window takes our messages at all is asked once, by the first click's question
// whether it answers; later clicks only ping, until another window is the target.
TEST_F(Keys, ATargetInFrontIsTypedIntoAtOnceAndItsRightsAskedOnce) {
  const auto start = loop.now;
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"AskRights(20480)", "SendKeys({:}{)})",
                                                 "SetTimer(tmrTranslucent,500)"}));
  EXPECT_EQ(loop.now, start);
  log.calls.clear();
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"PingWindow(20480)", "SendKeys({:}{)})",
                                                 "SetTimer(tmrTranslucent,500)"}));
  user32.activeWindow = user32.foreground = 0x5100;
  loop.Advance(500);
  log.calls.clear();
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(log.Matching("AskRights"), std::vector<std::string>{"AskRights(20736)"});
  EXPECT_TRUE(log.Matching("PingWindow").empty());
}

// The left press asks the chat window whether it answers; the answer saves its click the
// wait, once, and only while it is fresh. The first press asks with the message that
// tells whether the window takes ours, and its answer stands for that too.
TEST_F(Keys, AnAnsweredPressSavesItsClickTheWait) {
  struct Case {
    const char* name;
    std::int16_t button;
    bool answered;
    std::uint64_t pressHeldMs;
    std::vector<std::string> press;  // what the press asked
    std::vector<std::string> click;  // what the click asked, waiting
  } cases[] = {
      {"answered, the first time", 1, true, 0, {"StartPing(20480,rights)"}, {}},
      {"not answered", 1, false, 0, {"StartPing(20480)"}, {"PingWindow(20480)"}},
      {"answered to a press held too long", 1, true, 300, {"StartPing(20480)"},
       {"PingWindow(20480)"}},
      {"a right press asks nothing", 2, true, 0, {}, {"PingWindow(20480)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.calls.clear();
    keyboard.sent.clear();
    form.tbSmiley_MouseDown(c.button, 0, 0, 0);
    EXPECT_EQ(log.Matching("StartPing"), c.press);
    user32.pingAnswered = c.answered;
    loop.now += c.pressHeldMs;
    log.calls.clear();
    form.tbSmiley_ButtonClick(1);
    std::vector<std::string> asked = log.Matching("AskRights");
    for (const std::string& ping : log.Matching("PingWindow")) asked.push_back(ping);
    EXPECT_EQ(asked, c.click);
    EXPECT_EQ(keyboard.sent, (std::vector<std::u16string>{u"{:}{)}"}));
  }
  // A new target's first press, not answered: the click asks the rights itself.
  user32.activeWindow = user32.foreground = 0x5100;
  loop.Advance(500);
  log.calls.clear();
  form.tbSmiley_MouseDown(1, 0, 0, 0);
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(log.Matching("StartPing"), std::vector<std::string>{"StartPing(20736,rights)"});
  EXPECT_EQ(log.Matching("AskRights"), std::vector<std::string>{"AskRights(20736)"});
  // A click with no press of its own (from assistive technology, say) asks again.
  log.calls.clear();
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(log.Matching("PingWindow").size(), 1u);
}

TEST_F(Keys, ATargetBehindIsRaisedWithoutWaitingForItsThread) {
  user32.foreground = kPalette;
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{kRaise, "SetForegroundWindow(20480)", "DoEvents",
                                                 "AskRights(20480)", "SendKeys({:}{)})",
                                                 "SetTimer(tmrTranslucent,500)"}));
}

TEST_F(Keys, AMinimizedTargetIsRestoredBeforeTheWait) {
  user32.iconic.insert(kChat);  // active, even in front, but without the keyboard
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"ShowWindowAsync(20480,9)", kRaise,
                                                 "SetForegroundWindow(20480)", "DoEvents",
                                                 "AskRights(20480)", "SendKeys({:}{)})",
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
  EXPECT_GE(loop.now - start, 250u);
  EXPECT_LT(loop.now - start, 270u);
  EXPECT_TRUE(form.tmrTranslucent.Enabled());
}

// Nothing to type into, or a target that would not take the keys now: nothing is typed
// anywhere, the user hears it, and the palette does not wait on the target's thread. A
// window that is gone, hidden or hung is not even raised; one that does not answer is
// given up within the wait for the front and one question (250 + 20 ms). Not answering
// is no refusal: no box.
TEST(KeysTarget, NoTargetOrOneThatDoesNotAnswerGetsNothing) {
  struct Case {
    const char* name;
    bool noTarget, hidden, hung, silent, behind;
    bool raises;
  } cases[] = {
      {"no window seen yet", true, false, false, false, true, false},
      {"hidden since it was seen", false, true, false, false, true, false},
      {"hung, as the system says", false, false, true, false, true, false},
      {"in front but stopped", false, false, false, true, false, false},
      {"behind and stopped", false, false, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Palette p;
    if (c.noTarget) p.M().gTargetInfo.hwndActive = 0;
    if (c.hidden) p.user32.hidden.insert(kChat);
    if (c.hung) p.user32.hung.insert(kChat);
    if (c.silent) p.user32.silent.insert(kChat);
    if (c.behind) p.user32.foreground = kPalette;
    const auto start = p.loop.now;
    p.form.tbSmiley_ButtonClick(1);
    EXPECT_TRUE(p.keyboard.sent.empty());
    EXPECT_EQ(p.Beeps(), 1u);
    EXPECT_EQ(p.log.Matching("SetWindowPos"), c.raises ? std::vector<std::string>{kRaise}
                                                       : std::vector<std::string>{});
    EXPECT_EQ(p.user32.foreground, c.raises ? kChat : c.behind ? kPalette : kChat);
    EXPECT_LE(p.loop.now - start, 270u);
    EXPECT_TRUE(p.boxes.shown.empty());
  }
}

// A chat program run with higher rights takes none of our messages above WM_USER, and
// the system drops our keys without a word: the click types nothing, beeps, and the
// first time a box says why. (Wine has no such rights: only these fakes show it.)
TEST(KeysTarget, AWindowOfHigherRightsGetsNothingAndTheUserIsToldOnce) {
  const std::u16string told =
      u"The chat window runs with higher rights than Grinlet (as administrator, for example), "
      u"and Windows keeps Grinlet's keys from it. To type smileys into it, start Grinlet the "
      u"same way as the chat program.";
  for (bool pressed : {false, true}) {
    SCOPED_TRACE(pressed ? "pressed first" : "a click alone");
    Palette p;
    p.user32.elevated.insert(kChat);
    p.user32.foreground = kPalette;
    // A click that comes while the first is told is dropped with it.
    int boxes = 0;
    p.boxes.onShow = [&] {
      if (boxes++ == 0) p.form.tbSmiley_ButtonClick(1);
    };
    if (pressed) {
      p.form.tbSmiley_MouseDown(1, 0, 0, 0);
      p.user32.pingAnswered = true;  // the ping would pass; the question of rights does not
    }
    p.form.tbSmiley_ButtonClick(1);
    EXPECT_TRUE(p.keyboard.sent.empty());
    EXPECT_EQ(p.log.Matching("SetWindowPos"), std::vector<std::string>{kRaise});
    ASSERT_EQ(p.boxes.shown.size(), 1u);
    EXPECT_EQ(p.boxes.shown[0].prompt, told);
    EXPECT_EQ(p.boxes.shown[0].style, platform::mb::IconExclamation);
    EXPECT_EQ(p.log.Matching("AskRights").size(), 1u);
    // Beeps: the first click before its box, the one during it.
    EXPECT_EQ(p.Beeps(), 2u);
    const size_t beepAt = std::find(p.log.calls.begin(), p.log.calls.end(), "MessageBeep(0)") -
                          p.log.calls.begin();
    const size_t boxAt = std::find_if(p.log.calls.begin(), p.log.calls.end(),
                                      [](const std::string& c) { return c.rfind("MsgBox", 0) == 0; }) -
                         p.log.calls.begin();
    EXPECT_LT(beepAt, boxAt);

    // Later clicks: a beep each, no box, and the answer is not asked again.
    p.boxes.onShow = nullptr;
    p.form.tbSmiley_MouseDown(1, 0, 0, 0);
    p.form.tbSmiley_ButtonClick(1);
    EXPECT_TRUE(p.keyboard.sent.empty());
    EXPECT_EQ(p.Beeps(), 3u);
    EXPECT_EQ(p.boxes.shown.size(), 1u);
    EXPECT_EQ(p.log.Matching("AskRights").size(), 1u);
    EXPECT_EQ(p.log.Matching("StartPing(20480,rights)").size(), pressed ? 1u : 0u);

    // Another window that takes our keys gets them.
    p.user32.activeWindow = 0x5100;
    p.loop.Advance(500);
    p.form.tbSmiley_ButtonClick(1);
    EXPECT_EQ(p.keyboard.sent, (std::vector<std::u16string>{u"{:}{)}"}));
    EXPECT_EQ(p.Beeps(), 3u);
  }
}

// The system may refuse our key events (a locked workstation, the secure desktop): the
// code stops there, Enter included, with a beep, and the clicks queued behind it go too.
TEST_F(Keys, KeysTheSystemRefusesStopTheCodeAndTheQueue) {
  struct Case {
    std::u16string keys;
    std::size_t takes;  // strings the system takes
    std::vector<std::u16string> typed;
  } cases[] = {
      {u"{:}{)}", 0, {}},
      {LongCode(7), 2, {u"{a}{b}", u"{c}{d}"}},
      {palette::CreditLine, 29, {}},  // all the line's batches, and then not the Enter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.keys));
    keyboard.sent.clear();
    log.calls.clear();
    keyboard.takes = c.takes;
    loop.onDoEvents = [&] { form.tbSmiley_ButtonClick(1); };  // queued behind it
    M().SendSmiley(c.keys);
    loop.onDoEvents = nullptr;
    if (c.keys == palette::CreditLine) {
      EXPECT_EQ(Typed(), fakes::CreditBatches());
      EXPECT_EQ(log.Matching("SendKeys refused"), std::vector<std::string>{"SendKeys refused({enter})"});
    } else {
      EXPECT_EQ(keyboard.sent, c.typed);
      EXPECT_EQ(log.Matching("SendKeys refused").size(), 1u);
    }
    EXPECT_EQ(Beeps(), 1u);
    EXPECT_TRUE(boxes.shown.empty());
    keyboard.takes = static_cast<std::size_t>(-1);
  }
  // Nothing was left queued: the next click types its own code only.
  keyboard.sent.clear();
  form.tbSmiley_ButtonClick(1);
  EXPECT_EQ(keyboard.sent, (std::vector<std::u16string>{u"{:}{)}"}));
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
  // The credit button is the last one.
  keyboard.sent.clear();
  form.tbSmiley_ButtonClick(3);
  EXPECT_EQ(keyboard.sent.back(), u"{enter}");
}

// An empty code types nothing, but its click raises the chat window as any other does,
// and arms the fade.
TEST_F(Keys, AnEmptyCodeRaisesTheChatWindowAndTypesNothing) {
  form.tmrTranslucent.SetInterval(5000);
  form.tmrTranslucent.SetEnabled(false);
  user32.foreground = kPalette;
  log.calls.clear();
  form.tbSmiley_ButtonClick(2);
  EXPECT_TRUE(keyboard.sent.empty());
  EXPECT_EQ(log.calls, (std::vector<std::string>{kRaise, "SetForegroundWindow(20480)", "DoEvents",
                                                 "AskRights(20480)",
                                                 "SetTimer(tmrTranslucent,500)"}));
  EXPECT_EQ(user32.foreground, kChat);
  EXPECT_EQ(Beeps(), 0u);
  EXPECT_TRUE(form.tmrTranslucent.Enabled());
}

// A long code goes in batches of two keys, each a whole key string, and the next only
// once the target has answered a ping for every message but the last batch's (a key is
// three: down, character, up); the fake answers each ping at once. Enter waits for all.
TEST_F(Keys, ALongCodeGoesInBatchesPacedByTheTargetsAnswers) {
  // What the click asked and typed, in order: "ask" the question of rights, "ping xN" N
  // pings in a row, and each batch.
  const auto steps = [this] {
    std::vector<std::string> out;
    size_t pings = 0;
    const auto flush = [&] {
      if (pings) out.push_back("ping x" + std::to_string(pings));
      pings = 0;
    };
    for (const std::string& call : log.calls) {
      if (call == "DoEvents") continue;
      if (call.rfind("PingWindow", 0) == 0) {
        ++pings;
        continue;
      }
      flush();
      if (call.rfind("AskRights", 0) == 0) out.push_back("ask");
      if (call.rfind("SendKeys(", 0) == 0) out.push_back(call.substr(9, call.size() - 10));
    }
    flush();
    return out;
  };
  struct Case {
    std::u16string keys;
    std::vector<std::string> steps;
  } cases[] = {
      {LongCode(1), {"ask", "{a}"}},
      {LongCode(4), {"ask", "{a}{b}", "{c}{d}"}},
      {LongCode(5), {"ask", "{a}{b}", "{c}{d}", "ping x6", "{e}"}},
      {LongCode(8), {"ask", "{a}{b}", "{c}{d}", "ping x6", "{e}{f}", "ping x6", "{g}{h}"}},
      {u"{a}{b}{c}{d}{e}{f}{g}", {"ask", "{a}{b}", "{c}{d}", "ping x6", "{e}{f}", "ping x6", "{g}"}},
  };
  Handle target = 0x5100;
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.keys));
    user32.activeWindow = user32.foreground = target;  // a window not asked before
    loop.Advance(500);
    log.calls.clear();
    keyboard.sent.clear();
    keyboard.fronts.clear();
    M().SendSmiley(c.keys);
    EXPECT_EQ(steps(), c.steps);
    EXPECT_EQ(keyboard.fronts, InFront(target, keyboard.sent.size()));
    target += 0x100;
  }
  // The credit line's last key: the Enter goes once every message of the line was
  // answered for.
  log.calls.clear();
  M().SendSmiley(palette::CreditLine);
  const std::vector<std::string> all = steps();
  ASSERT_GE(all.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(all.end() - 6, all.end()),
            (std::vector<std::string>{"ping x6", "pl", "ping x6", "e", "ping x9", "{enter}"}));
  EXPECT_EQ(Beeps(), 0u);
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
  EXPECT_GE(loop.now - start, 1000u);
  EXPECT_LT(loop.now - start, 1040u);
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
