// The key sender: turns a key string into key events and sends them in one go,
// through the system's keyboard input, kept as small as the sender needs it.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keys/KeyInjector.h"
#include "keys/Keyboard.h"

namespace keys {

class KeySender : public Keyboard {
 public:
  explicit KeySender(KeyInjector& injector) : injector_(injector) {}

  // False, with nothing sent, for a malformed key string, for a character that no
  // key of the layout types where a virtual key is needed, or when the system
  // refuses the input. Shift, Ctrl, Alt and the Windows keys that the user holds are
  // let go of around the string and pressed again after it.
  bool SendKeys(const std::u16string& keys) override;
  bool SendKeysIf(const std::u16string& keys, const std::function<bool()>& go) override;

  // The events a key string becomes, or nothing when SendKeys would send nothing.
  std::optional<std::vector<KeyEvent>> Translate(std::u16string_view keys) const;

 private:
  // The user's modifier keys that are down now, as key-down events; masked when one of
  // them must not see a lone release.
  std::vector<KeyEvent> HeldModifiers(bool& masked) const;

  KeyInjector& injector_;
};

}  // namespace keys
