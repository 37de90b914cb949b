#include "keys/KeySender.h"

#include <array>

#include "keys/KeyString.h"

namespace keys {

namespace {

constexpr std::array<std::uint8_t, 3> kOrder{kShiftBit, kCtrlBit, kAltBit};

std::uint8_t BitOf(std::uint8_t modifier) {
  switch (modifier) {
    case vk::kShift: return kShiftBit;
    case vk::kControl: return kCtrlBit;
    default: return kAltBit;
  }
}

void Tap(std::vector<KeyEvent>& out, std::uint8_t code, bool extended) {
  out.push_back(KeyEvent{code, 0, false, false, extended});
  out.push_back(KeyEvent{code, 0, false, true, extended});
}

}  // namespace

std::optional<std::vector<KeyEvent>> KeySender::Translate(std::u16string_view keys) const {
  const auto actions = ParseKeyString(keys);
  if (!actions) return std::nullopt;
  const bool unicode = injector_.HasUnicodeInput();
  std::vector<KeyEvent> out;
  out.reserve(actions->size() * 2);
  std::uint8_t held = 0;
  for (const KeyAction& a : *actions) {
    switch (a.type) {
      case KeyAction::Type::Hold:
        out.push_back(KeyEvent{a.vk, 0, false, false, false});
        held |= BitOf(a.vk);
        break;
      case KeyAction::Type::Release:
        out.push_back(KeyEvent{a.vk, 0, false, true, false});
        held &= static_cast<std::uint8_t>(~BitOf(a.vk));
        break;
      case KeyAction::Type::Key:
        Tap(out, a.vk, a.extended);
        break;
      case KeyAction::Type::Char: {
        // A Unicode event arrives as its code whatever the layout, Shift or Caps Lock.
        if (unicode && !held) {
          out.push_back(KeyEvent{0, a.unit, true, false, false});
          out.push_back(KeyEvent{0, a.unit, true, true, false});
          break;
        }
        // A chord needs the real key, and so does a system without Unicode input.
        const std::int16_t scan = injector_.KeyForChar(a.unit);
        if (scan == -1 || (scan & 0xFF) == 0xFF) return std::nullopt;
        const std::uint8_t need = static_cast<std::uint8_t>((scan >> 8) & 7 & ~held);
        for (std::uint8_t bit : kOrder)
          if (need & bit) out.push_back(KeyEvent{ModifierKey(bit), 0, false, false, false});
        Tap(out, static_cast<std::uint8_t>(scan & 0xFF), false);
        for (auto it = kOrder.rbegin(); it != kOrder.rend(); ++it)
          if (need & *it) out.push_back(KeyEvent{ModifierKey(*it), 0, false, true, false});
        break;
      }
    }
  }
  return out;
}

namespace {

// The modifiers a user may be holding, by side: releasing the one that is down leaves the
// other side's state alone. The generic key stands in where the system cannot tell the
// sides apart (the Windows 95 line).
struct SidedKey {
  std::uint8_t vk;
  bool extended;
};
struct ModifierGroup {
  std::array<SidedKey, 2> sides;
  std::uint8_t generic;  // 0: none
  bool masked;           // a lone press and release of it does something
};
constexpr std::array<ModifierGroup, 5> kUserModifiers{{
    {{{{0xA0, false}, {0xA1, false}}}, vk::kShift, false},   // left and right Shift
    {{{{0xA2, false}, {0xA3, true}}}, vk::kControl, false},  // Ctrl
    {{{{0xA4, false}, {0xA5, true}}}, vk::kMenu, true},      // Alt: the menu bar
    {{{{0x5B, true}, {0, false}}}, 0, true},                 // left Windows key: Start
    {{{{0x5C, true}, {0, false}}}, 0, true},                 // right Windows key
}};

// An unassigned virtual key: tapped while Alt or a Windows key is down, it keeps their
// release from counting as a lone tap.
constexpr std::uint8_t kMaskKey = 0xE8;

}  // namespace

std::vector<KeyEvent> KeySender::HeldModifiers(bool& masked) const {
  std::vector<KeyEvent> held;
  masked = false;
  for (const ModifierGroup& group : kUserModifiers) {
    const std::size_t before = held.size();
    for (const SidedKey& key : group.sides)
      if (key.vk && injector_.IsKeyDown(key.vk))
        held.push_back(KeyEvent{key.vk, 0, false, false, key.extended});
    if (held.size() == before && group.generic && injector_.IsKeyDown(group.generic))
      held.push_back(KeyEvent{group.generic, 0, false, false, false});
    if (held.size() != before && group.masked) masked = true;
  }
  return held;
}

bool KeySender::SendKeys(const std::u16string& keys) {
  return SendKeysIf(keys, [] { return true; });
}

bool KeySender::SendKeysIf(const std::u16string& keys, const std::function<bool()>& go) {
  const auto events = Translate(keys);
  if (!events) return false;
  if (events->empty()) return go();
  // Keys the user holds would change what the target reads (Shift+Enter is not Enter):
  // let go of them for the string, then press them again, all in the one batch, so that
  // no key of the user's comes in between and they are down afterwards as before.
  bool masked = false;
  const std::vector<KeyEvent> held = HeldModifiers(masked);
  if (held.empty()) return go() && injector_.Send(*events);
  std::vector<KeyEvent> batch;
  batch.reserve(events->size() + held.size() * 2 + 4);
  if (masked) Tap(batch, kMaskKey, false);
  for (KeyEvent e : held) {
    e.up = true;
    batch.push_back(e);
  }
  batch.insert(batch.end(), events->begin(), events->end());
  for (auto it = held.rbegin(); it != held.rend(); ++it) batch.push_back(*it);
  if (masked) Tap(batch, kMaskKey, false);
  return go() && injector_.Send(batch);
}

}  // namespace keys
