// Key strings typed for real, through SendInput, into an edit control of the test's
// own window; the text that arrives is what a chat window would get.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "keys/KeySender.h"
#include "platform/Types.h"
#include "tests/win32/pump.h"
#include "win32/Win32KeyInjector.h"

namespace {

using win32::Win32KeyInjector;

std::u16string TextOf(HWND hwnd) {
  const int n = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  GetWindowTextW(hwnd, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(n));
  return std::u16string(text.begin(), text.end());
}

class KeyTarget : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"GrinletKeyTarget";
    RegisterClassW(&wc);
  }

  void SetUp() override {
    frame_ = CreateWindowExW(0, L"GrinletKeyTarget", L"Key target", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                             100, 100, 400, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN,
                            0, 0, 380, 150, frame_, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(frame_ && edit_);
    // The raise takes effect a moment later; typing before it loses keys.
    ASSERT_TRUE(win32_test::BringToFront(frame_));
    SetFocus(edit_);
    ASSERT_EQ(GetFocus(), edit_);
  }

  void TearDown() override {
    if (frame_) DestroyWindow(frame_);
  }

  static void Pump(DWORD ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  // What the keys sent so far typed: a marker typed at the end of the text after them
  // is waited for (at most 5 s), so that no key still on its way is missed and a slow
  // machine's pause is not taken for the end. Returns the text without the marker.
  std::u16string Arrived() {
    constexpr char16_t kMarker = u'\u00A7';
    Win32KeyInjector marker;
    const bool sent = marker.Send({{VK_CONTROL, 0, false, false, false},
                                   {VK_END, 0, false, false, true},
                                   {VK_END, 0, false, true, true},
                                   {VK_CONTROL, 0, false, true, false},
                                   {0, kMarker, true, false, false},
                                   {0, kMarker, true, true, false}});
    EXPECT_TRUE(sent) << "the marker was refused";
    std::u16string text = TextOf(edit_);
    for (int i = 0; i < 500 && (text.empty() || text.back() != kMarker); ++i) {
      Pump(10);
      text = TextOf(edit_);
    }
    EXPECT_FALSE(text.empty() || text.back() != kMarker) << "the marker never arrived";
    if (!text.empty() && text.back() == kMarker) text.pop_back();
    return text;
  }

  // No modifier may stay down, in the thread's view or the system's.
  static void ExpectModifiersUp() {
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
      SCOPED_TRACE(vk);
      EXPECT_EQ(GetKeyState(vk) & 0x8000, 0);
      EXPECT_EQ(GetAsyncKeyState(vk) & 0x8000, 0);
    }
  }

  HWND frame_ = nullptr;
  HWND edit_ = nullptr;
};

struct Case {
  const char16_t* keys;
  const char16_t* text;
};

TEST_F(KeyTarget, TypesEveryCharacterAsItIs) {
  const Case cases[] = {
      {u"{:}{-}{)}{;}{-}{(}{{}{}}{+}{^}{%}{~}{[}{]}{<}{>}{?}{/}{\\}{|}{`}{!}{@}{#}{$}{&}{*}{_}{=}{\"}{'}",
       u":-);-({}+^%~[]<>?/\\|`!@#$&*_=\"'"},
      {u"{a}{ }{B}{ }{1}", u"a B 1"},
      {u"{é}{ß}{€}", u"\u00E9\u00DF\u20AC"},
      {u"{😀}", u"😀"},
      {u"{\xD83D}{\xDE00}", u"😀"},  // escaped one code unit at a time
      {u"Grinlet 2.0 designed by Quorvane (grinlet@quorvane.example)",
       u"Grinlet 2.0 designed by Quorvane grinlet@quorvane.example"},
      {u"a{enter}b~c", u"a\r\nb\r\nc"},
      {u"abc{BS}{LEFT}X", u"aXb"},
      {u"+(ab)c", u"ABc"},
  };
  Win32KeyInjector injector;
  ASSERT_TRUE(injector.HasUnicodeInput());
  keys::KeySender sender(injector);
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.keys));
    SetWindowTextW(edit_, L"");
    ASSERT_TRUE(sender.SendKeys(c.keys));
    EXPECT_EQ(platform::ToUtf8(Arrived()), platform::ToUtf8(c.text));
    ExpectModifiersUp();
  }
}

// Without Unicode input every character goes as the key of the current layout.
// Wine on Xvfb's default keymap has no key for "(" and ")" (VkKeyScan gives -1),
// so they stay out of these cases; Windows' US layout has them on Shift+9 and 0.
TEST_F(KeyTarget, NarrowPathTypesThroughTheLayout) {
  const Case cases[] = {
      {u"{H}{i}{,}{ }{t}{h}{e}{r}{e}{!}", u"Hi, there!"},
      {u"{:}{-}{P}{{}{}}{+}{^}{%}{~}{\"}{?}{<}{>}{@}{_}{|}", u":-P{}+^%~\"?<>@_|"},
      {u"Grinlet 2.0 designed by Quorvane (grinlet@quorvane.example)",
       u"Grinlet 2.0 designed by Quorvane grinlet@quorvane.example"},
  };
  Win32KeyInjector injector(false);
  keys::KeySender sender(injector);
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.keys));
    SetWindowTextW(edit_, L"");
    ASSERT_TRUE(sender.SendKeys(c.keys));
    EXPECT_EQ(platform::ToUtf8(Arrived()), platform::ToUtf8(c.text));
    ExpectModifiersUp();
  }
  // No key types a surrogate half, so the narrow path refuses the whole string.
  SetWindowTextW(edit_, L"");
  EXPECT_FALSE(sender.SendKeys(u"a{😀}"));
  EXPECT_EQ(Arrived(), u"");
}

// A Shift that the user holds while the palette types is left alone: Unicode
// events still arrive as their own code. The Shift goes in the same batch, because
// Wine resyncs modifiers with the X server's state and drops a lone injected Shift.
TEST_F(KeyTarget, HeldShiftDoesNotChangeUnicodeCharacters) {
  Win32KeyInjector injector;
  const auto typed = keys::KeySender(injector).Translate(u"{a}{B}{1}{;}");
  ASSERT_TRUE(typed);
  std::vector<keys::KeyEvent> events{{VK_SHIFT, 0, false, false, false}};
  events.insert(events.end(), typed->begin(), typed->end());
  events.push_back({VK_SHIFT, 0, false, true, false});
  ASSERT_TRUE(injector.Send(events));
  EXPECT_EQ(platform::ToUtf8(Arrived()), "aB1;");
  ExpectModifiersUp();
}

// The sender's question whether a key is down. (A held Shift itself is tried end to end:
// Wine resyncs modifiers with the X server, which knows nothing of an injected one.)
// Wine caches the answer for some milliseconds, so each is waited for; and it sets the
// key state from the X server's when the window takes the focus, so that goes first.
TEST_F(KeyTarget, KnowsWhetherAKeyIsDown) {
  for (int quiet = 0, i = 0; quiet < 5 && i < 100; ++i) {
    MSG msg;
    const bool any = PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    Pump(20);
    quiet = any ? 0 : quiet + 1;
  }
  Win32KeyInjector injector;
  auto becomes = [&](bool down) {
    for (int i = 0; i < 100; ++i, Pump(10))
      if (injector.IsKeyDown(VK_F13) == down) return true;
    return false;
  };
  EXPECT_TRUE(becomes(false));
  ASSERT_TRUE(injector.Send({{VK_F13, 0, false, false, false}}));
  EXPECT_TRUE(becomes(true));
  ASSERT_TRUE(injector.Send({{VK_F13, 0, false, true, false}}));
  EXPECT_TRUE(becomes(false));
}

TEST_F(KeyTarget, MalformedStringTypesNothing) {
  Win32KeyInjector injector;
  keys::KeySender sender(injector);
  for (const char16_t* keys : {u"+(ab", u"abc}", u"{nosuchkey}", u"^^a", u"{a 1000}"}) {
    SCOPED_TRACE(platform::ToUtf8(keys));
    EXPECT_FALSE(sender.SendKeys(keys));
  }
  EXPECT_EQ(Arrived(), u"");
  ExpectModifiersUp();
}

}  // namespace
