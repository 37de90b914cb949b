// The key-string parser and the key sender's translation: every Hold is released in
// reverse order and no modifier is held twice, escaped text types itself exactly, every
// key that goes down comes up, and SendKeys sends exactly what Translate gives.
//
// Input: byte 0 the set-up (bit 0 Unicode input, bit 1 the system refuses the input,
// bit 2 the text is raw UTF-16 LE rather than UTF-8, bits 3 to 7 the keyboard layout's
// seed); the rest the key string.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "keys/KeySender.h"
#include "keys/KeyString.h"
#include "platform/Types.h"

namespace {

using keys::KeyAction;
using keys::KeyEvent;

// A layout that types letters, digits and ASCII punctuation as a US keyboard does, and
// any other character by a key the seed picks (none, an unusable 0xFF, or a chord).
class FuzzInjector : public keys::KeyInjector {
 public:
  FuzzInjector(bool unicode, bool accept, std::uint8_t seed)
      : unicode_(unicode), accept_(accept), seed_(seed) {}
  bool HasUnicodeInput() const override { return unicode_; }
  // Nothing held: what is sent is then exactly what the translation gives.
  bool IsKeyDown(std::uint8_t) const override { return false; }
  std::int16_t KeyForChar(char16_t ch) const override {
    if (ch >= u'a' && ch <= u'z') return static_cast<std::int16_t>(ch - u'a' + 'A');
    if (ch >= u'A' && ch <= u'Z') return static_cast<std::int16_t>(0x100 | ch);
    if (ch >= u'0' && ch <= u'9') return static_cast<std::int16_t>(ch);
    if (ch == u' ') return 0x20;
    const unsigned h = (ch * 2654435761u) ^ (seed_ * 40503u);
    switch (h % 8) {
      case 0: return -1;
      case 1: return static_cast<std::int16_t>(((h >> 8) & 0xFF00) | 0xFF);
      default: return static_cast<std::int16_t>(((h >> 8) & 0x0F00) | (0x30 + (h >> 16) % 0x60));
    }
  }
  bool Send(const std::vector<KeyEvent>& events) override {
    sent.push_back(events);
    return accept_;
  }
  std::vector<std::vector<KeyEvent>> sent;

 private:
  bool unicode_, accept_;
  std::uint8_t seed_;
};

bool IsModifier(std::uint8_t vk) {
  return vk == keys::vk::kShift || vk == keys::vk::kControl || vk == keys::vk::kMenu;
}

void CheckActions(std::u16string_view text, const std::vector<KeyAction>& actions) {
  std::vector<std::uint8_t> held;
  for (const KeyAction& a : actions) {
    switch (a.type) {
      case KeyAction::Type::Hold:
        FUZZ_CHECK(IsModifier(a.vk));
        for (std::uint8_t h : held) FUZZ_CHECK(h != a.vk);
        held.push_back(a.vk);
        break;
      case KeyAction::Type::Release:
        FUZZ_CHECK(!held.empty() && held.back() == a.vk);
        held.pop_back();
        break;
      case KeyAction::Type::Key:
        FUZZ_CHECK(a.vk != 0);
        break;
      case KeyAction::Type::Char:
        break;
    }
  }
  FUZZ_CHECK(held.empty());
  // Without any of the notation's marks, every unit types itself.
  if (text.find_first_of(u"+^%~(){}") == std::u16string_view::npos) {
    FUZZ_CHECK(actions.size() == text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
      FUZZ_CHECK(actions[i].type == KeyAction::Type::Char && actions[i].unit == text[i]);
  }
}

void CheckEvents(const std::vector<KeyAction>& actions, const std::vector<KeyEvent>& events,
                 bool unicode) {
  std::map<std::uint8_t, int> down;
  bool modifiers = false;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const KeyEvent& e = events[i];
    if (e.unicode) {
      FUZZ_CHECK(unicode && e.vk == 0);
      // A character's press and release come together.
      if (!e.up) {
        FUZZ_CHECK(i + 1 < events.size());
        const KeyEvent& next = events[i + 1];
        FUZZ_CHECK(next.unicode && next.up && next.unit == e.unit);
      } else {
        FUZZ_CHECK(i > 0 && events[i - 1].unicode && !events[i - 1].up);
      }
      continue;
    }
    if (IsModifier(e.vk)) modifiers = true;
    if (e.up) {
      FUZZ_CHECK(down[e.vk] > 0);
      --down[e.vk];
    } else {
      ++down[e.vk];
    }
  }
  for (auto [vk, n] : down) FUZZ_CHECK(n == 0);
  // Unicode input without chords: two events an action, nothing pressed for a layout.
  bool holds = false;
  for (const KeyAction& a : actions) holds |= a.type == KeyAction::Type::Hold;
  if (unicode && !holds) {
    FUZZ_CHECK(events.size() == 2 * actions.size());
    FUZZ_CHECK(!modifiers);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool unicode = data[0] & 1;
  const bool accept = !(data[0] & 2);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::u16string text;
  if (data[0] & 4) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                    static_cast<unsigned char>(bytes[i + 1]) << 8);
  } else {
    text = platform::FromUtf8(bytes);
  }

  const auto actions = keys::ParseKeyString(text);
  if (actions) CheckActions(text, *actions);

  // Every unit in braces types exactly that unit.
  std::u16string escaped;
  for (char16_t c : text) escaped += std::u16string{u'{', c, u'}'};
  const auto literal = keys::ParseKeyString(escaped);
  FUZZ_CHECK(literal && literal->size() == text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    FUZZ_CHECK((*literal)[i] == (KeyAction{KeyAction::Type::Char, text[i], 0, false}));

  FuzzInjector injector(unicode, accept, static_cast<std::uint8_t>(data[0] >> 3));
  keys::KeySender sender(injector);
  const auto events = sender.Translate(text);
  if (!actions) FUZZ_CHECK(!events);
  if (events) CheckEvents(*actions, *events, unicode);
  const bool sent = sender.SendKeys(text);
  if (!events) {
    FUZZ_CHECK(!sent && injector.sent.empty());
  } else if (events->empty()) {
    FUZZ_CHECK(sent && injector.sent.empty());
  } else {
    FUZZ_CHECK(injector.sent.size() == 1 && injector.sent[0] == *events);
    FUZZ_CHECK(sent == accept);
  }
  return 0;
}
