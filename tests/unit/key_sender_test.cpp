// Key strings to key events: the notation, the Unicode and the narrow paths, and
// the promise that no key, above all no modifier, is left down.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "keys/KeySender.h"
#include "keys/KeyString.h"
#include "platform/Types.h"

namespace {

using keys::KeyEvent;

// A US keyboard as VkKeyScan describes it, with "é" on AltGr (Ctrl+Alt) as on
// several European layouts, and the events it was asked to send.
class FakeInjector : public keys::KeyInjector {
 public:
  explicit FakeInjector(bool unicode) : unicode_(unicode) {
    for (char c = 'a'; c <= 'z'; ++c) keys_[c] = static_cast<std::int16_t>(c - 'a' + 'A');
    for (char c = 'A'; c <= 'Z'; ++c) keys_[c] = static_cast<std::int16_t>(0x100 | c);
    for (char c = '0'; c <= '9'; ++c) keys_[c] = c;
    const char* plain = "`-=[]\\;',./";
    const char* shifted = "~_+{}|:\"<>?";
    const std::int16_t oem[] = {0xC0, 0xBD, 0xBB, 0xDB, 0xDD, 0xDC, 0xBA, 0xDE, 0xBC, 0xBE, 0xBF};
    for (int i = 0; plain[i]; ++i) {
      keys_[static_cast<char16_t>(plain[i])] = oem[i];
      keys_[static_cast<char16_t>(shifted[i])] = static_cast<std::int16_t>(0x100 | oem[i]);
    }
    const char* digitsShifted = ")!@#$%^&*(";
    for (int i = 0; i < 10; ++i)
      keys_[static_cast<char16_t>(digitsShifted[i])] = static_cast<std::int16_t>(0x100 | ('0' + i));
    keys_[u' '] = 0x20;
    keys_[u'é'] = 0x600 | 'E';
  }

  bool HasUnicodeInput() const override { return unicode_; }
  std::int16_t KeyForChar(char16_t ch) const override {
    auto it = keys_.find(ch);
    return it == keys_.end() ? -1 : it->second;
  }
  bool Send(const std::vector<KeyEvent>& events) override {
    sent.push_back(events);
    return accept;
  }
  bool IsKeyDown(std::uint8_t vk) const override { return down.count(vk) > 0; }

  std::vector<std::vector<KeyEvent>> sent;
  bool accept = true;
  std::set<std::uint8_t> down;  // the keys the user holds

 private:
  bool unicode_;
  std::map<char16_t, std::int16_t> keys_;
};

std::string KeyName(std::uint8_t vk) {
  static const std::map<int, std::string> names = {
      {0x10, "Shift"}, {0x11, "Ctrl"}, {0x12, "Alt"},  {0x0D, "Enter"}, {0x09, "Tab"},
      {0x1B, "Esc"},   {0x08, "Bksp"}, {0x2E, "Del"},  {0x2D, "Ins"},   {0x24, "Home"},
      {0x23, "End"},   {0x21, "PgUp"}, {0x22, "PgDn"}, {0x26, "Up"},    {0x28, "Down"},
      {0x25, "Left"},  {0x27, "Right"}, {0xA0, "LShift"}, {0xA1, "RShift"}, {0xA2, "LCtrl"},
      {0xA3, "RCtrl"}, {0xA4, "LAlt"},  {0xA5, "RAlt"},  {0x5B, "LWin"},  {0x5C, "RWin"},
      {0xE8, "Mask"}};
  if (auto it = names.find(vk); it != names.end()) return it->second;
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::string("vk") + char(vk);
  char hex[8];
  std::snprintf(hex, sizeof hex, "vk%02X", vk);
  return hex;
}

// "'a'↓" is a Unicode event of a printable ASCII character, "U+00E9↓" of any other
// code unit; "Shift↓" or "vkA↓" a virtual key, with "*" for the extended flag.
std::string Format(const std::vector<KeyEvent>& events) {
  std::string out;
  for (const KeyEvent& e : events) {
    if (!out.empty()) out += ' ';
    if (e.unicode) {
      if (e.unit > 0x20 && e.unit < 0x7F) {
        out += '\'';
        out += static_cast<char>(e.unit);
        out += '\'';
      } else {
        char code[8];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(e.unit));
        out += code;
      }
    } else {
      out += KeyName(e.vk);
      if (e.extended) out += '*';
    }
    out += e.up ? "↑" : "↓";
  }
  return out;
}

// The events of a text typed as Unicode, one down and up per code unit.
std::string Typed(std::u16string_view text) {
  std::vector<KeyEvent> events;
  for (char16_t c : text) {
    events.push_back(KeyEvent{0, c, true, false, false});
    events.push_back(KeyEvent{0, c, true, true, false});
  }
  return Format(events);
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? " " : "") + s;
  return out;
}

const std::u16string kCredit = u"Grinlet 2.0 designed by Quorvane (grinlet@quorvane.example)";

struct Row {
  std::u16string keys;
  bool unicode;
  std::optional<std::string> events;  // nothing: sends nothing and fails
};

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      // Characters type themselves, as Unicode.
      {u"", true, ""},
      {u"a", true, "'a'↓ 'a'↑"},
      {u"a b[]", true, "'a'↓ 'a'↑ U+0020↓ U+0020↑ 'b'↓ 'b'↑ '['↓ '['↑ ']'↓ ']'↑"},
      {u"{a}{ }{b}", true, "'a'↓ 'a'↑ U+0020↓ U+0020↑ 'b'↓ 'b'↑"},
      {u"{{}", true, "'{'↓ '{'↑"},
      {u"{}}", true, "'}'↓ '}'↑"},
      {u"{+}{^}{%}{~}{(}{)}", true, Typed(u"+^%~()")},
      {u"{[}{]}{:}{)}", true, Typed(u"[]:)")},
      {u"{é}", true, "U+00E9↓ U+00E9↑"},
      {kCredit, true, Typed(u"Grinlet 2.0 designed by Quorvane grinlet@quorvane.example")},
      // Surrogate pairs: both halves, bare, braced, repeated, or escaped unit by unit.
      {u"😀", true, "U+D83D↓ U+D83D↑ U+DE00↓ U+DE00↑"},
      {u"{😀}", true, "U+D83D↓ U+D83D↑ U+DE00↓ U+DE00↑"},
      {u"{😀 2}", true, Repeat("U+D83D↓ U+D83D↑ U+DE00↓ U+DE00↑", 2)},
      {u"{\xD83D}{\xDE00}", true, "U+D83D↓ U+D83D↑ U+DE00↓ U+DE00↑"},
      // Key names, in any case, and repeats.
      {u"{enter}", true, "Enter↓ Enter↑"},
      {u"{ENTER 3}", true, Repeat("Enter↓ Enter↑", 3)},
      {u"{eNtEr 003}", true, Repeat("Enter↓ Enter↑", 3)},
      {u"~", true, "Enter↓ Enter↑"},
      {u"a~b", true, "'a'↓ 'a'↑ Enter↓ Enter↑ 'b'↓ 'b'↑"},
      {u"{a 3}", true, Repeat("'a'↓ 'a'↑", 3)},
      {u"{{ 2}{} 2}", true, "'{'↓ '{'↑ '{'↓ '{'↑ '}'↓ '}'↑ '}'↓ '}'↑"},
      {u"{  2}", true, Repeat("U+0020↓ U+0020↑", 2)},
      {u"{~ 2}", true, "'~'↓ '~'↑ '~'↓ '~'↑"},
      {u"{bs}{BKSP}{Backspace}", true, Repeat("Bksp↓ Bksp↑", 3)},
      {u"{home}{del}{pgdn}", true, "Home*↓ Home*↑ Del*↓ Del*↑ PgDn*↓ PgDn*↑"},
      // Modifiers hold their key for the next key or group, with the key's virtual key.
      {u"+(ab)c", true, "Shift↓ vkA↓ vkA↑ vkB↓ vkB↑ Shift↑ 'c'↓ 'c'↑"},
      {u"^a^c", true, "Ctrl↓ vkA↓ vkA↑ Ctrl↑ Ctrl↓ vkC↓ vkC↑ Ctrl↑"},
      {u"%{F4}", true, "Alt↓ vk73↓ vk73↑ Alt↑"},
      {u"+~", true, "Shift↓ Enter↓ Enter↑ Shift↑"},
      {u"+^%{DEL}", true, "Shift↓ Ctrl↓ Alt↓ Del*↓ Del*↑ Alt↑ Ctrl↑ Shift↑"},
      {u"%^+{DEL}", true, "Shift↓ Ctrl↓ Alt↓ Del*↓ Del*↑ Alt↑ Ctrl↑ Shift↑"},
      {u"+{LEFT 3}", true, "Shift↓ " + Repeat("Left*↓ Left*↑", 3) + " Shift↑"},
      {u"^{A}", true, "Ctrl↓ Shift↓ vkA↓ vkA↑ Shift↑ Ctrl↑"},
      {u"+{A}", true, "Shift↓ vkA↓ vkA↑ Shift↑"},
      {u"^{%}", true, "Ctrl↓ Shift↓ vk5↓ vk5↑ Shift↑ Ctrl↑"},
      {u"^{é}", true, "Ctrl↓ Alt↓ vkE↓ vkE↑ Alt↑ Ctrl↑"},
      {u"+(a^b)", true, "Shift↓ vkA↓ vkA↑ Ctrl↓ vkB↓ vkB↑ Ctrl↑ Shift↑"},
      {u"+(a(b)c)", true, "Shift↓ vkA↓ vkA↑ vkB↓ vkB↑ vkC↓ vkC↑ Shift↑"},
      {u"(ab)()", true, "'a'↓ 'a'↑ 'b'↓ 'b'↑"},
      // The narrow path: every character as the key VkKeyScan names, with its shift state.
      {u"aB1!", false, "vkA↓ vkA↑ Shift↓ vkB↓ vkB↑ Shift↑ vk1↓ vk1↑ Shift↓ vk1↓ vk1↑ Shift↑"},
      {u"{{}{ }:{)}", false,
       "Shift↓ vkDB↓ vkDB↑ Shift↑ vk20↓ vk20↑ Shift↓ vkBA↓ vkBA↑ Shift↑ Shift↓ vk0↓ vk0↑ Shift↑"},
      {u"{é}", false, "Ctrl↓ Alt↓ vkE↓ vkE↑ Alt↑ Ctrl↑"},
      {u"+(aB)", false, "Shift↓ vkA↓ vkA↑ vkB↓ vkB↑ Shift↑"},
      {u"{enter}", false, "Enter↓ Enter↑"},
      {u"😀", false, std::nullopt},
      {u"a€", false, std::nullopt},
      // Malformed: nothing at all is sent.
      {u"{", true, std::nullopt},
      {u"}", true, std::nullopt},
      {u"{a", true, std::nullopt},
      {u"a}", true, std::nullopt},
      {u"{}", true, std::nullopt},
      {u"{ab}", true, std::nullopt},
      {u"{nosuchkey}", true, std::nullopt},
      {u"{F0}{F17}", true, std::nullopt},
      {u"{F01}", true, std::nullopt},
      {u"{enter 0}", true, std::nullopt},
      {u"{enter 256}", true, std::nullopt},
      {u"{enter 99999999999999999999}", true, std::nullopt},
      {u"{enter x}", true, std::nullopt},
      {u"{enter -1}", true, std::nullopt},
      {u"{enter  2}", true, std::nullopt},
      {u"{enter 2 }", true, std::nullopt},
      {u"{enter }", true, std::nullopt},
      {u"{ 3}", true, std::nullopt},
      {u"(", true, std::nullopt},
      {u")", true, std::nullopt},
      {u"(a", true, std::nullopt},
      {u"a)", true, std::nullopt},
      {u"(a))", true, std::nullopt},
      {u"++a", true, std::nullopt},
      {u"^^a", true, std::nullopt},
      {u"%%a", true, std::nullopt},
      {u"+^+a", true, std::nullopt},
      {u"+(+a)", true, std::nullopt},
      {u"+", true, std::nullopt},
      {u"a^", true, std::nullopt},
      {u"(a+)", true, std::nullopt},
      {u"+()", true, std::nullopt},
      {u"^{😀}", true, std::nullopt},
      {u"abc{", true, std::nullopt},
  };
  return rows;
}

TEST(KeySender, TranslatesEveryRowOfTheTable) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(platform::ToUtf8(row.keys) + (row.unicode ? "" : " (narrow)"));
    FakeInjector injector(row.unicode);
    keys::KeySender sender(injector);
    const auto events = sender.Translate(row.keys);
    ASSERT_EQ(events.has_value(), row.events.has_value());
    if (events) {
      EXPECT_EQ(Format(*events), *row.events);
    }
  }
}

// SendKeys sends exactly the translation, in one call, or nothing at all.
TEST(KeySender, SendsTheWholeStringInOneCallOrNothing) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(platform::ToUtf8(row.keys) + (row.unicode ? "" : " (narrow)"));
    FakeInjector injector(row.unicode);
    keys::KeySender sender(injector);
    const bool ok = sender.SendKeys(row.keys);
    EXPECT_EQ(ok, row.events.has_value());
    if (!row.events || row.events->empty()) {
      EXPECT_TRUE(injector.sent.empty());
    } else {
      ASSERT_EQ(injector.sent.size(), 1u);
      EXPECT_EQ(Format(injector.sent[0]), *row.events);
    }
  }
}

// Every key that goes down comes up, in the reverse order of pressing: so a
// modifier is only released once the keys under it are up, and nothing stays down.
TEST(KeySender, LeavesNoKeyDown) {
  for (const Row& row : Rows()) {
    if (!row.events) continue;
    SCOPED_TRACE(platform::ToUtf8(row.keys) + (row.unicode ? "" : " (narrow)"));
    FakeInjector injector(row.unicode);
    const auto events = keys::KeySender(injector).Translate(row.keys);
    ASSERT_TRUE(events);
    std::vector<KeyEvent> down;
    for (const KeyEvent& e : *events) {
      KeyEvent pressed = e;
      pressed.up = false;
      if (!e.up) {
        for (const KeyEvent& d : down) EXPECT_FALSE(d == pressed) << "pressed twice";
        down.push_back(pressed);
      } else {
        ASSERT_FALSE(down.empty());
        EXPECT_EQ(Format({down.back()}), Format({pressed})) << "released out of order";
        down.pop_back();
      }
    }
    EXPECT_TRUE(down.empty());
  }
}

// Keys the user holds during a click are let go of around the string, in the same
// batch, and pressed again after it; Alt and the Windows keys behind a masking tap, so
// that neither their release nor the user's later one counts as a lone tap.
TEST(KeySender, UsersModifiersAreLetGoOfAroundTheString) {
  struct Case {
    const char* name;
    std::set<std::uint8_t> down;
    std::u16string keys;
    bool unicode;
    std::string events;
  } cases[] = {
      {"nothing held", {}, u"a{enter}", true, "'a'↓ 'a'↑ Enter↓ Enter↑"},
      {"left Shift", {0xA0, 0x10}, u"a{enter}", true, "LShift↑ 'a'↓ 'a'↑ Enter↓ Enter↑ LShift↓"},
      {"right Shift", {0xA1, 0x10}, u"{enter}", true, "RShift↑ Enter↓ Enter↑ RShift↓"},
      {"Ctrl and right Alt", {0xA2, 0xA5, 0x11, 0x12}, u"a", true,
       "Mask↓ Mask↑ LCtrl↑ RAlt*↑ 'a'↓ 'a'↑ RAlt*↓ LCtrl↓ Mask↓ Mask↑"},
      {"both Shifts", {0xA0, 0xA1, 0x10}, u"a", true, "LShift↑ RShift↑ 'a'↓ 'a'↑ RShift↓ LShift↓"},
      {"Windows key", {0x5B}, u"a", true, "Mask↓ Mask↑ LWin*↑ 'a'↓ 'a'↑ LWin*↓ Mask↓ Mask↑"},
      {"no sides known", {0x10}, u"a", true, "Shift↑ 'a'↓ 'a'↑ Shift↓"},
      // The string's own Shift is its own; the user's comes back after.
      {"Shift and a chord", {0xA0, 0x10}, u"+a", true, "LShift↑ Shift↓ vkA↓ vkA↑ Shift↑ LShift↓"},
      {"narrow path", {0xA1, 0x10}, u"B", false, "RShift↑ Shift↓ vkB↓ vkB↑ Shift↑ RShift↓"},
      {"a key that is no modifier", {0x41}, u"a", true, "'a'↓ 'a'↑"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeInjector injector(c.unicode);
    injector.down = c.down;
    ASSERT_TRUE(keys::KeySender(injector).SendKeys(c.keys));
    ASSERT_EQ(injector.sent.size(), 1u) << "one batch: no key of the user's in between";
    EXPECT_EQ(Format(injector.sent[0]), c.events);
  }
}

TEST(KeySender, OnlyWhatIsStillHeldIsPressedAgain) {
  FakeInjector injector(true);
  keys::KeySender sender(injector);
  injector.down = {0xA2, 0x11, 0xA0, 0x10};
  ASSERT_TRUE(sender.SendKeys(u"a"));
  injector.down = {0xA0, 0x10};  // the user let go of Ctrl before the next string
  ASSERT_TRUE(sender.SendKeys(u"{enter}"));
  injector.down.clear();
  ASSERT_TRUE(sender.SendKeys(u"b"));
  ASSERT_EQ(injector.sent.size(), 3u);
  EXPECT_EQ(Format(injector.sent[0]), "LShift↑ LCtrl↑ 'a'↓ 'a'↑ LCtrl↓ LShift↓");
  EXPECT_EQ(Format(injector.sent[1]), "LShift↑ Enter↓ Enter↑ LShift↓");
  EXPECT_EQ(Format(injector.sent[2]), "'b'↓ 'b'↑");
  // Nothing goes out for a malformed or empty string, held keys or not.
  injector.down = {0xA0, 0x10};
  EXPECT_FALSE(sender.SendKeys(u"{"));
  EXPECT_TRUE(sender.SendKeys(u""));
  EXPECT_EQ(injector.sent.size(), 3u);
}

// The question whether the keys may go comes last, once the user's keys were looked at,
// so that nothing stands between it and the send; a no sends nothing at all.
TEST(KeySender, SendsOnlyWhenToldYesRightBeforeTheKeysGo) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    FakeInjector injector(true);
    injector.down = {0xA0};  // left Shift held
    keys::KeySender sender(injector);
    bool asked = false;
    EXPECT_EQ(sender.SendKeysIf(u"ab", [&] {
      asked = true;
      injector.down.clear();  // released after the look: too late for this batch
      return yes;
    }), yes);
    EXPECT_TRUE(asked);
    ASSERT_EQ(injector.sent.size(), yes ? 1u : 0u);
    if (yes) {
      EXPECT_EQ(injector.sent[0].front(), (KeyEvent{0xA0, 0, false, true, false}));
    }
  }
  FakeInjector injector(true);
  bool asked = false;
  EXPECT_FALSE(keys::KeySender(injector).SendKeysIf(u"{a", [&] { return asked = true; }));
  EXPECT_FALSE(asked) << "a malformed string is refused before";
}

TEST(KeySender, RefusedInputIsReported) {
  FakeInjector injector(true);
  injector.accept = false;
  EXPECT_FALSE(keys::KeySender(injector).SendKeys(u"a"));
  EXPECT_EQ(injector.sent.size(), 1u);
}

// A handful of names by the virtual-key codes the system gives them (VK_RETURN,
// VK_CANCEL, ...), in any case; keys outside the main block carry the extended flag.
TEST(KeyString, NamesGiveTheirVirtualKeys) {
  struct Name {
    std::u16string name;
    std::uint8_t vk;
    bool extended;
  };
  const Name names[] = {
      {u"ENTER", 0x0D, false},   {u"tab", 0x09, false},     {u"Esc", 0x1B, false},
      {u"DEL", 0x2E, true},      {u"PgDn", 0x22, true},     {u"BREAK", 0x03, true},
      {u"CAPSLOCK", 0x14, false}, {u"PRTSC", 0x2C, true},   {u"DIVIDE", 0x6F, true},
      {u"MULTIPLY", 0x6A, false}, {u"F1", 0x70, false},     {u"f9", 0x78, false},
      {u"F16", 0x7F, false},
  };
  for (const Name& n : names) {
    SCOPED_TRACE(platform::ToUtf8(n.name));
    const auto actions = keys::ParseKeyString(u"{" + n.name + u"}");
    ASSERT_TRUE(actions);
    ASSERT_EQ(actions->size(), 1u);
    EXPECT_EQ((*actions)[0], (keys::KeyAction{keys::KeyAction::Type::Key, 0, n.vk, n.extended}));
  }
}

// Every name the notation knows, grouped by the key it names: each is a key, the names
// of a group name the same one, and no two groups share a key.
TEST(KeyString, EveryNameIsAKeyOfItsOwn) {
  const std::vector<std::vector<std::u16string>> groups = {
      {u"ENTER"}, {u"TAB"}, {u"ESC", u"ESCAPE"}, {u"BACKSPACE", u"BS", u"BKSP"},
      {u"DELETE", u"DEL"}, {u"INSERT", u"INS"}, {u"HOME"}, {u"END"}, {u"PGUP"}, {u"PGDN"},
      {u"UP"}, {u"DOWN"}, {u"LEFT"}, {u"RIGHT"}, {u"BREAK"}, {u"CAPSLOCK"}, {u"NUMLOCK"},
      {u"SCROLLLOCK"}, {u"PRTSC"}, {u"HELP"}, {u"ADD"}, {u"SUBTRACT"}, {u"MULTIPLY"},
      {u"DIVIDE"}};
  std::map<std::uint8_t, std::string> owner;
  for (const auto& group : groups) {
    std::optional<keys::KeyAction> first;
    for (const auto& name : group) {
      SCOPED_TRACE(platform::ToUtf8(name));
      const auto actions = keys::ParseKeyString(u"{" + name + u"}");
      ASSERT_TRUE(actions);
      ASSERT_EQ(actions->size(), 1u);
      EXPECT_EQ((*actions)[0].type, keys::KeyAction::Type::Key);
      if (!first) first = (*actions)[0];
      EXPECT_EQ((*actions)[0], *first) << "another key than " << platform::ToUtf8(group[0]);
      EXPECT_FALSE(keys::ParseKeyString(u"{" + name + u"X}")) << "a name with more after it";
    }
    const auto [it, fresh] = owner.emplace(first->vk, platform::ToUtf8(group[0]));
    EXPECT_TRUE(fresh) << platform::ToUtf8(group[0]) << " names the key of " << it->second;
  }
  // F1 to F16, one key after the other.
  for (int n = 1; n <= 16; ++n) {
    const auto actions = keys::ParseKeyString(u"{F" + platform::FromUtf8(std::to_string(n)) + u"}");
    ASSERT_TRUE(actions) << n;
    EXPECT_EQ((*actions)[0].vk, 0x70 + n - 1) << n;
    EXPECT_EQ(owner.count((*actions)[0].vk), 0u) << "F" << n;
  }
}

TEST(KeyString, RepeatStopsAtTheCap) {
  const std::u16string at = u"{a " + platform::FromUtf8(std::to_string(keys::kMaxRepeat)) + u"}";
  const std::u16string over = u"{a " + platform::FromUtf8(std::to_string(keys::kMaxRepeat + 1)) + u"}";
  ASSERT_TRUE(keys::ParseKeyString(at));
  EXPECT_EQ(keys::ParseKeyString(at)->size(), static_cast<std::size_t>(keys::kMaxRepeat));
  EXPECT_FALSE(keys::ParseKeyString(over));
}

// A long code is typed in batches: each piece is a key string of its own, cut only between
// whole keys, and the pieces type exactly what the whole string types.
TEST(KeyString, SplitsBetweenWholeKeysOnly) {
  struct Case {
    std::u16string keys;
    std::size_t strokes;
    std::vector<std::u16string> pieces;  // none: malformed
    std::vector<std::size_t> counts;
  } cases[] = {
      {u"", 2, {}, {}},
      {u"{a}{b}{c}", 2, {u"{a}{b}", u"{c}"}, {2, 1}},
      {u"{a}{b}{c}{d}", 2, {u"{a}{b}", u"{c}{d}"}, {2, 2}},
      {u"{}}{{}{+}", 1, {u"{}}", u"{{}", u"{+}"}, {1, 1, 1}},
      // A modifier stays with its key or group, a repeat is one piece.
      {u"+(ab)c^{x}", 1, {u"+(ab)", u"c", u"^{x}"}, {2, 1, 1}},
      {u"{enter 3}x~", 2, {u"{enter 3}", u"x~"}, {3, 2}},
      // Parentheses that hold nothing group nothing: cut inside, and left out.
      {u"a((b)c)d", 1, {u"a", u"b", u"c", u"d"}, {1, 1, 1, 1}},
      {u"(ab+(cd)e)", 1, {u"a", u"b", u"+(cd)", u"e"}, {1, 1, 2, 1}},
      {u"()a", 1, {u"a"}, {1}},
      // A character beyond the Basic Multilingual Plane is two units, never parted.
      {u"\U0001F600x", 1, {u"\U0001F600", u"x"}, {2, 1}},
      {u"Grinlet (me@x)", 4, {u"Grin", u"let ", u"me@x"}, {4, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.keys));
    const auto pieces = keys::SplitKeyString(c.keys, c.strokes);
    ASSERT_TRUE(pieces);
    std::vector<std::u16string> texts;
    std::vector<std::size_t> counts;
    std::vector<keys::KeyAction> joined;
    for (const keys::KeyPiece& piece : *pieces) {
      texts.emplace_back(piece.keys);
      counts.push_back(piece.strokes);
      const auto actions = keys::ParseKeyString(piece.keys);
      ASSERT_TRUE(actions);
      joined.insert(joined.end(), actions->begin(), actions->end());
    }
    EXPECT_EQ(texts, c.pieces);
    EXPECT_EQ(counts, c.counts);
    EXPECT_EQ(joined, *keys::ParseKeyString(c.keys));
  }
  for (const char16_t* malformed : {u"{a", u"(a", u"a)", u"+", u"{a}}"})
    EXPECT_FALSE(keys::SplitKeyString(malformed, 1)) << platform::ToUtf8(malformed);
}

// Escaped codes are long; deep nesting must not exhaust the stack either.
TEST(KeyString, LongAndDeepStrings) {
  std::u16string escaped;
  for (int i = 0; i < 32767; ++i) escaped += u"{}}";
  const auto actions = keys::ParseKeyString(escaped);
  ASSERT_TRUE(actions);
  EXPECT_EQ(actions->size(), 32767u);

  const std::u16string deep = std::u16string(50000, u'(') + u"a" + std::u16string(50000, u')');
  ASSERT_TRUE(keys::ParseKeyString(deep));
  EXPECT_FALSE(keys::ParseKeyString(deep + u")"));
}

}  // namespace
