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

bool KeySender::SendKeys(const std::u16string& keys) {
  const auto events = Translate(keys);
  if (!events) return false;
  if (events->empty()) return true;
  return injector_.Send(*events);
}

}  // namespace keys
