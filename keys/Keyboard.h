// Types key strings into the window that has the keyboard focus.
#pragma once
#include <functional>
#include <string>

namespace keys {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Types the key string, without waiting for the target to process the keys.
  // A malformed key string types nothing and returns false.
  virtual bool SendKeys(const std::u16string& keys) = 0;
  // The same, once `go` says yes: it is asked last, right before the keys go, when all
  // else is ready. Nothing is typed, and false returned, when it says no.
  virtual bool SendKeysIf(const std::u16string& keys, const std::function<bool()>& go) = 0;
};

}  // namespace keys
