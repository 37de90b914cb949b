// The system's keyboard input, as small as the key sender needs it.
#pragma once
#include <cstdint>
#include <vector>

namespace keys {

// One INPUT record of type keyboard.
struct KeyEvent {
  std::uint8_t vk = 0;    // virtual key; 0 for a Unicode event
  char16_t unit = 0;      // the UTF-16 code unit of a Unicode event
  bool unicode = false;   // KEYEVENTF_UNICODE
  bool up = false;        // KEYEVENTF_KEYUP
  bool extended = false;  // KEYEVENTF_EXTENDEDKEY

  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

class KeyInjector {
 public:
  virtual ~KeyInjector() = default;
  // Whether the system takes characters as Unicode key events (not the Windows 95 line).
  virtual bool HasUnicodeInput() const = 0;
  // VkKeyScan for the layout of the window that gets the keys: the virtual key in the
  // low byte and the shift state (1 Shift, 2 Ctrl, 4 Alt) in the high byte; -1 if no
  // key types the character.
  virtual std::int16_t KeyForChar(char16_t ch) const = 0;
  // Puts all events into the input stream at once; false if the system refused them.
  virtual bool Send(const std::vector<KeyEvent>& events) = 0;
  // GetAsyncKeyState: whether the virtual key is down at this moment.
  virtual bool IsKeyDown(std::uint8_t vk) const = 0;
};

}  // namespace keys
