// The key-string notation: "{c}" types c literally, "{enter}" and the other key
// names press keys, "{name n}" repeats, + ^ % hold Shift, Ctrl and Alt for the next
// key or parenthesised group, ~ is Enter, and every other character types itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keys {

// The published Windows virtual-key codes that the notation itself needs.
namespace vk {
constexpr std::uint8_t kReturn = 0x0D;
constexpr std::uint8_t kShift = 0x10;
constexpr std::uint8_t kControl = 0x11;
constexpr std::uint8_t kMenu = 0x12;  // Alt
}  // namespace vk

// Modifier bits, the same as the shift state in the high byte of VkKeyScan's result.
constexpr std::uint8_t kShiftBit = 1;
constexpr std::uint8_t kCtrlBit = 2;
constexpr std::uint8_t kAltBit = 4;

// The largest n that "{name n}" accepts.
constexpr int kMaxRepeat = 255;

struct KeyAction {
  enum class Type : std::uint8_t {
    Char,     // types `unit`, one UTF-16 code unit
    Key,      // presses and releases `vk`
    Hold,     // presses the modifier `vk` (Shift, Control or Menu)
    Release,  // releases the modifier `vk`
  };
  Type type = Type::Char;
  char16_t unit = 0;
  std::uint8_t vk = 0;
  bool extended = false;  // the key needs the extended-key flag

  friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

// The actions a key string stands for, or nothing if it is malformed: unbalanced
// braces or parentheses, an unknown key name, a repeat count that is not 1 to
// kMaxRepeat, a modifier given twice for one key (also inside a group that already
// holds it), or a modifier with no key or with an empty group after it.
// Every Hold is matched by a Release after the keys it applies to.
std::optional<std::vector<KeyAction>> ParseKeyString(std::u16string_view keys);

// A part of a key string, itself a key string, and the keys it presses (characters and
// named keys, modifiers not counted).
struct KeyPiece {
  std::u16string keys;
  std::size_t strokes = 0;
};

// The key string cut into pieces of at least `strokes` keys each (the last may be
// shorter), each a key string of its own that types its part: never cut inside braces or
// where a modifier is held. Parentheses around keys that nothing holds group nothing and
// are left out, so that such a group is cut like the keys around it. Nothing for a
// malformed key string; none for an empty one.
std::optional<std::vector<KeyPiece>> SplitKeyString(std::u16string_view keys, std::size_t strokes);

// The virtual key of a modifier bit.
std::uint8_t ModifierKey(std::uint8_t bit);

}  // namespace keys
