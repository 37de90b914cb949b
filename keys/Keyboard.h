// Types key strings into the window that has the keyboard focus.
#pragma once
#include <string>

namespace keys {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Types the key string, without waiting for the target to process the keys.
  // A malformed key string types nothing and returns false.
  virtual bool SendKeys(const std::u16string& keys) = 0;
};

}  // namespace keys
