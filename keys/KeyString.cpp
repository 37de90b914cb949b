#include "keys/KeyString.h"
#include "platform/Types.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <array>
#include <functional>

namespace keys {

namespace {

using platform::IsHighSurrogate;
using platform::IsLowSurrogate;

struct NamedKey {
  std::u16string_view name;
  std::uint8_t vk;
  bool extended;
};

// Keys outside the main block carry the extended flag, so that Home or Delete is
// not read as the keypad key that shares its scan code.
constexpr std::array<NamedKey, 29> kNamedKeys{{
    {u"ENTER", vk::kReturn, false},
    {u"TAB", 0x09, false},
    {u"ESC", 0x1B, false},
    {u"ESCAPE", 0x1B, false},
    {u"BACKSPACE", 0x08, false},
    {u"BS", 0x08, false},
    {u"BKSP", 0x08, false},
    {u"DELETE", 0x2E, true},
    {u"DEL", 0x2E, true},
    {u"INSERT", 0x2D, true},
    {u"INS", 0x2D, true},
    {u"HOME", 0x24, true},
    {u"END", 0x23, true},
    {u"PGUP", 0x21, true},
    {u"PGDN", 0x22, true},
    {u"UP", 0x26, true},
    {u"DOWN", 0x28, true},
    {u"LEFT", 0x25, true},
    {u"RIGHT", 0x27, true},
    {u"BREAK", 0x03, true},
    {u"CAPSLOCK", 0x14, false},
    {u"NUMLOCK", 0x90, true},
    {u"SCROLLLOCK", 0x91, false},
    {u"PRTSC", 0x2C, true},
    {u"HELP", 0x2F, false},
    {u"ADD", 0x6B, false},
    {u"SUBTRACT", 0x6D, false},
    {u"MULTIPLY", 0x6A, false},
    {u"DIVIDE", 0x6F, true},
}};

std::optional<NamedKey> FindKey(std::u16string_view name) {
  for (const NamedKey& key : kNamedKeys)
    if (platform::EqualsIgnoringAsciiCase(name, key.name)) return key;
  // F1 to F16.
  if (name.size() >= 2 && name.size() <= 3 && (name[0] == u'F' || name[0] == u'f')) {
    int n = 0;
    for (char16_t c : name.substr(1)) {
      if (c < u'0' || c > u'9') return std::nullopt;
      n = n * 10 + (c - u'0');
    }
    if (name[1] != u'0' && n >= 1 && n <= 16)
      return NamedKey{name, static_cast<std::uint8_t>(0x70 + n - 1), false};
  }
  return std::nullopt;
}

// Code units of the code point at the start of text: 2 for a surrogate pair, else 1.
std::size_t CodePointLength(std::u16string_view text) {
  return text.size() >= 2 && IsHighSurrogate(text[0]) && IsLowSurrogate(text[1]) ? 2 : 1;
}

std::optional<int> ParseCount(std::u16string_view digits) {
  if (digits.empty()) return std::nullopt;
  int n = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    n = n * 10 + (c - u'0');
    if (n > kMaxRepeat) return std::nullopt;
  }
  if (n == 0) return std::nullopt;
  return n;
}

int ModifierBit(char16_t c) {
  switch (c) {
    case u'+': return kShiftBit;
    case u'^': return kCtrlBit;
    case u'%': return kAltBit;
    default: return 0;
  }
}

constexpr std::array<std::uint8_t, 3> kModifierOrder{kShiftBit, kCtrlBit, kAltBit};

class Parser {
 public:
  // Called after each whole key that no modifier holds, with the end of its text.
  using Boundary = std::function<void(std::size_t end, const std::vector<KeyAction>& so_far)>;
  // plain, if given, gets the place of every parenthesis of a group that holds nothing.
  explicit Parser(Boundary boundary = nullptr, std::vector<std::size_t>* plain = nullptr)
      : boundary_(std::move(boundary)), plain_(plain) {}

  std::optional<std::vector<KeyAction>> Run(std::u16string_view keys) {
    std::size_t i = 0;
    while (i < keys.size()) {
      if (boundary_ && i > 0 && !pending_ && !held_) boundary_(i, out_);
      const char16_t c = keys[i];
      if (int bit = ModifierBit(c)) {
        if ((pending_ | held_) & bit) return std::nullopt;
        pending_ |= static_cast<std::uint8_t>(bit);
        ++i;
      } else if (c == u'(') {
        if (plain_ && !pending_ && !held_) plain_->push_back(i);
        groups_.push_back(Group{pending_, out_.size(), !pending_ && !held_});
        Press(pending_);
        held_ |= pending_;
        pending_ = 0;
        ++i;
      } else if (c == u')') {
        if (pending_ || groups_.empty()) return std::nullopt;
        const Group group = groups_.back();
        if (plain_ && group.plain) plain_->push_back(i);
        groups_.pop_back();
        // A modifier on "()" would press and release it around nothing.
        if (group.mods && out_.size() == group.start + Count(group.mods)) return std::nullopt;
        Lift(group.mods);
        held_ &= static_cast<std::uint8_t>(~group.mods);
        ++i;
      } else if (c == u'{') {
        const std::size_t start = i + 1;
        if (start >= keys.size()) return std::nullopt;
        // The first character may be "}" itself: "{}}" types "}".
        const std::size_t close = keys.find(u'}', start + CodePointLength(keys.substr(start)));
        if (close == std::u16string_view::npos) return std::nullopt;
        if (!Braced(keys.substr(start, close - start))) return std::nullopt;
        i = close + 1;
      } else if (c == u'}') {
        return std::nullopt;
      } else if (c == u'~') {
        Atom({Key(vk::kReturn, false)}, 1);
        ++i;
      } else {
        const std::size_t n = CodePointLength(keys.substr(i));
        Atom(Chars(keys.substr(i, n)), 1);
        i += n;
      }
    }
    if (pending_ || !groups_.empty()) return std::nullopt;
    return std::move(out_);
  }

 private:
  struct Group {
    std::uint8_t mods;
    std::size_t start;
    bool plain;  // holds no modifier, nor does any group around it
  };

  static KeyAction Key(std::uint8_t code, bool extended) {
    return KeyAction{KeyAction::Type::Key, 0, code, extended};
  }
  static std::vector<KeyAction> Chars(std::u16string_view units) {
    std::vector<KeyAction> chars;
    for (char16_t u : units) chars.push_back(KeyAction{KeyAction::Type::Char, u, 0, false});
    return chars;
  }
  static std::size_t Count(std::uint8_t mods) {
    std::size_t n = 0;
    for (std::uint8_t bit : kModifierOrder) n += (mods & bit) ? 1 : 0;
    return n;
  }

  // "c", "c n", "name" or "name n" between the braces.
  bool Braced(std::u16string_view inner) {
    const std::size_t first = CodePointLength(inner);
    std::u16string_view name = inner;
    int repeat = 1;
    const std::size_t space = inner.find(u' ', first);
    if (space != std::u16string_view::npos) {
      name = inner.substr(0, space);
      const auto count = ParseCount(inner.substr(space + 1));
      if (!count) return false;
      repeat = *count;
    }
    if (name.size() == CodePointLength(name)) {
      Atom(Chars(name), repeat);
      return true;
    }
    const auto key = FindKey(name);
    if (!key) return false;
    Atom({Key(key->vk, key->extended)}, repeat);
    return true;
  }

  void Atom(const std::vector<KeyAction>& actions, int repeat) {
    Press(pending_);
    for (int r = 0; r < repeat; ++r) out_.insert(out_.end(), actions.begin(), actions.end());
    Lift(pending_);
    pending_ = 0;
  }

  void Press(std::uint8_t mods) {
    for (std::uint8_t bit : kModifierOrder)
      if (mods & bit) out_.push_back(KeyAction{KeyAction::Type::Hold, 0, ModifierKey(bit), false});
  }
  void Lift(std::uint8_t mods) {
    for (auto it = kModifierOrder.rbegin(); it != kModifierOrder.rend(); ++it)
      if (mods & *it) out_.push_back(KeyAction{KeyAction::Type::Release, 0, ModifierKey(*it), false});
  }

  Boundary boundary_;
  std::vector<std::size_t>* plain_;
  std::vector<KeyAction> out_;
  std::vector<Group> groups_;
  std::uint8_t pending_ = 0;  // modifiers typed, waiting for their key or group
  std::uint8_t held_ = 0;     // modifiers held by the open groups
};

}  // namespace

std::uint8_t ModifierKey(std::uint8_t bit) {
  switch (bit) {
    case kShiftBit: return vk::kShift;
    case kCtrlBit: return vk::kControl;
    default: return vk::kMenu;
  }
}

std::optional<std::vector<KeyAction>> ParseKeyString(std::u16string_view keys) {
  return Parser{}.Run(keys);
}

namespace {

std::size_t Strokes(const std::vector<KeyAction>& actions, std::size_t from) {
  std::size_t n = 0;
  for (std::size_t i = from; i < actions.size(); ++i)
    if (actions[i].type == KeyAction::Type::Char || actions[i].type == KeyAction::Type::Key) ++n;
  return n;
}

}  // namespace

std::optional<std::vector<KeyPiece>> SplitKeyString(std::u16string_view keys, std::size_t strokes) {
  std::vector<KeyPiece> pieces;
  std::vector<std::size_t> plain;  // parentheses that group nothing held: left out
  std::size_t start = 0, counted = 0;  // where the open piece begins, in text and actions
  auto cut = [&](std::size_t end, std::size_t n) {
    std::u16string text;
    for (std::size_t i = start; i < end; ++i)
      if (!std::binary_search(plain.begin(), plain.end(), i)) text += keys[i];
    if (!text.empty()) pieces.push_back({std::move(text), n});
    start = end;
  };
  Parser parser(
      [&](std::size_t end, const std::vector<KeyAction>& so_far) {
        const std::size_t n = Strokes(so_far, counted);
        if (n < strokes) return;
        cut(end, n);
        counted = so_far.size();
      },
      &plain);
  const auto actions = parser.Run(keys);
  if (!actions) return std::nullopt;
  if (start < keys.size()) cut(keys.size(), Strokes(*actions, counted));
  return pieces;
}

}  // namespace keys
